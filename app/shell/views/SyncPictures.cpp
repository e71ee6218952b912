/*
 * Draws the two-arrow status picture into a bitmap in memory. makeSyncPicture picks the colour and
 * calls drawArrow twice, with arcs half a turn apart. Pen width and head size scale with the
 * radius, with lower limits that keep them visible in small pictures.
 */
#include "app/shell/views/SyncPictures.h"

#include <wx/dcmemory.h>

#include <cmath>

namespace {

// One arrow: an arc from `from` to `to` degrees (anticlockwise) with its head at `to`.
void drawArrow(wxDC& dc, const wxPoint& centre, int radius, double from, double to, const wxColour& colour)
{
    const double pi = std::acos(-1.0);
    auto at = [&](double degrees, int r) {
        return wxPoint(centre.x + static_cast<int>(std::lround(r * std::cos(degrees * pi / 180))),
            centre.y - static_cast<int>(std::lround(r * std::sin(degrees * pi / 180))));
    };
    dc.SetPen(wxPen(colour, std::max(2, radius / 4)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawArc(at(from, radius), at(to, radius), centre);
    const int head = std::max(3, radius / 2);
    // The tip lies 20 degrees past the arc's end: the arc from 200 to 340 has its tip at 360,
    // which leaves a 20 degree gap before the other arrow starts at 20.
    const wxPoint tip = at(to + 20, radius);
    const wxPoint points[] = { at(to, radius + head / 2), at(to, radius - head / 2), tip };
    dc.SetPen(wxPen(colour, 1));
    dc.SetBrush(wxBrush(colour));
    dc.DrawPolygon(3, points);
}

} // namespace

wxBitmap makeSyncPicture(bool synchronised, int size)
{
    wxBitmap bitmap(size, size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
    dc.Clear();
    const wxColour colour = synchronised ? wxColour(0, 160, 0) : wxColour(220, 0, 0);
    const wxPoint centre(size / 2, size / 2);
    const int radius = size * 3 / 8;
    drawArrow(dc, centre, radius, 200, 340, colour);
    drawArrow(dc, centre, radius, 20, 160, colour);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
