/*
 * Keeps the points of a plot series together with their statistics and a cache of pixel positions.
 * addPoints changes the points and raises remap; map fills the cache for a given area and limits
 * and lowers the flag again. The cached pixels therefore hold only while remap is false, and only
 * for the area and limits last given to map.
 */
#include "app/gui/plot/PlotData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace GUILib {

CPlotData::CPlotData(std::string name_, std::uint32_t colour_, enumPlotStyle style_,
    const std::vector<t_FLOATPOINT>& block)
    : name(std::move(name_))
    , style(style_)
    , colour(colour_)
{
    // addPoints throws on an empty block, but a series may start without points.
    if (!block.empty())
        addPoints(block);
}

CPlotData::CPlotData(const CPlotData& other)
    : name(other.name)
    , style(other.style)
    , points(other.points)
    , pixels(other.points.size())
    , colour(other.colour)
    , remap(true)
    , keyItem(other.keyItem)
    , xMin(other.xMin)
    , xMax(other.xMax)
    , yMin(other.yMin)
    , yMax(other.yMax)
    , mean(other.mean)
{
}

CPlotData& CPlotData::operator=(const CPlotData& other)
{
    // Without this test a self-assignment would blank the pixel cache and force a new mapping.
    if (this == &other)
        return *this;
    name = other.name;
    style = other.style;
    points = other.points;
    pixels.assign(other.points.size(), wxPoint());
    colour = other.colour;
    remap = true;
    keyItem = other.keyItem;
    xMin = other.xMin;
    xMax = other.xMax;
    yMin = other.yMin;
    yMax = other.yMax;
    mean = other.mean;
    return *this;
}

void CPlotData::addPoints(const std::vector<t_FLOATPOINT>& block)
{
    if (block.empty())
        throw std::out_of_range("invalid vector subscript");
    const t_FLOATPOINT& first = block.front();
    if (style == PlotAppend && !points.empty()) {
        // Equality passes: with an x maximum of 10 a block starting at 10 joins, while one
        // starting at 9 is dropped whole. Only the block's first point is tested.
        if (xMax > first.x)
            return;
        xMin = points.front().x;
    } else {
        xMin = first.x;
        xMax = first.x;
    }
    // Seeded from a real value and not from 0: with values 5 and 7 a seed of 0 would leave yMin at
    // 0.
    yMin = first.y;
    yMax = first.y;
    points.insert(points.end(), block.begin(), block.end());
    // Growing blanks the old entries too, so remap has to be raised afterwards.
    if (pixels.size() < points.size())
        pixels.assign(points.size(), wxPoint());
    // Summed in double, as a large float sum would swallow small values.
    double sum = 0;
    for (const t_FLOATPOINT& point : points) {
        xMin = std::min(xMin, point.x);
        xMax = std::max(xMax, point.x);
        yMin = std::min(yMin, point.y);
        yMax = std::max(yMax, point.y);
        sum += point.y;
    }
    remap = true;
    mean = static_cast<float>(sum / static_cast<double>(points.size()));
}

int plotPixel(double origin, double offset)
{
    // Far outside any window; a device context takes it, and no float overflows an int.
    constexpr double limit = 1000000;
    const double at = origin + std::trunc(offset);
    // NaN passes through std::clamp unchanged and its conversion to int is undefined, so such a
    // value is put on the origin.
    if (std::isnan(at))
        return static_cast<int>(origin);
    return static_cast<int>(std::clamp(at, -limit, limit));
}

void CPlotData::map(const PlotRect& area, float xLow, float xHigh, float yLow, float yHigh)
{
    const float xRange = xHigh - xLow;
    const float yRange = yHigh - yLow;
    // An axis without extent maps everything onto its start.
    const float sx = xRange != 0 ? static_cast<float>(area.width()) / xRange : 0.0f;
    const float sy = yRange != 0 ? static_cast<float>(area.height()) / yRange : 0.0f;
    if (pixels.size() < points.size())
        pixels.assign(points.size(), wxPoint());
    for (std::size_t i = 0; i < points.size(); ++i) {
        pixels[i].x = plotPixel(area.left, (static_cast<double>(points[i].x) - xLow) * sx);
        // With area.bottom 300, a height of 200 and limits 0 to 50, sy is 4; a value of 10.3 gives
        // 41.2, truncated to 41, so the pixel is 259.
        pixels[i].y = plotPixel(area.bottom, -std::trunc((static_cast<double>(points[i].y) - yLow) * sy));
    }
    remap = false;
}

} // namespace GUILib
