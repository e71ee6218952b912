#pragma once
// The pointer moved and its buttons pressed through the window system (XTest), as a user's hand
// does: the events reach whatever window stands there, a pop-up menu or a drop-down list
// included. Nothing here waits for the program to take them; the caller pumps its events. Usable
// from a timer that fires while a menu holds the pointer. The X functions are looked up in the
// process (wx has loaded them), so the tests need no X headers.
#include <wx/gdicmn.h>

#include <dlfcn.h>

namespace GuiTest {

namespace pointer_detail {

struct XTest {
    using Open = void* (*)(const char*);
    using Motion = int (*)(void*, int, int, int, unsigned long);
    using Button = int (*)(void*, unsigned, int, unsigned long);
    using Flush = int (*)(void*);
    using Sync = int (*)(void*, int);
    void* display = nullptr;
    Motion motion = nullptr;
    Button button = nullptr;
    Flush flush = nullptr;
    Sync sync = nullptr;
    bool ready() const { return display && motion && button && flush && sync; }
};

inline XTest& xtest()
{
    static XTest x = [] {
        XTest made;
        if (auto open = reinterpret_cast<XTest::Open>(dlsym(RTLD_DEFAULT, "XOpenDisplay")))
            made.display = open(nullptr);
        made.motion = reinterpret_cast<XTest::Motion>(dlsym(RTLD_DEFAULT, "XTestFakeMotionEvent"));
        made.button = reinterpret_cast<XTest::Button>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
        made.flush = reinterpret_cast<XTest::Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
        made.sync = reinterpret_cast<XTest::Sync>(dlsym(RTLD_DEFAULT, "XSync"));
        return made;
    }();
    return x;
}

} // namespace pointer_detail

// False when the window system offers no XTest.
inline bool movePointer(const wxPoint& screen)
{
    auto& x = pointer_detail::xtest();
    if (!x.ready())
        return false;
    x.motion(x.display, -1, screen.x, screen.y, 0);
    x.flush(x.display);
    return true;
}

// Button 1 is the left one; down false releases it.
inline bool pressButton(bool down, unsigned button = 1)
{
    auto& x = pointer_detail::xtest();
    if (!x.ready())
        return false;
    x.button(x.display, button, down ? 1 : 0, 0);
    x.flush(x.display);
    return true;
}

// Notches of the mouse wheel where the pointer is: towards the user (down the page) for a
// positive count, away from the user for a negative one. The window system tells each notch as a
// press and release of button 5 (down) or 4 (up).
inline bool turnWheel(int notches)
{
    const unsigned button = notches > 0 ? 5 : 4;
    for (int notch = 0; notch < (notches > 0 ? notches : -notches); ++notch)
        if (!pressButton(true, button) || !pressButton(false, button))
            return false;
    return true;
}

// Whether the window system has handed the program every pointer event sent so far: the server
// has taken them (a round trip), and the toolkit holds none it has not handled yet.
inline bool pointerEventsHandled()
{
    using Pending = int (*)();
    static auto pending = reinterpret_cast<Pending>(dlsym(RTLD_DEFAULT, "gdk_events_pending"));
    auto& x = pointer_detail::xtest();
    if (!x.ready() || pending == nullptr)
        return false;
    x.sync(x.display, 0);
    return pending() == 0;
}

} // namespace GuiTest
