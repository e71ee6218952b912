/*
 * Builds a device's host name from its model and serial number, and tells whether a host name
 * resolves to a link-local address.
 */
#include "common/kit/IpDevices.h"

#include "common/net/HostNames.h"

namespace QuorKitLib {

namespace {

const char* hostNamePrefix(int modelId)
{
    switch (modelId) {
    case 11:
        return "rph-";
    case 43:
    case 48:
        return "eltjiv-";
    case 44:
    case 52:
        return "eltyox-";
    case 50:
        return "h3q-";
    case 57:
    case 58:
        return "eltrph-";
    case 61:
        return "pvr-";
    default:
        return nullptr;
    }
}

} // namespace

std::string ipDeviceHostName(std::uint32_t serialNumber, int modelId)
{
    const char* prefix = hostNamePrefix(modelId);
    // Must come before the concatenation, which is undefined for a null pointer.
    if (prefix == nullptr)
        return {};
    return prefix + std::to_string(serialNumber);
}

bool isLinkLocalHost(const std::string& hostName)
{
    std::string dotted;
    // A name that cannot be resolved answers false.
    if (DeviceLib::resolveHostIPv4(hostName, dotted) != 0)
        return false;
    return dotted.rfind("169.254.", 0) == 0;
}

} // namespace QuorKitLib
