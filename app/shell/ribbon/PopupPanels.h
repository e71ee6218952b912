#pragma once
#include <wx/eventfilter.h>

class wxRibbonBar;
class wxWindow;

namespace Shell {

// The popups in which folded ribbon panels show their buttons. The toolkit closes one when it
// loses the keyboard, but under GTK the popup never takes the keyboard: left open, it ends up
// under the main window with the panel's buttons in it, and the panel is blank from then on.
// The program closes them itself.

// Closes every open popup of the bar's panels; their buttons go back to the panels.
void closePopupPanels(wxRibbonBar& bar);

// The window lies in an open popup of the bar's panels (a combo's drop-down list opened from it
// included), or is a folded panel whose popup is open (a click on it closes the popup itself).
bool isInPopupPanel(wxRibbonBar& bar, wxWindow* window);

// Closes the bar's popups when a mouse button is pressed anywhere else in the program. A press in
// a window that belongs to a popup leaves it open: closing it under a combo's open drop-down list
// would take the combo from under the list being clicked. Installed for the program's whole event
// flow while it lives.
class PopupPanelCloser : public wxEventFilter {
public:
    explicit PopupPanelCloser(wxRibbonBar& bar);
    ~PopupPanelCloser() override;
    PopupPanelCloser(const PopupPanelCloser&) = delete;
    PopupPanelCloser& operator=(const PopupPanelCloser&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    wxRibbonBar& m_bar;
};

} // namespace Shell
