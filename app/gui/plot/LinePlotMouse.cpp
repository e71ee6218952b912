/*
 * Turns mouse input on the line plot into hover state, series selection, zooming and limit edits.
 * Moves record what lies under the pointer in m_hover and m_hoveredKeyRow, and the left button's
 * handlers pick their target from that record, so they depend on a move having come first. A left
 * drag through the plot area zooms, with the former limits kept in m_saved for the right button to
 * bring back. A left release also opens the in-place editor over a limit cell; a release away from
 * the limit cells and buttons commits it.
 */
#include "app/gui/plot/CLinePlot.h"

#include <algorithm>
#include <cstdlib>

namespace GUILib {

void CLinePlot::onMouseMove(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    std::uint32_t flags = 0;
    if (m_buttonDown) {
        // A press and release without a move in between leaves this unset, so a plain click does
        // not zoom.
        if (m_plotArea.contains(at))
            m_dragEnteredPlot = true;
        m_dragEnd = at;
        Refresh(false);
    } else if (m_xMinCell.contains(at)) {
        flags = HoverXMin;
    }
    // The hot areas count whether or not they are drawn.
    const std::pair<const PlotRect*, Hover_e> areas[] = { { &m_xMaxCell, HoverXMax }, { &m_yMinCell, HoverYMin },
        { &m_yMaxCell, HoverYMax }, { &m_stepUp, HoverStepUp }, { &m_stepDown, HoverStepDown },
        { &m_printButton, HoverPrint } };
    for (const auto& [area, flag] : areas)
        if (area->contains(at))
            flags |= flag;
    int row = -1;
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        if (m_series[i].keyItem.contains(at)) {
            row = static_cast<int>(i);
            flags |= HoverKeyRow;
            break;
        }
    }
    if (m_plotArea.contains(at)) {
        m_hover |= HoverPlot;
        if (const CPlotData* chosen = series(m_selected)) {
            const auto& pixels = chosen->pixels;
            const std::size_t count = chosen->points.size();
            std::size_t index = 0;
            // Finds the first point at or right of the pointer, which presumes pixels that ascend
            // in x. With the pointer right of all points index ends as count, so m_cursor can be
            // one past the last point.
            while (index < count && pixels[index].x < at.x)
                ++index;
            m_cursor = static_cast<int>(index);
            notify(LinePlotCursorMoved);
        }
    }
    // The plot-area flag never stands in flags: every move inside the plot area repaints.
    if (flags != m_hover || row != m_hoveredKeyRow) {
        m_hover = flags;
        m_hoveredKeyRow = row;
        Refresh(false);
    }
}

void CLinePlot::onLeftDown(wxMouseEvent& event)
{
    m_dragStart = m_dragEnd = event.GetPosition();
    m_buttonDown = true;
    // The row dates from the last mouse move, so it is checked again against the present number of
    // series.
    if ((m_hover & HoverKeyRow) && m_hoveredKeyRow >= 0 && m_hoveredKeyRow != m_selected
        && m_hoveredKeyRow < static_cast<int>(m_series.size())) {
        m_selected = m_hoveredKeyRow;
        Refresh(false);
        notify(LinePlotSelectionChanged);
    }
}

