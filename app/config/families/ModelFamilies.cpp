/*
 * Maps a model id to its family number and answers, from that number, which devices are updated
 * over IP, which have documents and which base types suit them.
 */
#include "app/config/families/ModelFamilies.h"

#include "common/models/ModelId.h"

namespace QuorKitLib {

int modelFamilyOf(std::uint16_t modelId)
{
    return CommonLib::modelCategory(modelId);
}

bool isEthernetModelFamily(std::uint16_t modelId)
{
    const int family = modelFamilyOf(modelId);
    return family == 4 || family == 5 || family == 7;
}

bool isGatewayFamily(int family)
{
    return family == 1 || family == 6 || family == 7;
}

bool isConfiguredFamily(int family)
{
    return family == kEngineMonitorFamily || isGatewayFamily(family);
}

bool translateTypeFitsFamily(int family, long long translateType)
{
    constexpr long long kEngineMonitorType = 9;
    constexpr long long kLastType = 10;
    if (family == kEngineMonitorFamily)
        return translateType == kEngineMonitorType || translateType == 0;
    // Type 9 lies inside the range and is ruled out by itself: family 6 takes 8 and 10 but not 9,
    // and family 2 takes none, not even 0.
    return isGatewayFamily(family) && translateType >= 0 && translateType <= kLastType
        && translateType != kEngineMonitorType;
}

} // namespace QuorKitLib
