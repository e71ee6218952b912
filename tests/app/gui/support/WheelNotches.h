#pragma once
// The mouse wheel turned through the window system (XTest) a notch at a time, as a hand turns it:
// each notch is sent once the program has taken the one before. A notch reaches the program as a
// wheel event of the window under the pointer or of a window behind it, or, where the toolkit's
// own list takes it below the program, only as that list's change.
#include "app/gui/support/PointerClicks.h"
#include "app/gui/support/WxTestApp.h"

#include <wx/eventfilter.h>
#include <wx/window.h>

namespace GuiTest {

// Counts the wheel events of one window, and every wheel event and list change of any window.
class WheelEvents : public wxEventFilter {
public:
    explicit WheelEvents(const wxWindow* counted = nullptr)
        : m_counted(counted)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~WheelEvents() override { wxEvtHandler::RemoveFilter(this); }
    WheelEvents(const WheelEvents&) = delete;
    WheelEvents& operator=(const WheelEvents&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        const bool wheel = type == wxEVT_MOUSEWHEEL;
        m_all += wheel || type == wxEVT_COMBOBOX || type == wxEVT_CHOICE ? 1 : 0;
        m_ofWindow += wheel && m_counted != nullptr && event.GetEventObject() == m_counted ? 1 : 0;
        return Event_Skip;
    }
    int all() const { return m_all; }
    int ofWindow() const { return m_ofWindow; }

    // One notch where the pointer is, down the page for down, and the wait until the program has
    // taken it. False when it reached no window.
    bool turnOneNotch(bool down)
    {
        const int seen = m_all;
        return turnWheel(down ? 1 : -1) && pumpUntil([&] { return m_all > seen && pointerEventsHandled(); });
    }

private:
    const wxWindow* m_counted;
    int m_all = 0;
    int m_ofWindow = 0;
};

} // namespace GuiTest