void CLinePlot::onLeftUp(wxMouseEvent& event)
{
    if (!m_live && m_buttonDown && m_dragEnteredPlot && m_plotArea.width() > 0 && m_plotArea.height() > 0) {
        m_dragEnd = event.GetPosition();
        const int left = std::min(m_dragStart.x, m_dragEnd.x);
        const int right = std::max(m_dragStart.x, m_dragEnd.x);
        const int top = std::min(m_dragStart.y, m_dragEnd.y);
        const int bottom = std::max(m_dragStart.y, m_dragEnd.y);
        // Zooming again inside a zoom leaves m_saved alone, so one right click returns to the
        // limits from before the first zoom.
        if (!m_zoomed) {
            m_saved = { m_xMin, m_yMax, m_xMax, m_yMin };
            m_zoomed = true;
        }
        const PlotRect& plot = m_plotArea;
        // Axis units per pixel. With limits 0 to 99 across 200 pixels kx is 0.5, so a drag from 40
        // to 120 pixels right of plot.left gives 20 to 60.
        const float kx = (m_xMax - m_xMin + 1) / static_cast<float>(plot.width());
        const float ky = (m_yMax - m_yMin + 1) / static_cast<float>(plot.height());
        // Worked out in locals first, as each formula reads the old m_xMin or m_yMin. The max and
        // min stop a drag that ends outside the plot from widening the limits.
        const float xMin = std::max(m_xMin, m_xMin + static_cast<float>(left - plot.left) * kx);
        const float xMax = std::min(m_xMax, m_xMin + static_cast<float>(right - plot.left) * kx);
        // Pixels grow downwards, so the lower edge of the drag gives the smaller y.
        const float yMin = std::max(m_yMin, m_yMin + static_cast<float>(plot.bottom - bottom) * ky);
        const float yMax = std::min(m_yMax, m_yMin + static_cast<float>(plot.bottom - top) * ky);
        m_xMin = xMin;
        m_xMax = xMax;
        m_yMin = yMin;
        m_yMax = yMax;
        refresh();
        notify(LinePlotLimitsChanged);
    }
    m_buttonDown = false;
    m_dragEnteredPlot = false;
    // m_hover can carry several flags at once; the first match in this order wins.
    if (m_hover & HoverXMin)
        openLimitEditor(m_xMinCell, m_xMin, true);
    else if (m_hover & HoverXMax)
        openLimitEditor(m_xMaxCell, m_xMax, true);
    else if (m_hover & HoverYMin)
        openLimitEditor(m_yMinCell, m_yMin, false);
    else if (m_hover & HoverYMax)
        openLimitEditor(m_yMaxCell, m_yMax, false);
    else if (m_hover & HoverStepUp)
        stepY(+1);
    else if (m_hover & HoverStepDown)
        stepY(-1);
    else if (m_hover & HoverPrint)
        print();
    else {
        commitLimitEdit();
        Refresh(false);
    }
}

void CLinePlot::onRightDown(wxMouseEvent&)
{
    if (!m_zoomed)
        return;
    // All four limits come from m_saved, so values typed into the editor during the zoom are
    // dropped too.
    m_xMin = m_saved.xMin;
    m_yMax = m_saved.yMax;
    m_xMax = m_saved.xMax;
    m_yMin = m_saved.yMin;
    m_zoomed = false;
    refresh();
    notify(LinePlotLimitsChanged);
}

void CLinePlot::stepY(int direction)
{
    // Set before the range test, so a step refused at either end of the table counts as manual as
    // well.
    m_manualYSteps = true;
    const int next = m_yStepIndex + direction;
    if (next < 0 || next >= m_yStepCount)
        return;
    m_yStepIndex = next;
    m_yMax = m_ySteps[next];
    refresh();
}

void CLinePlot::openLimitEditor(const PlotRect& cell, float value, bool xAxis)
{
    m_editor->SetValue(wxString::FromUTF8(xAxis ? formatX(value) : formatY(value)));
    // The editor's place is also the record of which limit is being edited: commitLimitEdit finds
    // the limit from it.
    m_editor->SetSize(cell.toWx());
    m_editor->Show();
    m_editor->Refresh();
    m_editor->SetFocus();
    m_editor->SelectAll();
}

void CLinePlot::commitLimitEdit()
{
    if (m_editor == nullptr || !m_editor->IsShown())
        return;
    // Hidden before the value is used, so a call that arrives while this one is at work returns at
    // the IsShown test.
    m_editor->Hide();
    const std::string text = m_editor->GetValue().utf8_string();
    // Text that is no number counts as 0, as the editor accepts anything.
    const float value = static_cast<float>(std::strtod(text.c_str(), nullptr));
    // The centre still hits the cell if the control's size is a few pixels off. An editor at x 10
    // and 40 wide is looked up at 30. If no cell holds the centre, the typed value is dropped and
    // nobody is notified.
    const wxRect placed = m_editor->GetRect();
    const wxPoint centre(placed.x + placed.width / 2, placed.y + placed.height / 2);
    float* limit = m_xMinCell.contains(centre) ? &m_xMin
        : m_xMaxCell.contains(centre)          ? &m_xMax
        : m_yMinCell.contains(centre)          ? &m_yMin
        : m_yMaxCell.contains(centre)          ? &m_yMax
                                               : nullptr;
    if (limit != nullptr) {
        *limit = value;
        notify(LinePlotLimitsChanged);
    }
    refresh();
}

} // namespace GUILib
