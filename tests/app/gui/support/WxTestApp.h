#pragma once
#include <wx/frame.h>

#include <chrono>
#include <functional>
#include <string>

namespace GuiTest {

// Runs the GUI thread's queued events and window system events until done answers true or
// timeout passed; answers done().
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    return pumpUntil(done, std::chrono::milliseconds(timeoutMs));
}
// Runs queued events for about ms milliseconds.
void pumpFor(int ms);
// One round: the window system's events, the queued events and notices, then idle time (which
// deletes destroyed windows).
void pumpOnce();

// A shown window of the given size to put controls in; destroyed by the caller (Destroy).
wxWindow* makeFrame(int width = 640, int height = 360);

// Writes what the screen shows of window to <working folder>/screenshots/<name>.png for a
// reader to look at; answers the path, empty when it could not be written.
std::string saveScreenshot(wxWindow& window, const std::string& name);
// The same for what the screen shows of rect (screen coordinates), pop-up menus and tooltips
// included.
std::string saveScreenArea(const wxRect& rect, const std::string& name);

} // namespace GuiTest
