#include "app/shell/views/FocusMark.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/settings.h>

FocusMark::FocusMark(wxWindow& page, std::function<wxWindow*()> holder)
    : m_page(page)
    , m_holder(std::move(holder))
{
}

wxColour FocusMark::colour()
{
    return wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
}

wxRect FocusMark::area() const
{
    wxWindow* marked = m_marked;
    if (marked == nullptr || !marked->IsShown())
        return {};
    return marked->GetRect().Inflate(kGap + kWidth);
}

void FocusMark::follow()
{
    m_marked = m_holder ? m_holder() : nullptr;
    // The control may have moved too (the page scrolls by moving its controls).
    const wxRect now = area();
    if (now == m_shown)
        return;
    if (!m_shown.IsEmpty())
        m_page.RefreshRect(m_shown);
    if (!now.IsEmpty())
        m_page.RefreshRect(now);
    m_shown = now;
}

void FocusMark::draw(wxDC& dc, const wxPoint& origin) const
{
    // Where the mark was last placed, not where its control stands now: a page that scrolls
    // repaints before the mark follows, and a frame drawn at the new place then would be left
    // behind when the keyboard has gone on to another control.
    if (m_shown.IsEmpty())
        return;
    const wxRect at(m_shown.GetPosition() + origin, m_shown.GetSize());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour()));
    dc.DrawRectangle(at.x, at.y, at.width, kWidth);
    dc.DrawRectangle(at.x, at.GetBottom() - kWidth + 1, at.width, kWidth);
    dc.DrawRectangle(at.x, at.y, kWidth, at.height);
    dc.DrawRectangle(at.GetRight() - kWidth + 1, at.y, kWidth, at.height);
}
