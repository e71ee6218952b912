/*
 * Checks how N2KNetwork keeps its device table and tells its observers, first with events made by
 * hand, then against a simulated gateway that replays recorded bus traffic. Work posted to the
 * network is handled later on the runtime's queue, so a test posts, drains the queue or polls, and
 * only then compares. The device table is shared with the event thread: tests either take its
 * mutex to look inside, or work on the records that copyOf collects. The live tests also move the
 * tick clock by hand, so that long silences pass without real waiting.
 */
#include "runtime/core/network/N2KNetwork.h"

#include "TestRuntime.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/ActiveObjectEvent.h"
#include "runtime/core/IActiveObjectObserver_s.h"
#include "runtime/core/discovery/LocalNMEADeviceInfo.h"
#include "runtime/core/network/INetworkObserver_s.h"
#include "runtime/support/SimulatedGatewayTest.h"
#include "standards/support/N2KLogReader.h"

#include "common/ticks/TickCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <set>
#include <thread>

using namespace QCCompLib;
using network_test::TestRuntime;

namespace {

constexpr std::uint64_t kUnknownName = 0x0123456789ABCDEFull;

// Polls every 5 ms. The condition is tried before the clock, so it runs at least once even with a
// limit of 0. The limit is looked at only between tries, so a condition that blocks can overrun
// it.
bool waitUntil(const std::function<bool()>& condition, int limitMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Counts what the network tells, and whether every call came on the runtime's event thread.
class RecordingObserver : public INetworkObserver_s {
public:
    explicit RecordingObserver(ActiveObject& queue)
        : m_queue(queue)
    {
    }
    void onNetworkChanged() override
    {
        // Noted before the count rises, so a test that has seen the new count also sees the
        // verdict on the thread.
        note();
        ++changes;
    }
    void onLocalDeviceChanged(int operatingMode, int modelId) override
    {
        note();
        mode = operatingMode;
        model = modelId;
        // Raised last: a test that waits for this count then finds mode and model already stored.
        ++localChanges;
    }

    std::atomic<int> changes { 0 };
    std::atomic<int> localChanges { 0 };
    std::atomic<int> mode { -1 };
    std::atomic<int> model { -1 };
    std::atomic<bool> offEventThread { false };

private:
    // The flag is set and not cleared here, so a single call on a wrong thread among many good
    // ones still fails the test.
    void note()
    {
        if (m_queue.isOtherThread())
            offEventThread = true;
    }
    ActiveObject& m_queue;
};

// Waits until everything posted to the queue before it has been handled.
class QueueBarrier : public IActiveObjectObserver_s {
public:
    // The queue must outlive the barrier, whose destructor unregisters from it.
    explicit QueueBarrier(ActiveObject& queue)
        : m_queue(queue)
    {
        m_queue.registerObserver(this);
    }
    ~QueueBarrier() override { m_queue.unregisterObserver(this); }
    void onEvent(ActiveObjectEvent* event) override
    {
        // Other events of the queue arrive here too, such as the network's own, and must not count
        // as markers.
        if (event->kind != kMarker)
            return;
        std::lock_guard lock(m_mutex);
        ++m_seen;
        m_changed.notify_all();
    }
    // Posts a marker and waits until as many markers were seen as were posted. Counting keeps a
    // late marker from ending the wrong wait: if the first drain times out with m_seen at 0, the
    // second wants 2, so the first marker's late arrival, making 1, does not release it.
    bool drain()
    {
        std::unique_lock lock(m_mutex);
        const int wanted = ++m_posted;
        // onEvent takes the same mutex, so it is free while the marker is posted. The marker may
        // be handled before the lock is taken again; the wait tests the counts before it sleeps,
        // so that wake-up is not missed.
        lock.unlock();
        m_queue.post(new ActiveObjectEvent(kMarker), "");
        lock.lock();
        return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_seen >= wanted; });
    }

private:
    static constexpr int kMarker = 0; // a kind nothing else uses
    ActiveObject& m_queue;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_posted = 0;
    int m_seen = 0;
};

