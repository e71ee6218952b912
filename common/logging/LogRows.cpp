// GridTable::logRows lives with the loggers it writes into.
#include "common/logging/ILogger.h"
#include "common/tables/GridTable.h"

#include <algorithm>

namespace CommonLib {

// Writes a range of table rows into a logger, one padded text line per row. The widths add up to
// tab stops, so the default 0, 20, 40 gives stops at 0, 20 and 60; a width of 0 leaves its column
// unpadded, and columns past the last width reuse it.
void GridTable::logRows(
    ILogger* logger, std::string separator, const std::vector<int>* widths, unsigned first, std::size_t end)
{
    static const std::vector<int> defaultWidths { 0, 20, 40, 60, 80, 100 };
    if (!logger)
        return;
    const std::vector<int>& tabs = (widths && !widths->empty()) ? *widths : defaultWidths;
    // A first beyond end falls back to 0: first 5 with end 3 writes rows 0 to 2.
    const std::size_t start = first <= end ? first : 0;
    // Fixed before the loop, so it still ends when logger is this very table and gains a row with
    // each pass.
    const std::size_t stop = std::min(end, rowCount());
    const std::size_t columns = columnCount();

    for (std::size_t row = start; row < stop; ++row) {
        std::string line;
        std::size_t written = 0; // counts one more than written after each tabbed column
        long tab = 0;
        for (std::size_t column = 0; column < columns; ++column) {
            const int width = tabs[std::min(column, tabs.size() - 1)];
            tab += width;
            const std::string text = cellText(row, columnName(column));
            line += text;
            written += text.size();
            if (!separator.empty()) {
                line += separator;
                written += separator.size();
            }
            if (width != 0) {
                // The sign is tested first, since a negative tab cast to size_t would become huge.
                if (tab > 0 && written < static_cast<std::size_t>(tab)) {
                    line.append(static_cast<std::size_t>(tab) - written, ' ');
                    written = static_cast<std::size_t>(tab);
                }
                ++written;
            }
        }
        logger->logText(line);
    }
}

} // namespace CommonLib
