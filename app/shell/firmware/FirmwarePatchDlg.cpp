#include "app/shell/firmware/FirmwarePatchDlg.h"

#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/progress/QuorProgressCtrl.h"
#include "app/maintenance/patch/FirmwarePatchController.h"
#include "app/maintenance/patch/RunFailure.h"
#include "app/routes/controllers/IController.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/ErrorText.h"
#include "common/errors/QVNErrorCode.h"
#include "common/fsm/FSMEvent.h"
#include "common/logging/LoggerAdvanced.h"
#include "common/support/ShownText.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/network/INetwork_s.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace Shell {

namespace {

constexpr std::uint32_t kConfigurationResetVersion = 1315;
const char* const kController = "FirmwarePatch";
const char* const kBoxTitle = "Firmware Update";
// Around and between the dialog's controls, in pixels.
constexpr int kMargin = 7;

// The caption and text of a reply; false for a text that is not such a reply (the controller
// sends an empty text when it could not write one).
bool readReply(
    const std::string& json, const char* captionKey, const char* textKey, std::string& caption, std::string& text)
{
    try {
        boost::property_tree::ptree reply;
        std::istringstream in(json);
        boost::property_tree::read_json(in, reply);
        caption = reply.get<std::string>(captionKey);
        text = reply.get<std::string>(textKey);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The device the network lists on the runtime's own port; none without one.
std::shared_ptr<QuorKitLib::NMEADeviceInfo> attachedDevice(RuntimeManager& runtime)
{
    QCCompLib::INetwork_s* network = runtime.getN2kNetwork();
    if (network == nullptr)
        return nullptr;
    QuorKitLib::NmeaDeviceInfoMap devices;
    network->copyDeviceInfo(devices);
    for (std::size_t i = 0; i < devices.count(); ++i)
        if (devices.deviceAt(i)->isLocalDevice())
            return devices.deviceAt(i);
    return nullptr;
}

// A version in thousandths as the user reads it: 2010 is "2.010".
std::string versionText(std::uint32_t thousandths)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%03u", thousandths / 1000u, thousandths % 1000u);
    return text;
}

} // namespace

bool addConfigurationWarning(FirmwarePatchRequest& request)
{
    // A chosen file and a catalogue upgrade reset the configuration alike when they cross 1.315.
    if (request.currentVersion >= kConfigurationResetVersion || request.wantedVersion < kConfigurationResetVersion)
        return false;
    request.message += "\nWARNING - This upgrade will reset the device configuration. Please save the current "
                       "configuration and reload it after upgrading.";
    return true;
}

// A popup with a border and no caption bar, over the middle of its window.
FirmwarePatchDlg::FirmwarePatchDlg(wxWindow* parent, FirmwarePatchRequest request, FirmwarePatchServices services)
    : QuorDialogMFC(parent, wxID_ANY, kBoxTitle, wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED)
    , m_request(std::move(request))
    , m_services(std::move(services))
{
    m_warning = addConfigurationWarning(m_request);
    if (const auto runtime = m_services.routes ? m_services.routes->getRuntimeManager() : nullptr)
        if (const auto record = runtime->findDevice(m_request.deviceId, false)) {
            m_chosenDevice = record->modelAndSerial();
            m_chosenAttached = record->isLocalDevice();
        }
    build();
    centreOverParent();
    // At the width the dialog was given, which its screen may have narrowed.
    showMessage(m_request.message);
    attach();
}

FirmwarePatchDlg::~FirmwarePatchDlg()
{
    *m_alive = false;
    detach();
}

void FirmwarePatchDlg::build()
{
    const wxSize area = ConvertDialogToPixels(wxSize(549, 178));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_messageLabel = new wxStaticText(this, 334, wxString::FromUTF8(CommonLib::shownLines(m_request.message)));
    m_messageLabel->SetForegroundColour(m_warning ? wxColour(255, 0, 0) : wxColour(0, 0, 0));
    sizer->Add(m_messageLabel, 0, wxEXPAND | wxALL, kMargin);

    m_log = std::make_shared<CommonLib::LoggerAdvanced>(true);
    // The Error column is wide enough for a failure's reason in words.
    m_logList
        = new GuiLib::GridTableListCtrlMFC("Grid Patch Device", { { 1, 58 }, { 2, 300 }, { 3, 233 }, { 4, 330 } });
    m_logList->create(wxRect(wxPoint(0, 0), ConvertDialogToPixels(wxSize(535, 101))), this, 323);
    m_logList->assignTable(m_log);
    // The level column is for the log's export only.
    m_logList->HideCol(0);
    // Every new line reloads the list; the list leaves the log's observers when the dialog goes.
    m_log->addObserver(m_logList);
    // The list and the bar narrow with a dialog that its screen narrows; the list then scrolls.
    m_logList->SetMinSize(ConvertDialogToPixels(wxSize(100, 40)));
    sizer->Add(m_logList, 1, wxEXPAND | wxLEFT | wxRIGHT, kMargin);

    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    m_progress = new QuorProgressCtrl(this, 324, wxDefaultPosition, ConvertDialogToPixels(wxSize(535, 14)));
    m_progress->SetMinSize(ConvertDialogToPixels(wxSize(100, 14)));
    bar->Add(m_progress, 1, wxALIGN_CENTER_VERTICAL);
    m_resultLabel = new wxStaticText(this, wxID_ANY, "Failed");
    m_resultLabel->SetForegroundColour(wxColour(255, 0, 0));
    m_resultLabel->SetFont(m_resultLabel->GetFont().Bold());
    m_resultLabel->Hide();
    bar->Add(m_resultLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kMargin);
    sizer->Add(bar, 0, wxEXPAND | wxALL, kMargin);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_program = new wxButton(this, kProgramButton, "Program");
    m_program->SetDefault();
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    buttons->Add(m_program, 0, wxRIGHT, kMargin);
    buttons->Add(m_cancel, 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kMargin);
    SetSizer(sizer);
    SetSize(area);
    Layout();

    m_program->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onProgramClicked(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onCancelClicked(); });
    refuseWindowManagerClose();
}

