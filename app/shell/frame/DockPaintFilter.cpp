#include "app/shell/frame/DockPaintFilter.h"

#include <wx/aui/framemanager.h>
#include <wx/region.h>

namespace Shell {

void drawDockOnlyWhereSeen(wxAuiManager& dock)
{
    // Bound to the dock, which stands first among the main window's event handlers: this runs
    // before the dock's own paint handler, which it skips for a paint the panes cover.
    dock.Bind(wxEVT_PAINT, [&dock](wxPaintEvent& event) {
        event.Skip(); // the dock paints, unless the paint is all under panes
        wxWindow* frame = dock.GetManagedWindow();
        if (frame == nullptr)
            return;
        wxRegion uncovered = frame->GetUpdateRegion();
        if (uncovered.IsEmpty())
            return;
        const wxAuiPaneInfoArray& panes = dock.GetAllPanes();
        for (std::size_t i = 0; i < panes.GetCount(); ++i) {
            const wxAuiPaneInfo& pane = panes.Item(i);
            if (pane.IsShown() && !pane.IsFloating() && pane.window != nullptr && pane.window->IsShown()
                && pane.window->GetParent() == frame)
                uncovered.Subtract(pane.window->GetRect());
        }
        if (uncovered.IsEmpty())
            event.Skip(false);
    });
}

} // namespace Shell
