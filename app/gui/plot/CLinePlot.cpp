/*
 * Holds the chart's series, limits and selection, and the rules for changing them. Points come in
 * through add, which files them under a series name and may widen the limits. Each series keeps
 * its own pixel positions, so a change of limits only marks the series for remapping and the next
 * drawing works the pixels out again. Repaints are requested only when a window exists, so a
 * default-constructed plot can be filled before create. The parent is told synchronously, after
 * the new state has been stored.
 */
#include "app/gui/plot/CLinePlot.h"

#include <wx/dcbuffer.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace GUILib {

wxDEFINE_EVENT(EVT_LINE_PLOT, wxCommandEvent);

// This is the smallest positive normal float, not the most negative one. A unit counts as set only
// above it, so the interval counts place the grid lines until a larger unit is given.
CLinePlot::CLinePlot()
    : m_yUnit(std::numeric_limits<float>::min())
    , m_xUnit(std::numeric_limits<float>::min())
{
}

CLinePlot::CLinePlot(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CLinePlot()
{
    create(parent, id, pos, size);
}

CLinePlot::~CLinePlot()
{
    m_series.clear();
}

bool CLinePlot::create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    // Painted whole through an off-screen image: no background erase, so no flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS brings keys such as Return to onKeyDown, which dialog navigation would
    // otherwise take.
    if (!wxWindow::Create(parent, id, pos, size, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, "LinePlot"))
        return false;
    init();
    return true;
}

void CLinePlot::init()
{
    // The editor is a child window, so it can only be made once the plot's own window exists, and
    // wxWidgets destroys it along with the plot.
    m_editor = new wxTextCtrl(this, kLimitEditorId, wxEmptyString, wxPoint(0, 0), wxSize(1, 1),
        wxBORDER_SIMPLE | wxTE_RIGHT | wxTE_PROCESS_ENTER);
    m_editor->Hide();
    // Return neither closes the dialog around the plot nor reaches the editor.
    m_editor->Bind(wxEVT_KEY_DOWN, &CLinePlot::onKeyDown, this);
    m_editor->Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) { });
    Bind(wxEVT_KEY_DOWN, &CLinePlot::onKeyDown, this);
    Bind(wxEVT_PAINT, &CLinePlot::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) { });
    Bind(wxEVT_SIZE, &CLinePlot::onSize, this);
    Bind(wxEVT_MOTION, &CLinePlot::onMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CLinePlot::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CLinePlot::onLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CLinePlot::onRightDown, this);
}

void CLinePlot::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
        return;
    // Other keys must be passed on: the editor shares this handler and would take no typing
    // without the Skip.
    event.Skip();
}

// The parent's handler runs inside this call and may read the plot, so callers store their new
// state first. Without a window or a parent the change goes untold.
void CLinePlot::notify(int code)
{
    if (GetHandle() == nullptr || GetParent() == nullptr)
        return;
    wxCommandEvent event(EVT_LINE_PLOT, GetId());
    event.SetEventObject(this);
    event.SetInt(code);
    ProcessWindowEvent(event); // a command event: it goes on up to the parent
}

void CLinePlot::remapAll()
{
    for (CPlotData& series : m_series)
        series.remap = true;
}

void CLinePlot::refresh()
{
    remapAll();
    if (GetHandle() != nullptr)
        Refresh(true);
}

int CLinePlot::add(
    const std::string& name, std::uint32_t colour, enumPlotStyle style, const std::vector<t_FLOATPOINT>& points)
{
    std::size_t at = 0;
    bool placed = false;
    for (; at < m_series.size(); ++at) {
        if (m_series[at].name == name) {
            m_series[at].addPoints(points);
            placed = true;
            break;
        }
        // The first larger name marks the insertion point that keeps the list sorted. Reaching it
        // also means the name was not found before it.
        if (m_series[at].name > name) {
            m_series.insert(m_series.begin() + static_cast<std::ptrdiff_t>(at), CPlotData(name, colour, style, points));
            placed = true;
            break;
        }
    }
    if (!placed) {
        m_series.emplace_back(name, colour, style, points);
        at = m_series.size() - 1;
        // A selection of -1 goes with an empty list, where the loop above had nothing to compare,
        // so the first series always arrives here.
        if (m_selected == -1)
            m_selected = 0;
    }
    const CPlotData& added = m_series[at];
    if (!m_manualYSteps && added.yMax > m_yMax) {
        for (int i = 0; i < m_yStepCount; ++i) {
            // The step must be strictly larger. With steps 1, 5 and 10, a series maximum of 3
            // picks 5, and one of 5 picks 10. When no step is larger, the y maximum stays as it
            // is.
            if (m_ySteps[i] > added.yMax) {
                m_yMax = m_ySteps[i];
                m_yStepIndex = i;
                break;
            }
        }
        remapAll();
    }
    if (added.xMax > m_xMax) {
        m_xMax = added.xMax;
        remapAll();
    }
    if (added.yMin < m_yMin) {
        m_yMin = added.yMin;
        remapAll();
    }
    if (GetHandle() != nullptr)
        Refresh(true);
    return m_selected;
}

