/*
 * Draws the chart, on screen through an off-screen image or for a printed page. The frame comes
 * first: it works out the layout from the font height and text sizes, stores the label cells,
 * buttons and key in members, and returns the plot area. That area must be stored before the
 * series are drawn, because their points are mapped onto it. The drag rectangle or the cursor
 * cross goes on top. A printing flag leaves out what only makes sense on screen, such as hover
 * edges, buttons and the read-out.
 */
#include "app/gui/drawing/ColourRef.h"
#include "app/gui/drawing/MemDC.h"
#include "app/gui/plot/CLinePlot.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace GUILib {

namespace {

const wxColour kGridColour(220, 220, 220);

// A point's dot: a circle of diameter 6 outlined by a pen of width 2, so reaching 4 pixels from
// its centre; the picture leaves a pixel of room for the smoothed edge.
constexpr int kDotReach = 5;

// The picture is 10 by 10 pixels with the circle's box at 2 to 8, so its centre is at (5, 5).
wxImage dotImage(const wxColour& colour)
{
    wxImage image(2 * kDotReach, 2 * kDotReach);
    image.InitAlpha();
    // One alpha byte for each of the 100 pixels, all cleared, so that the square around the dot
    // stays transparent when it is stamped over lines and other dots.
    std::fill_n(image.GetAlpha(), 4 * kDotReach * kDotReach, 0);
    std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(image));
    context->SetPen(wxPen(colour, 2));
    context->SetBrush(wxBrush(colour));
    context->DrawEllipse(kDotReach - 3, kDotReach - 3, 6, 6);
    context.reset(); // the picture is written into the image as the context goes
    return image;
}

wxFont plotFont(int pixelHeight, wxFontWeight weight)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // A width of 0 leaves the width to the font. The height is held at 1 or more.
    font.SetPixelSize(wxSize(0, std::max(1, pixelHeight)));
    font.SetWeight(weight);
    return font;
}

// The point given is the text's lower right corner. The extent is measured in the font now
// selected into dc, so the font must be set before the call; the same goes for the other text
// helpers.
void textRightBottom(wxDC& dc, const std::string& text, int x, int y)
{
    const wxString shown = wxString::FromUTF8(text);
    const wxSize extent = dc.GetTextExtent(shown);
    dc.DrawText(shown, x - extent.x, y - extent.y);
}

void textCentreBottom(wxDC& dc, const std::string& text, int x, int y)
{
    const wxString shown = wxString::FromUTF8(text);
    const wxSize extent = dc.GetTextExtent(shown);
    dc.DrawText(shown, x - extent.x / 2, y - extent.y);
}

void textLeftBottom(wxDC& dc, const std::string& text, int x, int y)
{
    const wxString shown = wxString::FromUTF8(text);
    dc.DrawText(shown, x, y - dc.GetTextExtent(shown).y);
}

// Reads upward; its foot (the side below the letters) on x, centred on y.
void textRotatedCentreBottom(wxDC& dc, const std::string& text, int x, int y)
{
    const wxString shown = wxString::FromUTF8(text);
    const wxSize extent = dc.GetTextExtent(shown);
    // Turned by 90 degrees, the text runs upward from its starting point and its height extends to
    // the right. Starting extent.y left of x puts the foot on x, and starting half the length
    // below y centres it.
    dc.DrawRotatedText(shown, x - extent.y, y + extent.x / 2, 90);
}

enum class Edge { Raised, Sunken, SunkenInner };

