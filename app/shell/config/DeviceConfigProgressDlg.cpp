#include "app/shell/config/DeviceConfigProgressDlg.h"

#include "app/config/documents/DocumentJson.h"
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/progress/QuorProgressCtrl.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/shell/app/MessageBoxes.h"
#include "common/errors/QuorErr.h"
#include "common/fsm/FSMEvent.h"
#include "common/logging/LoggerAdvanced.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace Shell {

namespace {

const char* const kController = "Config";

std::string invalidJsonText(const std::string& parserMessage)
{
    char text[512];
    std::snprintf(text, sizeof text, "invalid JSON with Error: '%s'", parserMessage.c_str());
    return text;
}

} // namespace

// A popup with a border and no caption bar, over the middle of its window.
DeviceConfigProgressDlg::DeviceConfigProgressDlg(
    wxWindow* parent, std::shared_ptr<RouteHandler> routes, DeviceConfigTransferRequest request)
    : QuorDialogMFC(
        parent, wxID_ANY, wxString::FromUTF8(request.messageText), wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED)
    , m_routes(std::move(routes))
    , m_request(std::move(request))
{
    build();
    centreOverParent();
}

DeviceConfigProgressDlg::~DeviceConfigProgressDlg()
{
    *m_alive = false;
    detach();
}

void DeviceConfigProgressDlg::build()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_messageLabel = new wxStaticText(this, kMessageLabelId, wxString::FromUTF8(m_request.messageText));
    sizer->Add(m_messageLabel, 0, wxEXPAND | wxALL, 7);

    m_log = std::make_shared<CommonLib::LoggerAdvanced>(true);
    m_logList = new GuiLib::GridTableListCtrlMFC("Grid Device Config", { { 1, 58 }, { 2, 300 }, { 3, 233 } });
    m_logList->create(wxRect(wxPoint(0, 0), ConvertDialogToPixels(wxSize(508, 101))), this, kLogListId);
    // Binding the table builds its columns at these widths.
    m_logList->assignTable(m_log);
    // The level column is for the log's export only.
    m_logList->HideCol(0);
    m_log->addObserver(m_logList);
    // The list and the bar narrow with a dialog that its screen narrows; the list then scrolls.
    m_logList->SetMinSize(ConvertDialogToPixels(wxSize(100, 40)));
    sizer->Add(m_logList, 1, wxEXPAND | wxLEFT | wxRIGHT, 7);

    m_progress = new QuorProgressCtrl(this, kProgressBarId, wxDefaultPosition, ConvertDialogToPixels(wxSize(508, 14)));
    m_progress->SetMinSize(ConvertDialogToPixels(wxSize(100, 14)));
    sizer->Add(m_progress, 0, wxEXPAND | wxALL, 7);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_ok = new wxButton(this, wxID_OK, "OK");
    // No Cancel: a transfer under way is not broken off; OK is there once it has failed.
    m_ok->Disable();
    buttons->Add(m_ok, 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(sizer);
    SetSize(ConvertDialogToPixels(wxSize(522, 178)));
    Layout();

    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
    refuseWindowManagerClose();
}

void DeviceConfigProgressDlg::attach()
{
    if (m_attached || !m_routes || !m_routes->hasController(kController))
        return;
    m_routes->addObserver(kController, this);
    m_routes->setLogger(kController, m_log);
    m_routes->setFsmObserver(kController, this);
    m_attached = true;
}

void DeviceConfigProgressDlg::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    m_routes->removeObserver(kController, this);
    m_routes->setFsmObserver(kController, nullptr);
    // The controller's later work must not write into the log of a dialog that is gone.
    m_routes->setLogger(kController, nullptr);
    m_log->removeObserver(m_logList);
}

int DeviceConfigProgressDlg::ShowModal()
{
    attach();
    if (!startTransfer()) {
        showFailure();
        SetReturnCode(wxID_CANCEL);
        return wxID_CANCEL;
    }
    return QuorDialogMFC::ShowModal();
}

bool DeviceConfigProgressDlg::startTransfer()
{
    m_body.clear();
    std::string failure;
    try {
        if (!m_routes)
            throw std::runtime_error("The route handler is gone");
        m_routes->dispatch(m_request.route, m_request.method, m_body, m_request.params);
        return true;
    } catch (const CommonLib::QuorErr& error) {
        failure = error.getMessage();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "Unknown error";
    }
    std::lock_guard<std::mutex> hold(m_replyMutex);
    m_failureText = failure;
    return false;
}

