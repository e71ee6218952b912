/*
 * Draws a progress bar with text over it, horizontal or vertical, either filled up to a position
 * or as a marquee block that travels to and fro. Position changes go through setPos, which clamps
 * and repaints at once; stepIt, deltaPos and the marquee timer all end there. Painting runs from
 * onPaint through an off-screen context into render, which derives the layout afresh from range,
 * position and client size. A range whose minimum is not below its maximum paints nothing, which
 * also keeps fraction() from dividing by zero.
 */
#include "app/gui/progress/CTextProgressCtrl.h"

#include "app/gui/drawing/CMemDC.h"

#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace GUILib {

namespace {

// The default marker stays in the field and is looked up at each read, so the bar picks up a
// changed system colour at its next paint.
std::uint32_t resolved(std::uint32_t colour, wxSystemColour fallback)
{
    return colour == CTextProgressCtrl::kDefaultColour ? fromWxColour(wxSystemSettings::GetColour(fallback)) : colour;
}

// The minimum goes into the low 16 bits and the maximum into the high 16, so 0 to 100 gives
// 0x00640000. Higher bits of larger limits are lost; getRange returns them whole.
std::uint32_t packRange(int minimum, int maximum)
{
    return (static_cast<std::uint32_t>(minimum) & 0xFFFF) | ((static_cast<std::uint32_t>(maximum) & 0xFFFF) << 16);
}

void fill(wxDC& dc, const wxRect& area, std::uint32_t colour)
{
    // The bar and its background parts can be empty, for instance at either end of the range.
    if (area.width <= 0 || area.height <= 0)
        return;
    dc.SetBrush(wxBrush(toWxColour(colour)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(area);
}

} // namespace

CTextProgressCtrl::CTextProgressCtrl(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE)
    , m_vertical((style & wxGA_VERTICAL) != 0)
    , m_marqueeTimer(this, kMarqueeTimerId)
{
    setUp();
}

// First half of two-step creation: create() must follow before the control has a window or its
// handlers.
CTextProgressCtrl::CTextProgressCtrl()
    : m_marqueeTimer(this, kMarqueeTimerId)
{
}

bool CTextProgressCtrl::create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxWindow::Create(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE))
        return false;
    // wxGA_VERTICAL is the only bit taken from style; the others do not reach the window.
    m_vertical = (style & wxGA_VERTICAL) != 0;
    setUp();
    return true;
}

// Run once per control, from the full constructor or from create(); a second run would bind the
// handlers twice.
void CTextProgressCtrl::setUp()
{
    // Painted whole through an off-screen image: no background erase, no flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTextProgressCtrl::onPaint, this);
    Bind(wxEVT_TIMER, &CTextProgressCtrl::onTimer, this);
}

CTextProgressCtrl::~CTextProgressCtrl()
{
    m_marqueeTimer.Stop();
}

std::uint32_t CTextProgressCtrl::setRange(std::uint32_t packedRange)
{
    return setRange32(static_cast<int>(packedRange & 0xFFFF), static_cast<int>(packedRange >> 16));
}

std::uint32_t CTextProgressCtrl::setRange32(int minimum, int maximum)
{
    // Packed before the fields change, in the form setRange accepts. The position is left as it is
    // and nothing is repainted until a later call such as setPos.
    const std::uint32_t previous = packRange(m_minimum, m_maximum);
    m_minimum = minimum;
    m_maximum = maximum;
    return previous;
}

int CTextProgressCtrl::getRange(bool wantMinimum, PBRange* range) const
{
    if (range) {
        range->low = m_minimum;
        range->high = m_maximum;
    }
    return wantMinimum ? m_minimum : m_maximum;
}

int CTextProgressCtrl::marqueeBound() const
{
    // The leading edge runs past the maximum by the block's length, so the block leaves the bar.
    if (m_maximum == 0)
        return m_maximum;
    // With a size of 30 and a maximum of 100 this gives 130. On a bar 200 pixels wide the leading
    // edge then stands at 260 and the 60 pixel block starts at 200, just out of sight.
    return static_cast<int>(std::trunc(((m_marqueeSize + 100.0) * m_maximum + 0.5) / m_maximum));
}

int CTextProgressCtrl::setPos(int position)
{
    const int previous = m_position;
    const int upper = m_marquee ? marqueeBound() : m_maximum;
    // The minimum is applied last, so it wins should the upper bound lie below it.
    m_position = std::max(m_minimum, std::min(position, upper));
    repaintNow();
    return previous;
}

int CTextProgressCtrl::deltaPos(int delta)
{
    return setPos(m_position + delta);
}

int CTextProgressCtrl::setStep(int step)
{
    const int previous = m_step;
    m_step = step;
    return previous;
}

