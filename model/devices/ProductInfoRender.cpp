#include "model/devices/ProductInfoRender.h"

#include "common/logging/ILogger.h"
#include "model/devices/IdentityCellTexts.h"
#include "model/devices/RenderRowsToLog.h"

namespace QuorKitLib {

std::string NMEAProductInfo_R::title(unsigned)
{
    return "NMEA Product Info";
}

unsigned NMEAProductInfo_R::rowCount()
{
    if (m_rowNames.empty())
        m_rowNames = productRowNames("Product ID");
    return static_cast<unsigned>(m_rowNames.size());
}

std::string NMEAProductInfo_R::rowName(unsigned row)
{
    return row < rowCount() ? m_rowNames[row] : std::string();
}

std::string NMEAProductInfo_R::columnTitle(unsigned column)
{
    switch (column) {
    case 0:
        return "Property";
    case 1:
        return "Name";
    case 2:
        return "Value";
    default:
        return "None";
    }
}

std::string NMEAProductInfo_R::cellText(unsigned row, const std::string& heading)
{
    if (row >= rowCount())
        return "Row out of Range";
    if (heading == "Property")
        return rowName(row);
    if (heading == "Name")
        return productMainText(*this, row, true);
    if (heading == "Value")
        return productDetailText(*this, row);
    return "Unknown Column";
}

void NMEAProductInfo_R::renderRowsToLog(
    std::shared_ptr<CommonLib::ILogger> logger, const std::vector<unsigned>& tabStops, unsigned first, unsigned last)
{
    if (logger)
        QuorKitLib::renderRowsToLog(*this, *logger, "", tabStops, first, last);
}

} // namespace QuorKitLib
