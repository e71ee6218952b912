#pragma once

class wxAuiManager;

namespace Shell {

// The dock draws its captions, sashes and borders on every paint of the main window, and GTK
// paints the main window under each child window that redraws: with live lists redrawing
// several times a second, that was a fifth of the program's drawing. A paint whose region lies
// wholly under the panes' windows leaves the dock out, since the panes cover what it would draw.
void drawDockOnlyWhereSeen(wxAuiManager& dock);

} // namespace Shell