// Wraps round where deltaPos would stop at the limit. In a range of 0 to 100 with step 10,
// position 95 goes to 105 and comes out as 5; with step -10, position 5 goes to -5 and comes out
// as 95. Landing exactly on a limit does not wrap.
int CTextProgressCtrl::stepIt()
{
    const int next = m_position + m_step;
    if (next < m_minimum)
        return setPos(m_maximum - (m_minimum - next));
    if (next > m_maximum)
        return setPos(m_minimum + (next - m_maximum));
    return setPos(next);
}

// Returns the field as stored, which may be kDefaultColour, so a caller can hand it back later and
// restore the default. The getters return the resolved colour instead.
std::uint32_t CTextProgressCtrl::replaceColour(std::uint32_t& field, std::uint32_t colour)
{
    const std::uint32_t previous = field;
    field = colour;
    repaintNow();
    return previous;
}

std::uint32_t CTextProgressCtrl::setBarColour(std::uint32_t colour)
{
    return replaceColour(m_barColour, colour);
}
std::uint32_t CTextProgressCtrl::setBarBackColour(std::uint32_t colour)
{
    return replaceColour(m_barBackColour, colour);
}
std::uint32_t CTextProgressCtrl::setTextColour(std::uint32_t colour)
{
    return replaceColour(m_textColour, colour);
}
std::uint32_t CTextProgressCtrl::setTextBackColour(std::uint32_t colour)
{
    return replaceColour(m_textBackColour, colour);
}

std::uint32_t CTextProgressCtrl::getBarColour() const
{
    return resolved(m_barColour, wxSYS_COLOUR_HIGHLIGHT);
}
std::uint32_t CTextProgressCtrl::getBarBackColour() const
{
    return resolved(m_barBackColour, wxSYS_COLOUR_BTNFACE);
}
std::uint32_t CTextProgressCtrl::getTextColour() const
{
    return resolved(m_textColour, wxSYS_COLOUR_WINDOWTEXT);
}
std::uint32_t CTextProgressCtrl::getTextBackColour() const
{
    return resolved(m_textBackColour, wxSYS_COLOUR_WINDOW);
}

int CTextProgressCtrl::setShowPercentage(int show)
{
    const int previous = m_showPercentage;
    m_showPercentage = show;
    repaintNow();
    return previous;
}

std::uint32_t CTextProgressCtrl::setTextAlignment(std::uint32_t alignment)
{
    const std::uint32_t previous = m_textAlignment;
    m_textAlignment = alignment;
    repaintNow();
    return previous;
}

// Takes the block's length as a percentage of the bar and returns the new value, where the other
// setters return the previous one.
int CTextProgressCtrl::setMarqueeSize(int percent)
{
    m_marqueeSize = percent;
    repaintNow();
    return m_marqueeSize;
}

bool CTextProgressCtrl::setMarquee(bool on, int intervalMs)
{
    // Cleared when the marquee is switched off as well, so a caller who wants the percentage back
    // has to ask for it again.
    m_showPercentage = 0;
    m_marquee = on;
    if (on)
        m_marqueeTimer.Start(intervalMs);
    else
        m_marqueeTimer.Stop();
    repaintNow();
    return on;
}

// Moves the block one unit per tick and turns it round at the ends. At a bound of 130 the
// direction flips first and the position goes to 129. At the minimum the block has no length, so
// it slides in from the edge.
void CTextProgressCtrl::marqueeTick()
{
    const int position = getPos();
    if (m_marqueeDirection > 0 && position >= marqueeBound())
        m_marqueeDirection = -1;
    else if (m_marqueeDirection < 0 && position <= m_minimum)
        m_marqueeDirection = 1;
    setPos(position + m_marqueeDirection);
}

void CTextProgressCtrl::onTimer(wxTimerEvent& event)
{
    if (event.GetId() == kMarqueeTimerId)
        marqueeTick();
}

void CTextProgressCtrl::repaintNow()
{
    Refresh(false);
    // Paints within the call, so progress shows even while the caller keeps the event loop
    // waiting.
    Update();
}

// Needs a minimum below the maximum, which the callers test first. In marquee mode the result can
// exceed 1, as the position may run up to marqueeBound().
double CTextProgressCtrl::fraction() const
{
    return static_cast<double>(m_position - m_minimum) / static_cast<double>(m_maximum - m_minimum);
}

wxString CTextProgressCtrl::barText() const
{
    wxString text = GetLabel();
    // Adding 0.5 before truncating rounds to the nearest percent: 2 of 3 gives 67.16 and so 67%.
    // The number follows the label without a space.
    if (m_showPercentage && m_minimum < m_maximum)
        text += wxString::Format("%d%%", static_cast<int>(std::trunc(fraction() * 100 + 0.5)));
    return text;
}

void CTextProgressCtrl::onPaint(wxPaintEvent&)
{
    // Made even when nothing is drawn, since a paint handler must create a wxPaintDC to mark the
    // window as painted.
    wxPaintDC paint(this);
    if (m_minimum >= m_maximum)
        return;
    paint.SetFont(GetFont().IsOk() ? GetFont() : GetParent()->GetFont());
    CMemDC offScreen(paint);
    render(offScreen, GetClientRect());
}

