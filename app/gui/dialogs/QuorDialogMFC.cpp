#include "app/gui/dialogs/QuorDialogMFC.h"

QuorDialogMFC::QuorDialogMFC(
    wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Bound handlers run before the dialog's own key handling, which would end the dialog.
    Bind(wxEVT_CHAR_HOOK, &QuorDialogMFC::onCharHook, this);
}

void QuorDialogMFC::onCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        return; // swallowed
    default:
        event.Skip();
    }
}
