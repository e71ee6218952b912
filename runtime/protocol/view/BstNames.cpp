#include "runtime/protocol/view/BstNames.h"

#include <iterator>

namespace QuorKitLib {

namespace {

constexpr const char* kHardwareProtocols[] = {
    "Serial, NMEA 0183",
    "Serial, BST",
    "CAN, NMEA 2000",
    "CAN, J1939",
    "Ethernet, BST",
    "Ethernet, NMEA 0183",
    "Ethernet, OneNet",
};

// Every family the model list holds shares these modes; mode 2 is the gateways' "Rx All".
constexpr const char* kOperatingModes[] = {
    "Transfer Normal",
    "Transfer Raw",
    "Transfer Rx All",
    "Convert Normal",
};

constexpr std::uint16_t kLastModelId = 66;

} // namespace

const char* hardwareProtocolName(std::uint8_t code)
{
    return code < std::size(kHardwareProtocols) ? kHardwareProtocols[code] : "Unknown HP code";
}

const char* operatingModeName(std::uint16_t modelId, std::uint16_t mode)
{
    if (modelId > kLastModelId)
        return "Invalid Model ID";
    return mode < std::size(kOperatingModes) ? kOperatingModes[mode] : "Unknown Operation mode";
}

} // namespace QuorKitLib
