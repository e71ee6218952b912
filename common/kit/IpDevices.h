#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {

// The network host name of an IP device: its model's prefix and the serial number in decimal
// ("h3q-12345"); empty for a model that is not an IP device.
std::string ipDeviceHostName(std::uint32_t serialNumber, int modelId);

// True when the host name resolves to an IPv4 link-local address (169.254.0.0/16).
bool isLinkLocalHost(const std::string& hostName);

} // namespace QuorKitLib