void FirmwarePatchDlg::showMessage(const std::string& text)
{
    // Wrapped to the dialog's width, so that it is read whole however narrow the screen made it.
    m_shownMessage = text;
    // The message names the device and its versions as the device gave them.
    m_messageLabel->SetLabel(wxString::FromUTF8(CommonLib::shownLines(text)));
    m_messageLabel->Wrap(GetClientSize().x - 2 * kMargin);
    Layout();
}

void FirmwarePatchDlg::fittedToScreen()
{
    if (!m_shownMessage.empty())
        showMessage(m_shownMessage);
}

void FirmwarePatchDlg::attach()
{
    RouteHandler* routes = m_services.routes.get();
    if (routes == nullptr || !routes->hasController(kController))
        return;
    routes->addObserver(kController, this);
    routes->setLogger(kController, m_log);
    routes->setProgressCtrl(kController, m_progress);
    routes->setFsmObserver(kController, this);
    routes->getController(kController)->activate();
    m_attached = true;
}

void FirmwarePatchDlg::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    RouteHandler& routes = *m_services.routes;
    routes.getController(kController)->deactivate();
    routes.removeObserver(kController, this);
    routes.setLogger(kController, nullptr);
    routes.setProgressCtrl(kController, nullptr);
    routes.setFsmObserver(kController, nullptr);
    // A task still holding the log must not reach the destroyed list.
    m_log->removeObserver(m_logList);
}

void FirmwarePatchDlg::onProgramClicked()
{
    if (m_closeMode) {
        end(wxID_OK);
        return;
    }
    if (chosenFromAnotherVersion() || chosenDeviceGone())
        return;
    const std::vector<std::string> parameters { std::to_string(m_request.deviceId),
        std::to_string(m_request.wantedVersion), m_services.unlockAdvanced ? "1" : "0", m_services.programVersion,
        m_request.filePath };
    m_program->Disable();
    m_cancel->Disable();
    m_runStarted = true;
    try {
        if (!m_services.routes)
            throw std::runtime_error("The route handler is gone");
        std::string body;
        m_services.routes->dispatch("api/FirmwarePatch", "put", body, parameters);
    } catch (const std::exception& error) { // a QuorErr or the parameter check's error alike
        showBox(kBoxTitle, CommonLib::errorText(error), true);
        enterCloseMode();
    }
}

