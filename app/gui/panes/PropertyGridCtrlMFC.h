#pragma once
#include <wx/propgrid/manager.h>

namespace GuiLib {

// The property grid of the property pane: one page with a description area; changed values are
// shown bold until the table has taken them. A row's help text shows whole in the description
// area, never in the main window's status bar, whose first field would cut it off.
class PropertyGridCtrlMFC : public wxPropertyGridManager {
public:
    // Narrower than this the grid keeps its last layout: its description area is inset by 3
    // pixels on either side.
    static constexpr int kMinLayoutWidth = 8;
    // The least height the grid itself is given, the room its scroll bar needs; the description
    // area below it shrinks first, and a shorter pane keeps its last layout.
    static constexpr int kMinGridHeight = 64;

    PropertyGridCtrlMFC(wxWindow* parent, wxWindowID id);

    // Removes every group and row.
    void clearProperties();

protected:
    wxPropertyGrid* CreatePropertyGrid() const override;

private:
    // The manager's width before its first size event.
    static constexpr int kNotYetSized = -12345;
    int m_descriptionHeight = 0; // where the pane has room for it
};

} // namespace GuiLib
