/*
 * Buffers one paint in a bitmap as large as the area to paint: the constructor fills it with the
 * owner's background, and the destructor copies it to the target. The target is held by reference
 * and must outlive the context.
 */
#include "app/gui/drawing/CMemDC.h"

#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace GUILib {

wxRect paintArea(const wxDC& target)
{
    wxCoord x = 0, y = 0, width = 0, height = 0;
    target.GetClippingBox(&x, &y, &width, &height);
    if (width <= 0 || height <= 0)
        return wxRect(wxPoint(0, 0), target.GetSize());
    return wxRect(x, y, width, height);
}

wxColour ownerBackground(const wxDC& target)
{
    const wxColour targetBackground = target.GetBackground().IsOk() ? target.GetBackground().GetColour() : *wxWHITE;
    const wxWindow* owner = target.GetWindow();
    if (!owner)
        return targetBackground;
    if (dynamic_cast<const wxDialog*>(owner))
        return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    if (owner->UseBackgroundColour())
        return owner->GetBackgroundColour();
    return targetBackground;
}

CMemDC::CMemDC(wxDC& target)
    : m_target(target)
    , m_area(paintArea(target))
    , m_bitmap(std::max(1, m_area.width), std::max(1, m_area.height))
{
    SelectObject(m_bitmap);
    // Shifts target coordinates onto the bitmap: with an area starting at x = 40, a point drawn at
    // 40 lands in column 0.
    SetDeviceOrigin(-m_area.x, -m_area.y);
    SetBackground(wxBrush(ownerBackground(target)));
    SetBrush(GetBackground());
    SetPen(*wxTRANSPARENT_PEN);
    DrawRectangle(m_area);
    SetBrush(wxNullBrush);
    SetPen(wxNullPen);
    SetFont(target.GetFont());
}

CMemDC::~CMemDC()
{
    m_target.Blit(m_area.x, m_area.y, m_area.width, m_area.height, this, m_area.x, m_area.y);
    // The bitmap member is destroyed before the wxMemoryDC base, so it is deselected while both
    // still exist.
    SelectObject(wxNullBitmap);
}

} // namespace GUILib