// Collects the records by NAME, walking the indexes until deviceAt gives null. Two records with
// the same NAME would leave one entry, so the size of the result counts distinct NAMEs.
std::map<std::uint64_t, std::shared_ptr<QuorKitLib::NMEADeviceInfo>> copyOf(INetworkService& network)
{
    QuorKitLib::NmeaDeviceInfoMap out;
    network.copyDeviceInfo(out);
    std::map<std::uint64_t, std::shared_ptr<QuorKitLib::NMEADeviceInfo>> devices;
    for (std::size_t i = 0; auto device = out.deviceAt(i); ++i)
        devices[device->nameValue()] = device;
    return devices;
}

// Builds the identification that the local discovery would deliver. The zero fill ends the copied
// model text and leaves unset fields at 0. The hardware block is filled with 0xFF instead, which
// is why observers are told the mode 0xFFFF. Tests that need the remote network started pass true
// for withNetwork.
std::shared_ptr<const LocalNMEADeviceInfo> localGateway(std::uint64_t name, std::uint8_t address, bool withNetwork)
{
    CanConfigResult can;
    std::memset(&can, 0, sizeof can);
    std::memcpy(can.name, &name, sizeof can.name);
    can.currentAddress = address;
    ProductInfoResult product;
    std::memset(&product, 0, sizeof product);
    std::strcpy(product.info.modelId, "Bench gateway");
    ConfigInfoResult config;
    std::memset(&config, 0, sizeof config);
    HardwareInfoResult hardware;
    std::memset(&hardware, 0xFF, sizeof hardware);
    return std::make_shared<const LocalNMEADeviceInfo>(
        can, product, config, hardware, LocalNMEADeviceInfo::Kind { true, true, withNetwork });
}

// Builds a claim sent to all (255) whose eight data bytes are the NAME itself. The bytes are
// copied in host order, which on a little-endian machine is the order of the bus, lowest byte
// first.
N2KMsg_s addressClaim(std::uint64_t name, std::uint8_t source)
{
    N2KMsg_s record {};
    record.PGN = 60928;
    record.priority = 6;
    record.source = source;
    record.destination = 255;
    record.length = 8;
    std::memcpy(record.data, &name, 8);
    return record;
}

// The text fields of the log's product information, as the device list shows them.
std::string textField(const std::vector<std::uint8_t>& data, std::size_t offset)
{
    std::string text;
    // Reads at most 32 bytes and stops at the end of the data, so a short message gives a shorter
    // text and an offset past the end gives an empty one. With offset 4 the bytes 4 to 35 are
    // read.
    for (std::size_t i = offset; i < offset + 32 && i < data.size(); ++i) {
        if (data[i] == 0xFF || data[i] == 0)
            break;
        text += static_cast<char>(data[i]);
    }
    // Padding may be spaces as well as 0xFF or 0: 'AB', two spaces and then 0xFF gives 'AB'.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

// A network view without a link: the events come from the test.
class N2KNetworkEventsTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the members below hold its queue, and the barrier
    // still unregisters from it in its destructor.
    TestRuntime runtime;
    N2KNetwork network { &runtime, nullptr, &runtime.queue(), 0 };
    RecordingObserver observer { runtime.queue() };
    QueueBarrier barrier { runtime.queue() };
    const std::uint64_t localName = 0xC032870022212345ull;
};

