#include "IpDiscoveryFakes.h"
#include "common/ticks/TickCounter.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/ipnet/EthernetNetwork.h"
#include "runtime/core/ipnet/IpDeviceLookup.h"
#include "runtime/core/mdns/ServiceBrowse.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ethernet_network_test_cases {

using namespace ipnet_test;
using QCCompLib::EthernetNetwork;
using QuorKitLib::NMEADeviceInfo;

namespace {

const std::string kDevice = "10.0.0.5";
const std::string kOther = "10.0.0.66";

class EthernetNetworkTest : public ::testing::Test {
protected:
    EthernetNetworkTest()
    {
        network.setSocketFactory([this] {
            auto* created = new LoopSocket;
            socket = created;
            return created;
        });
        network.addBrowse(ServiceBrowse { "_bst._tcp", 0 }, 2);
        network.addObserver(&observer);
    }
    ~EthernetNetworkTest() override
    {
        network.stop();
        network.removeObserver(&observer);
    }

    // A datagram from sender, as the multicast socket hands it on.
    void receive(const std::string& sender, const Bytes& datagram)
    {
        socket.load()->notifyObservers(sender, datagram.data(), datagram.size());
    }
    void announce(const std::string& sender, std::uint16_t port = 50152) { receive(sender, serviceAnswer("Gw", port)); }

    std::vector<std::shared_ptr<NMEADeviceInfo>> listed()
    {
        QuorKitLib::NmeaDeviceInfoMap out;
        network.copyDeviceInfo(out);
        std::vector<std::shared_ptr<NMEADeviceInfo>> devices;
        for (std::size_t i = 0; i < out.count(); ++i)
            devices.push_back(out.deviceAt(i));
        return devices;
    }
    std::shared_ptr<NMEADeviceInfo> listedAt(const std::string& address)
    {
        for (const auto& device : listed())
            if (device->ipAddress() == address)
                return device;
        return nullptr;
    }

    FakeHost host;
    EthernetNetwork network { nullptr, nullptr, &host };
    ChangeCounter observer;
    std::atomic<LoopSocket*> socket { nullptr };
};

std::string blockingLine(const std::string& address)
{
    return "Link failed for Device on IP " + address + " - Blocking access to ethernetBST";
}

std::string blockedLine(const std::string& address)
{
    return "Ethernet BST blocked for device on IP " + address;
}

TEST_F(EthernetNetworkTest, FoundDeviceIsCheckedThenListedAndObserversAreTold)
{
    const DeviceScript device;
    host.script(kDevice, device);
    network.start();

    announce(kDevice);
    ASSERT_TRUE(eventually([&] { return host.disconnects() == 1; }));
    ASSERT_EQ(host.connects().size(), 1u);
    EXPECT_EQ(host.connects()[0].port, 50152);
    // The identity is known, but the device is handed out once its address answers again.
    EXPECT_TRUE(listed().empty());

    const int changesBefore = observer.changes;
    announce(kDevice);
    // The observers are told on the network's notice thread.
    EXPECT_TRUE(eventually([&] { return observer.changes > changesBefore; }));
    const auto found = listedAt(kDevice);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->nameValue(), device.name);
    EXPECT_EQ(found->networkDetail(), "ETHER_BST");
    EXPECT_EQ(found->productInfo().modelId(), "IP gateway");
    EXPECT_EQ(found->configText(0), "Nav station");
    EXPECT_EQ(found->configText(1), "Mast");
    EXPECT_EQ(found->configText(2), "Maker info");
    EXPECT_EQ(found->hardwareInfoState(), QuorKitLib::ITEM_VALID);
    EXPECT_EQ(host.log->count("EthernetNetwork::getNmeaProductInfo (10.0.0.5 - received: 'IP gateway', '2.001', "
                              "'IP gateway')"),
        1u);

    // A fully known device is only touched by its later answers.
    announce(kDevice);
    EXPECT_EQ(host.connects().size(), 1u);
}

struct PortCase {
    std::uint16_t port;
    bool checked;
};

class EthernetNetworkPorts : public EthernetNetworkTest, public ::testing::WithParamInterface<PortCase> { };

TEST_P(EthernetNetworkPorts, WebPortsStartNoCheck)
{
    host.script(kDevice, DeviceScript {});
    network.start();
    // A check started by the first report would be pending when the second arrives, so the one
    // link made tells which report started it.
    network.onServiceFound(kDevice, GetParam().port, "Gw");
    network.onServiceFound(kDevice, 50152, "Gw");
    ASSERT_TRUE(eventually([&] { return host.disconnects() == 1; }));
    ASSERT_EQ(host.connects().size(), 1u);
    EXPECT_EQ(host.connects()[0].port, GetParam().checked ? GetParam().port : 50152);
}

