/*
 * Builds one text line per row from the grid's cells and hands each to the logger. The running
 * stop and line width carry over from column to column, so text in a column with a zero tab uses
 * up room of the next one.
 */
#include "model/devices/RenderRowsToLog.h"

#include "common/logging/ILogger.h"
#include "model/messages/MessageInterfaces.h"

#include <algorithm>

namespace QuorKitLib {

void renderRowsToLog(IGridRender& render, CommonLib::ILogger& logger, const std::string& separator,
    const std::vector<unsigned>& tabStops, unsigned first, unsigned last)
{
    const unsigned start = first <= last ? first : 0;
    const unsigned end = std::min(last, render.rowCount());
    const unsigned columns = render.columnCount();
    for (unsigned row = start; row < end; ++row) {
        std::string line;
        std::size_t width = 0;
        std::size_t stop = 0;
        for (unsigned column = 0; column < columns; ++column) {
            const std::size_t tab = tabStops.empty() ? 0 : tabStops[std::min<std::size_t>(column, tabStops.size() - 1)];
            stop += tab;
            const std::string text = render.cellText(row, render.columnTitle(column));
            line += text;
            width += text.size();
            if (!separator.empty()) {
                line += separator;
                width += separator.size();
            }
            if (tab == 0)
                continue;
            // Both branches leave the line stop + 1 characters long. With the stop at 5, abcdef
            // becomes abcd~ plus a space, and ab is padded to six; a text of exactly five is cut
            // as well.
            if (width >= stop) {
                line.resize(stop - 1);
                line += "~ ";
            } else {
                line.resize(stop + 1, ' ');
            }
            width = stop + 1;
        }
        logger.logText(line);
    }
}

} // namespace QuorKitLib
