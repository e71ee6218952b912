/*
 * Leaves out the drawing of a status bar field whose rectangle is unavailable or empty, and
 * otherwise lets wxStatusBar draw it.
 */
#include "app/shell/frame/MainStatusBar.h"

namespace Shell {

MainStatusBar::MainStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
}

void MainStatusBar::DoUpdateStatusText(int field)
{
    wxRect area;
    if (!GetFieldRect(field, area) || area.width <= 0 || area.height <= 0)
        return;
    wxStatusBar::DoUpdateStatusText(field);
}

} // namespace Shell
