/*
 * Reorders a window by editing its parent's child list directly, provided both windows share that
 * parent.
 */
#include "app/shell/ribbon/RibbonPlacement.h"

#include <wx/window.h>

namespace Shell {

void placeBefore(wxWindow* window, wxWindow* sibling)
{
    wxWindow* parent = window != nullptr ? window->GetParent() : nullptr;
    if (parent == nullptr || sibling == nullptr || sibling->GetParent() != parent || sibling == window)
        return;
    wxWindowList& children = parent->GetChildren();
    children.DeleteObject(window);
    // Looked up after the removal: moving A before C in A, B, C finds 1, giving B, A, C.
    const int at = children.IndexOf(sibling);
    if (at == wxNOT_FOUND)
        children.Append(window);
    else
        children.Insert(static_cast<size_t>(at), window);
}

} // namespace Shell
