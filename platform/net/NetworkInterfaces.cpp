/*
 * Turns the flat list of getifaddrs, which repeats an interface for each of its addresses, into
 * one record per name. The address family of an entry decides what it adds: a packet entry sets
 * the kind, IPv4 and IPv6 entries append an address. Records stand in the order their names first
 * appear, and a failing getifaddrs gives an empty list.
 */
#include "platform/net/NetworkInterfaces.h"

#include <cstring>
#include <ifaddrs.h>
#include <linux/if_arp.h>
#include <linux/if_packet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace PlatformLib {

namespace {

InterfaceKind_e kindOf(const std::string& name, unsigned short hardwareType)
{
    if (hardwareType == ARPHRD_LOOPBACK)
        return InterfaceKind_e::Loopback;
    if (hardwareType != ARPHRD_ETHER)
        return InterfaceKind_e::Other;
    // Wireless devices present themselves as Ethernet; the kernel marks them in sysfs.
    struct stat status { };
    if (::stat(("/sys/class/net/" + name + "/wireless").c_str(), &status) == 0)
        return InterfaceKind_e::Wireless;
    return InterfaceKind_e::Ethernet;
}

// Finds the record by name or appends a blank one. The reference lasts only until the next append,
// which may move the vector's storage, so the caller fetches it again for each entry.
NetworkInterfaceRecord& recordFor(std::vector<NetworkInterfaceRecord>& records, const char* name)
{
    for (NetworkInterfaceRecord& record : records)
        if (record.name == name)
            return record;
    records.push_back({});
    records.back().name = name;
    return records.back();
}

} // namespace

std::vector<NetworkInterfaceRecord> listNetworkInterfaces()
{
    std::vector<NetworkInterfaceRecord> records;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return records;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_name == nullptr)
            continue;
        NetworkInterfaceRecord& record = recordFor(records, entry->ifa_name);
        // Set before the address test, so that an interface listed without an address still gets a
        // record and its state.
        record.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        if (entry->ifa_addr == nullptr)
            continue;
        switch (entry->ifa_addr->sa_family) {
        case AF_PACKET: {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // Without a packet entry the kind stays Other.
            record.kind = kindOf(record.name, link->sll_hatype);
            break;
        }
        case AF_INET: {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            std::array<std::uint8_t, 4> bytes {};
            std::memcpy(bytes.data(), &address->sin_addr, bytes.size());
            record.ipv4.push_back(bytes);
            break;
        }
        case AF_INET6: {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            std::array<std::uint8_t, 16> bytes {};
            std::memcpy(bytes.data(), &address->sin6_addr, bytes.size());
            record.ipv6.push_back(bytes);
            break;
        }
        default:
            break;
        }
    }
    freeifaddrs(list);
    return records;
}

} // namespace PlatformLib