INSTANTIATE_TEST_SUITE_P(Ports, EthernetNetworkPorts,
    ::testing::Values(PortCase { 80, false }, PortCase { 8080, false }, PortCase { 8089, false },
        PortCase { 8090, true }, PortCase { 81, true }),
    [](const ::testing::TestParamInfo<PortCase>& info) { return "Port" + std::to_string(info.param.port); });

TEST_F(EthernetNetworkTest, AnswersFromAnotherSenderCannotMoveOrChangeADevice)
{
    const DeviceScript device;
    network.start();
    receive(kDevice, identityText(device));
    announce(kDevice);
    ASSERT_NE(listedAt(kDevice), nullptr);
    EXPECT_EQ(listedAt(kDevice)->networkDetail(), "MDNS_TXT");

    DeviceScript impostor = device;
    impostor.model = "Impostor";
    // Its text record names the listed device's NAME.
    receive(kOther, identityText(impostor));
    announce(kOther);
    // Its link check answers with that NAME too.
    host.script("10.0.0.77", impostor);
    announce("10.0.0.77");
    ASSERT_TRUE(eventually([&] { return host.disconnects() == 1; }));
    EXPECT_EQ(host.lastDeviceRequests(0xA141), 0u);
    // A text record that carries no CAN configuration names no device, even from the device's
    // own address.
    receive(kDevice,
        mdns_test::response(
            { mdns_test::txt("BST", { fake_device::bemResponse(0xA041, productPayload(impostor), 0, 6) }) }));

    const auto devices = listed();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->ipAddress(), kDevice);
    EXPECT_EQ(devices[0]->productInfo().modelId(), "IP gateway");
    EXPECT_EQ(devices[0]->networkDetail(), "MDNS_TXT");
}

struct FailureCase {
    const char* name;
    bool reachable;
    DeviceScript script;
    bool blocks;
    int hardwareState; // of the listed device afterwards; -1: none is listed
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

DeviceScript failing(std::int32_t canConfigError, std::int32_t hardwareError)
{
    DeviceScript d;
    d.canConfigError = canConfigError;
    d.hardwareError = hardwareError;
    return d;
}

class EthernetNetworkFailures : public EthernetNetworkTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(EthernetNetworkFailures, FailedCheckBlocksUntilRestart)
{
    const FailureCase& c = GetParam();
    if (c.reachable)
        host.script(kDevice, c.script);
    network.start();
    announce(kDevice);

    if (!c.blocks) {
        // Nothing is blocked: a later answer checks again.
        EXPECT_TRUE(eventually([&] {
            announce(kDevice);
            return host.connectsTo(kDevice) >= 2;
        }));
        EXPECT_EQ(host.log->count(blockingLine(kDevice)), 0u);
        return;
    }
    ASSERT_TRUE(eventually([&] { return host.log->count(blockingLine(kDevice)) == 1; }));
    announce(kDevice);
    announce(kDevice);
    EXPECT_EQ(host.log->count(blockedLine(kDevice)), 2u);
    EXPECT_EQ(host.connectsTo(kDevice), 1u);
    const auto device = listedAt(kDevice);
    if (c.hardwareState < 0) {
        EXPECT_EQ(device, nullptr);
    } else {
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->hardwareInfoState(), c.hardwareState);
        EXPECT_EQ(device->productInfo().modelId(), "IP gateway");
        EXPECT_EQ(device->configText(0), "Nav station");
    }