TEST_F(N2KNetworkEventsTest, ObserversAreListedOnceAndToldOnTheEventThread)
{
    EXPECT_EQ(network.addObserver(&observer), 0);
    // The refused second call must not list the observer twice either, which the single change
    // counted below confirms.
    EXPECT_EQ(network.addObserver(&observer), -2997);
    network.start();
    network.localDeviceChanged(localGateway(localName, 35, false));
    ASSERT_TRUE(barrier.drain());
    EXPECT_EQ(observer.localChanges, 1);
    EXPECT_EQ(observer.changes, 1);
    EXPECT_EQ(observer.mode, 0xFFFF); // no hardware information asked for
    EXPECT_FALSE(observer.offEventThread);

    EXPECT_EQ(network.removeObserver(&observer), 0);
    EXPECT_EQ(network.removeObserver(&observer), -2996);
    // The device does leave the table, as the empty copy shows, but the observer taken off before
    // it is not told and stays at 1 change.
    network.removeDevice(localName);
    ASSERT_TRUE(barrier.drain());
    EXPECT_EQ(observer.changes, 1);
    EXPECT_TRUE(copyOf(network).empty());
}

TEST_F(N2KNetworkEventsTest, OnlyEventsThatChangeTheTableAreTold)
{
    network.addObserver(&observer);
    network.start();
    network.localDeviceChanged(localGateway(localName, 35, false));
    // Neither call finds a record for this NAME, so the count stays at the 1 made by the gateway.
    // One drain covers all three events, since the marker is posted after them.
    network.invalidateDevice(kUnknownName);
    network.removeDevice(kUnknownName);
    ASSERT_TRUE(barrier.drain());
    EXPECT_EQ(observer.changes, 1);
    ASSERT_EQ(copyOf(network).size(), 1u);

    network.removeDevice(localName);
    ASSERT_TRUE(barrier.drain());
    EXPECT_EQ(observer.changes, 2);
    EXPECT_TRUE(copyOf(network).empty());
    network.removeObserver(&observer);
}

// What copyDeviceInfo hands out belongs to the caller: the event thread goes on changing its
// own records meanwhile.
TEST_F(N2KNetworkEventsTest, CopiedRecordsAreTheCallersOwn)
{
    network.start();
    network.localDeviceChanged(localGateway(localName, 35, false));
    ASSERT_TRUE(barrier.drain());
    const auto copy = copyOf(network);
    ASSERT_EQ(copy.count(localName), 1u);
    const auto& mine = copy.at(localName);
    EXPECT_EQ(mine->productInfo().modelId(), "Bench gateway");
    EXPECT_TRUE(mine->isLocalDevice());
    {
        // The event thread works on the same records, so the lookup and the change to the record
        // both happen under the table's mutex.
        std::lock_guard lock(network.deviceInfo().mutex());
        const auto theirs = network.deviceInfo().deviceMap().findByName(localName);
        ASSERT_NE(theirs, nullptr);
        // Comparing pointers shows two separate objects; making the table's record stale then
        // shows that they share no state for this item.
        EXPECT_NE(theirs.get(), mine.get());
        theirs->setProductInfoState(QuorKitLib::ITEM_STALE);
    }
    EXPECT_EQ(mine->productInfoState(), QuorKitLib::ITEM_VALID);
}

TEST_F(N2KNetworkEventsTest, ADisabledRemoteNetworkIgnoresTrafficUntilEnabled)
{
    network.start();
    network.localDeviceChanged(localGateway(localName, 35, true));
    ASSERT_TRUE(barrier.drain());
    ASSERT_TRUE(network.remoteNetwork().isStarted());

    network.disableRemoteNetwork();
    network.remoteNetwork().onN2kMessage(addressClaim(kUnknownName, 12));
    // Without this wait the count could be read before the claim was handled, and the test would
    // pass even if the claim were let in.
    ASSERT_TRUE(barrier.drain());
    {
        std::lock_guard lock(network.deviceInfo().mutex());
        EXPECT_EQ(network.deviceInfo().deviceMap().count(), 1u);
    }
    network.enableRemoteNetwork();
    // The same claim as before, so only the enabling explains why it is now listed.
    network.remoteNetwork().onN2kMessage(addressClaim(kUnknownName, 12));
    ASSERT_TRUE(barrier.drain());
    // Held to the end of the test, so no drain may follow it: the event thread could need this
    // mutex to reach the marker.
    std::lock_guard lock(network.deviceInfo().mutex());
    EXPECT_NE(network.deviceInfo().deviceMap().find(kUnknownName), nullptr);
}

