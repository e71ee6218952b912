#pragma once
#include <wx/gdicmn.h>

class wxWindow;

// The work area (the screen less the desktop's panels) of the screen the window stands on; of
// the first screen for a window on none yet.
wxRect screenWorkArea(const wxWindow& window);
