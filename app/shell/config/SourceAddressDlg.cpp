/*
 * Asks for a source address, offered as a list but also open to typing. The list is filled from 0
 * up to the highest address, and whatever the box holds on OK goes through one parser, whether
 * picked or typed. Only a number in that range is stored and ends the dialog; other input brings
 * an error box and leaves the dialog open.
 */
#include "app/shell/config/SourceAddressDlg.h"

#include "app/gui/controls/ClosedListWheel.h"
#include "app/shell/app/MessageBoxes.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace Shell {

namespace {

const char* const kSourceAddressCaption = "Preferred Source Address";

// Several lines end with a blank: it belongs to the text.
const char* const kExplanationLines[] = {
    "Even though the Quorvelin device will use the commanded Source ",
    "Address for its first Address Claim, if a device with a higher priority",
    "NMEA Name has already claimed that address, the Quorvelin device will ",
    "move on to the next address until it successfully claims a new Source ",
    "Address.",
    "Also, by commanding an Quorvelin device to claim a new Source ",
    "Address, that could have the knock-on effect of \u201Cbumping\u201D another ",
    "device if it was previously using that address.",
};

} // namespace

SourceAddressDlg::SourceAddressDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, kSourceAddressCaption)
{
    build();
}

void SourceAddressDlg::build()
{
    wxString text;
    for (const char* line : kExplanationLines) {
        // The break goes before each line but the first, so the text has no empty line at its end.
        if (!text.empty())
            text += "\n";
        text += wxString::FromUTF8(line);
    }
    m_explanation = new wxTextCtrl(this, kExplanationId, text, wxDefaultPosition,
        ConvertDialogToPixels(wxSize(243, 69)), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);

    wxArrayString addresses;
    // The upper bound is included, and each item's index equals its address.
    for (int address = 0; address <= kHighestAddress; ++address)
        addresses.Add(wxString::Format("%d", address));
    // Without wxCB_READONLY the box accepts free text, which is why OK parses the value instead of
    // taking the selected index.
    m_addresses = new wxComboBox(this, kAddressListId, "0", wxDefaultPosition, wxDefaultSize, addresses, wxCB_DROPDOWN);
    m_addresses->SetSelection(0);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Src"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(m_addresses, 0);

    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxRIGHT, 7);
    buttons->Add(cancel, 0);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_explanation, 1, wxEXPAND | wxALL, 7);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 7);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 7);
    SetSizer(sizer);
    SetSize(ConvertDialogToPixels(wxSize(257, 127)));
    SetMinSize(GetSize());
    Layout();

    // The handler does not skip the event, so the dialog's own handling of wxID_OK does not close
    // it when the input is refused.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
    GuiLib::passWheelWhileClosed(*m_addresses);
}

// Spaces and tabs around the number are ignored, but not inside it: " 12 " is read from the 1 to
// the 2 and gives 12, while "1 2" is refused. Empty or blank text, signs and letters give no
// value; leading zeros are accepted, so "007" gives 7.
std::optional<int> SourceAddressDlg::addressOf(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const std::size_t last = text.find_last_not_of(" \t");
    int value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, not at the end: value is never above the limit when it is
        // multiplied by ten, so a long run of digits is refused before int can overflow.
        if (value > kHighestAddress)
            return std::nullopt;
    }
    return value;
}

void SourceAddressDlg::onOk()
{
    // The list's items are their own addresses, so a chosen item and a typed number read alike;
    // anything else would reach the device as an address it cannot claim.
    const std::optional<int> address = addressOf(m_addresses->GetValue().utf8_string());
    if (!address) {
        // The range is written out in this text, so it has to be changed together with
        // kHighestAddress.
        ShowErrorBox(this, kSourceAddressCaption, "Please enter a source address from 0 to 251");
        return;
    }
    // Reached only with a parsed address, so a refused OK leaves the earlier value in place.
    m_selectedAddress = *address;
    SetReturnCode(wxID_OK);
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

} // namespace Shell