// Light on the top and left with dark opposite looks raised, and the reverse looks sunken. Sunken
// adds a second, darker line inside, while SunkenInner has the single ring only.
void drawEdge(wxDC& dc, const PlotRect& area, Edge edge)
{
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour& topLeft = edge == Edge::Raised ? light : dark;
    const wxColour& bottomRight = edge == Edge::Raised ? dark : light;
    // The rectangle's right and bottom lie just outside it, so the last pixels are one less.
    const int right = area.right - 1;
    const int bottom = area.bottom - 1;
    dc.SetPen(wxPen(topLeft, 1));
    dc.DrawLine(area.left, bottom, area.left, area.top);
    dc.DrawLine(area.left, area.top, right, area.top);
    dc.SetPen(wxPen(bottomRight, 1));
    dc.DrawLine(right, area.top, right, bottom);
    // DrawLine leaves out its end point, so the line runs to one pixel before the left edge to
    // cover the corner.
    dc.DrawLine(right, bottom, area.left - 1, bottom);
    if (edge == Edge::Sunken) {
        const PlotRect inner = area.shrunk(1);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1));
        dc.DrawLine(inner.left, inner.bottom - 1, inner.left, inner.top);
        dc.DrawLine(inner.left, inner.top, inner.right - 1, inner.top);
    }
}

std::string formatted(unsigned precision, float value)
{
    char text[96];
    // With the precision capped at 20, the longest float takes a sign, 39 digits, a point and 20
    // decimals: 61 characters, which fits the buffer.
    std::snprintf(text, sizeof text, "%0.*f", static_cast<int>(std::min(precision, 20u)), static_cast<double>(value));
    return text;
}

bool unitSet(float unit)
{
    // The comparison is strict because the constructor's starting value is exactly this minimum.
    // Zero and negative units count as unset too, which keeps them out of the fmod and the
    // stepping loops.
    return unit > std::numeric_limits<float>::min();
}

} // namespace

std::string CLinePlot::formatX(float value) const
{
    return formatted(m_xPrecision, value);
}

std::string CLinePlot::formatY(float value) const
{
    return formatted(m_yPrecision, value);
}

void CLinePlot::onPaint(wxPaintEvent&)
{
    // A paint handler must create a wxPaintDC. It is declared before offScreen, so it is still
    // alive when offScreen is destroyed.
    wxPaintDC target(this);
    const wxSize client = GetClientSize();
    const wxRect area(wxPoint(0, 0), client);
    MemDC offScreen(target, &area);
    render(offScreen.dc(), client);
}

void CLinePlot::onSize(wxSizeEvent& event)
{
    event.Skip();
    // Pixel positions depend on the plot area, so a new size calls for remapping as well as a
    // repaint.
    refresh();
}

void CLinePlot::render(wxDC& dc, const wxSize& client)
{
    const wxFont oldFont = dc.GetFont();
    m_plotArea = drawFrame(dc, PlotRect { 0, 0, client.x, client.y }, 12, false);
    const PlotRect& plot = m_plotArea;
    if (plot.width() > 0) {
        // Points beyond the limits, as after zooming in, map outside the frame, and clipping keeps
        // their lines and dots off the labels and the key.
        dc.SetClippingRegion(plot.toWx());
        for (CPlotData& series : m_series)
            drawSeries(dc, series);
        dc.DestroyClippingRegion();
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        const CPlotData* chosen = series(m_selected);
        // While the button is down the drag rectangle replaces the cursor cross. Five corners are
        // needed because the first is repeated to close the outline.
        if (m_buttonDown) {
            const wxPoint corners[] = { m_dragStart, wxPoint(m_dragEnd.x, m_dragStart.y), m_dragEnd,
                wxPoint(m_dragStart.x, m_dragEnd.y), m_dragStart };
            dc.DrawLines(5, corners);
        } else if (chosen != nullptr && m_cursor >= 0 && m_cursor < static_cast<int>(chosen->points.size())) {
            // The cursor was checked against the current points, as it can outlast points that
            // were removed. The pixels are up to date because drawSeries has just run for this
            // series.
            const wxPoint at = chosen->pixels[static_cast<std::size_t>(m_cursor)];
            dc.DrawLine(plot.left, at.y, plot.right, at.y);
            dc.DrawLine(at.x, plot.top, at.x, plot.bottom);
        }
    }
    dc.SetFont(oldFont);
}

