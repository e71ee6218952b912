#include "platform/net/OnLinkAddress.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace on_link_address_test_cases {

namespace {

using PlatformLib::Ipv4Network;
using Bytes = std::array<std::uint8_t, 4>;

// A source is on the link when it shares the network of one of the host's addresses under that
// address's own mask; a mask of another address, or an address outside every network, is not.
TEST(OnLinkAddressTest, ASourceIsOnTheLinkOnlyWithinANetworkOfTheHost)
{
    const std::vector<Ipv4Network> host = {
        { { 192, 168, 1, 20 }, { 255, 255, 255, 0 } },
        { { 10, 1, 2, 3 }, { 255, 255, 255, 255 } }, // a point-to-point link: itself only
        { { 127, 0, 0, 1 }, { 255, 0, 0, 0 } },
    };
    struct Case {
        Bytes source;
        bool onLink;
    };
    const Case cases[] = {
        { { 192, 168, 1, 77 }, true },
        { { 192, 168, 1, 255 }, true },
        { { 192, 168, 2, 77 }, false }, // the next network
        { { 10, 1, 2, 3 }, true },
        { { 10, 1, 2, 4 }, false },
        { { 127, 9, 8, 7 }, true },
        { { 8, 8, 8, 8 }, false },
        { { 0, 0, 0, 0 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source[0]) + "." + std::to_string(c.source[1]) + "." + std::to_string(c.source[2])
            + "." + std::to_string(c.source[3]));
        EXPECT_EQ(PlatformLib::isOnLink(c.source, host), c.onLink);
    }
    EXPECT_FALSE(PlatformLib::isOnLink({ 192, 168, 1, 77 }, {}));
}

// The host's networks come with their masks: another address of loopback's network is on it.
TEST(OnLinkAddressTest, TheHostsNetworksComeWithTheirMasks)
{
    const std::vector<Ipv4Network> networks = PlatformLib::localIpv4Networks();
    if (std::none_of(networks.begin(), networks.end(), [](const Ipv4Network& n) { return n.address[0] == 127; }))
        GTEST_SKIP() << "loopback is down here";
    EXPECT_TRUE(PlatformLib::isOnLink({ 127, 9, 8, 7 }, networks));
}

} // namespace

} // namespace on_link_address_test_cases
