/*
 * Serves a text grid by row number and column heading, taking the row names and both cell texts
 * from the derived class, and hands the same grid to the shared row renderer for the log.
 */
#include "model/devices/IdentityGridRender.h"

#include "common/logging/ILogger.h"
#include "model/devices/RenderRowsToLog.h"

namespace QuorKitLib {

std::string IdentityGridRender::title(unsigned)
{
    return m_title;
}

unsigned IdentityGridRender::rowCount()
{
    // Filled here and not in the constructor, where a call to makeRowNames could not reach the
    // derived class.
    if (m_rowNames.empty())
        m_rowNames = makeRowNames();
    return static_cast<unsigned>(m_rowNames.size());
}

std::string IdentityGridRender::rowName(unsigned row)
{
    // rowCount() runs first and fills m_rowNames before it is indexed.
    return row < rowCount() ? m_rowNames[row] : std::string();
}

std::string IdentityGridRender::columnTitle(unsigned column)
{
    switch (column) {
    case 0:
        return m_fieldColumn;
    case 1:
        return "Name";
    case 2:
        return "Value";
    default:
        return "None";
    }
}

std::string IdentityGridRender::cellText(unsigned row, const std::string& heading)
{
    if (row >= rowCount())
        return "Row out of Range";
    if (heading == m_fieldColumn)
        return rowName(row);
    if (heading == "Name")
        return mainText(row);
    if (heading == "Value")
        return detailText(row);
    return "Unknown Column";
}

void IdentityGridRender::renderRowsToLog(
    std::shared_ptr<CommonLib::ILogger> logger, const std::vector<unsigned>& tabStops, unsigned first, unsigned last)
{
    // The qualified name reaches the free function, which the member of the same name hides.
    if (logger)
        QuorKitLib::renderRowsToLog(*this, *logger, "", tabStops, first, last);
}

} // namespace QuorKitLib
