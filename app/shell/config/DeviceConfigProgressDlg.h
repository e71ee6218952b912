#pragma once
#include "app/gui/dialogs/QuorDialogMFC.h"
#include "common/errors/IAppDataObserver.h"
#include "common/fsm/IFSMEventObserver.h"

#include <wx/defs.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

// One transfer of a configuration database between the program and a device, as the caller
// asks for it: reading a device's configuration ("api/Config/LoadFromDevice", get) or sending
// one ("api/Config/SendToDevice", put).
struct DeviceConfigTransferRequest {
    std::uint64_t deviceId = 0;
    std::string route;
    std::string method;
    std::vector<std::string> params;
    std::string messageText;
    std::string title; // of the dialog's boxes: the command's name
};

// Carries one configuration transfer: the dialog makes the one route call, lends the Config
// controller its log and itself as state-machine observer, shows the transfer's log and
// progress, and ends by itself when the transfer succeeds. A failed transfer keeps it open
// until OK. ShowModal answers:
//   wxID_OK          the transfer succeeded;
//   wxID_CANCEL      the call was refused (one error box, the dialog never shown);
//   kTransferFailed  the transfer failed or its reply could not be read; the user closed it.
// The Config controller holds the dialog's log and observers only while the dialog lives.
class DeviceConfigProgressDlg : public QuorDialogMFC,
                                public CommonLib::IAppDataObserver,
                                public CommonLib::IFSMEventObserver {
public:
    static constexpr int kTransferFailed = wxID_HIGHEST + 346;
    static constexpr int kMessageLabelId = 352;
    static constexpr int kLogListId = 376;
    static constexpr int kProgressBarId = 324;

    DeviceConfigProgressDlg(
        wxWindow* parent, std::shared_ptr<RouteHandler> routes, DeviceConfigTransferRequest request);
    ~DeviceConfigProgressDlg() override;

    int ShowModal() override;

    // A read's reply, on the transfer task's thread.
    void onUpdateData(const std::string& json) override;
    // Why the controller ended the transfer before it reached its device (another device holds
    // the device's place), on the transfer task's thread.
    void onError(const std::string& json) override;
    // The transfer's progress and completion, on the transfer task's thread.
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;

    // The results, read after ShowModal has returned: the configuration name a read gave
    // ("UploadedDB" when the device's is unnamed, empty when the device holds no configuration
    // at all) and the call's body text (a send's {"new_doc_name": ...}).
    std::string deviceConfigName() const;
    const std::string& requestBody() const { return m_body; }
    // Why the controller ended the transfer, as its error reply said; empty when it did not.
    std::string refusal() const;

    std::shared_ptr<CommonLib::LoggerAdvanced> log() const { return m_log; }
    QuorProgressCtrl* progressBar() const { return m_progress; }
    wxButton* okButton() const { return m_ok; }
    wxStaticText* messageLabel() const { return m_messageLabel; }
    GuiLib::GridTableListCtrlMFC* logList() const { return m_logList; }

private:
    void build();
    void attach();
    void detach();
    // The route call; false after its failure text was kept.
    bool startTransfer();
    void showFailure();
    void onTransferEnded();
    void onOk();
    void end(int code);
    void post(void (DeviceConfigProgressDlg::*work)());

    std::shared_ptr<RouteHandler> m_routes;
    DeviceConfigTransferRequest m_request;
    std::string m_body;
    bool m_attached = false;
    bool m_failed = false;
    std::shared_ptr<CommonLib::LoggerAdvanced> m_log;
    GuiLib::GridTableListCtrlMFC* m_logList = nullptr;
    QuorProgressCtrl* m_progress = nullptr;
    wxStaticText* m_messageLabel = nullptr;
    wxButton* m_ok = nullptr;

    mutable std::mutex m_replyMutex; // the four below
    std::string m_deviceConfigName;
    std::string m_failureText;
    std::string m_refusal;
    int m_completionCode = 0;
    // Cleared when the window goes: work queued by the transfer's thread is then dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Shell
