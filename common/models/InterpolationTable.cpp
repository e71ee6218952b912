/*
 * Removes single points by position and orders the list by output value.
 */
#include "common/models/InterpolationTable.h"

#include <algorithm>

namespace CommonLib {

void InterpolationTable::removePoint(std::size_t index)
{
    if (index < m_points.size())
        m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(index));
}

void InterpolationTable::sort()
{
    // Points with equal outputs may end up in either order, as std::sort is not stable.
    std::sort(m_points.begin(), m_points.end(),
        [](const Point& left, const Point& right) { return left.second < right.second; });
}

} // namespace CommonLib