TEST_F(N2KNetworkEventsTest, ClaimFloodFromOneAddressLeavesABoundedTable)
{
    network.start();
    network.localDeviceChanged(localGateway(localName, 35, true));
    network.remoteNetwork().onN2kMessage(addressClaim(kUnknownName, 12));
    // Ever new NAMEs claiming address 42, as the bus delivers them.
    for (std::uint64_t i = 0; i < 5000; ++i)
        network.remoteNetwork().onN2kMessage(addressClaim(0x80A5000000000000ull | i << 21, 42));
    ASSERT_TRUE(barrier.drain());

    const auto devices = copyOf(network);
    // The 3 are the gateway at 35, the known device at 12 and the latest claimant of 42. The 4999
    // claimants before it have lost the address and may stay only up to the table's limit for
    // devices without one.
    EXPECT_LE(devices.size(), 3 + QuorKitLib::NmeaDeviceInfoMap::kAddresslessDevices);
    std::lock_guard lock(network.deviceInfo().mutex());
    auto& table = network.deviceInfo().deviceMap();
    EXPECT_LE(table.count(), 3 + QuorKitLib::NmeaDeviceInfoMap::kAddresslessDevices);
    EXPECT_EQ(table.findByAddress(35), table.findByName(localName)) << "the gateway keeps its address";
    EXPECT_EQ(table.findByAddress(12), table.findByName(kUnknownName));
    // The shift binds before the OR. 4999 needs 13 bits, so the counter fills bits 21 to 33, where
    // the base is zero, and all 5000 NAMEs differ.
    EXPECT_EQ(table.findByAddress(42), table.findByName(0x80A5000000000000ull | 4999ull << 21));
}

TEST_F(N2KNetworkEventsTest, StopEmptiesTheTableAndEndsTheTicks)
{
    struct TickCounter : IActiveObjectObserver_s {
        std::atomic<int> ticks { 0 };
        void onEvent(ActiveObjectEvent* event) override
        {
            if (event->kind == AO_EVENT_NETWORK_TICK)
                ++ticks;
        }
    } ticks;
    runtime.queue().registerObserver(&ticks);
    network.start();
    network.localDeviceChanged(localGateway(localName, 35, true));
    ASSERT_TRUE(waitUntil([&] { return ticks.ticks >= 3; }));
    // The first tick after the gateway was identified asks every device for its address.
    EXPECT_TRUE(runtime.waitForIsoRequest({ 60928, 255 }));
    network.stop();
    // Ticks queued before the stop are handled ahead of the marker, so they are already in
    // afterStop and cannot be taken for new ones.
    ASSERT_TRUE(barrier.drain());
    const int afterStop = ticks.ticks;
    EXPECT_TRUE(copyOf(network).empty());
    EXPECT_FALSE(network.remoteNetwork().isStarted());
    ASSERT_TRUE(barrier.drain());
    EXPECT_EQ(ticks.ticks, afterStop);
    // The counter lives on this function's stack, so it has to leave the queue before the test
    // returns.
    runtime.queue().unregisterObserver(&ticks);
}

