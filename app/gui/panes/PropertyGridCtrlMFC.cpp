#include "app/gui/panes/PropertyGridCtrlMFC.h"

#include <algorithm>
#include <vector>

namespace GuiLib {

namespace {

// Help texts and refusals stay in the pane: the grid knows no status bar.
class PaneOwnGrid : public wxPropertyGrid {
public:
    wxStatusBar* GetStatusBar() override { return nullptr; }

    // Scrolling moves each window in the grid by hand, and GTK refuses to move a hidden one with
    // a critical warning on standard error. The editor of an edit that ended is such a window:
    // the grid keeps it, hidden, until its idle time deletes it, and the pane filled anew with
    // what the device reads back scrolls back to where it was before then (so does a click on a
    // row the grid scrolls into sight). Hidden windows are shown for the move, and hidden again
    // before anything is drawn.
    void ScrollWindow(int dx, int dy, const wxRect* rect) override
    {
        std::vector<wxWindow*> hidden;
        for (wxWindow* child : GetChildren())
            if (!child->IsShown())
                hidden.push_back(child);
        for (wxWindow* child : hidden)
            child->Show();
        wxPropertyGrid::ScrollWindow(dx, dy, rect);
        for (wxWindow* child : hidden)
            child->Hide();
    }
};

} // namespace

PropertyGridCtrlMFC::PropertyGridCtrlMFC(wxWindow* parent, wxWindowID id)
{
    // Created here, not in the base's constructor, so that the grid is made by CreatePropertyGrid
    // below. Made with a size of its own: at no size at all its description area asks GTK for a
    // negative width.
    Create(parent, id, wxDefaultPosition, wxSize(200, 300),
        wxPG_DESCRIPTION | wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER | wxTAB_TRAVERSAL);
    AddPage();
    // Room for the row's name and three lines of its help text.
    m_descriptionHeight = 4 * GetCharHeight() + 16;
    // Bound handlers run before the manager's own. On its first size event the manager builds its
    // description area before it has taken its size, at a width of -12345, which GTK refuses
    // with a critical warning: the size is taken here first. A layout pass that squeezes the pane
    // to a sliver is not followed either, for the same reason; the next real size lays it out.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        int width = 0;
        int height = 0;
        GetClientSize(&width, &height);
        if (width < kMinLayoutWidth || height < kMinGridHeight)
            return;
        if (m_width == kNotYetSized) {
            m_width = width;
            m_height = height;
            RecreateControls();
        }
        // The grid's scroll bar needs kMinGridHeight: in a short pane the description gives way.
        const int description = std::min(m_descriptionHeight, height - kMinGridHeight);
        if (GetDescBoxHeight() != description)
            SetDescBoxHeight(description, false);
        event.Skip();
    });
}

wxPropertyGrid* PropertyGridCtrlMFC::CreatePropertyGrid() const
{
    return new PaneOwnGrid;
}

void PropertyGridCtrlMFC::clearProperties()
{
    GetGrid()->Clear();
}

} // namespace GuiLib
