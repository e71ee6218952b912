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

} // namespace QuorKitLib
