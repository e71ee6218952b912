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
    bool up = false; // switched on with its link running
};

// The local Ethernet and wireless adapters with their addresses, then an entry "Loopback"
// holding only 127.0.0.1. The adapters that can reach IP devices (up, with an IPv4 address)
// come first, the others after them, each group in the system's order. IPv4 texts are dotted
// decimal; IPv6 texts are the eight 16-bit groups in hexadecimal, without zero compression.
std::vector<NetworkAdapter> localAddresses();

// Whether IP devices can be found through the adapter: it is up and has an IPv4 address.
bool reachesIpDevices(const NetworkAdapter& adapter);

// An adapter's IPv4 address as the adapter number the ping functions take for their source:
// the four bytes in network order read as one number. 0 (the system chooses the route) for a
// text that is no dotted IPv4 address.
std::uint32_t ipv4SourceNumber(const std::string& address);

// The same list built from given interface records.
std::vector<NetworkAdapter> adapterList(const std::vector<PlatformLib::NetworkInterfaceRecord>& interfaces);

} // namespace DeviceLib