void CLinePlot::drawSeries(wxDC& dc, CPlotData& series)
{
    if (series.points.empty())
        return;
    // Mapping waits until drawing, so several changes of limits between two paints cost one
    // mapping. It uses m_plotArea, which must already hold the area of this drawing.
    if (series.remap)
        series.map(m_plotArea, m_xMin, m_xMax, m_yMin, m_yMax);
    const wxColour colour = toWxColour(series.colour);
    dc.SetPen(wxPen(colour, 2));
    const int count = static_cast<int>(series.points.size());
    if (series.style == PlotPoints) {
        dc.SetBrush(wxBrush(colour));
        wxGraphicsContext* context = dc.GetGraphicsContext();
        // Not every dc has a graphics context. Without one the dots are drawn as plain ellipses of
        // the same size.
        if (context == nullptr) {
            for (int i = 0; i < count; ++i) {
                const wxPoint& at = series.pixels[static_cast<std::size_t>(i)];
                dc.DrawEllipse(at.x - 3, at.y - 3, 6, 6);
            }
            return;
        }
        // Every dot is the same picture: it is drawn once and stamped at each point, as a
        // thousand dots drawn one by one cost more than a frame.
        const wxGraphicsBitmap dot = context->CreateBitmapFromImage(dotImage(colour));
        for (int i = 0; i < count; ++i) {
            const wxPoint& at = series.pixels[static_cast<std::size_t>(i)];
            // Offsetting by kDotReach puts the picture's centre, not its corner, on the point.
            context->DrawBitmap(dot, at.x - kDotReach, at.y - kDotReach, 2 * kDotReach, 2 * kDotReach);
        }
    } else if (count > 1) {
        dc.DrawLines(count, series.pixels.data());
    } else {
        // A line needs two points, so a series with a single one shows as a dot of the pen's
        // width.
        dc.DrawPoint(series.pixels.front());
    }
}

