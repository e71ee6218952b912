#pragma once
// Where the X server has a top-level window, as a window manager placed and framed it: read with
// xprop and xwininfo, so that a window the toolkit does not measure itself (a native message box)
// is measured as well. The GTK and GDK functions are looked up in the process (wx has loaded
// them), so that tests need no GTK headers.
#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ShellTest {

// The X window of a shown GTK widget; 0 before it has one.
inline unsigned long xWindowOfWidget(void* widget)
{
    using WidgetWindow = void* (*)(void*);
    using Xid = unsigned long (*)(void*);
    auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto xid = reinterpret_cast<Xid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    void* shown = widgetWindow != nullptr && widget != nullptr ? widgetWindow(widget) : nullptr;
    return shown != nullptr && xid != nullptr ? xid(shown) : 0;
}

inline unsigned long xWindowOf(wxWindow& window)
{
    return xWindowOfWidget(window.GetHandle());
}

// What the window manager puts around the window's client area, as it tells it on the window
// (_NET_FRAME_EXTENTS: left, right, top, bottom); empty until it has told it.
inline std::vector<int> frameExtents(unsigned long id)
{
    if (id == 0)
        return {};
    wxArrayString output;
    wxArrayString errors;
    if (wxExecute(wxString::Format("xprop -id %lu _NET_FRAME_EXTENTS", id), output, errors, wxEXEC_SYNC) != 0
        || output.empty())
        return {};
    // _NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 22, 1
    const std::string line = output[0].utf8_string();
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
        return {};
    std::vector<int> extents;
    std::istringstream in(line.substr(equals + 1));
    for (std::string part; std::getline(in, part, ',');)
        extents.push_back(std::atoi(part.c_str()));
    return extents.size() == 4 ? extents : std::vector<int>();
}

inline std::vector<int> frameExtents(wxWindow& window)
{
    return frameExtents(xWindowOf(window));
}

// The window's client area on the screen, as the X server has it; nothing while it is not mapped.
inline std::optional<wxRect> serverClientRect(unsigned long id)
{
    if (id == 0)
        return std::nullopt;
    wxArrayString output;
    wxArrayString errors;
    if (wxExecute(wxString::Format("xwininfo -id %lu", id), output, errors, wxEXEC_SYNC) != 0)
        return std::nullopt;
    // "  Absolute upper-left X:  61", "  Width: 400", "  Map State: IsViewable"
    std::optional<int> x;
    std::optional<int> y;
    std::optional<int> width;
    std::optional<int> height;
    bool viewable = false;
    for (const wxString& line : output) {
        const std::string text = line.utf8_string();
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos)
            continue;
        const int value = std::atoi(text.c_str() + colon + 1);
        if (text.find("Absolute upper-left X") != std::string::npos)
            x = value;
        else if (text.find("Absolute upper-left Y") != std::string::npos)
            y = value;
        else if (text.find("  Width:") != std::string::npos)
            width = value;
        else if (text.find("  Height:") != std::string::npos)
            height = value;
        else if (text.find("Map State") != std::string::npos)
            viewable = text.find("IsViewable") != std::string::npos;
    }
    if (!x || !y || !width || !height || !viewable)
        return std::nullopt;
    return wxRect(*x, *y, *width, *height);
}

// The window with its window manager's frame, on the screen; nothing until it is mapped and framed.
inline std::optional<wxRect> serverFramedRect(unsigned long id)
{
    const std::vector<int> extents = frameExtents(id);
    const std::optional<wxRect> client = serverClientRect(id);
    if (extents.empty() || !client)
        return std::nullopt;
    return wxRect(client->x - extents[0], client->y - extents[2], client->width + extents[0] + extents[1],
        client->height + extents[2] + extents[3]);
}

// Where the window stands on the screen, its window manager's frame included.
inline std::optional<wxPoint> serverPosition(wxWindow& window)
{
    const std::optional<wxRect> framed = serverFramedRect(xWindowOf(window));
    return framed ? std::optional<wxPoint>(framed->GetPosition()) : std::nullopt;
}

} // namespace ShellTest