// The whole view on a live link: the simulated gateway is identified by the local discovery and
// forwards recorded bus traffic. The bus clock of the device table is moved by the test.
class N2KNetworkLiveTest : public SimulatedGatewayTest {
protected:
    void SetUp() override
    {
        SimulatedGatewayTest::SetUp();
        if (!gatewayReady())
            return;
        // Set before the network exists, so that its times start from a known value.
        tickSet(1000);
        runtime = std::make_unique<TestRuntime>(nearPath());
        ASSERT_TRUE(runtime->isOpen());
        network = std::make_unique<N2KNetwork>(runtime.get(), nullptr, &runtime->queue(), 0);
        runtime->setNetwork(network.get());
        observer = std::make_unique<RecordingObserver>(runtime->queue());
        network->addObserver(observer.get());

        const auto log = n2klog::readLog(QUOR_DATA_DIR "/logs/n2k/candumpSample1.txt");
        for (const auto& m : log) {
            const GatewaySimulator::N2kMessage message { m.pgn, m.priority, m.source, m.destination, m.data };
            if (m.pgn == 60928 && m.data.size() >= 8) {
                claims.push_back(message);
                std::uint64_t name = 0;
                std::memcpy(&name, m.data.data(), 8);
                // A source that claims more than once in the log keeps its last NAME.
                namesBySource[m.source] = name;
            } else if (m.pgn == 126996) {
                products.push_back(message);
                modelIdsBySource[m.source] = textField(m.data, 4);
            }
        }
    }

    void TearDown() override
    {
        // The network is null when SetUp returned before making it. Otherwise it is stopped and
        // destroyed before the runtime, whose queue it uses.
        if (network) {
            network->stop();
            network->removeObserver(observer.get());
        }
        network.reset();
        runtime.reset();
    }

    GatewaySimulator::Identity gatewayIdentity() const override
    {
        GatewaySimulator::Identity identity;
        identity.sourceAddress = 200; // clear of the recorded devices
        return identity;
    }

    // Starts the view and waits until the gateway is identified and the bus is asked for its
    // devices, then plays the recorded address claims and lets them settle.
    void bringUp()
    {
        // The order matters: identifying the gateway empties the table, so claims played earlier
        // could be lost. A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        network->start();
        ASSERT_TRUE(waitUntil([&] { return observer->localChanges >= 1; }));
        ASSERT_TRUE(runtime->waitForIsoRequest({ 60928, 255 }));
        gateway->streamN2k(claims);
        ASSERT_TRUE(waitUntil([&] {
            std::lock_guard lock(network->deviceInfo().mutex());
            // One more than the recorded sources, for the gateway itself.
            return network->deviceInfo().deviceMap().count() == namesBySource.size() + 1;
        }));
        ASSERT_TRUE(advanceUntil([&] { return copyOf(*network).size() == namesBySource.size() + 1; }));
    }

    // Moves the table's clock on in steps, each letting one paced ISO request out at the next
    // network tick, until the condition holds.
    bool advanceUntil(const std::function<bool()>& condition, std::uint32_t stepTicks = 250)
    {
        // Takes at most 100 steps. With the default step that moves the clock by up to 25000 ticks
        // and waits about 15 seconds of real time. If the condition holds at the start, the clock
        // is not touched.
        for (int step = 0; step < 100 && !condition(); ++step) {
            tickSet(tickCount() + stepTicks);
            waitUntil(condition, 150);
        }
        return condition();
    }

    const TickSimulation time;
    std::unique_ptr<TestRuntime> runtime;
    std::unique_ptr<N2KNetwork> network;
    std::unique_ptr<RecordingObserver> observer;
    std::vector<GatewaySimulator::N2kMessage> claims;
    std::vector<GatewaySimulator::N2kMessage> products;
    std::map<std::uint8_t, std::uint64_t> namesBySource;
    std::map<std::uint8_t, std::string> modelIdsBySource;
};