void CTextProgressCtrl::render(wxDC& dc, const wxRect& client)
{
    if (m_minimum >= m_maximum)
        return;
    const wxFont font = GetFont().IsOk() ? GetFont() : GetParent()->GetFont();
    dc.SetFont(font);

    // A flat sunken edge, one pixel wide, round the bar.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(client);
    // The bar, its background and the text keep inside this, so the edge just drawn survives.
    const wxRect inner = wxRect(client).Deflate(1);

    const double f = fraction();
    // Together with bar these parts must cover inner without a gap, because no background erase
    // fills what they leave out.
    std::vector<wxRect> backParts;
    wxRect bar = inner;
    if (!m_vertical) {
        // With inner.x 1, a width of 200 and a fraction of 0.25 the edge is 51: the bar takes
        // pixels 1 to 50 and the background the other 150. GetRight() is the last pixel inside,
        // hence the + 1 in the lines below.
        const int edge = inner.x + static_cast<int>(std::trunc(inner.width * f));
        if (!m_marquee) {
            bar.width = edge - inner.x;
            backParts.emplace_back(edge, inner.y, inner.GetRight() + 1 - edge, inner.height);
        } else {
            // The 50 rounds the division to the nearest pixel. The block trails behind the edge,
            // and the max and min below cut off what sticks out at either end.
            const int length = (inner.width * m_marqueeSize + 50) / 100;
            const int left = std::max(inner.x, edge - length);
            const int right = std::min(inner.GetRight() + 1, edge);
            bar = wxRect(left, inner.y, std::max(0, right - left), inner.height);
            backParts.emplace_back(inner.x, inner.y, left - inner.x, inner.height);
            backParts.emplace_back(right, inner.y, inner.GetRight() + 1 - right, inner.height);
        }
    } else {
        const int bottom = inner.GetBottom() + 1;
        // A vertical bar grows upwards: with bottom at 101, a height of 100 and a fraction of 0.25
        // the edge lies at 76. The marquee block hangs below this edge.
        const int edge = bottom - static_cast<int>(std::trunc(inner.height * f));
        if (!m_marquee) {
            bar = wxRect(inner.x, edge, inner.width, bottom - edge);
            backParts.emplace_back(inner.x, inner.y, inner.width, edge - inner.y);
        } else {
            const int length = (inner.height * m_marqueeSize + 50) / 100;
            const int top = std::max(inner.y, edge);
            const int end = std::min(bottom, edge + length);
            bar = wxRect(inner.x, top, inner.width, std::max(0, end - top));
            backParts.emplace_back(inner.x, end, inner.width, bottom - end);
            backParts.emplace_back(inner.x, inner.y, inner.width, top - inner.y);
        }
    }
    fill(dc, bar, getBarColour());
    for (const wxRect& part : backParts)
        fill(dc, part, getBarBackColour());

    const wxString text = barText();
    if (text.empty())
        return;
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    wxCoord x = 0, y = 0;
    if (!m_vertical) {
        if (m_textAlignment == TextLeft)
            x = inner.x + 2;
        else if (m_textAlignment == TextRight)
            x = inner.GetRight() + 1 - w - 3;
        else
            x = inner.x + (inner.GetRight() + 1 - w - inner.x) / 2;
        y = inner.y + (inner.GetBottom() + 1 - h - inner.y) / 2;
    } else {
        // Text turned by 90 degrees reads upwards from y, so w counts along the height and h along
        // the width. TextLeft therefore starts at the bottom, and TextRight ends 2 pixels below
        // the top.
        const int bottom = inner.GetBottom() + 1;
        if (m_textAlignment == TextLeft)
            y = bottom - 3;
        else if (m_textAlignment == TextRight)
            y = inner.y + 2 + w;
        else
            y = inner.y + (bottom - w - inner.y) / 2 + w;
        x = inner.x + (inner.GetRight() + 1 - h - inner.x) / 2;
    }

    // Once per part, clipped to it: the text changes colour where the bar passes under it.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    auto drawClipped = [&](const wxRect& part, std::uint32_t colour) {
        const wxRect clip = part.Intersect(inner);
        if (clip.width <= 0 || clip.height <= 0)
            return;
        // Lifts the clip when the lambda returns; otherwise the next part would be clipped to this
        // one as well.
        wxDCClipper clipper(dc, clip);
        dc.SetTextForeground(toWxColour(colour));
        if (m_vertical)
            dc.DrawRotatedText(text, x, y, 90);
        else
            dc.DrawText(text, x, y);
    };
    for (const wxRect& part : backParts)
        drawClipped(part, getTextColour());
    // The text over the bar takes the text background colour, at the same x and y as the passes
    // before, so the letters join up at the bar's edge.
    drawClipped(bar, getTextBackColour());
}

} // namespace GUILib
