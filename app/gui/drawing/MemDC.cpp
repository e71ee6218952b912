/*
 * Gives the plot one drawing surface for screen and printer: a bitmap copied to the target on
 * destruction, or the printer itself. The choice is made once, in the constructor, and both ways
 * start with the area filled in the target's background colour.
 */
#include "app/gui/drawing/MemDC.h"

#include "app/gui/drawing/CMemDC.h"

#include <wx/dcprint.h>
#include <wx/dcps.h>

namespace {

bool isPrinter(const wxDC& target)
{
    return target.IsKindOf(wxCLASSINFO(wxPrinterDC)) || target.IsKindOf(wxCLASSINFO(wxPostScriptDC));
}

} // namespace

MemDC::MemDC(wxDC& target, const wxRect* area)
    : m_target(target)
    , m_area(area ? *area : GUILib::paintArea(target))
    , m_offScreen(!isPrinter(target))
{
    if (m_offScreen) {
        m_bitmap.Create(std::max(1, m_area.width), std::max(1, m_area.height));
        m_memory.emplace(m_bitmap);
        m_memory->SetDeviceOrigin(-m_area.x, -m_area.y);
        m_memory->SetFont(target.GetFont());
    }
    const wxColour background = target.GetBackground().IsOk() ? target.GetBackground().GetColour() : *wxWHITE;
    wxDC& painter = dc();
    const wxBrush oldBrush = painter.GetBrush();
    const wxPen oldPen = painter.GetPen();
    painter.SetBrush(wxBrush(background));
    painter.SetPen(*wxTRANSPARENT_PEN);
    painter.DrawRectangle(m_area);
    // For a printer, the painter is the target itself, so the brush and pen changed for the fill
    // are put back.
    painter.SetBrush(oldBrush);
    painter.SetPen(oldPen);
}

MemDC::~MemDC()
{
    if (!m_offScreen)
        return;
    m_target.Blit(m_area.x, m_area.y, m_area.width, m_area.height, &*m_memory, m_area.x, m_area.y);
    m_memory->SelectObject(wxNullBitmap);
}
