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

// An adapter's IPv4 address as the adapter number the ping functions take for their source:
// the four bytes in network order read as one number. 0 (the system chooses the route) for a
// text that is no dotted IPv4 address.
std::uint32_t ipv4SourceNumber(const std::string& address);

// The same list built from given interface records.
std::vector<NetworkAdapter> adapterList(const std::vector<PlatformLib::NetworkInterfaceRecord>& interfaces);

} // namespace DeviceLib
