/*
 * Paints the filled entries of a drop-down list in black on one colour set by the owner, and
 * leaves the closed control and empty entries to the toolkit's drawing. The background and item
 * overrides split the work by matching tests, so an entry the first one skips is filled whole by
 * the second.
 */
#include "app/gui/controls/CMFCRibbonColorComboBox.h"

#include "app/gui/drawing/ColourRef.h"

#include <wx/dc.h>

CMFCRibbonColorComboBox::CMFCRibbonColorComboBox() = default;

CMFCRibbonColorComboBox::CMFCRibbonColorComboBox(wxWindow* parent, wxWindowID commandId, bool hasEditBox, int width)
    : wxOwnerDrawnComboBox(parent, commandId, wxEmptyString, wxDefaultPosition, wxSize(width, -1), 0, nullptr,
        hasEditBox ? 0 : wxCB_READONLY)
    , m_colour(kLightYellow)
{
}

void CMFCRibbonColorComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // List items are painted whole in OnDrawItem; highlighting is not shown there.
    if (item != wxNOT_FOUND && !(flags & wxODCB_PAINTING_CONTROL) && !GetString(item).empty())
        return;
    wxOwnerDrawnComboBox::OnDrawBackground(dc, rect, item, flags);
}

void CMFCRibbonColorComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item == wxNOT_FOUND)
        return;
    const wxString text = GetString(item);
    // Must stay the opposite of the test in OnDrawBackground, or an entry would lose its
    // background or be painted twice.
    if (text.empty() || (flags & wxODCB_PAINTING_CONTROL)) {
        wxOwnerDrawnComboBox::OnDrawItem(dc, rect, item, flags);
        return;
    }
    const wxColour background = GUILib::toWxColour(m_colour);
    dc.SetBrush(wxBrush(background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetTextBackground(background);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawLabel(text, rect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}
