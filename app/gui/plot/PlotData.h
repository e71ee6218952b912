#pragma once
#include <wx/gdicmn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace GUILib {

// A rectangle as the plot's layout reckons: right and bottom lie just outside it.
struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(const wxPoint& point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    PlotRect grown(int by) const { return { left - by, top - by, right + by, bottom + by }; }
    PlotRect shrunk(int by) const { return grown(-by); }
    wxRect toWx() const { return wxRect(left, top, right - left, bottom - top); }
};

// One point of a series: x (a sample number or other abscissa) and the value.
struct t_FLOATPOINT {
    float x;
    float y;
};

// How a series is drawn and how new points join it.
enum enumPlotStyle : int {
    PlotLine = 0, // a line through the points; new points are appended
    PlotAppend = 1, // a line; a new block joins only if it starts at or after the series' x maximum
    PlotPoints = 2, // a dot of radius 3 at every point; new points are appended
};

// One named series of the line plot, with its extremes, mean and the pixel position of every
// point for the last mapping.
class CPlotData {
public:
    // Statistics start at 0; points, when given, are added as addPoints adds them.
    CPlotData(std::string name, std::uint32_t colour, enumPlotStyle style, const std::vector<t_FLOATPOINT>& points);
    // A copy keeps everything but the pixel cache, which it makes anew (and maps at the next paint).
    CPlotData(const CPlotData& other);
    CPlotData& operator=(const CPlotData& other);
    virtual ~CPlotData() = default;

    // Appends a block (a PlotAppend block that starts before the x maximum is ignored) and
    // recomputes extremes and mean over all points. An empty block raises std::out_of_range
    // "invalid vector subscript".
    void addPoints(const std::vector<t_FLOATPOINT>& block);
    // Maps every point into area for the limits: x grows right, y grows up; products are
    // truncated toward zero. Clears the re-map flag.
    void map(const PlotRect& area, float xMin, float xMax, float yMin, float yMax);

    std::string name;
    enumPlotStyle style;
    std::vector<t_FLOATPOINT> points; // in insertion order
    std::vector<wxPoint> pixels; // the cache: at least as many entries as points, grown only
    std::uint32_t colour; // 0x00BBGGRR
    bool remap = true;
    PlotRect keyItem; // where the series' row of the key was last drawn
    float xMin = 0;
    float xMax = 0;
    float yMin = 0;
    float yMax = 0;
    float mean = 0;
};

// A value mapped onto a pixel axis, kept in a range a device context can take.
int plotPixel(double origin, double offset);

} // namespace GUILib
