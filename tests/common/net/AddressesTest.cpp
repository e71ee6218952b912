#include "common/errors/QVNErrorCode.h"
#include "common/net/HostNames.h"
#include "common/net/NetworkAdapters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace addresses_test_cases {

using namespace DeviceLib;
using PlatformLib::InterfaceKind_e;
using PlatformLib::NetworkInterfaceRecord;

namespace {

TEST(AdapterList, KeepsEthernetAndWirelessAdaptersAndEndsWithLoopback)
{
    std::vector<NetworkInterfaceRecord> interfaces(4);
    interfaces[0] = { "lo", InterfaceKind_e::Loopback, { { 127, 0, 0, 1 } }, {} };
    interfaces[1] = { "eth0", InterfaceKind_e::Ethernet, { { 192, 168, 1, 20 } },
        { { 0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x1c, 0, 0, 0xab, 0xcd, 0, 0x01 } } };
    // The kind decides what is kept, not the addresses: tun0 is dropped although it has one, and
    // wlan0 stays without any. The loopback record comes first here but must be listed last, under
    // another name.
    interfaces[2] = { "tun0", InterfaceKind_e::Other, { { 10, 8, 0, 1 } }, {} };
    interfaces[3] = { "wlan0", InterfaceKind_e::Wireless, {}, {} };

    const std::vector<NetworkAdapter> adapters = adapterList(interfaces);
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].name, "eth0");
    ASSERT_EQ(adapters[0].ipv4.size(), 1u);
    EXPECT_EQ(adapters[0].ipv4[0].kind, 0);
    EXPECT_EQ(adapters[0].ipv4[0].text, "192.168.1.20");
    ASSERT_EQ(adapters[0].ipv6.size(), 1u);
    EXPECT_EQ(adapters[0].ipv6[0].kind, 1);
    // Each pair of bytes is one hexadecimal group without leading zeros, so 0x02, 0x1c gives 21c.
    // Runs of zero groups are written out, not shortened to a double colon.
    EXPECT_EQ(adapters[0].ipv6[0].text, "fe80:0:0:0:21c:0:abcd:1");
    EXPECT_EQ(adapters[1].name, "wlan0");
    EXPECT_EQ(adapters[2].name, "Loopback");
    ASSERT_EQ(adapters[2].ipv4.size(), 1u);
    EXPECT_EQ(adapters[2].ipv4[0].text, "127.0.0.1");
    EXPECT_TRUE(adapters[2].ipv6.empty());
}

// The adapters through which IP devices can be found come first, so that the first one listed
// is one the program can use; the others stay listed after them.
TEST(AdapterList, ListsTheAdaptersThatAreUpWithAnIPv4AddressFirst)
{
    const auto record = [](const char* name, bool up, bool withIPv4) {
        NetworkInterfaceRecord r { name, InterfaceKind_e::Ethernet, {}, {}, up };
        if (withIPv4)
            r.ipv4.push_back({ 192, 0, 2, 2 });
        // Added to each record, so that wlan0 shows that an IPv6 address alone does not make an
        // adapter count as reaching IP devices.
        r.ipv6.push_back({ 0xfd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 });
        return r;
    };
    const std::vector<NetworkInterfaceRecord> interfaces {
        record("ifb0", false, false), // down, no address
        record("eth1", false, true), // down with an address
        record("eth0", true, true),
        record("wlan0", true, false), // up, IPv6 only
        record("eth2", true, true),
    };
    std::vector<std::string> names;
    std::vector<bool> reaching;
    for (const NetworkAdapter& adapter : adapterList(interfaces)) {
        names.push_back(adapter.name);
        reaching.push_back(reachesIpDevices(adapter));
    }
    // Both groups keep the order of the records: eth0 before eth2, then ifb0, eth1, wlan0.
    // Loopback stays last even though reachesIpDevices accepts it.
    EXPECT_EQ(names, (std::vector<std::string> { "eth0", "eth2", "ifb0", "eth1", "wlan0", "Loopback" }));
    EXPECT_EQ(reaching, (std::vector<bool> { true, true, false, false, false, true }));
}

TEST(AdapterList, AnIPv4AddressIsTheSourceNumberOfItsBytesInNetworkOrder)
{
    const auto number = [](std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        const std::uint8_t bytes[4] = { a, b, c, d };
        std::uint32_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    };
    const std::pair<std::string, std::uint32_t> cases[] = {
        { "127.0.0.1", number(127, 0, 0, 1) },
        { "192.168.1.20", number(192, 168, 1, 20) },
        { "0.0.0.0", 0 },
        { "", 0 },
        { "eth0", 0 },
        { "1.2.3", 0 },
        { "256.1.1.1", 0 },
        { "fe80::1", 0 },
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(ipv4SourceNumber(address), expected) << address;
}

TEST(AdapterList, TheSystemsLoopbackIsOnlyTheFinalEntry)
{
    const std::vector<NetworkAdapter> adapters = localAddresses();
    // Calling back() on an empty vector is undefined, so the test must stop here if the list is
    // empty.
    ASSERT_FALSE(adapters.empty());
    EXPECT_EQ(adapters.back().name, "Loopback");
    for (std::size_t i = 0; i + 1 < adapters.size(); ++i)
        EXPECT_NE(adapters[i].name, "lo");
}

TEST(HostNames, ResolvesNamesAndAddressTextsToDottedText)
{
    std::string text = "stale";
    EXPECT_EQ(resolveHostIPv4("127.0.0.1", text), 0);
    EXPECT_EQ(text, "127.0.0.1");
    EXPECT_EQ(resolveHostIPv4("localhost", text), 0);
    EXPECT_EQ(text, "127.0.0.1");
    EXPECT_EQ(resolveHostIPv4("", text), QVN_ERR_HOST_NOT_RESOLVED);
    EXPECT_EQ(text, "");

    // Sixteen bytes fit the longest dotted address, 15 characters, and its terminator.
    char buffer[16] = "stale";
    EXPECT_EQ(getIPv4FromHostName("localhost", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "127.0.0.1");
    std::snprintf(buffer, sizeof buffer, "stale");
    EXPECT_EQ(getIPv4FromHostName("", buffer, sizeof buffer), QVN_ERR_HOST_NOT_RESOLVED);
    EXPECT_STREQ(buffer, "");
    // The address has nine characters, so nine bytes leave no room for the terminator. The call
    // must then give an empty text and not a shortened address.
    char tooSmall[9] = "stale";
    EXPECT_EQ(getIPv4FromHostName("127.0.0.1", tooSmall, sizeof tooSmall), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_STREQ(tooSmall, "");
}

} // namespace

} // namespace addresses_test_cases
