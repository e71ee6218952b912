#pragma once
// Where the keys a user types now go, as the window system routes them. The toolkit's functions
// are looked up in the process, which has loaded them.
#include <wx/toplevel.h>
#include <wx/window.h>

#include <dlfcn.h>

namespace ShellTest {

inline bool within(const wxWindow* window, const wxWindow* ancestor)
{
    for (; window != nullptr; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

// Whether the top-level window is the one the window system gives the keys to.
inline bool hasKeyboard(const wxWindow& top)
{
    using IsActive = int (*)(void*);
    static auto isActive = reinterpret_cast<IsActive>(dlsym(RTLD_DEFAULT, "gtk_window_is_active"));
    return isActive != nullptr && top.GetHandle() != nullptr && isActive(top.GetHandle()) != 0;
}

// The toolkit's widget that the keys go to within the top-level window; null when none.
inline void* keyboardWidget(const wxWindow& top)
{
    using FocusOf = void* (*)(void*);
    static auto focusOf = reinterpret_cast<FocusOf>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
    return focusOf != nullptr && top.GetHandle() != nullptr ? focusOf(top.GetHandle()) : nullptr;
}

// Whether the keys typed now reach the window: its top-level window has the keyboard and the
// toolkit's focus within that window lies in it; and the program names it as holding the
// keyboard, or names no window at all. A drop-down list gives the keyboard to a button inside
// it whose focus the program never follows, so it names none while the list has the keys. The
// program's report alone is not enough either: it also names a window that was only asked to
// take the keyboard and could not.
inline bool holdsKeyboard(const wxWindow* window)
{
    using IsAncestor = int (*)(void*, void*);
    static auto isAncestor = reinterpret_cast<IsAncestor>(dlsym(RTLD_DEFAULT, "gtk_widget_is_ancestor"));
    const wxWindow* top = window != nullptr ? wxGetTopLevelParent(const_cast<wxWindow*>(window)) : nullptr;
    if (top == nullptr || !hasKeyboard(*top) || isAncestor == nullptr)
        return false;
    const wxWindow* named = wxWindow::FindFocus();
    if (named != nullptr && !within(named, window))
        return false;
    void* focused = keyboardWidget(*top);
    return focused != nullptr && (focused == window->GetHandle() || isAncestor(focused, window->GetHandle()) != 0);
}

} // namespace ShellTest
