#pragma once
#include <wx/dialog.h>

// The base of the program's modal dialogs: Return and Escape do not close them (a dialog ends
// only through its own buttons); every other key reaches the controls.
class QuorDialogMFC : public wxDialog {
public:
    QuorDialogMFC(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

private:
    void onCharHook(wxKeyEvent& event);
};
