/*
 * Looks up a window's display and returns its client area, defaulting to display 0.
 */
#include "app/gui/dialogs/ScreenArea.h"

#include <wx/display.h>

wxRect screenWorkArea(const wxWindow& window)
{
    const int display = wxDisplay::GetFromWindow(&window);
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}
