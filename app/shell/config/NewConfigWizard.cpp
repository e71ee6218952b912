/*
 * Hosts one page above OK and Cancel: the page vets the presets before anything is shown, and its
 * choices are stored only once its own checks pass on OK.
 */
#include "app/shell/config/NewConfigWizard.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace Shell {

NewConfigWizard::NewConfigWizard(
    std::uint64_t device, const std::string& caption, UIManager& ui, DeviceConfigPage::Flags flags, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(caption))
    , m_device(device)
{
    m_page = new DeviceConfigPage(*this, ui, flags);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 7);
    buttons->Add(cancel, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_page, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 7);
    SetSizerAndFit(sizer);

    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
}

bool NewConfigWizard::prepare()
{
    return m_page->initialise();
}

int NewConfigWizard::ShowModal()
{
    // Refused presets never enter the modal loop; the return code is set by hand so that it
    // matches the returned value.
    if (!prepare()) {
        SetReturnCode(wxID_CANCEL);
        return wxID_CANCEL;
    }
    return wxDialog::ShowModal();
}

void NewConfigWizard::onOk()
{
    if (!m_page->validate())
        return;
    // Must come before the dialog ends, because the caller reads the results as soon as ShowModal
    // returns.
    m_page->storeResults();
    SetReturnCode(wxID_OK);
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

} // namespace Shell
