#pragma once
#include "platform/net/NetworkInterfaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DeviceLib {

struct NetworkAddress {
    std::int32_t kind = 0; // 0 IPv4, 1 IPv6
    std::string text;
};

struct NetworkAdapter {
    std::string name;
    std::vector<NetworkAddress> ipv4;
    std::vector<NetworkAddress> ipv6;
};

// The local Ethernet and wireless adapters with their addresses, in the system's order, then
// an entry "Loopback" holding only 127.0.0.1. IPv4 texts are dotted decimal; IPv6 texts are
// the eight 16-bit groups in hexadecimal, without zero compression.
std::vector<NetworkAdapter> localAddresses();

// The same list built from given interface records.
std::vector<NetworkAdapter> adapterList(const std::vector<PlatformLib::NetworkInterfaceRecord>& interfaces);

} // namespace DeviceLib
