#include "model/devices/NameRender.h"

#include "common/logging/ILogger.h"
#include "model/devices/IdentityCellTexts.h"
#include "model/devices/RenderRowsToLog.h"

namespace QuorKitLib {

std::string NMEAname_R::title(unsigned)
{
    return "NMEA Name";
}

unsigned NMEAname_R::rowCount()
{
    if (m_rowNames.empty())
        m_rowNames = nameRowNames();
    return static_cast<unsigned>(m_rowNames.size());
}

std::string NMEAname_R::rowName(unsigned row)
{
    return row < rowCount() ? m_rowNames[row] : std::string();
}

std::string NMEAname_R::columnTitle(unsigned column)
{
    switch (column) {
    case 0:
        return "Field";
    case 1:
        return "Name";
    case 2:
        return "Value";
    default:
        return "None";
    }
}

std::string NMEAname_R::cellText(unsigned row, const std::string& heading)
{
    if (row >= rowCount())
        return "Row out of Range";
    if (heading == "Field")
        return rowName(row);
    if (heading == "Name")
        return nameMainText(*this, row);
    if (heading == "Value")
        return nameDetailText(*this, row);
    return "Unknown Column";
}

void NMEAname_R::renderRowsToLog(
    std::shared_ptr<CommonLib::ILogger> logger, const std::vector<unsigned>& tabStops, unsigned first, unsigned last)
{
    if (logger)
        QuorKitLib::renderRowsToLog(*this, *logger, "", tabStops, first, last);
}

} // namespace QuorKitLib
