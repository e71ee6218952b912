/*
 * Collects address and mask pairs from getifaddrs and tests a source address against them.
 */
#include "platform/net/OnLinkAddress.h"

#include <cstring>
#include <ifaddrs.h>
#include <linux/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace PlatformLib {

namespace {

std::array<std::uint8_t, 4> ipv4Bytes(const sockaddr* address)
{
    std::array<std::uint8_t, 4> bytes {};
    std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, bytes.size());
    return bytes;
}

} // namespace

std::vector<Ipv4Network> localIpv4Networks()
{
    std::vector<Ipv4Network> networks;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return networks;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET
            || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        networks.push_back({ ipv4Bytes(entry->ifa_addr), ipv4Bytes(entry->ifa_netmask) });
    }
    freeifaddrs(list);
    return networks;
}

bool isOnLink(const std::array<std::uint8_t, 4>& source, const std::vector<Ipv4Network>& networks)
{
    for (const Ipv4Network& network : networks) {
        bool same = true;
        for (std::size_t i = 0; i < source.size() && same; ++i)
            same = (source[i] & network.mask[i]) == (network.address[i] & network.mask[i]);
        if (same)
            return true;
    }
    return false;
}

} // namespace PlatformLib
