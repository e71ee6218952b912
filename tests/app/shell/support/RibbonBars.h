#pragma once
// The ribbon's button bars as a test finds them: in a page's panel, or in the popup of a
// folded panel.
#include <wx/ribbon/buttonbar.h>
#include <wx/window.h>

namespace ShellTest {

// The button bar under parent (at any depth) that holds the button of the id; null when none.
inline wxRibbonButtonBar* barWithButton(wxWindow* parent, int id)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* bar = dynamic_cast<wxRibbonButtonBar*>(child); bar != nullptr && bar->GetItemById(id) != nullptr)
            return bar;
        if (wxRibbonButtonBar* found = barWithButton(child, id))
            return found;
    }
    return nullptr;
}

} // namespace ShellTest
