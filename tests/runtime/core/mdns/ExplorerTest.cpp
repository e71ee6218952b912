#include "MdnsTestSupport.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/mdns/DiscoveryExplorer.h"
#include "runtime/core/mdns/DnsMessage.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>

namespace explorer_test_cases {

using namespace mdns_test;

namespace {

struct Found {
    std::string sender;
    std::uint16_t port;
    std::string instance;
    bool operator==(const Found&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Found& f)
    {
        return out << f.sender << ":" << f.port << " " << f.instance;
    }
};

struct RecordingObserver : Discovery::IMdnsServiceObserver {
    std::vector<Found> found;
    std::vector<std::pair<std::string, QuorKitLib::NMEADeviceInfo>> texts;
    std::function<void()> duringFound; // runs inside onServiceFound
    void onServiceFound(const std::string& sender, std::uint16_t port, const std::string& instance) override
    {
        found.push_back({ sender, port, instance });
        if (duringFound)
            duringFound();
    }
    void onServiceText(const std::string& sender, const QuorKitLib::NMEADeviceInfo& device) override
    {
        texts.emplace_back(sender, device);
    }
};

class ExplorerTest : public ::testing::Test {
protected:
    ExplorerTest()
        : explorer(&observer, ServiceBrowse { "_bst._tcp", 0 }, 7)
    {
        explorer.client().setSocketFactory([this] {
            socket = new FakeSocket;
            return socket;
        });
        explorer.setClock([this] { return now; });
        explorer.start();
    }

    void receive(const std::string& sender, const Bytes& datagram)
    {
        explorer.client().onDatagram(sender, datagram.data(), datagram.size());
    }

    // The questions sent since the last call, as "name/type".
    std::vector<std::string> queries()
    {
        std::vector<std::string> out;
        for (const Bytes& d : socket->sent) {
            DnsMessage m;
            m.read(d.data(), d.size());
            EXPECT_EQ(m.id(), 7);
            for (const auto& q : m.questions())
                out.push_back(q.name + "/" + std::to_string(q.type));
        }
        socket->sent.clear();
        return out;
    }

