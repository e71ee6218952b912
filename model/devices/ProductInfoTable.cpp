/*
 * Shows two device records as property tables, each object being both the table and its own copy
 * of the record. The base table asks for the row names once and then for cell texts by row index,
 * so names and texts must agree in order. Product cells come from shared text helpers, hardware
 * cells from name lookups.
 */
#include "model/devices/ProductInfoTable.h"

#include "common/models/IdentifierNames.h"
#include "model/devices/IdentityCellTexts.h"

namespace BLLayerLib {

NMEAProductInfo_R::NMEAProductInfo_R(const QuorKitLib::NMEAProductInfo& info)
    : PropertyTable("NMEA Product Info", "NMEA Product Info")
    , QuorKitLib::NMEAProductInfo(info)
{
}

std::vector<std::string> NMEAProductInfo_R::makeRowNames()
{
    return QuorKitLib::productRowNames("Product Code");
}

std::string NMEAProductInfo_R::valueText(std::size_t row)
{
    // Here an unset certification level shows as its number.
    return QuorKitLib::productMainText(*this, static_cast<unsigned>(row), false);
}

std::string NMEAProductInfo_R::noneText(std::size_t row)
{
    return QuorKitLib::productDetailText(*this, static_cast<unsigned>(row));
}

QuorProductInfo_R::QuorProductInfo_R(const QuorKitLib::QuorHardwareInfo& info)
    : PropertyTable("Hardware Info", "Hardware Info")
    , QuorKitLib::QuorHardwareInfo(info)
{
}

std::vector<std::string> QuorProductInfo_R::makeRowNames()
{
    return { "Model ID", "Sub Model ID" };
}

std::string QuorProductInfo_R::valueText(std::size_t row)
{
    // Rows 0 and 1 pair with the two names from makeRowNames; a name added there without a branch
    // here shows an empty value.
    if (row == 0)
        return CommonLib::modelName(static_cast<std::uint16_t>(modelId()));
    if (row == 1)
        return CommonLib::interfaceTypeName(subModelId());
    return {};
}

void QuorProductInfo_R::writeRowsToLog(
    CommonLib::ILogger* logger, const std::vector<int>* tabStops, unsigned first, std::size_t last)
{
    logRows(logger, "", tabStops, first, last);
}

} // namespace BLLayerLib
