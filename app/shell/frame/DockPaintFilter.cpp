#include "app/shell/frame/DockPaintFilter.h"

#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/region.h>

namespace Shell {

void drawDockOnlyWhereSeen(wxAuiManager& dock)
{
    dock.Bind(wxEVT_AUI_RENDER, [&dock](wxAuiManagerEvent& event) {
        event.Skip(); // the dock draws, unless the paint is all under panes
        wxWindow* frame = dock.GetManagedWindow();
        // Only a paint has a region to test; a layout change draws through a client DC.
        if (frame == nullptr || dynamic_cast<wxPaintDC*>(event.GetDC()) == nullptr)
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
