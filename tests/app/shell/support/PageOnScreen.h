#pragma once
// Where a configuration page's windows stand on the screen. A scroll of the page moves its
// controls at once in the program's eyes, on the screen (where a click or the wheel finds them)
// only once the toolkit has laid them out again: these helpers wait for that.
#include "app/gui/support/WxTestApp.h"

#include <wx/scrolwin.h>

#include <algorithm>
#include <map>

namespace ShellTest {

// Each shown window below parent (the lists inside a tab control too) with the offset between
// where the toolkit has put it on the screen and where its parent says it stands.
inline void addScreenOffsets(wxWindow& parent, std::map<wxWindow*, wxPoint>& offsets)
{
    for (wxWindow* child : parent.GetChildren())
        if (child->IsShown() && !child->IsTopLevel()) {
            offsets[child] = child->GetScreenPosition() - parent.ClientToScreen(child->GetPosition());
            addScreenOffsets(*child, offsets);
        }
}

inline std::map<wxWindow*, wxPoint> screenOffsets(wxWindow& page)
{
    std::map<wxWindow*, wxPoint> offsets;
    addScreenOffsets(page, offsets);
    return offsets;
}

// Whether every window that was laid out before stands on the screen where the program says it
// stands, as it did then.
inline bool laidOutAsBefore(wxWindow& page, const std::map<wxWindow*, wxPoint>& before)
{
    for (const auto& [child, offset] : screenOffsets(page))
        if (const auto was = before.find(child); was != before.end() && was->second != offset)
            return false;
    return true;
}

// Scrolls the page to the scroll units given and waits until its windows stand there on the
// screen.
inline bool scrollPage(wxScrolledWindow& page, int x, int y)
{
    const std::map<wxWindow*, wxPoint> placed = screenOffsets(page);
    page.Scroll(x, y);
    return GuiTest::pumpUntil([&] { return laidOutAsBefore(page, placed); });
}

// Scrolls the page so that control is seen whole: to the page's top left where it is seen
// there, otherwise with the control near the top left corner.
inline bool scrollIntoSight(wxScrolledWindow& page, const wxWindow& control)
{
    const wxPoint at = page.CalcUnscrolledPosition(control.GetPosition());
    int unitX = 1;
    int unitY = 1;
    page.GetScrollPixelsPerUnit(&unitX, &unitY);
    const wxSize seen = page.GetClientSize();
    const int x = at.x + control.GetSize().x + 8 <= seen.x ? 0 : std::max(0, at.x - 8) / std::max(unitX, 1);
    const int y = at.y + control.GetSize().y + 8 <= seen.y ? 0 : std::max(0, at.y - 8) / std::max(unitY, 1);
    return scrollPage(page, x, y);
}

} // namespace ShellTest