// Lays out the frame from the outside in and then draws it. The rectangles are set before anything
// is drawn, so they are current even when the window is too narrow for a plot. The font height h
// sets the scale, which lets the same layout serve screen and paper.
PlotRect CLinePlot::drawFrame(wxDC& dc, const PlotRect& area, int h, bool printing)
{
    // The spacing follows the font height in whole pixels: h = 12 gives s = 16, q = 4 and d = 2.
    const int s = h + 4;
    const int q = s / 4;
    const int d = q / 2;
    const PlotRect outer = area.shrunk(5);
    const int L0 = outer.left;
    const int T0 = outer.top;
    const int R0 = outer.right;
    const int B0 = outer.bottom;
    const wxFont labels = plotFont(h, wxFONTWEIGHT_NORMAL);
    const wxFont keyFont = labels;
    const wxFont caption = plotFont(static_cast<int>(1.5 * h), wxFONTWEIGHT_BOLD);

    dc.SetFont(labels);
    // The label cell is as wide as the longer y limit plus three characters, measured in nines.
    // Limits shown as 0.00 and 100.00 give 6 + 3 = 9 nines.
    const std::size_t labelLength = 3 + std::max(formatY(m_yMin).size(), formatY(m_yMax).size());
    const wxSize cell = dc.GetTextExtent(wxString('9', labelLength));
    const int cx = cell.x;
    const int cy = cell.y;
    m_cellHeight = cy;
    // The left side leaves room for the rotated caption, the y labels and a small gap, the top for
    // the read-out line, and the bottom for the x labels above the x caption.
    PlotRect plot { L0 + s + cx + d, T0 + q + cy, R0 - s, B0 - s - q - cy - d };

    const bool keyShown = !m_series.empty() && m_displayKey;
    // Cleared first, so that no rectangle from an earlier drawing remains when the key is not
    // shown.
    m_keyRect = {};
    if (keyShown) {
        std::size_t longest = 5;
        for (const CPlotData& series : m_series)
            longest = std::max(longest, series.name.size());
        // Half the font height is reckoned for each character, with at least five characters: a
        // name of 8 at h = 12 gives 48 pixels.
        const int kw = static_cast<int>(longest) * h / 2;
        const int centre = (plot.top + plot.bottom) / 2;
        const int half = static_cast<int>(m_series.size()) * (cy + 4) / 2;
        // The key takes its place from the old right edge, so it must be set before the plot is
        // narrowed. Afterwards 10 pixels lie between plot and key.
        m_keyRect = { plot.right - kw, centre - half, plot.right + 10, centre + half };
        plot.right -= kw + 10;
    }

    const PlotRect labelCell { L0 + s, B0 - s - q - cy, L0 + s + cx, B0 - s - q };
    // The cells follow the narrowed plot and sit where the limit labels are drawn: the labels end
    // at their grid line, and the cells reach 2 pixels further on each side.
    m_xMinCell = PlotRect { plot.left - cx, labelCell.top, plot.left, labelCell.bottom }.grown(2);
    m_xMaxCell = PlotRect { plot.right - cx, labelCell.top, plot.right, labelCell.bottom }.grown(2);
    m_yMinCell = PlotRect { labelCell.left, plot.bottom - cy, labelCell.right, plot.bottom }.grown(2);
    m_yMaxCell = PlotRect { labelCell.left, plot.top - cy, labelCell.right, plot.top }.grown(2);
    m_stepUp = { L0, m_yMaxCell.top, L0 + s, m_yMaxCell.top + s };
    m_stepDown = { L0, m_stepUp.bottom + s / 2, L0 + s, m_stepUp.bottom + s / 2 + s };
    // The button takes its left and right from the key, so it has a place only while the key is
    // shown.
    m_printButton = { m_keyRect.left, B0 - s, m_keyRect.right, B0 };

    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(window));
    dc.DrawRectangle(area.toWx());
    if (!printing)
        drawEdge(dc, area, Edge::Sunken);
    if (plot.width() <= 0)
        return plot;

    const int penWidth = printing ? 2 : 1;
    const wxPen gridPen(kGridColour, penWidth);
    const wxPen axisPen(*wxBLACK, penWidth);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    // Captions: the y caption reads upward left of the plot, the x caption sits below it.
    dc.SetFont(caption);
    textRotatedCentreBottom(dc, m_yCaption, L0 + s, (plot.top + plot.bottom) / 2);
    textCentreBottom(dc, m_xCaption, (plot.left + plot.right) / 2, B0);

    // Vertical grid lines and the x labels under them.
    dc.SetFont(labels);
    dc.SetPen(gridPen);
    const float xRange = m_xMax - m_xMin;
    if (!unitSet(m_xUnit)) {
        // At least one interval, so the divisions below never divide by zero.
        const int intervals = std::max(1, m_xIntervals);
        for (int i = 0; i <= intervals; ++i) {
            const float value = m_xMin + static_cast<float>(i) * xRange / static_cast<float>(intervals);
            const int x = static_cast<int>(plot.left - d + i * (plot.right - plot.left) / static_cast<double>(intervals)) + d;
            textRightBottom(dc, formatX(value), x, B0 - s - q);
            dc.DrawLine(x, plot.top, x, plot.bottom);
        }
    } else if (xRange > 0) {
        const double px = plot.width() / static_cast<double>(xRange);
        // Finds the first multiple of the unit at or above the minimum. For minimum 25 and unit
        // 10, 25 - 5 = 20 is too low and becomes 30. For -25 the remainder is -5, which gives -20
        // at once.
        double value = m_xMin - std::fmod(static_cast<double>(m_xMin), static_cast<double>(m_xUnit));
        if (value < m_xMin)
            value += m_xUnit;
        // The count stops the loop after 1001 lines, so a unit that is tiny against the range
        // cannot hold up the paint.
        for (int lines = 0; value <= m_xMax && lines <= 1000; value += m_xUnit, ++lines) {
            const int x = plotPixel(plot.left, (value - m_xMin) * px);
            textRightBottom(dc, formatX(static_cast<float>(value)), x, B0 - s - q);
            dc.DrawLine(x, plot.top, x, plot.bottom);
        }
    }
    if (!printing) {
        if (m_hover & HoverXMin)
            drawEdge(dc, m_xMinCell, Edge::Raised);
        if (m_hover & HoverXMax)
            drawEdge(dc, m_xMaxCell, Edge::Raised);
    }

    // Horizontal grid lines and the y labels beside them; the frame's top follows the last.
    dc.SetPen(gridPen);
    // In unit steps the last line can lie below the plot's top: for 0 to 10 in steps of 4 the
    // lines are at 0, 4 and 8, and the frame closes at 8. If no line is drawn, it closes at the
    // plot's top.
    int top = plot.top;
    const float yRange = m_yMax - m_yMin;
    if (!unitSet(m_yUnit)) {
        const int intervals = std::max(1, m_yIntervals);
        for (int i = 0; i <= intervals; ++i) {
            const float value = m_yMin + static_cast<float>(i) * yRange / static_cast<float>(intervals);
            const int y
                = static_cast<int>(plot.bottom + d - i * (plot.bottom - plot.top) / static_cast<double>(intervals)) - d;
            textRightBottom(dc, formatY(value), plot.left - d, y);
            dc.DrawLine(plot.left, y, plot.right, y);
            top = y;
        }
    } else if (yRange > 0) {
        const double py = plot.height() / static_cast<double>(yRange);
        // Rounded up to a multiple of the unit in the same way as on the x axis.
        double value = m_yMin - std::fmod(static_cast<double>(m_yMin), static_cast<double>(m_yUnit));
        if (value < m_yMin)
            value += m_yUnit;
        for (int lines = 0; value <= m_yMax && lines <= 1000; value += m_yUnit, ++lines) {
            const int y = plotPixel(plot.bottom, -std::trunc((value - m_yMin) * py));
            textRightBottom(dc, formatY(static_cast<float>(value)), plot.left - d, y);
            dc.DrawLine(plot.left, y, plot.right, y);
            top = y;
        }
    }
    if (!printing) {
        if (m_hover & HoverYMin)
            drawEdge(dc, m_yMinCell, Edge::Raised);
        if (m_hover & HoverYMax)
            drawEdge(dc, m_yMaxCell, Edge::Raised);
    }

    dc.SetPen(axisPen);
    const wxPoint frame[] = { wxPoint(plot.left, top), wxPoint(plot.right, top), wxPoint(plot.right, plot.bottom),
        wxPoint(plot.left, plot.bottom), wxPoint(plot.left, top) };
    dc.DrawLines(5, frame);

    if (!printing && m_displayKey) {
        // The step buttons disappear while zoomed, but their rectangles stay set.
        if (!m_zoomed) {
            for (const bool up : { true, false }) {
                const PlotRect& button = up ? m_stepUp : m_stepDown;
                const PlotRect inside = button.shrunk(3);
                const int middle = (inside.left + inside.right) / 2;
                // The first corner is the tip: at the top for the step up, at the bottom for the
                // step down, with the other two on the opposite side.
                const wxPoint triangle[] = { wxPoint(middle, up ? inside.top : inside.bottom),
                    wxPoint(inside.right, up ? inside.bottom : inside.top),
                    wxPoint(inside.left, up ? inside.bottom : inside.top) };
                dc.SetPen(axisPen);
                dc.SetBrush(*wxBLACK_BRUSH);
                dc.DrawPolygon(3, triangle);
                const std::uint32_t flag = up ? HoverStepUp : HoverStepDown;
                // A button looks pressed only while the mouse is over it with the button held
                // down.
                drawEdge(dc, button, (m_hover & flag) && m_buttonDown ? Edge::SunkenInner : Edge::Raised);
            }
        }
        if (!m_series.empty()) {
            const PlotRect inside = m_printButton.shrunk(2);
            textCentreBottom(dc, "Print...", (inside.left + inside.right) / 2, inside.bottom);
            drawEdge(dc, m_printButton, (m_hover & HoverPrint) && m_buttonDown ? Edge::SunkenInner : Edge::Raised);
        }
    }

    if (keyShown) {
        dc.SetFont(keyFont);
        dc.SetTextBackground(window);
        for (std::size_t i = 0; i < m_series.size(); ++i) {
            CPlotData& series = m_series[i];
            const int index = static_cast<int>(i);
            // Rows are cy + 4 pixels apart and one pixel shorter than that, so neighbouring edges
            // do not touch. With cy = 15 they start at 0, 19 and 38 below the key's top.
            const PlotRect row { m_keyRect.left, m_keyRect.top + index * (cy + 4), m_keyRect.right,
                m_keyRect.top + (index + 1) * (cy + 4) - 1 };
            series.keyItem = row;
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(toWxColour(series.colour)));
            dc.DrawRectangle(PlotRect { row.left + 4, row.top + 4, row.left + cy, row.bottom - 4 }.toWx());
            dc.SetTextForeground(*wxBLACK);
            textLeftBottom(dc, series.name, row.left + cy + 4, row.bottom - 1);
            if (!printing) {
                // Selection goes before hovering, so the selected row keeps its sunken edge under
                // the mouse.
                if (index == m_selected)
                    drawEdge(dc, row, Edge::SunkenInner);
                else if (index == m_hoveredKeyRow && (m_hover & HoverKeyRow))
                    drawEdge(dc, row, Edge::Raised);
            }
        }
    }

    if (!printing)
        drawReadOut(dc, plot, cy);
    return plot;
}

