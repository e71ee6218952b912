#pragma once
#include <wx/dialog.h>

#include <vector>

class wxListBox;

namespace Shell {

class IDocumentWindows;

// The list of open document windows: Activate brings the chosen one forward and ends the dialog,
// Close Window(s) closes every chosen one that lets itself be closed, OK ends the dialog.
class WindowsDlg : public wxDialog {
public:
    static constexpr int kActivateId = 1000;
    static constexpr int kCloseId = 1001;

    WindowsDlg(wxWindow* parent, IDocumentWindows& documents);

    wxListBox& list() { return *m_list; }

private:
    void fill();
    void onActivate();
    void onCloseWindows();
    void updateButtons();

    IDocumentWindows& m_documents;
    wxListBox* m_list = nullptr;
    std::vector<wxWindow*> m_windows; // in the list's order
};

} // namespace Shell
