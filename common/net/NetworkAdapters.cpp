/*
 * Converts the platform's interface records into the adapter list shown to callers, with addresses
 * as text. localAddresses feeds the system's records to adapterList, which filters, converts,
 * orders and then adds the loopback entry.
 */
#include "common/net/NetworkAdapters.h"

#include "common/format/SafeFormat.h"

#include <algorithm>
#include <arpa/inet.h>

namespace DeviceLib {

namespace {

std::string ipv4Text(const std::array<std::uint8_t, 4>& bytes)
{
    return formatString("%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string ipv6Text(const std::array<std::uint8_t, 16>& bytes)
{
    unsigned groups[8];
    for (int i = 0; i < 8; ++i)
        groups[i] = static_cast<unsigned>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    return formatString("%x:%x:%x:%x:%x:%x:%x:%x", groups[0], groups[1], groups[2], groups[3], groups[4], groups[5],
        groups[6], groups[7]);
}

} // namespace

std::vector<NetworkAdapter> adapterList(const std::vector<PlatformLib::NetworkInterfaceRecord>& interfaces)
{
    using PlatformLib::InterfaceKind_e;
    std::vector<NetworkAdapter> adapters;
    for (const PlatformLib::NetworkInterfaceRecord& record : interfaces) {
        // Records of other kinds are dropped; adapters that are down stay in and are only moved
        // back later.
        if (record.kind != InterfaceKind_e::Ethernet && record.kind != InterfaceKind_e::Wireless)
            continue;
        NetworkAdapter adapter;
        adapter.name = record.name;
        adapter.up = record.up;
        for (const auto& address : record.ipv4)
            adapter.ipv4.push_back({ 0, ipv4Text(address) });
        for (const auto& address : record.ipv6)
            adapter.ipv6.push_back({ 1, ipv6Text(address) });
        adapters.push_back(std::move(adapter));
    }
    // A list whose first adapter is down or has no address would have it chosen for discovery.
    std::stable_partition(adapters.begin(), adapters.end(), reachesIpDevices);
    // Added after the partition: it counts as reachable itself and would otherwise be placed ahead
    // of the adapters that are down.
    NetworkAdapter loopback;
    loopback.name = "Loopback";
    loopback.up = true;
    loopback.ipv4.push_back({ 0, "127.0.0.1" });
    adapters.push_back(std::move(loopback));
    return adapters;
}

bool reachesIpDevices(const NetworkAdapter& adapter)
{
    return adapter.up && !adapter.ipv4.empty();
}

std::uint32_t ipv4SourceNumber(const std::string& address)
{
    in_addr parsed {};
    return ::inet_pton(AF_INET, address.c_str(), &parsed) == 1 ? parsed.s_addr : 0;
}

std::vector<NetworkAdapter> localAddresses()
{
    return adapterList(PlatformLib::listNetworkInterfaces());
}

} // namespace DeviceLib