bool FirmwarePatchDlg::chosenFromAnotherVersion()
{
    const std::optional<std::uint32_t> listed
        = m_services.listedVersion ? m_services.listedVersion(m_request.deviceId) : std::nullopt;
    if (!listed || *listed == m_request.currentVersion)
        return false;
    showBox(kBoxTitle,
        "The device now reports version " + versionText(*listed) + ", not " + versionText(m_request.currentVersion)
            + " as when this update was chosen: nothing was sent to it. Choose the update again from the device's "
              "menu, which offers what fits the version it runs.",
        true);
    enterCloseMode();
    refreshDevice();
    return true;
}

bool FirmwarePatchDlg::deviceListed()
{
    return !m_services.listedVersion || m_services.listedVersion(m_request.deviceId).has_value();
}

bool FirmwarePatchDlg::chosenDeviceGone()
{
    if (deviceListed())
        return false;
    const auto runtime = m_services.routes ? m_services.routes->getRuntimeManager() : nullptr;
    const auto attached = m_chosenAttached && runtime ? attachedDevice(*runtime) : nullptr;
    const std::string chosen = m_chosenDevice.empty() ? std::string("the device") : "'" + m_chosenDevice + "'";
    if (attached) {
        // Told as the run's own look at the port tells it.
        RunFailure_s failure = describeRunFailure("CheckAttachedDeviceTask", QVN_ERR_FW_WRONG_DEVICE);
        failure.reason = "Another device answers on its port: " + attached->modelAndSerial() + ", not "
            + (m_chosenDevice.empty() ? std::string("the device the update was chosen for") : m_chosenDevice);
        showBox("Programming Error", runFailureText(failure, m_chosenDevice), true);
    } else {
        showBox(kBoxTitle,
            "The update was chosen for " + chosen
                + ", which the device list shows no more: nothing was sent to it. "
                  "Choose the update from the menu of a device the list shows.",
            true);
    }
    // Nothing of the gone device is asked again: its menus and properties would take the place of
    // those of the device the list shows chosen now.
    enterCloseMode();
    return true;
}

void FirmwarePatchDlg::refreshDevice()
{
    // A device listed no more has nothing to refresh; asked for, its empty menus would leave the
    // device the list shows chosen now (the unit put on the port in its place) with none.
    if (m_services.refreshDevice && deviceListed())
        m_services.refreshDevice(m_request.deviceId);
}

void FirmwarePatchDlg::onCancelClicked()
{
    if (!m_runStarted) {
        end(wxID_CANCEL);
        return;
    }
    // The run stops; its end, told as any run's, makes Program the Close button.
    if (m_closeMode || m_cancelAsked)
        return;
    m_cancelAsked = true;
    m_cancel->Disable();
    try {
        if (m_services.routes)
            m_services.routes->dispatch("api/FirmwarePatch", "post", std::string(), { "cancel" });
    } catch (const std::exception& error) {
        showBox(kBoxTitle, CommonLib::errorText(error), true);
    }
}

void FirmwarePatchDlg::end(int code)
{
    if (IsModal())
        EndModal(code);
    else
        Hide();
    SetReturnCode(code);
}

void FirmwarePatchDlg::onError(const std::string& json)
{
    {
        std::lock_guard<std::mutex> hold(m_replyMutex);
        m_errorReply = json;
    }
    post(Posted::ErrorReply);
}

void FirmwarePatchDlg::onSuccess(const std::string& json)
{
    {
        std::lock_guard<std::mutex> hold(m_replyMutex);
        m_successReply = json;
    }
    post(Posted::SuccessReply);
}

void FirmwarePatchDlg::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    if (!event)
        return;
    const std::string name = event->name();
    if (name == "OnComplete") {
        // A failure's line, with its reason, is the controller's; the dialog shows the failure.
        m_runCode = event->code();
        m_runOver = true;
        post(Posted::RunEnded);
        return;
    }
    if (name == "OnRetry" || name == FirmwarePatchController::kCancellableEvent) {
        post(Posted::CancelOffered);
        return;
    }
    if (name == FirmwarePatchController::kWritingEvent) {
        post(Posted::Writing);
        return;
    }
    // Progress told after the run's end would move the bar from where the run stopped; nothing out
    // of nothing (a configuration transfer before it connects, or refused there) tells nothing
    // done, and leaves the bar where the run is.
    if (name == "OnProgress" && !m_runOver && event->progressMax() > 0)
        m_progress->setProgress(static_cast<std::uint64_t>(std::max(0, event->progress())),
            static_cast<std::uint64_t>(event->progressMax()));
    if (event->code() != 0)
        m_log->logf(event->code(), "%s", name.c_str());
}

