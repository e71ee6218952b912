#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class IGridRender;

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// Writes rows first..last (last exclusive, cut to the row count; a first row beyond the last
// renders from row 0) as one text line each. Column j ends at the sum of the first j + 1 tab
// stops (the last stop serves the columns beyond the list): a longer cell is cut and marked
// with "~", a shorter one padded, so the next column starts one place after the stop. A tab
// stop of 0 neither cuts nor pads.
void renderRowsToLog(IGridRender& render, CommonLib::ILogger& logger, const std::string& separator,
    const std::vector<unsigned>& tabStops, unsigned first, unsigned last);

} // namespace QuorKitLib
