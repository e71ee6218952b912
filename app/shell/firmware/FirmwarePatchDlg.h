#pragma once
#include "app/gui/dialogs/QuorDialogMFC.h"
#include "app/shell/ribbon/FirmwarePatchRequest.h"
#include "common/errors/IAppDataObserver.h"
#include "common/fsm/IFSMEventObserver.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class RouteHandler;
class QuorProgressCtrl;
class wxButton;
class wxStaticText;

namespace CommonLib {
class LoggerAdvanced;
}

namespace GuiLib {
class GridTableListCtrlMFC;
}

namespace Shell {

// What the dialog needs of the program around it.
struct FirmwarePatchServices {
    std::shared_ptr<RouteHandler> routes;
    // The unlock-advanced preference and the program's version text (with the toolkit
    // information), the run's third and fourth parameters.
    bool unlockAdvanced = false;
    std::string programVersion;
    // Asks the device list, the device's menu and its properties again once a run has ended.
    std::function<void(std::uint64_t)> refreshDevice;
    // The firmware version the device's record holds now (none: not listed); unset, the dialog
    // takes the request's current version for it.
    std::function<std::optional<std::uint32_t>(std::uint64_t)> listedVersion;
    // Shows a box owned by the dialog (caption, text, error or information); wx boxes when unset.
    std::function<void(const std::string&, const std::string&, bool)> showBox;
};

// Runs one firmware upgrade or downgrade of one device: Program starts it with a put on
// "api/FirmwarePatch", the list shows the run's log, the bar its progress; the run's replies
// and its end make Program the Close button. A run is started only while the device's record
// still holds the version the request was chosen from: a device read again since with another
// version (plugged back after an update elsewhere) is told in a box, and nothing is sent; so is a
// device listed no more (another unit took its place on the port: the box names both); the run
// itself refuses what the version the device reports when it starts does not fit. A device
// listed no more is not asked again when the dialog ends: the list's choice stands. Cancel ends the
// dialog before a run; during one it stops the run (a post "cancel" on "api/FirmwarePatch"), and
// is offered while the run has written nothing yet (where its steps can be stopped) and whenever
// a command is sent again to a device that stopped answering. The FirmwarePatch controller holds
// the dialog's log, bar and observers from initialisation to destruction; none of its later calls
// reaches the gone window.
class FirmwarePatchDlg : public QuorDialogMFC, public CommonLib::IAppDataObserver, public CommonLib::IFSMEventObserver {
public:
    static constexpr int kProgramButton = 333;

    FirmwarePatchDlg(wxWindow* parent, FirmwarePatchRequest request, FirmwarePatchServices services);
    ~FirmwarePatchDlg() override;

    void onProgramClicked();
    void onCancelClicked();
    void onError(const std::string& json) override;
    void onSuccess(const std::string& json) override;
    void onUpdateData(const std::string&) override { }
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;

    bool closeMode() const { return m_closeMode; }
    // The run's end has been taken in (GUI thread), and whether it failed, which the dialog shows.
    bool runEnded() const { return m_runEnded; }
    bool showsFailure() const { return m_failureShown; }
    wxStaticText* messageLabel() const { return m_messageLabel; }
    const std::string& messageText() const { return m_request.message; }
    bool showsWarning() const { return m_warning; }
    std::shared_ptr<CommonLib::LoggerAdvanced> log() const { return m_log; }
    QuorProgressCtrl* progressBar() const { return m_progress; }
    GuiLib::GridTableListCtrlMFC* logList() const { return m_logList; }
    wxButton* programButton() const { return m_program; }
    wxButton* cancelButton() const { return m_cancel; }

protected:
    void fittedToScreen() override;

private:
    enum class Posted { ErrorReply, SuccessReply, RunEnded, CancelOffered, Writing };

    void build();
    void attach();
    void detach();
    void post(Posted what);
    void onPosted(Posted what);
    void enterCloseMode();
    // The device's record holds another version than the request was chosen from: told in a box,
    // the dialog closable, the device's menus asked again.
    bool chosenFromAnotherVersion();
    // The device is listed no more (another unit put on its port in its place, say): told in a
    // box naming the unit on the port where there is one, the dialog closable.
    bool chosenDeviceGone();
    // Whether the device is still listed (also when the dialog is not told).
    bool deviceListed();
    void refreshDevice();
    void showMessage(const std::string& text);
    // The bar stays where the run stopped with "Failed" beside it, and the message says that the
    // run failed.
    void showFailure();
    // The message says that the run completed and which version it wrote.
    void showSuccess();
    void end(int code);
    void showBox(const std::string& caption, const std::string& text, bool error);

    FirmwarePatchRequest m_request;
    FirmwarePatchServices m_services;
    // The device as the list showed it when the update was chosen, and whether it was the one on
    // the port: what a box names once it is gone.
    std::string m_chosenDevice;
    bool m_chosenAttached = false;
    bool m_warning = false;
    bool m_closeMode = false;
    bool m_runStarted = false; // Program was pressed: Cancel no longer ends the dialog
    bool m_cancelAsked = false;
    bool m_runEnded = false;
    bool m_failureShown = false;
    std::atomic<int> m_runCode { 0 }; // the run's completion code, from the run's thread
    std::atomic<bool> m_runOver { false }; // the completion came, on the run's thread
    bool m_attached = false;
    std::shared_ptr<CommonLib::LoggerAdvanced> m_log;
    GuiLib::GridTableListCtrlMFC* m_logList = nullptr;
    QuorProgressCtrl* m_progress = nullptr;
    wxStaticText* m_messageLabel = nullptr;
    std::string m_shownMessage; // as given, before its wrapping
    wxStaticText* m_resultLabel = nullptr; // beside the bar: "Failed" once the run failed
    wxButton* m_program = nullptr;
    wxButton* m_cancel = nullptr;
    std::mutex m_replyMutex;
    std::string m_successReply;
    std::string m_errorReply;
    // Cleared when the window goes: work queued by the run's threads is then dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The request's message with the configuration warning when the run crosses version 1.315
// upwards (configuration reset); answers whether it was added.
bool addConfigurationWarning(FirmwarePatchRequest& request);

} // namespace Shell
