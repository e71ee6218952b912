#pragma once
#include <wx/eventfilter.h>

class wxFocusEvent;
class wxKeyEvent;
class wxRibbonBar;
class wxWindow;

namespace Shell {

// The popups in which folded ribbon panels show their buttons. The toolkit closes one when it
// loses the keyboard, but under GTK that is no sign that the user is done with it: without a
// window manager that hands it the keyboard the popup never takes it, and left open it ends up
// under the main window with the panel's buttons in it (the panel blank from then on); with one,
// a control's drop-down list takes the keyboard as it opens, and the popup went from under the
// open list. The program closes them itself.

// Closes every open popup of the bar's panels; their buttons go back to the panels.
void closePopupPanels(wxRibbonBar& bar);

// The window lies in an open popup of the bar's panels (a combo's drop-down list opened from it
// included), or is a folded panel whose popup is open (a click on it closes the popup itself).
bool isInPopupPanel(wxRibbonBar& bar, wxWindow* window);

// Closes the bar's popups when a mouse button is pressed anywhere else in the program, and the
// popup holding the keyboard on Escape (Escape in a control's open list closes the list only). A
// press in a window that belongs to a popup leaves it open, and so does the keyboard leaving it:
// closing it under a control's open drop-down list would take the control from under the list
// being clicked. Installed for the program's whole event flow while it lives.
class PopupPanelCloser : public wxEventFilter {
public:
    explicit PopupPanelCloser(wxRibbonBar& bar);
    ~PopupPanelCloser() override;
    PopupPanelCloser(const PopupPanelCloser&) = delete;
    PopupPanelCloser& operator=(const PopupPanelCloser&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    int keepPopupAsKeyboardLeaves(wxFocusEvent& event, wxWindow* window);
    int closeOnEscape(wxKeyEvent& event, wxWindow* window);

    wxRibbonBar& m_bar;
};

} // namespace Shell