    network.stop();
    network.start();
    announce(kDevice);
    EXPECT_TRUE(eventually([&] { return host.connectsTo(kDevice) == 2; }));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, EthernetNetworkFailures,
    ::testing::Values(FailureCase { "CanConfigRefused", true, failing(-5, 0), true, -1 },
        FailureCase { "HardwareInfoNotSupported", true, failing(0, -1098), true, QuorKitLib::ITEM_REFUSED },
        FailureCase { "NoLink", false, {}, false, -1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EthernetNetworkTest, StopEmptiesTheListAndTellsObservers)
{
    host.script(kDevice, DeviceScript {});
    network.start();
    announce(kDevice);
    ASSERT_TRUE(eventually([&] { return host.disconnects() == 1; }));
    announce(kDevice);
    ASSERT_EQ(listed().size(), 1u);

    const int changesBefore = observer.changes;
    network.stop();
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(eventually([&] { return observer.changes > changesBefore; }));
}

TEST_F(EthernetNetworkTest, StopEndsARunningCheck)
{
    DeviceScript silent;
    silent.silent = true;
    host.policy.ms = 1500;
    host.script(kDevice, silent);
    network.start();
    announce(kDevice);
    ASSERT_TRUE(eventually([&] { return host.lastDeviceRequests(0xA142) == 1; }));
    network.stop();
    EXPECT_EQ(host.disconnects(), 1u);
    // Left alone, the query would have asked three times more before giving up.
    EXPECT_EQ(host.lastDeviceRequests(0xA142), 1u);
}

TEST_F(EthernetNetworkTest, DeviceFromTextRecordIsCheckedOnceItHasAged)
{
    const TickSimulation time;
    const DeviceScript device;
    host.script(kDevice, device);
    network.start();
    receive(kDevice, identityText(device));
    announce(kDevice);
    ASSERT_NE(listedAt(kDevice), nullptr);
    EXPECT_EQ(host.connects().size(), 0u);

    tickSet(tickCount() + QCCompLib::kIpDeviceUnseenTicks);
    network.onDiscoveryTick();
    auto aged = listedAt(kDevice);
    ASSERT_NE(aged, nullptr);
    EXPECT_EQ(aged->addressState(), QuorKitLib::ITEM_STALE);
    EXPECT_EQ(aged->nameState(), QuorKitLib::ITEM_STALE);

    announce(kDevice);
    ASSERT_TRUE(eventually([&] { return host.disconnects() == 1; }));
    const auto checked = listedAt(kDevice);
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->addressState(), QuorKitLib::ITEM_VALID);
    EXPECT_EQ(checked->networkDetail(), "ETHER_BST");
    EXPECT_EQ(checked->configText(2), "Maker info");
}

// Text records name a device each, from whatever address a sender writes as its own: the table
// holds no more devices than a network has hosts, and what gives way is a device not present (not
// answering now, or never found), never one that is.
TEST_F(EthernetNetworkTest, TextRecordsFromManyAddressesAreHeldToTheBound)
{
    const TickSimulation time;
    DeviceScript device;
    network.start();
    receive(kDevice, identityText(device));
    announce(kDevice);
    ASSERT_NE(listedAt(kDevice), nullptr);
    for (int i = 0; i < 1000; ++i) {
        DeviceScript forged;
        forged.name = 0xC0328700'00000000ull + i;
        receive("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1), identityText(forged));
    }
    EXPECT_EQ(network.deviceCount(), EthernetNetwork::kMaxDevices);
    const auto kept = listedAt(kDevice);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->nameValue(), device.name);
    // A device that comes after them is listed.
    DeviceScript other;
    other.name = 0xC0328700'33333333ull;
    receive(kOther, identityText(other));
    announce(kOther);
    const auto listedOther = listedAt(kOther);
    ASSERT_NE(listedOther, nullptr);
    EXPECT_EQ(listedOther->nameValue(), other.name);
    EXPECT_EQ(listed().size(), 2u);
}

// Announcements of devices that never answer, each from an address of its own and naming a device
// of its own in its text record: a whole answer to the browse (text, PTR, SRV and A records) in
// one datagram, made once; each announcement writes its NAME into it.
class ForgedAnnouncements {
public:
    ForgedAnnouncements()
    {
        const std::string service = "_bst._tcp.local";
        m_datagram = mdns_test::response(
            { mdns_test::txt("BST", { fake_device::bemResponse(0xA042, canConfigPayload(kMarker)) }),
                mdns_test::ptr(service, "Gw." + service), mdns_test::srv("Gw." + service, "gw.local", 50152),
                mdns_test::a("gw.local", { 10, 9, 9, 9 }) });
        // The NAME follows the preferred address in the CAN configuration.
        const Bytes name = canConfigPayload(kMarker);
        const auto at = std::search(m_datagram.begin(), m_datagram.end(), name.begin() + 1, name.begin() + 9);
        m_nameAt = static_cast<std::size_t>(at - m_datagram.begin());
    }
    // The next one's sender (10.1.0.0 on) and datagram.
    std::pair<std::string, const Bytes&> next()
    {
        const std::uint32_t n = m_count++;
        const std::uint64_t name = 0xC0328700'00000000ull + n;
        for (int i = 0; i < 8; ++i)
            m_datagram[m_nameAt + i] = static_cast<std::uint8_t>(name >> (8 * i));
        return { "10." + std::to_string(1 + n / 65536) + "." + std::to_string(n / 256 % 256) + "."
                + std::to_string(n % 256),
            m_datagram };
    }
    std::uint32_t count() const { return m_count; }

private:
    static constexpr std::uint64_t kMarker = 0x8877665544332211ull;
    Bytes m_datagram;
    std::size_t m_nameAt = 0;
    std::uint32_t m_count = 0;
};

struct FloodCase {
    const char* name;
    bool publishesText; // a text record of its own between its answers; else it is checked over its link
};

void PrintTo(const FloodCase& c, std::ostream* out)
{
    *out << c.name;
}

class EthernetNetworkFlood : public EthernetNetworkTest, public ::testing::WithParamInterface<FloodCase> { };

// A device on the network answers four times a second while forged announcements pour in
// between its datagrams, 1,200 a second for 50 s: enough to run every bound on the way to the
// list (the browse's instances, the device table) round five times, each forged device being
// present until it has gone unheard for the time a device is kept. The device is listed at every
// look, between any two of its datagrams, and the table is held to its bound.
TEST_P(EthernetNetworkFlood, AnsweringDeviceStaysListed)
{
    const TickSimulation time;
    const DeviceScript device;
    host.script(kDevice, device);
    network.start();
    if (GetParam().publishesText)
        receive(kDevice, identityText(device));
    announce(kDevice);
    if (!GetParam().publishesText) {
        ASSERT_TRUE(eventually([&] { return host.disconnects() == 1; }));
        announce(kDevice);
    }
    ASSERT_NE(listedAt(kDevice), nullptr);

    ForgedAnnouncements forged;
    const auto flood = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const auto [sender, datagram] = forged.next();
            receive(sender, datagram);
        }
    };
    std::vector<std::string> missed;
    const auto look = [&](const char* when, int step) {
        if (listedAt(kDevice) == nullptr)
            missed.push_back(std::string(when) + " at " + std::to_string(step * 250) + " ms");
    };
    for (int step = 0; step < 200; ++step) {
        flood(150);
        look("after forged", step);
        if (GetParam().publishesText) {
            receive(kDevice, identityText(device));
            look("after its text", step);
        }
        flood(150);
        look("after forged", step);
        announce(kDevice);
        look("after its answer", step);
        tickSet(tickCount() + 250);
        if (step % 4 == 3)
            network.onDiscoveryTick();
    }
    EXPECT_EQ(forged.count(), 60000u);
    EXPECT_TRUE(missed.empty()) << missed.size() << " looks missed it, the first " << missed.front();
    EXPECT_EQ(network.deviceCount(), EthernetNetwork::kMaxDevices);
    const auto kept = listedAt(kDevice);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->nameValue(), device.name);
    EXPECT_EQ(kept->addressState(), QuorKitLib::ITEM_VALID);
}

