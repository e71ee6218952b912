/*
 * Paints the closed combo's face in the current state colour with the selected text on it, and
 * leaves the rows of the open list to the base class.
 */
#include "app/shell/ribbon/PortStateComboBox.h"

#include "app/gui/drawing/ColourRef.h"

#include <wx/dc.h>

namespace Shell {

PortStateComboBox::PortStateComboBox(wxWindow* parent, wxWindowID id, int width)
    : CMFCRibbonColorComboBox(parent, id, false, width)
{
}

void PortStateComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // The flag is set only while the face is painted, not a list row.
    if (!(flags & wxODCB_PAINTING_CONTROL)) {
        CMFCRibbonColorComboBox::OnDrawBackground(dc, rect, item, flags);
        return;
    }
    dc.SetBrush(wxBrush(GUILib::toWxColour(colour())));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void PortStateComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // With nothing selected there is no index for GetString, so the base class draws.
    if (!(flags & wxODCB_PAINTING_CONTROL) || item == wxNOT_FOUND) {
        CMFCRibbonColorComboBox::OnDrawItem(dc, rect, item, flags);
        return;
    }
    dc.SetTextForeground(*wxBLACK);
    dc.DrawLabel(GetString(item), rect.Deflate(3, 0), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

} // namespace Shell
