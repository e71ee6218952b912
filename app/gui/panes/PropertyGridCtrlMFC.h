#pragma once
#include <wx/propgrid/manager.h>

namespace GuiLib {

// The property grid of the property pane: one page with a description area; changed values are
// shown bold until the table has taken them.
class PropertyGridCtrlMFC : public wxPropertyGridManager {
public:
    PropertyGridCtrlMFC(wxWindow* parent, wxWindowID id);

    // Removes every group and row.
    void clearProperties();
};

} // namespace GuiLib
