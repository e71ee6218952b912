// Discovery of a gateway that a real multicast DNS responder announces, checked over a real TCP
// link. Needs avahi in a private network: run_mdns_test.sh provides one.
#include "common/logging/ILogger.h"
#include "ConnectionLinks.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/ethernet/EthernetConnection.h"
#include "runtime/core/ipnet/EthernetNetwork.h"
#include "runtime/core/ipnet/IIpDiscoveryHost.h"
#include "runtime/core/mdns/ServiceBrowse.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "runtime/support/MdnsPublisher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace ethernet_network_mdns_test_cases {

using namespace ipnet_test;
using namespace QCCompLib;

namespace {

// The device the network lists at that address; empty if none turns up in time. The responder
// announces and answers the browse's queries on its own schedule, so this waits for it.
std::shared_ptr<QuorKitLib::NMEADeviceInfo> waitForListed(
    EthernetNetwork& network, const std::string& address, std::chrono::seconds limit = std::chrono::seconds(15))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        QuorKitLib::NmeaDeviceInfoMap listed;
        network.copyDeviceInfo(listed);
        for (std::size_t i = 0; i < listed.count(); ++i) {
            const auto device = listed.deviceAt(i);
            if (device->ipAddress() == address && device->productInfoState() >= QuorKitLib::ITEM_VALID)
                return device;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

// How many devices the network lists at that address.
std::size_t listedAt(EthernetNetwork& network, const std::string& address)
{
    QuorKitLib::NmeaDeviceInfoMap listed;
    network.copyDeviceInfo(listed);
    std::size_t count = 0;
    for (std::size_t i = 0; i < listed.count(); ++i)
        count += listed.deviceAt(i)->ipAddress() == address ? 1 : 0;
    return count;
}

// A gateway on a loopback TCP port, and the IP network that browses for it there.
class EthernetNetworkMdns : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("QUOR_MDNS_RESPONDER"))
            GTEST_SKIP() << "run through run_mdns_test.sh (needs avahi in a private network)";
        ASSERT_TRUE(setUp.gateway.ready());
        ASSERT_TRUE(setUp.registered);
    }
    void startBrowse()
    {
        network.addBrowse(ServiceBrowse { "_bst._tcp", 0 }, 2);
        network.setInterfaceAddress(0, "127.0.0.1");
        network.start();
    }
    void TearDown() override { network.stop(); }

    TcpGatewayLinks setUp;
    IpGatewaySimulator& gateway = setUp.gateway;
    EthernetNetwork network { nullptr, nullptr, &setUp.links };
};

TEST_F(EthernetNetworkMdns, GatewayAnnouncedByAvahiIsCheckedAndListed)
{
    MdnsPublisher publisher("QuorMdnsGw", "_bst._tcp", gateway.port());
    ASSERT_TRUE(publisher.running());
    startBrowse();

    const auto device = waitForListed(network, gateway.host());
    ASSERT_NE(device, nullptr);
    const GatewaySimulator::Identity identity;
    EXPECT_EQ(device->nameValue(), identity.canName);
    EXPECT_EQ(device->networkDetail(), EthernetNetwork::kLinkChecked);
    EXPECT_EQ(device->productInfo().modelId(), identity.modelIdText);
    EXPECT_TRUE(gateway.waitForAccepted(1));
    // The responder announces by multicast while it answers the browse's queries by unicast:
    // heard both ways, the gateway is checked once and listed once.
    EXPECT_TRUE(publisher.waitUntilAnnounced());
    EXPECT_EQ(listedAt(network, gateway.host()), 1u);
    EXPECT_EQ(gateway.linksAccepted(), 1u);
}

// A gateway powered before the laptop: its service was published, and the responder's
// announcements were over, before the browse started. The browse's queries leave from a port of
// their own, where the responder answers them by unicast; the gateway is listed from those
// answers alone, within a few of the browse's ticks (1 s, 3 s, 8 s after its start), once.
TEST_F(EthernetNetworkMdns, GatewayPublishedBeforeTheBrowseStartsIsListedOnce)
{
    MdnsPublisher publisher("QuorEarlyGw", "_bst._tcp", gateway.port());
    ASSERT_TRUE(publisher.running());
    ASSERT_TRUE(publisher.waitUntilAnnounced()) << "the responder did not announce the service";
    startBrowse();

    const auto device = waitForListed(network, gateway.host(), std::chrono::seconds(10));
    ASSERT_NE(device, nullptr) << "the gateway on the network was not listed";
    EXPECT_EQ(device->nameValue(), GatewaySimulator::Identity().canName);
    EXPECT_EQ(device->networkDetail(), EthernetNetwork::kLinkChecked);
    EXPECT_EQ(listedAt(network, gateway.host()), 1u);
    EXPECT_EQ(gateway.linksAccepted(), 1u);
}

} // namespace

} // namespace ethernet_network_mdns_test_cases