INSTANTIATE_TEST_SUITE_P(Devices, EthernetNetworkFlood,
    ::testing::Values(FloodCase { "PublishingItsTextRecord", true }, FloodCase { "CheckedOverItsLink", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EthernetNetworkSchedule, RoundsSlowDownToTenSecondsAndRestartKeepsThePace)
{
    FakeHost host;
    EthernetNetwork network(nullptr, nullptr, &host);
    std::vector<std::uint32_t> intervals { network.currentIntervalMs() };
    for (int i = 0; i < 4; ++i) {
        network.onDiscoveryTick();
        intervals.push_back(network.currentIntervalMs());
    }
    EXPECT_EQ(intervals, (std::vector<std::uint32_t> { 1000, 2000, 5000, 10000, 10000 }));
    network.start();
    network.stop();
    EXPECT_EQ(network.currentIntervalMs(), 10000u);
}

TEST(EthernetNetworkRegistration, ObserversAndBrowsesAreListedOnce)
{
    FakeHost host;
    EthernetNetwork network(nullptr, nullptr, &host);
    ChangeCounter observer;
    EXPECT_EQ(network.addObserver(&observer), 0);
    EXPECT_EQ(network.addObserver(&observer), -2997);
    EXPECT_EQ(network.removeObserver(&observer), 0);
    EXPECT_EQ(network.removeObserver(&observer), -2996);

    EXPECT_TRUE(network.addBrowse(ServiceBrowse { "_bst._tcp", 0 }, 2));
    EXPECT_FALSE(network.addBrowse(ServiceBrowse { "_bst._tcp", 0 }, 3));
    EXPECT_TRUE(network.addBrowse(ServiceBrowse { "_bst._tcp", 1 }, 2));
    network.removeAllBrowses();
    EXPECT_TRUE(network.addBrowse(ServiceBrowse { "_bst._tcp", 0 }, 2));
}

} // namespace

} // namespace ethernet_network_test_cases
