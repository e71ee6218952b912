#pragma once
#include "app/gui/support/WxTestApp.h"

#include <wx/image.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>

namespace GuiTest {

// Runs the GUI thread's pending events and queued notices until none is left.
void pumpEvents();

// A shown top-level frame for the controls of one test; destroyed by the caller (or at exit).
wxWindow* makeTestFrame(const wxSize& size = wxSize(400, 300));

// What a window shows now, as an image (read back from the X server).
wxImage captureWindow(wxWindow* window);
// Writes image as <build folder>/screenshots/<name>.png; answers the path.
std::string saveScreenshot(const wxImage& image, const std::string& name);

// True when colour is within tolerance of each of red, green and blue (text is anti-aliased).
bool near(const wxColour& colour, unsigned char red, unsigned char green, unsigned char blue, int tolerance = 8);
// How many pixels of image inside area are near (red, green, blue).
int countNear(const wxImage& image, const wxRect& area, unsigned char red, unsigned char green, unsigned char blue,
    int tolerance = 8);

} // namespace GuiTest
