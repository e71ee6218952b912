#pragma once
// What GTK itself shows in its own pop-up windows, which are no wx windows: the items of a
// pop-up menu (a drop-down button's menu, a choice control's list) with where they stand on the
// screen, and the text of the tooltip on the screen. A tooltip text set on a wx window is not
// yet what the user reads: GTK shows it when it asks the window again. The GTK functions are
// looked up in the process (wx has loaded them), so the tests need no GTK headers.
#include <wx/gdicmn.h>

#include <dlfcn.h>

#include <cstddef>
#include <string>
#include <vector>

namespace GuiTest {

namespace popup_detail {

struct List {
    void* data;
    List* next;
    List* prev;
};
struct Allocation {
    int x, y, width, height;
};

template <class Function> Function find(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

struct Gtk {
    List* (*toplevels)() = find<List* (*)()>("gtk_window_list_toplevels");
    void (*freeList)(List*) = find<void (*)(List*)>("g_list_free");
    List* (*children)(void*) = find<List* (*)(void*)>("gtk_container_get_children");
    const char* (*typeName)(void*) = find<const char* (*)(void*)>("g_type_name_from_instance");
    int (*isA)(void*, std::size_t) = find<int (*)(void*, std::size_t)>("g_type_check_instance_is_a");
    std::size_t (*containerType)() = find<std::size_t (*)()>("gtk_container_get_type");
    std::size_t (*menuItemType)() = find<std::size_t (*)()>("gtk_menu_item_get_type");
    std::size_t (*labelType)() = find<std::size_t (*)()>("gtk_label_get_type");
    int (*mapped)(void*) = find<int (*)(void*)>("gtk_widget_get_mapped");
    const char* (*itemLabel)(void*) = find<const char* (*)(void*)>("gtk_menu_item_get_label");
    const char* (*labelText)(void*) = find<const char* (*)(void*)>("gtk_label_get_text");
    void (*allocation)(void*, Allocation*) = find<void (*)(void*, Allocation*)>("gtk_widget_get_allocation");
    void* (*window)(void*) = find<void* (*)(void*)>("gtk_widget_get_window");
    int (*origin)(void*, int*, int*) = find<int (*)(void*, int*, int*)>("gdk_window_get_origin");

    bool ready() const
    {
        return toplevels && freeList && children && typeName && isA && containerType && menuItemType && labelType
            && mapped && itemLabel && labelText && allocation && window && origin;
    }
};

inline const Gtk& gtk()
{
    static const Gtk functions;
    return functions;
}

// Calls visit on widget and every widget inside it, depth first, in their order.
template <class Visit> void walk(void* widget, const Visit& visit)
{
    const Gtk& g = gtk();
    visit(widget);
    if (!g.isA(widget, g.containerType()))
        return;
    List* children = g.children(widget);
    for (List* child = children; child != nullptr; child = child->next)
        walk(child->data, visit);
    g.freeList(children);
}

// Calls visit on every mapped top-level GTK window.
template <class Visit> void eachShownToplevel(const Visit& visit)
{
    const Gtk& g = gtk();
    if (!g.ready())
        return;
    List* windows = g.toplevels();
    for (List* window = windows; window != nullptr; window = window->next)
        if (g.mapped(window->data))
            visit(window->data);
    g.freeList(windows);
}

} // namespace popup_detail

struct ShownMenuItem {
    std::string label; // empty for an item that shows no text of its own (a choice's entry)
    wxRect screen;
};

// The items of every pop-up menu on the screen now, in their order; none when no menu is shown.
inline std::vector<ShownMenuItem> shownMenuItems()
{
    using namespace popup_detail;
    const Gtk& g = gtk();
    std::vector<ShownMenuItem> items;
    eachShownToplevel([&](void* toplevel) {
        walk(toplevel, [&](void* widget) {
            if (!g.isA(widget, g.menuItemType()) || !g.mapped(widget))
                return;
            Allocation at {};
            g.allocation(widget, &at);
            int x = 0;
            int y = 0;
            g.origin(g.window(widget), &x, &y);
            const char* label = g.itemLabel(widget);
            items.push_back({ label ? label : "", wxRect(x + at.x, y + at.y, at.width, at.height) });
        });
    });
    return items;
}

// The text the tooltip on the screen shows; empty while none is shown.
inline std::string shownTooltip()
{
    using namespace popup_detail;
    const Gtk& g = gtk();
    std::string text;
    eachShownToplevel([&](void* toplevel) {
        if (std::string(g.typeName(toplevel)) != "GtkTooltipWindow")
            return;
        walk(toplevel, [&](void* widget) {
            if (g.isA(widget, g.labelType()) && g.mapped(widget) && text.empty())
                text = g.labelText(widget);
        });
    });
    return text;
}

} // namespace GuiTest
