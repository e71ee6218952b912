// Discovery of a gateway that answers over a real TCP link on loopback.
#include "IpDiscoveryFakes.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/ethernet/EthernetConnection.h"
#include "runtime/core/ipnet/EthernetNetwork.h"
#include "runtime/core/mdns/ServiceBrowse.h"
#include "runtime/support/IpGatewaySimulator.h"

#include <gtest/gtest.h>

using namespace ipnet_test;
using namespace QCCompLib;

namespace {

// The IP runtime's links: one TCP link per device address through its Ethernet connection.
class ConnectionLinks : public IIpDiscoveryHost {
public:
    explicit ConnectionLinks(EthernetConnection& connection)
        : m_connection(connection)
    {
    }
    std::shared_ptr<EndPoint> connectIpDevice(const std::string& address, std::uint16_t port) override
    {
        ++connects;
        return m_connection.connectDevice(address, port);
    }
    void disconnectIpDevice(std::shared_ptr<EndPoint> endPoint) override
    {
        const std::string address = endPoint->getIpAddress();
        m_connection.disconnectDevice(std::move(endPoint), address);
        ++disconnects;
    }
    std::shared_ptr<CommonLib::ILogger> logger() override { return log; }

    std::atomic<int> connects { 0 };
    std::atomic<int> disconnects { 0 };
    std::shared_ptr<LogRecorder> log = std::make_shared<LogRecorder>();

private:
    EthernetConnection& m_connection;
};

TEST(EthernetNetworkLink, GatewayOnTcpIsCheckedAndListed)
{
    IpGatewaySimulator gateway;
    ASSERT_TRUE(gateway.ready());
    ActiveObject events("RuntimeAO_IPv4");
    events.start();
    EthernetConnection connection("IPv4", nullptr, &events);
    ASSERT_TRUE(events.registerObserver(&connection));
    ConnectionLinks links(connection);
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

        const Bytes answer = serviceAnswer("Gw", gateway.port());
        socket.load()->notifyObservers(gateway.host(), answer.data(), answer.size());
        ASSERT_TRUE(eventually([&] { return links.disconnects == 1; }));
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
        EXPECT_EQ(links.log->count("EthernetNetwork::getCanConfig(127.0.0.1 - received: C0328700 22212345)"), 1u);
        EXPECT_EQ(links.connects, 1);
        EXPECT_TRUE(gateway.waitForAccepted(1));
        network.stop();
    }
    events.unregisterObserver(&connection);
    events.stop();
}

} // namespace
