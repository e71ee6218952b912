#pragma once
#include <wx/dialog.h>

#include <optional>
#include <string>

class wxComboBox;
class wxTextCtrl;

namespace Shell {

// Chooses the NMEA 2000 source address that a device is to claim first: an item of the list
// 0..251 or the number typed into its edit field. OK answers wxID_OK only with an address of
// that range; the dialog calls no route itself.
class SourceAddressDlg : public wxDialog {
public:
    static constexpr int kHighestAddress = 251;
    static constexpr int kAddressListId = 1007;
    static constexpr int kExplanationId = 1008;

    explicit SourceAddressDlg(wxWindow* parent = nullptr);

    // The address chosen; valid after wxID_OK.
    int getSelectedAddress() const { return m_selectedAddress; }

    wxComboBox* addressList() const { return m_addresses; }
    wxTextCtrl* explanation() const { return m_explanation; }

    // The OK button's work: keeps the address and ends the dialog, or says what is wrong with
    // the typed text and stays open.
    void onOk();

    // The address a text names: decimal digits (blanks around them allowed) of 0..251.
    static std::optional<int> addressOf(const std::string& text);

private:
    void build();

    wxComboBox* m_addresses = nullptr;
    wxTextCtrl* m_explanation = nullptr;
    int m_selectedAddress = 0;
};

} // namespace Shell
