#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace PlatformLib {

enum class InterfaceKind_e { Ethernet, Wireless, Loopback, Other };

// One network interface with its unicast addresses, bytes in network order.
struct NetworkInterfaceRecord {
    std::string name;
    InterfaceKind_e kind = InterfaceKind_e::Other;
    std::vector<std::array<std::uint8_t, 4>> ipv4;
    std::vector<std::array<std::uint8_t, 16>> ipv6;
    bool up = false; // switched on and its link running, so that it carries traffic
};

// Every interface the system lists (getifaddrs), in its order, whether up or down.
std::vector<NetworkInterfaceRecord> listNetworkInterfaces();

} // namespace PlatformLib