void FirmwarePatchDlg::post(Posted what)
{
    // From any thread; the work is done on the GUI thread, never on a gone window.
    std::weak_ptr<bool> alive = m_alive;
    wxTheApp->CallAfter([this, alive, what] {
        if (const auto living = alive.lock(); living && *living)
            onPosted(what);
    });
}

void FirmwarePatchDlg::onPosted(Posted what)
{
    if (what == Posted::CancelOffered) {
        // Nothing is written yet, or the device stopped answering: the run may be cancelled rather
        // than waited for.
        if (!m_closeMode && !m_cancelAsked)
            m_cancel->Enable();
        return;
    }
    if (what == Posted::Writing) {
        // Stopped from here on, the run could leave the device without a firmware that runs: it
        // is cancelled only while the device does not answer. A cancel pressed before this was
        // heard was refused by the run, so Cancel comes back once the device stops answering.
        if (!m_closeMode)
            m_cancel->Disable();
        m_cancelAsked = false;
        return;
    }
    enterCloseMode();
    std::string caption;
    std::string text;
    std::string reply;
    switch (what) {
    case Posted::ErrorReply: {
        {
            std::lock_guard<std::mutex> hold(m_replyMutex);
            reply = m_errorReply;
        }
        if (readReply(reply, "error_caption", "error_description", caption, text))
            showBox(caption, text, true);
        else
            showBox(kBoxTitle, "The firmware update failed and sent no readable reason.", true);
        break;
    }
    case Posted::SuccessReply: {
        {
            std::lock_guard<std::mutex> hold(m_replyMutex);
            reply = m_successReply;
        }
        if (readReply(reply, "success_caption", "success_description", caption, text))
            showBox(caption, text, false);
        else
            showBox(kBoxTitle, "The firmware update sent a reply that could not be read.", true);
        break;
    }
    case Posted::CancelOffered:
    case Posted::Writing:
        break;
    case Posted::RunEnded:
        m_runEnded = true;
        if (m_runCode.load() != 0)
            showFailure();
        else
            showSuccess();
        break;
    }
    refreshDevice();
}

void FirmwarePatchDlg::enterCloseMode()
{
    m_program->SetLabel("Close");
    m_program->Enable();
    m_cancel->Disable();
    m_closeMode = true;
}

void FirmwarePatchDlg::showFailure()
{
    if (m_failureShown)
        return;
    m_failureShown = true;
    m_progress->showFailure();
    m_resultLabel->Show();
    m_messageLabel->SetForegroundColour(wxColour(255, 0, 0));
    // Why, in the words of the run's last row, where the code names it: the device stopped
    // answering, the user cancelled.
    const RunFailure_s failure = describeRunFailure(std::string(), m_runCode.load());
    std::string reason = failure.named ? failure.reason : std::string("The update did not complete");
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    showMessage(m_request.message + "\nFAILED - " + reason + ".");
}

void FirmwarePatchDlg::showSuccess()
{
    if (m_failureShown)
        return;
    // A configuration warning stays red: the configuration is still to be loaded again.
    if (!m_warning)
        m_messageLabel->SetForegroundColour(wxColour(0, 128, 0));
    // The version the run wrote: what the device reports comes later, in the device list.
    showMessage(m_request.message + "\nCOMPLETED - the update completed; version "
        + versionText(m_request.wantedVersion) + " was written to the device.");
}

void FirmwarePatchDlg::showBox(const std::string& caption, const std::string& text, bool error)
{
    if (m_services.showBox) {
        m_services.showBox(caption, text, error);
        return;
    }
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption),
        wxOK | (error ? wxICON_ERROR : wxICON_INFORMATION), this);
}

} // namespace Shell
