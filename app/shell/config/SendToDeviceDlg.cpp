/*
 * Lets the user pick a device and a name, and keeps both for the caller to read after OK. The
 * constructor stores the inputs and builds the controls; the device list carries indexes into the
 * stored device vector, which therefore must not change while the dialog lives. OK checks the
 * name, then the selection, records the choice and finally asks about a device that another
 * configuration holds. A failed check or a declined question leaves the dialog open for another
 * try.
 */
#include "app/shell/config/SendToDeviceDlg.h"

#include "app/gui/controls/ClosedListWheel.h"
#include "app/shell/app/MessageBoxes.h"
#include "app/shell/config/NameInBox.h"
#include "common/support/ShownText.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>

namespace Shell {

namespace {

const char* const kSendCaption = "Send To Device";

std::string questionText(const std::string& device, const std::string& document)
{
    // snprintf cuts the question to 1023 bytes plus the terminator, so very long names shorten the
    // text instead of overrunning the buffer.
    char text[1024];
    std::snprintf(text, sizeof text,
        "Device: '%s' is already attached to configuration '%s'. Do you wish to disconnect that configuration and "
        "attach this new one instead?",
        device.c_str(), document.c_str());
    return text;
}

// A device's name as the dialog shows it: a device's texts are written out where they would not
// stand on their line as themselves (a configuration's name too, see nameInBox).
wxString shownLabel(const std::string& label)
{
    return wxString::FromUTF8(CommonLib::shownText(label));
}

} // namespace

// configName is copied first and moved second. Members are initialised in the order the class
// declares them, so m_configName must stay declared before m_givenName, or it would copy a
// moved-from string.
SendToDeviceDlg::SendToDeviceDlg(std::vector<SendToDeviceEntry> devices, std::string preselected,
    std::string configName, SendToDeviceLookups lookups, wxWindow* parent)
    : QuorDialogMFC(parent, wxID_ANY, kSendCaption)
    , m_devices(std::move(devices))
    , m_preselected(std::move(preselected))
    , m_configName(configName)
    , m_givenName(std::move(configName))
    , m_lookups(std::move(lookups))
{
    build();
}

void SendToDeviceDlg::build()
{
    m_info = new wxStaticText(this, kInfoId,
        "Send configuration to a specified device, please select the required device below and optionally modify "
        "the configuration name.");
    m_info->Wrap(ConvertDialogToPixels(wxSize(250, 0)).x);

    m_deviceList = new wxChoice(this, kDeviceListId, wxDefaultPosition,
        wxSize(ConvertDialogToPixels(wxSize(194, 0)).x, -1), 0, nullptr, wxCB_SORT);
    // The control sorts its items, so a position in the list says nothing about the position in
    // m_devices. Each item carries its vector index as client data: labels "B", "A" are shown as
    // "A", "B" with data 1, 0.
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        m_deviceList->Append(shownLabel(m_devices[i].label), reinterpret_cast<void*>(i));
    if (m_deviceList->GetCount() > 0) {
        // The first item in sorted order stays chosen when the preselected label is empty or
        // matches nothing.
        int chosen = 0;
        // As a list box's own string search: the first item that begins with the label, in any case.
        const wxString wanted = shownLabel(m_preselected).Lower();
        if (!wanted.empty())
            for (unsigned item = 0; item < m_deviceList->GetCount(); ++item)
                if (m_deviceList->GetString(item).Lower().StartsWith(wanted)) {
                    chosen = static_cast<int>(item);
                    break;
                }
        m_deviceList->SetSelection(chosen);
    }

    m_nameBox = new wxTextCtrl(
        this, kNameId, nameInBox(m_givenName), wxDefaultPosition, wxSize(ConvertDialogToPixels(wxSize(194, 0)).x, -1));
    // The limit counts characters the user may enter, not bytes, so a name with non-ASCII letters
    // can be longer than this once it is UTF-8.
    m_nameBox->SetMaxLength(kMaxNameLength);

    auto* grid = new wxFlexGridSizer(2, ConvertDialogToPixels(wxSize(4, 8)));
    grid->Add(new wxStaticText(this, wxID_ANY, "Select Device"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_deviceList, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Config Name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_nameBox, 0);

    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 7);
    buttons->Add(cancel, 0);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_info, 0, wxLEFT | wxRIGHT | wxTOP, 16);
    sizer->Add(grid, 0, wxLEFT | wxRIGHT | wxTOP, 16);
    sizer->AddStretchSpacer();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 7);
    SetSizer(sizer);
    SetSize(ConvertDialogToPixels(wxSize(303, 119)));
    SetMinSize(GetSize());
    Layout();
    m_nameBox->SetFocus();

    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
    // A wheel passing over the list chose another device to send to.
    GuiLib::passWheelWhileClosed(*m_deviceList);
}

void SendToDeviceDlg::onOk()
{
    // A refused OK leaves no name behind from an earlier attempt; the name is set again only after
    // both checks pass.
    m_configName.clear();
    // A name left as the box shows it goes as it was given, byte for byte.
    const std::string name = nameFromBox(m_nameBox->GetValue(), m_givenName);
    if (name.empty()) {
        ShowErrorBox(this, kSendCaption, "Please enter valid device label");
        return;
    }
    const int item = m_deviceList->GetSelection();
    if (item == wxNOT_FOUND) {
        // Without a device there is nothing to send to (the caller opens the dialog with one at least).
        ShowErrorBox(this, kSendCaption, "Please select a device");
        return;
    }
    // Reads back the vector index stored in build(); using the item position here would pick the
    // wrong device whenever sorting moved it.
    const auto entry = reinterpret_cast<std::size_t>(m_deviceList->GetClientData(static_cast<unsigned>(item)));
    m_selectedDevice = m_devices[entry].deviceId;
    m_configName = name;
    // The device must be stored before this call, which looks it up through m_selectedDevice. True
    // means stay open, and the device and name just stored then remain set until the next OK.
    if (confirmReplaceAttachment())
        return;
    SetReturnCode(wxID_OK);
    // EndModal is valid only inside a modal loop; a dialog shown modelessly is hidden instead,
    // with its return code already set.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

// An unset attachedElsewhere lookup counts as no attachment, so the send goes ahead without a
// question.
bool SendToDeviceDlg::confirmReplaceAttachment()
{
    const std::string attached = m_lookups.attachedElsewhere ? m_lookups.attachedElsewhere(m_selectedDevice) : "";
    if (attached.empty())
        return false;
    std::string device;
    if (m_lookups.deviceDescription)
        device = m_lookups.deviceDescription(m_selectedDevice);
    else
        for (const SendToDeviceEntry& entry : m_devices)
            if (entry.deviceId == m_selectedDevice)
                device = entry.label;
    const int answer
        = ShowMessageBox(nullptr, "Send to Device", questionText(device, attached), wxICON_QUESTION | wxYES_NO);
    // Only an explicit Yes lets the dialog end; any other answer keeps it open.
    return answer != wxYES;
}

} // namespace Shell
