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

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace ethernet_network_mdns_test_cases {

using namespace ipnet_test;
using namespace QCCompLib;

namespace {

// An avahi-publish child announcing one service for as long as it lives; ended by its PID so a
// failed assertion cannot leave it announcing into the next test.
class Publisher {
public:
    Publisher(const std::string& instance, const std::string& type, std::uint16_t port)
    {
        const std::string portText = std::to_string(port);
        const char* argv[] = { "avahi-publish", "-s", instance.c_str(), type.c_str(), portText.c_str(), nullptr };
        if (posix_spawnp(&m_pid, "avahi-publish", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = 0;
    }
    ~Publisher()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;
    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid = 0;
};

// The device the network lists at that address; empty if none turns up in time. The responder
// announces and answers the browse's queries on its own schedule, so this waits for it.
std::shared_ptr<QuorKitLib::NMEADeviceInfo> waitForListed(EthernetNetwork& network, const std::string& address)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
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

TEST(EthernetNetworkMdns, GatewayAnnouncedByAvahiIsCheckedAndListed)
{
    if (!std::getenv("QUOR_MDNS_RESPONDER"))
        GTEST_SKIP() << "run through run_mdns_test.sh (needs avahi in a private network)";
    TcpGatewayLinks setUp;
    ASSERT_TRUE(setUp.gateway.ready());
    ASSERT_TRUE(setUp.registered);
    IpGatewaySimulator& gateway = setUp.gateway;
    ConnectionLinks& links = setUp.links;
    {
        Publisher publisher("QuorMdnsGw", "_bst._tcp", gateway.port());
        ASSERT_TRUE(publisher.running());
        EthernetNetwork network(nullptr, nullptr, &links);
        network.addBrowse(ServiceBrowse { "_bst._tcp", 0 }, 2);
        network.setInterfaceAddress(0, "127.0.0.1");
        network.start();

        const auto device = waitForListed(network, gateway.host());
        ASSERT_NE(device, nullptr);
        const GatewaySimulator::Identity identity;
        EXPECT_EQ(device->nameValue(), identity.canName);
        EXPECT_EQ(device->networkDetail(), EthernetNetwork::kLinkChecked);
        EXPECT_EQ(device->productInfo().modelId(), identity.modelIdText);
        EXPECT_TRUE(gateway.waitForAccepted(1));
        network.stop();
    }
}

} // namespace

} // namespace ethernet_network_mdns_test_cases