int CLinePlot::add(
    const std::string& name, std::uint32_t colour, enumPlotStyle style, const t_FLOATPOINT* points, unsigned count)
{
    std::vector<t_FLOATPOINT> block;
    // A null pointer counts as an empty block, whatever the count says.
    if (points != nullptr)
        block.assign(points, points + count);
    return add(name, colour, style, block);
}

bool CLinePlot::remove(int index)
{
    if (index < 0 || index >= static_cast<int>(m_series.size()))
        return false;
    m_series.erase(m_series.begin() + index);
    if (index <= m_selected) {
        // With series 0 to 2 and 2 selected, removing 1 selects 1, which is the same series at its
        // new place. Removing the selected series 0 would give -1 and is held at 0. The inner max
        // keeps the upper bound from falling below the lower one when the list is now empty.
        m_selected = std::clamp(m_selected - 1, 0, std::max(0, static_cast<int>(m_series.size()) - 1));
        notify(LinePlotSelectionChanged);
    }
    if (GetHandle() != nullptr)
        Refresh(true);
    return true;
}

void CLinePlot::removeData(const std::string& name, unsigned first, unsigned count)
{
    for (CPlotData& series : m_series) {
        if (series.name != name)
            continue;
        const std::uint32_t end = first + count; // as the 32-bit sum of the caller's numbers
        if (end <= series.points.size())
            series.points.erase(series.points.begin() + first, series.points.begin() + end);
        // Drawing reads one pixel position per point, so the positions must be worked out again
        // once points have gone.
        series.remap = true;
        if (series.xMin < m_xMin) {
            m_xMin = series.xMin;
            remapAll();
        }
        return;
    }
}

void CLinePlot::clear()
{
    m_series.clear();
    m_xMin = 0;
    m_xMax = 100;
    m_yMin = 0;
    m_yStepIndex = 0;
    m_yMax = m_yStepCount > 0 ? m_ySteps[0] : 0;
    // Back to -1, so that the next add selects its new series.
    m_selected = -1;
    if (GetHandle() != nullptr)
        Refresh(true);
}

unsigned CLinePlot::size(const std::string& name) const
{
    for (const CPlotData& series : m_series)
        if (series.name == name)
            return static_cast<unsigned>(series.points.size());
    return 0;
}

// The bounds check for the indexed accessors and for drawing: a selection of -1 gives a null
// pointer here. The pointer leads into the vector, so adding or removing a series can invalidate
// it.
const CPlotData* CLinePlot::series(int index) const
{
    return index >= 0 && index < static_cast<int>(m_series.size()) ? &m_series[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

unsigned CLinePlot::getPointCount(int index) const
{
    const CPlotData* found = series(index);
    return found != nullptr ? static_cast<unsigned>(found->points.size()) : 0;
}

std::string CLinePlot::getName(int index) const
{
    const CPlotData* found = series(index);
    return found != nullptr ? found->name : std::string();
}

bool CLinePlot::setName(int index, const std::string& name)
{
    if (series(index) == nullptr)
        return false;
    m_series[static_cast<std::size_t>(index)].name = name; // the list is not sorted again
    if (GetHandle() != nullptr)
        Refresh(true);
    return true;
}

std::uint32_t CLinePlot::getColor(int index) const
{
    const CPlotData* found = series(index);
    return found != nullptr ? found->colour : 0;
}

bool CLinePlot::setColor(int index, std::uint32_t colour)
{
    if (series(index) == nullptr)
        return false;
    m_series[static_cast<std::size_t>(index)].colour = colour;
    if (GetHandle() != nullptr)
        Refresh(true);
    return true;
}

bool CLinePlot::setSelected(int index)
{
    if (series(index) == nullptr)
        return false;
    m_selected = index;
    return true;
}

bool CLinePlot::setLimit(float& limit, float value)
{
    // An unchanged value ends here, so a parent that sets the same limit again from its handler
    // starts no endless round of messages.
    if (limit == value)
        return true;
    limit = value;
    remapAll();
    notify(LinePlotLimitsChanged);
    if (GetHandle() != nullptr)
        Refresh(true);
    return true;
}

bool CLinePlot::setXMin(const float& value)
{
    return setLimit(m_xMin, value);
}

bool CLinePlot::setXMax(const float& value)
{
    return setLimit(m_xMax, value);
}

bool CLinePlot::setYMin(const float& value)
{
    return setLimit(m_yMin, value);
}

bool CLinePlot::setYMax(const float& value)
{
    return setLimit(m_yMax, value);
}

void CLinePlot::setYAxisSteps(const float* steps, int count)
{
    // Entries past the twentieth are ignored. A count of zero or less copies nothing and leaves
    // the y maximum at 0.
    m_yStepCount = std::clamp(count, 0, kMaxYSteps);
    std::copy(steps, steps + m_yStepCount, m_ySteps);
    m_yStepIndex = 0;
    m_yMax = m_yStepCount > 0 ? m_ySteps[0] : 0;
}

void CLinePlot::reportPrintFailure()
{
    wxMessageBox("Cannot Start Print Job.", wxEmptyString, wxOK, this);
}

} // namespace GUILib