// Builds both texts from the selected series and draws them in the strip above the plot. They are
// cleared first, so without a selection both stay empty.
void CLinePlot::drawReadOut(wxDC& dc, const PlotRect& plot, int)
{
    m_readOutLeft.clear();
    m_readOutRight.clear();
    const CPlotData* chosen = series(m_selected);
    if (chosen == nullptr)
        return;
    char text[512];
    wxColour leftColour = toWxColour(chosen->colour);
    if (m_cursor >= 0 && m_cursor < static_cast<int>(chosen->points.size())) {
        const t_FLOATPOINT& at = chosen->points[static_cast<std::size_t>(m_cursor)];
        // For x = 30, an x minimum of 10 and a sample period of 500, the offset is 20 * 500 / 1000
        // = 10. It counts from the visible minimum, so zooming changes it.
        const float offset = (at.x - m_xMin) * m_samplePeriod / 1000;
        // Live goes before zoomed and shows no mouse hint. All three formats must take the same
        // three numbers in the same order, as they share one call.
        const char* format = m_live ? "Sample: %0.0f, Time_Offset: %0.1fms,  Value: %0.3f"
            : m_zoomed             ? "Sample: %0.0f, Time_Offset: %0.1fms, Value: %0.3f    Right Click to UNZOOM"
                                   : "Sample: %0.0f, Time_Offset: %0.1fms,  Value: %0.3f    Drag Rectangle to ZOOM";
        std::snprintf(text, sizeof text, format, static_cast<double>(at.x), static_cast<double>(offset),
            static_cast<double>(at.y));
        m_readOutLeft = text;
    } else if (!m_live && !m_zoomed) {
        // Without a point under the cursor only the hint is shown, and the blanks push it to the
        // right. A live or zoomed plot shows nothing on the left then.
        m_readOutLeft.assign(32, ' ');
        m_readOutLeft += "Drag Rectangle to ZOOM";
        leftColour = *wxBLACK;
    }
    // snprintf cuts the text to the buffer, so a very long series name costs the statistics at the
    // end but never overruns.
    std::snprintf(text, sizeof text, "%s - Mean: %0.3f    Min: %0.3f    Max: %0.3f", chosen->name.c_str(),
        static_cast<double>(chosen->mean), static_cast<double>(chosen->yMin), static_cast<double>(chosen->yMax));
    m_readOutRight = text;
    dc.SetTextForeground(leftColour);
    textLeftBottom(dc, m_readOutLeft, plot.left + 1, plot.top - 1);
    dc.SetTextForeground(toWxColour(chosen->colour));
    textRightBottom(dc, m_readOutRight, plot.right - 1, plot.top - 1);
    dc.SetTextForeground(*wxBLACK);
}

} // namespace GUILib
