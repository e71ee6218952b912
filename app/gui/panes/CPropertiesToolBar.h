#pragma once
#include <wx/toolbar.h>

namespace GuiLib {

// The property pane's toolbar, above the property grid. It has no tools yet; its update events
// go to the pane that owns it.
class CPropertiesToolBar : public wxToolBar {
public:
    static constexpr int kToolBarId = 50;

    explicit CPropertiesToolBar(wxWindow* pane)
        : wxToolBar(pane, kToolBarId, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxNO_BORDER)
    {
        Realize();
    }
};

} // namespace GuiLib
