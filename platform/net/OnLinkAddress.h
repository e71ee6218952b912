#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace PlatformLib {

// An IPv4 address of this host with the subnet mask of its network, bytes in network order.
struct Ipv4Network {
    std::array<std::uint8_t, 4> address {};
    std::array<std::uint8_t, 4> mask {};
};

// The IPv4 addresses of the interfaces that are up (getifaddrs), loopback included.
std::vector<Ipv4Network> localIpv4Networks();

// Whether source lies on the local link: on the network of one of these addresses, that is,
// equal to it under its mask.
bool isOnLink(const std::array<std::uint8_t, 4>& source, const std::vector<Ipv4Network>& networks);

} // namespace PlatformLib
