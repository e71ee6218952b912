/*
 * Shows the open document windows in a list and activates or closes the chosen ones through
 * IDocumentWindows. The list box and m_windows are filled together in the same order, so a row's
 * index is also the window's index. Each change of selection sets which buttons are enabled, and
 * closing windows fills the list afresh.
 */
#include "app/shell/frame/WindowsDlg.h"

#include "app/shell/frame/IDocumentWindows.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <algorithm>

namespace Shell {

WindowsDlg::WindowsDlg(wxWindow* parent, IDocumentWindows& documents)
    : wxDialog(parent, wxID_ANY, "Windows", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    , m_documents(documents)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(360, 220), 0, nullptr, wxLB_EXTENDED);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, kActivateId, "&Activate"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, kCloseId, "&Close Window(s)"), 0, wxEXPAND);
    top->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(top);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { onActivate(); }, kActivateId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { onCloseWindows(); }, kCloseId);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { updateButtons(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { onActivate(); });
    // Comes after the buttons are made, because fill() ends in updateButtons(), which looks them
    // up by id.
    fill();
    CentreOnParent();
}

void WindowsDlg::fill()
{
    m_windows = m_documents.windows();
    m_list->Clear();
    for (wxWindow* window : m_windows)
        m_list->Append(wxString::FromUTF8(m_documents.titleOf(window)));
    const auto active = std::find(m_windows.begin(), m_windows.end(), m_documents.activeWindow());
    // With no active window in the list, no row is selected and both buttons start disabled.
    if (active != m_windows.end())
        m_list->SetSelection(static_cast<int>(active - m_windows.begin()));
    updateButtons();
}

void WindowsDlg::updateButtons()
{
    wxArrayInt chosen;
    const int count = m_list->GetSelections(chosen);
    // Only one window can be brought forward, but several can be closed at once.
    FindWindow(kActivateId)->Enable(count == 1);
    FindWindow(kCloseId)->Enable(count > 0);
}

void WindowsDlg::onActivate()
{
    wxArrayInt chosen;
    // A double click arrives here without passing the Activate button, so the count is checked
    // again.
    if (m_list->GetSelections(chosen) != 1)
        return;
    m_documents.activate(m_windows[static_cast<std::size_t>(chosen[0])]);
    EndModal(wxID_OK);
}

void WindowsDlg::onCloseWindows()
{
    wxArrayInt chosen;
    m_list->GetSelections(chosen);
    // Taken first: closing one changes the list the indexes point into.
    std::vector<wxWindow*> closing;
    for (const int index : chosen)
        closing.push_back(m_windows[static_cast<std::size_t>(index)]);
    for (wxWindow* window : closing)
        m_documents.close(window);
    // Read again from the documents, since a window may have refused to close and another may now
    // be active.
    fill();
}

} // namespace Shell