void DeviceConfigProgressDlg::onUpdateData(const std::string& json)
{
    if (json.empty())
        return;
    try {
        boost::property_tree::ptree reply;
        std::istringstream in(json);
        boost::property_tree::read_json(in, reply);
        if (reply.get<std::string>("type") != "LoadFromDevice"
            || reply.get<std::uint64_t>("device_id") != m_request.deviceId)
            return;
        // The name's bytes as the device holds them, which a send of the read writes back.
        std::string name = nameBytesOf(reply, "device_config_name");
        // A blank device's configuration is named by the user, in the wizard that the empty
        // name leads to.
        const bool blank = reply.get<std::string>("device_config_blank", "false") == "true";
        std::lock_guard<std::mutex> hold(m_replyMutex);
        m_deviceConfigName = blank ? std::string() : name.empty() ? "UploadedDB" : std::move(name);
    } catch (const std::exception& error) {
        {
            std::lock_guard<std::mutex> hold(m_replyMutex);
            m_failureText = invalidJsonText(error.what());
        }
        post(&DeviceConfigProgressDlg::showFailure);
    }
}

void DeviceConfigProgressDlg::onError(const std::string& json)
{
    std::string description;
    try {
        boost::property_tree::ptree reply;
        std::istringstream in(json);
        boost::property_tree::read_json(in, reply);
        description = reply.get<std::string>("error_description");
    } catch (const std::exception& error) {
        description = invalidJsonText(error.what());
    }
    std::lock_guard<std::mutex> hold(m_replyMutex);
    m_refusal = description;
}

std::string DeviceConfigProgressDlg::refusal() const
{
    std::lock_guard<std::mutex> hold(m_replyMutex);
    return m_refusal;
}

void DeviceConfigProgressDlg::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    if (!event)
        return;
    const std::string name = event->name();
    if (name == "OnComplete") {
        {
            std::lock_guard<std::mutex> hold(m_replyMutex);
            m_completionCode = event->code();
        }
        post(&DeviceConfigProgressDlg::onTransferEnded);
    } else if (name == "OnProgress" && event->progressMax() > 0) {
        // Nothing out of nothing (before the transfer connects, while it tries its connect again,
        // or as it is refused there) tells nothing done: the bar stays where the transfer is.
        m_progress->setProgress(static_cast<std::uint64_t>(std::max(0, event->progress())),
            static_cast<std::uint64_t>(event->progressMax()));
    }
}

std::string DeviceConfigProgressDlg::deviceConfigName() const
{
    std::lock_guard<std::mutex> hold(m_replyMutex);
    return m_deviceConfigName;
}

void DeviceConfigProgressDlg::post(void (DeviceConfigProgressDlg::*work)())
{
    // From the transfer's thread; the work runs on the GUI thread, never on a gone window.
    std::weak_ptr<bool> alive = m_alive;
    wxTheApp->CallAfter([this, alive, work] {
        if (const auto living = alive.lock(); living && *living)
            (this->*work)();
    });
}

void DeviceConfigProgressDlg::showFailure()
{
    std::string text;
    {
        std::lock_guard<std::mutex> hold(m_replyMutex);
        text = m_failureText;
    }
    m_failed = true;
    // Enabled first: the box may be modal, and the transfer's end may come while it is shown.
    m_ok->Enable();
    ShowErrorBox(this, m_request.title, text);
}

void DeviceConfigProgressDlg::onTransferEnded()
{
    int code = 0;
    {
        std::lock_guard<std::mutex> hold(m_replyMutex);
        code = m_completionCode;
    }
    if (code == 0) {
        // A reply that could not be read lost the transfer's result: not a success for the caller.
        end(m_failed ? kTransferFailed : wxID_OK);
        return;
    }
    m_failed = true;
    m_log->logf(code, "Failed");
    m_ok->Enable();
}

void DeviceConfigProgressDlg::onOk()
{
    end(m_failed ? kTransferFailed : wxID_OK);
}

void DeviceConfigProgressDlg::end(int code)
{
    SetReturnCode(code);
    if (IsModal())
        EndModal(code);
    else
        Hide();
}

} // namespace Shell