    RecordingObserver observer;
    Discovery::Explorer explorer;
    FakeSocket* socket = nullptr;
    std::uint64_t now = 1000;
};

const std::string kService = "_bst._tcp.local";

} // namespace

TEST_F(ExplorerTest, WholeAnswerInOneDatagramCompletesTheInstance)
{
    explorer.tick();
    EXPECT_EQ(queries(), (std::vector<std::string> { kService + "/12" }));
    receive("10.0.0.5",
        response({ ptr(kService, "Gw1." + kService), srv("Gw1." + kService, "gw1.local", 50152),
            a("gw1.local", { 10, 0, 0, 5 }) }));
    EXPECT_TRUE(queries().empty());
    EXPECT_EQ(observer.found, (std::vector<Found> { { "10.0.0.5", 50152, "Gw1" } }));
}

// The network clears its browses when it stops, which its own observer may do from inside the
// call the explorer's report led to.
TEST_F(ExplorerTest, ObserverMayUseTheExplorerFromItsCall)
{
    const Watchdog watchdog(std::chrono::seconds(10), "an explorer used from its observer's call");
    std::size_t instancesSeen = 0;
    observer.duringFound = [&] {
        instancesSeen = explorer.instanceCount();
        explorer.clear();
    };
    receive("10.0.0.5",
        response({ ptr(kService, "Gw1." + kService), srv("Gw1." + kService, "gw1.local", 50152),
            a("gw1.local", { 10, 0, 0, 5 }) }));
    EXPECT_EQ(observer.found, (std::vector<Found> { { "10.0.0.5", 50152, "Gw1" } }));
    EXPECT_EQ(instancesSeen, 1u);
    EXPECT_EQ(explorer.instanceCount(), 0u);
}

TEST_F(ExplorerTest, StepsThroughSrvAndAddressQueries)
{
    receive("10.0.0.5", response({ ptr(kService, "Gw1." + kService) }));
    EXPECT_EQ(queries(), (std::vector<std::string> { "Gw1." + kService + "/33" }));
    // The address record before the SRV record is not used yet.
    receive("10.0.0.5", response({ a("gw1.local", { 10, 0, 0, 5 }), srv("Gw1." + kService, "gw1.local", 50152) }));
    EXPECT_EQ(queries(), (std::vector<std::string> { "gw1.local/1" }));
    EXPECT_TRUE(observer.found.empty());
    receive("10.0.0.5", response({ a("gw1.local", { 10, 0, 0, 5 }) }));
    EXPECT_EQ(observer.found.size(), 1u);
}

TEST_F(ExplorerTest, IgnoresAnswersThatDoNotBelong)
{
    receive("10.0.0.5", response({ ptr(kService, "Gw1._other._tcp.local") }));
    EXPECT_EQ(explorer.instanceCount(), 0u);
    receive("10.0.0.5", response({ ptr(kService, "Gw1." + kService) }));
    receive("10.0.0.5", response({ ptr(kService, "Gw2." + kService) }));
    EXPECT_EQ(queries(), (std::vector<std::string> { "Gw1." + kService + "/33", "Gw1." + kService + "/33" }));
    // A target outside ".local" is not taken.
    receive("10.0.0.5", response({ srv("Gw1." + kService, "gw1.example.com", 1) }));
    EXPECT_EQ(queries(), (std::vector<std::string> { "Gw1." + kService + "/33" }));
    // Another host's answers never complete this host's instance.
    receive("10.0.0.9", response({ srv("Gw1." + kService, "gw1.local", 50152), a("gw1.local", { 10, 0, 0, 5 }) }));
    EXPECT_TRUE(observer.found.empty());
    // A query (QR clear) is not read as answers.
    Bytes query = response({ srv("Gw1." + kService, "gw1.local", 50152) });
    query[2] = 0;
    receive("10.0.0.5", query);
    EXPECT_EQ(queries(), (std::vector<std::string> {}));
}

TEST_F(ExplorerTest, AWithdrawnServiceFindsNothing)
{
    // A responder withdrawing a service multicasts its records with a TTL of 0; the same host
    // then announces another service.
    const std::string gone = "Gone." + kService;
    receive("10.0.0.5",
        response({ goodbye(ptr(kService, gone)), goodbye(srv(gone, "gw1.local", 50153)),
            goodbye(txt("BST", { { 0x41 } })) }));
    EXPECT_EQ(explorer.instanceCount(), 0u);
    EXPECT_TRUE(observer.texts.empty());
    EXPECT_TRUE(queries().empty());
    receive("10.0.0.5",
        response({ ptr(kService, "Gw1." + kService), goodbye(srv("Gw1." + kService, "old.local", 1)),
            srv("Gw1." + kService, "gw1.local", 50152), goodbye(a("gw1.local", { 10, 0, 0, 9 })),
            a("gw1.local", { 10, 0, 0, 5 }) }));
    EXPECT_EQ(observer.found, (std::vector<Found> { { "10.0.0.5", 50152, "Gw1" } }));
    // Its goodbye leaves the instance it found as it is, and is no answer to report it by.
    receive("10.0.0.5", response({ goodbye(ptr(kService, "Gw1." + kService)) }));
    EXPECT_EQ(observer.found.size(), 1u);
    EXPECT_EQ(explorer.instanceCount(), 1u);
}

TEST_F(ExplorerTest, ATtlWithItsTopBitSetIsNoAnswer)
{
    // A TTL is 31 bits: one with the top bit set is read as 0, a goodbye, and finds nothing.
    const struct {
        std::uint32_t ttl;
        bool found;
    } cases[] = { { 0x80000000u, false }, { 0xFFFFFFFFu, false }, { 0x7FFFFFFFu, true } };
    int host = 0;
    for (const auto& c : cases) {
        const std::string sender = "10.0.1." + std::to_string(++host);
        const auto withTtl = [&](Record r) {
            r.ttl = c.ttl;
            return r;
        };
        observer.found.clear();
        receive(sender,
            response({ withTtl(ptr(kService, "Gw1." + kService)), withTtl(srv("Gw1." + kService, "gw1.local", 50152)),
                withTtl(a("gw1.local", { 10, 0, 1, 1 })) }));
        EXPECT_EQ(observer.found.size(), c.found ? 1u : 0u) << std::hex << c.ttl;
        EXPECT_EQ(explorer.instanceCount(), c.found ? 1u : 0u) << std::hex << c.ttl;
    }
    EXPECT_TRUE(queries().empty());
}

TEST_F(ExplorerTest, TextRecordReportsTheIdentityUnderTheSendersAddress)
{
    // CAN configuration response: preferred address, NAME (little-endian), addresses, status.
    const Bytes canConfig { 0xA0, 24, 0x42, 1, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0, 0, //
        0x20, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x20, 0x21, 0 };
    receive("10.0.0.7", response({ txt("BST", { canConfig, { 0x01, 0x02 } }), txt("other", { canConfig }) }));
    ASSERT_EQ(observer.texts.size(), 1u);
    EXPECT_EQ(observer.texts[0].first, "10.0.0.7");
    EXPECT_EQ(observer.texts[0].second.ipAddress(), "10.0.0.7");
    EXPECT_EQ(observer.texts[0].second.nameValue(), 0x1122334455667788ull);
    EXPECT_EQ(explorer.instanceCount(), 0u);
}

TEST_F(ExplorerTest, ExpiredInstancesLeaveOnePerTick)
{
    receive("10.0.0.1", response({ ptr(kService, "A." + kService) }));
    receive("10.0.0.2", response({ ptr(kService, "B." + kService) }));
    now += 9000;
    explorer.tick();
    EXPECT_EQ(explorer.instanceCount(), 2u);
    now += 1;
    explorer.tick();
    EXPECT_EQ(explorer.instanceCount(), 1u);
    explorer.tick();
    EXPECT_EQ(explorer.instanceCount(), 0u);
}

TEST_F(ExplorerTest, AFloodOfSendersIsHeldToTheBound)
{
    // A real device starts its walk; then a thousand addresses announce an instance each.
    receive("10.0.0.5", response({ ptr(kService, "Gw1." + kService) }));
    for (int i = 0; i < 1000; ++i)
        receive("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1),
            response({ ptr(kService, "Spoof" + std::to_string(i) + "." + kService) }));
    EXPECT_EQ(explorer.instanceCount(), Discovery::Explorer::kMaxInstances);
    EXPECT_EQ(queries().size(), Discovery::Explorer::kMaxInstances);
    // The device's walk goes on to the end.
    receive("10.0.0.5", response({ srv("Gw1." + kService, "gw1.local", 50152), a("gw1.local", { 10, 0, 0, 5 }) }));
    EXPECT_EQ(observer.found, (std::vector<Found> { { "10.0.0.5", 50152, "Gw1" } }));
    // Once the instances have lived their time, a new sender is taken at once, ticks or none.
    now += 9001;
    receive("10.0.0.6", response({ ptr(kService, "Gw2." + kService) }));
    EXPECT_EQ(queries(), (std::vector<std::string> { "Gw2." + kService + "/33" }));
    EXPECT_LE(explorer.instanceCount(), Discovery::Explorer::kMaxInstances);
}

// A device whose answers came again after the one that made its instance keeps its place among
// forged senders that answer nothing: theirs make room for other forged ones once they have lived
// their time, its own is walked again in its place at the tick that would have dropped it, and
// gives way only after a whole lifetime more without an answer.
TEST_F(ExplorerTest, AnAnsweringDeviceKeepsItsPlaceAmongSendersThatNeverAnswer)
{
    const auto answer = [&](const std::string& instance) {
        receive("10.0.0.5",
            response({ ptr(kService, instance + "." + kService), srv(instance + "." + kService, "gw1.local", 50152),
                a("gw1.local", { 10, 0, 0, 5 }) }));
    };
    int spoofs = 0;
    const auto flood = [&](int count) {
        for (int i = 0; i < count; ++i, ++spoofs)
            receive("10.1." + std::to_string(spoofs / 250) + "." + std::to_string(spoofs % 250 + 1),
                response({ ptr(kService, "Spoof" + std::to_string(spoofs) + "." + kService) }));
    };
    answer("Gw1");
    answer("Gw1");
    flood(1000);
    EXPECT_EQ(explorer.instanceCount(), Discovery::Explorer::kMaxInstances);
    EXPECT_EQ(queries().size(), Discovery::Explorer::kMaxInstances - 1);

    // Every instance has lived its time: the forged ones give way to the next forged, the
    // device's stays and its answers still find it.
    now += 9001;
    flood(1000);
    EXPECT_EQ(queries().size(), Discovery::Explorer::kMaxInstances - 1);
    observer.found.clear();
    answer("Gw1");
    EXPECT_EQ(observer.found, (std::vector<Found> { { "10.0.0.5", 50152, "Gw1" } }));

    // The tick walks it again, in its place, under the name of its next PTR answer.
    explorer.tick();
    EXPECT_EQ(queries(), (std::vector<std::string> { kService + "/12" }));
    flood(1000);
    receive("10.0.0.5", response({ ptr(kService, "Gw2." + kService) }));
    EXPECT_EQ(queries(), (std::vector<std::string> { "Gw2." + kService + "/33" }));
    observer.found.clear();
    receive("10.0.0.5", response({ srv("Gw2." + kService, "gw1.local", 50152), a("gw1.local", { 10, 0, 0, 5 }) }));
    EXPECT_EQ(observer.found, (std::vector<Found> { { "10.0.0.5", 50152, "Gw2" } }));

    // Walked again and silent a whole lifetime, it gives way.
    now += 9001;
    explorer.tick();
    now += 9001;
    flood(1000);
    EXPECT_EQ(explorer.instanceCount(), Discovery::Explorer::kMaxInstances);
    observer.found.clear();
    answer("Gw2");
    EXPECT_TRUE(observer.found.empty());
}

TEST(ExplorerIpv6, SendsNothing)
{
    RecordingObserver observer;
    Discovery::Explorer explorer(&observer, ServiceBrowse { "_bst._tcp", 1 }, 1);
    EXPECT_TRUE(explorer.start()); // the socket stays attached but never opened
    explorer.tick();
    explorer.stop();
}

} // namespace explorer_test_cases
