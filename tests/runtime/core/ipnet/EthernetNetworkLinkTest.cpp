// Discovery of a gateway that answers over a real TCP link on loopback.
#include "ConnectionLinks.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/ethernet/EthernetConnection.h"
#include "runtime/core/ipnet/EthernetNetwork.h"
#include "runtime/core/mdns/ServiceBrowse.h"
#include "runtime/support/IpGatewaySimulator.h"

#include <gtest/gtest.h>

namespace ethernet_network_link_test_cases {

using namespace ipnet_test;
using namespace QCCompLib;

namespace {

// The service answer is handed to the socket by the test, while the link check that follows runs
// over real TCP to the simulator.
TEST(EthernetNetworkLink, GatewayOnTcpIsCheckedAndListed)
{
    // Declared before the network, which keeps a pointer to its links, so it is destroyed after
    // it.
    TcpGatewayLinks setUp;
    ASSERT_TRUE(setUp.gateway.ready());
    ASSERT_TRUE(setUp.registered);
    IpGatewaySimulator& gateway = setUp.gateway;
    ConnectionLinks& links = setUp.links;
    // Null until the network asks the factory for a socket, hence read only after start().
    std::atomic<LoopSocket*> socket { nullptr };
    {
        EthernetNetwork network(nullptr, nullptr, &links);
        network.setSocketFactory([&socket] {
            auto* created = new LoopSocket;
            socket = created;
            return created;
        });
        network.addBrowse(ServiceBrowse { "_bst._tcp", 0 }, 2);
        network.start();

        // Carries the simulator's own port, so the check connects to it.
        const Bytes answer = serviceAnswer("Gw", gateway.port());
        socket.load()->notifyObservers(gateway.host(), answer.data(), answer.size());
        // The count rises only after disconnectDevice has returned, so at 1 the check has finished
        // with its link.
        ASSERT_TRUE(eventually([&] { return links.disconnects == 1; }));
        // The same answer again, now for a device already checked: it must add neither a second
        // entry nor a second connect, as the counts below require.
        socket.load()->notifyObservers(gateway.host(), answer.data(), answer.size());

        QuorKitLib::NmeaDeviceInfoMap listed;
        network.copyDeviceInfo(listed);
        ASSERT_EQ(listed.count(), 1u);
        const auto device = listed.deviceAt(0);
        const GatewaySimulator::Identity identity;
        EXPECT_EQ(device->nameValue(), identity.canName);
        EXPECT_EQ(device->ipAddress(), gateway.host());
        EXPECT_EQ(device->networkDetail(), "ETHER_BST");
        EXPECT_EQ(device->productInfo().modelId(), identity.modelIdText);
        EXPECT_EQ(device->configText(0), "Installed at the helm");
        EXPECT_EQ(device->hardwareInfoState(), QuorKitLib::ITEM_VALID);
        // Exactly one such line: a repeated configuration read would fail here even with the
        // listing right.
        EXPECT_EQ(links.log->count("EthernetNetwork::getCanConfig(127.0.0.1 - received: C0328700 22212345)"), 1u);
        EXPECT_EQ(links.connects, 1);
        EXPECT_TRUE(gateway.waitForAccepted(1));
        network.stop();
    }
}

} // namespace

} // namespace ethernet_network_link_test_cases