TEST_F(N2KNetworkLiveTest, ListsTheDevicesOfRecordedTraffic)
{
    ASSERT_NO_FATAL_FAILURE(bringUp());
    // Made with the defaults, so it does not carry the address the fixture overrides; the address
    // is therefore compared with 200 below.
    const GatewaySimulator::Identity identity;
    EXPECT_EQ(observer->model, identity.modelId);
    EXPECT_EQ(observer->mode, 2); // put into 'Rx All' by the discovery

    gateway->streamN2k(products);
    // With no recorded product information the wait below would succeed at once and prove nothing.
    ASSERT_FALSE(modelIdsBySource.empty());
    ASSERT_TRUE(waitUntil([&] {
        const auto devices = copyOf(*network);
        for (const auto& [source, modelId] : modelIdsBySource) {
            // Each source with product information must also have a claim in the log, as at()
            // throws otherwise.
            const auto device = devices.find(namesBySource.at(source));
            if (device == devices.end() || device->second->productInfoState() != QuorKitLib::ITEM_VALID)
                return false;
        }
        return true;
    }));

    const auto devices = copyOf(*network);
    for (const auto& [source, name] : namesBySource) {
        SCOPED_TRACE(int { source });
        ASSERT_EQ(devices.count(name), 1u);
        const auto& device = devices.at(name);
        EXPECT_EQ(device->sourceAddress(), source);
        EXPECT_FALSE(device->isLocalDevice());
        // Some recorded devices may send a claim but no product information; for those only
        // address and kind are compared.
        if (modelIdsBySource.count(source) != 0) {
            EXPECT_EQ(device->productInfo().modelId(), modelIdsBySource.at(source));
        }
    }
    ASSERT_EQ(devices.count(identity.canName), 1u);
    const auto& gatewayRecord = devices.at(identity.canName);
    EXPECT_TRUE(gatewayRecord->isLocalDevice());
    EXPECT_EQ(gatewayRecord->sourceAddress(), 200);
    EXPECT_EQ(gatewayRecord->productInfo().modelId(), identity.modelIdText);
    EXPECT_GT(observer->changes, 0);
    EXPECT_FALSE(observer->offEventThread);
}

TEST_F(N2KNetworkLiveTest, SilentDevicesAreAskedThenLostButTheGatewayStays)
{
    ASSERT_NO_FATAL_FAILURE(bringUp());
    const std::uint8_t source = namesBySource.begin()->first;
    const std::uint64_t name = namesBySource.begin()->second;

    // The claims were played once, so from here the recorded devices are silent.
    tickSet(tickCount() + 55100);
    const auto claimAsked = [&] {
        const auto requests = runtime->isoRequests();
        // The destination is compared too, so the earlier broadcast request to 255 does not count
        // as asking this device.
        return std::find(requests.begin(), requests.end(), TestRuntime::IsoRequest { 60928, source }) != requests.end();
    };
    EXPECT_TRUE(advanceUntil(claimAsked));
    // Read before the clock moves, so a change told because of the jump is counted. After the jump
    // the clock is at least 60100 ticks past the bring-up (55100 + 5000).
    const int changesBefore = observer->changes;
    tickSet(tickCount() + 5000);
    ASSERT_TRUE(waitUntil([&] {
        const auto devices = copyOf(*network);
        return devices.count(name) != 0 && devices.at(name)->addressState() == QuorKitLib::ITEM_STALE;
    }));
    EXPECT_GT(observer->changes, changesBefore);
    const auto devices = copyOf(*network);
    EXPECT_NE(devices.at(GatewaySimulator::Identity().canName)->addressState(), QuorKitLib::ITEM_STALE);
}

// A gateway identified again while its network runs (here: discovery restarted) empties the
// table; the bus must be asked for its devices again, and ageing must go on.
TEST_F(N2KNetworkLiveTest, ASecondIdentificationAsksTheBusAgain)
{
    ASSERT_NO_FATAL_FAILURE(bringUp());
    network->stopLocalDiscovery();
    network->startLocalDiscovery();
    // The first identification came from bringUp, so the second one brings the count to 2.
    ASSERT_TRUE(waitUntil([&] { return observer->localChanges >= 2; }));
    // Requests are kept from the start of the runtime, so 2 means the broadcast of bringUp and one
    // new one.
    EXPECT_TRUE(runtime->waitForIsoRequest({ 60928, 255 }, 2));
    EXPECT_TRUE(waitUntil([&] { return network->deviceInfo().requestState() == 3; }));

    gateway->streamN2k(claims);
    EXPECT_TRUE(advanceUntil([&] { return copyOf(*network).size() == namesBySource.size() + 1; }));
}
