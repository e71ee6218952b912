#include "runtime/core/ethernet/EthernetConnection.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/connection/IConnectionObserver.h"
#include "runtime/core/ethernet/BoostTCPClient.h"
#include "runtime/core/ethernet/EthernetPort.h"
#include "runtime/core/IActiveObjectObserver_s.h"
#include "runtime/core/ports/DeviceEvents.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/framing/ip/IPDeserialiser.h"
#include "runtime/protocol/framing/ip/IPSerialiser.h"
#include "runtime/protocol/modes/Protocol.h"
#include "runtime/protocol/streams/IBstObserver.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "support/LoopbackPorts.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <latch>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace ethernet_connection_test_cases {

using namespace QCCompLib;
using Bytes = IpGatewaySimulator::Bytes;

namespace {

// The device port that makes a device speak bare BST messages.
constexpr std::uint16_t kLegacyDevicePort = 987;

// The bytes each device's port has handed on to the runtime's queue, by device address.
class PassedOnBytes {
public:
    void add(const std::string& address, std::size_t count)
    {
        std::lock_guard lock(m_mutex);
        m_bytes[address] += count;
        m_changed.notify_all();
    }
    std::size_t of(const std::string& address)
    {
        std::lock_guard lock(m_mutex);
        return m_bytes[address];
    }
    bool waitForMore(const std::string& address, std::size_t than)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_bytes[address] > than; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::size_t> m_bytes;
};

// Links every device port to one loopback port when asked to, so that a device "on port 987"
// can be a simulator on a port of its own choosing; counts what each port hands on.
class TestEthernetConnection : public EthernetConnection {
public:
    explicit TestEthernetConnection(ActiveObject* events)
        : EthernetConnection("IPv4", nullptr, events)
    {
    }

    std::atomic<std::uint16_t> linkAllTo { 0 };
    // Shared with the ports: the connection's I/O thread may still hand a port bytes after this
    // class's members are gone and before the base class has closed its ports.
    std::shared_ptr<PassedOnBytes> passedOn = std::make_shared<PassedOnBytes>();

protected:
    std::shared_ptr<EthernetPort> makePort(const std::string& protocol, const std::string& mode) override
    {
        class Redirected : public EthernetPort {
        public:
            Redirected(const std::string& protocol, const std::string& mode, std::uint16_t target, std::shared_ptr<PassedOnBytes> passedOn)
                : EthernetPort(protocol, mode)
                , m_target(target)
                , m_passedOn(std::move(passedOn))
            {
            }
            int openClient(const char* address, std::uint16_t port) override
            {
                return EthernetPort::openClient(address, m_target != 0 ? m_target : port);
            }
            void onData(std::string remote, const void* data, std::size_t length) override
            {
                const std::string address = remote;
                EthernetPort::onData(std::move(remote), data, length);
                // Counted once the chunk is in the queue.
                m_passedOn->add(address, length);
            }

        private:
            std::uint16_t m_target;
            std::shared_ptr<PassedOnBytes> m_passedOn;
        };
        return std::make_shared<Redirected>(protocol, mode, linkAllTo.load(), passedOn);
    }
};

class ErrorRecorder : public IConnectionObserver {
public:
    void onPortOpened() override { }
    void onPortClosed() override { }
    void onPortError(int code) override
    {
        std::lock_guard lock(m_mutex);
        m_codes.push_back(code);
        m_changed.notify_all();
    }
    std::vector<int> waitForCodes(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_codes.size() >= count; });
        return m_codes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_codes;
};

class BstRecorder : public IBstObserver {
public:
    void onBstMessage(ByteZoz* message) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.emplace_back(message->data, message->data + message->length);
        m_changed.notify_all();
    }
    std::vector<Bytes> waitForMessages(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_messages.size() >= count; });
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Bytes> m_messages;
};

GatewaySimulator::Identity identityWithSerial(std::uint32_t serialId)
{
    GatewaySimulator::Identity identity;
    identity.serialId = serialId;
    return identity;
}

// The operating-mode query, answered by the device with the serial id: an assertion result.
::testing::AssertionResult answersAs(EndPoint& endPoint, std::uint32_t serialId)
{
    OperatingModeResult result {};
    const int code = endPoint.getOperatingMode(&result, 0);
    if (code != 0)
        return ::testing::AssertionFailure() << "getOperatingMode gave " << code;
    if (result.head.header.serialId != serialId)
        return ::testing::AssertionFailure() << "answered by serial " << result.head.header.serialId;
    if (result.operatingMode != GatewaySimulator::Identity().operatingMode)
        return ::testing::AssertionFailure() << "operating mode " << result.operatingMode;
    return ::testing::AssertionSuccess();
}

} // namespace

// An IP runtime's event queue and its connection, as the runtime sets them up.
class EthernetConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        events.start();
        ASSERT_TRUE(events.registerObserver(&connection));
    }
    void TearDown() override
    {
        events.unregisterObserver(&connection);
        events.stop();
    }

    // Not constexpr: the identity holds strings, which not every compiler builds at compile time.
    static inline const std::uint32_t kSerial = GatewaySimulator::Identity().serialId;

    ActiveObject events { "RuntimeAO_IPv4" };
    TestEthernetConnection connection { &events };
};

struct FramingCase {
    const char* name;
    IpGatewaySimulator::Framing framing;
    bool onLegacyDevicePort;
    Bytes firstBytes; // how the request starts on the wire
};

void PrintTo(const FramingCase& c, std::ostream* out)
{
    *out << c.name;
}

class EthernetConnectionFraming : public EthernetConnectionTest, public ::testing::WithParamInterface<FramingCase> { };

TEST_P(EthernetConnectionFraming, CommandIsAnsweredThroughTheEndPoint)
{
    const FramingCase& c = GetParam();
    IpGatewaySimulator device(c.framing);
    ASSERT_TRUE(device.ready());
    std::uint16_t devicePort = device.port();
    if (c.onLegacyDevicePort) {
        connection.linkAllTo = device.port();
        devicePort = kLegacyDevicePort;
    }

    const auto endPoint = connection.connectDevice(device.host(), devicePort);
    ASSERT_NE(endPoint, nullptr);
    EXPECT_EQ(endPoint->getIpAddress(), device.host());
    EXPECT_EQ(endPoint->getIpPort(), devicePort);
    EXPECT_TRUE(answersAs(*endPoint, kSerial));

    const Bytes raw = device.rawReceived();
    ASSERT_GE(raw.size(), c.firstBytes.size());
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(c.firstBytes.size())), c.firstBytes);
    EXPECT_TRUE(connection.findPort(device.host())->isOpen());
}

INSTANTIATE_TEST_SUITE_P(Forms, EthernetConnectionFraming,
    ::testing::Values(FramingCase { "IpFrames", IpGatewaySimulator::Framing::Ip, false, { 'Q', 'V', 'N', '1' } },
        FramingCase { "LegacyOnDevicePort987", IpGatewaySimulator::Framing::Legacy, true, { 0xA1 } }),
    [](const ::testing::TestParamInfo<FramingCase>& info) { return std::string(info.param.name); });

TEST_F(EthernetConnectionTest, ConnectsOncePerAddressEvenWhenCallersRace)
{
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    constexpr int kCallers = 8;
    std::latch start(kCallers);
    std::vector<std::shared_ptr<EndPoint>> got(kCallers);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&, i] {
            start.arrive_and_wait();
            got[i] = connection.connectDevice(device.host(), device.port());
        });
    for (auto& caller : callers)
        caller.join();

    ASSERT_NE(got[0], nullptr);
    for (const auto& endPoint : got)
        EXPECT_EQ(endPoint, got[0]);
    // Links made by the callers are all queued for the simulator before this query goes out,
    // so by its answer every one of them has been taken.
    EXPECT_TRUE(answersAs(*got[0], kSerial));
    EXPECT_EQ(device.linksAccepted(), 1u);
    EXPECT_EQ(connection.connectDevice(device.host(), device.port()), got[0]);
}

TEST_F(EthernetConnectionTest, BytesOfOneDeviceReachOnlyItsEndPoint)
{
    IpGatewaySimulator first(IpGatewaySimulator::Framing::Ip, identityWithSerial(1111), "127.0.0.1");
    IpGatewaySimulator second(IpGatewaySimulator::Framing::Ip, identityWithSerial(2222), "127.0.0.2");
    ASSERT_TRUE(first.ready());
    if (!second.ready())
        GTEST_SKIP() << "127.0.0.2 is not a loopback address here";
    const auto firstEnd = connection.connectDevice(first.host(), first.port());
    const auto secondEnd = connection.connectDevice(second.host(), second.port());
    ASSERT_NE(firstEnd, nullptr);
    ASSERT_NE(secondEnd, nullptr);
    ASSERT_NE(firstEnd, secondEnd);
    ASSERT_TRUE(first.waitForAccepted(1));
    ASSERT_TRUE(second.waitForAccepted(1));

    BstRecorder firstHeard;
    BstRecorder secondHeard;
    ASSERT_EQ(firstEnd->getProtocol()->addBSTObserver(&firstHeard), 0);
    ASSERT_EQ(secondEnd->getProtocol()->addBSTObserver(&secondHeard), 0);
    const Bytes fromFirst { 0x11, 0x02, 0x01, 0x01 };
    const Bytes fromSecond { 0x11, 0x02, 0x02, 0x02 };
    first.sendMessage(fromFirst);
    second.sendMessage(fromSecond);
    EXPECT_EQ(firstHeard.waitForMessages(1), std::vector<Bytes> { fromFirst });
    EXPECT_EQ(secondHeard.waitForMessages(1), std::vector<Bytes> { fromSecond });

    // Answers too: each device's reply reaches its own end point's command.
    EXPECT_TRUE(answersAs(*firstEnd, 1111));
    EXPECT_TRUE(answersAs(*secondEnd, 2222));
    firstEnd->getProtocol()->removeBSTObserver(&firstHeard);
    secondEnd->getProtocol()->removeBSTObserver(&secondHeard);
}

// A device that closes its link must not leave a port that looks open and swallows commands.
TEST_F(EthernetConnectionTest, DeviceClosingTheLinkIsReportedAndReconnectRestoresIt)
{
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    ErrorRecorder errors;
    ASSERT_EQ(connection.addObserver(&errors), 0);
    const auto endPoint = connection.connectDevice(device.host(), device.port());
    ASSERT_NE(endPoint, nullptr);
    ASSERT_TRUE(device.waitForAccepted(1));

    device.dropLinks();
    EXPECT_EQ(errors.waitForCodes(1), std::vector<int> { QVN_ERR_PORT_SYSTEM_ERROR });
    EXPECT_FALSE(connection.findPort(device.host())->isOpen());

    const auto again = connection.reconnectDevice(endPoint);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, endPoint);
    EXPECT_TRUE(answersAs(*again, kSerial));
    connection.removeObserver(&errors);
}

TEST_F(EthernetConnectionTest, FailedConnectHandsOutNoEndPoint)
{
    const auto unreachable = connection.connectDevice("127.0.0.1", closedLoopbackPort());
    EXPECT_EQ(unreachable, nullptr);
    EXPECT_EQ(connection.findPort("127.0.0.1"), nullptr);

    // Nothing of the failed attempt is handed to the next caller for the address.
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    const auto reached = connection.connectDevice(device.host(), device.port());
    ASSERT_NE(reached, nullptr);
    EXPECT_TRUE(answersAs(*reached, kSerial));
}

TEST_F(EthernetConnectionTest, DisconnectAndReconnectBuildNewLinks)
{
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    const auto first = connection.connectDevice(device.host(), device.port());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(connection.disconnectDevice(first, device.host()), 0);
    EXPECT_EQ(connection.findPort(device.host()), nullptr);
    EXPECT_TRUE(device.waitForOpen(0));

    const auto second = connection.connectDevice(device.host(), device.port());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(answersAs(*second, kSerial));

    const auto third = connection.reconnectDevice(second);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
    EXPECT_TRUE(answersAs(*third, kSerial));
    EXPECT_EQ(device.linksAccepted(), 3u);
    EXPECT_TRUE(device.waitForOpen(1));

    // A caller still holding an earlier end point must not close the link that replaced it.
    EXPECT_EQ(connection.disconnectDevice(first, device.host()), 0);
    EXPECT_NE(connection.findPort(device.host()), nullptr);
    EXPECT_TRUE(answersAs(*third, kSerial));
}

namespace {

// A TCP peer on a loopback address that, once a link is made, writes the same bytes over and
// over as fast as the link takes them, after an optional prefix.
class FloodingPeer {
public:
    FloodingPeer(const std::string& host, Bytes prefix, Bytes pattern)
        : m_prefix(std::move(prefix))
        , m_pattern(std::move(pattern))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
        socklen_t length = sizeof address;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 1) != 0)
            return;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~FloodingPeer()
    {
        stop();
        ::close(m_listen);
    }
    std::uint16_t port() const { return m_port; }
    void stop()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
    }
    std::uint64_t bytesSent() const { return m_sent.load(); }

private:
    void run()
    {
        const int link = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (link < 0)
            return;
        bool ok = sendAll(link, m_prefix);
        while (ok && !m_stop)
            ok = sendAll(link, m_pattern);
        ::close(link);
    }
    bool sendAll(int link, const Bytes& bytes)
    {
        std::size_t at = 0;
        while (at < bytes.size() && !m_stop) {
            const ssize_t n = ::send(link, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += static_cast<std::size_t>(n);
            m_sent += static_cast<std::uint64_t>(n);
        }
        return true;
    }

    Bytes m_prefix;
    Bytes m_pattern;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<std::uint64_t> m_sent { 0 };
    std::thread m_thread;
};

struct FloodCase {
    const char* name;
    Bytes prefix;
    Bytes pattern;
};

void PrintTo(const FloodCase& c, std::ostream* out)
{
    *out << c.name;
}

Bytes repeated(const Bytes& unit, std::size_t times)
{
    Bytes out;
    for (std::size_t i = 0; i < times; ++i)
        out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

Bytes randomBytes(std::size_t count)
{
    Bytes out(count);
    std::uint32_t state = 2024;
    for (auto& b : out) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

const Bytes kFrameHeader { 'Q', 'V', 'N', '1', 0, 1, 0, 0, 0, 0, 0, 0 };

Bytes withExtensionWord(Bytes header)
{
    header[6] = 0x02;
    return header;
}

} // namespace

// Watches the runtime's worker: the received bytes it hands on, by link, and where a device's
// bytes came among them. On request it holds the worker inside its next event, as a worker
// that gets no time does.
class WorkerWatch : public IActiveObjectObserver_s {
public:
    explicit WorkerWatch(std::string flooding)
        : m_flooding(std::move(flooding))
    {
    }
    void onEvent(ActiveObjectEvent* event) override
    {
        std::unique_lock lock(m_mutex);
        if (const auto* data = dynamic_cast<DeviceDataEvent*>(event)) {
            if (data->portName == m_flooding)
                m_floodBytes += data->length();
            else if (!m_floodBytesAtOther)
                m_floodBytesAtOther = m_floodBytes;
        }
        m_held = m_holding;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_holding; });
        m_held = false;
    }
    bool hold()
    {
        std::unique_lock lock(m_mutex);
        m_holding = true;
        return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_held; });
    }
    // Lets the worker go on; answers the flooding link's bytes handed on so far.
    std::size_t release()
    {
        std::lock_guard lock(m_mutex);
        m_holding = false;
        m_floodBytesAtOther.reset();
        m_changed.notify_all();
        return m_floodBytes;
    }
    // The flooding link's bytes handed on before another link's first bytes since the release;
    // empty when those did not come.
    std::optional<std::size_t> waitForOther()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_floodBytesAtOther.has_value(); });
        return m_floodBytesAtOther;
    }

private:
    const std::string m_flooding;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_held = false;
    std::size_t m_floodBytes = 0;
    std::optional<std::size_t> m_floodBytesAtOther;
};

// Polls a condition that no notice announces.
template <typename Done> bool eventually(Done done)
{
    for (int i = 0; i < 30000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// One device that floods its link with hostile bytes must not keep another device's answers
// from their commands, nor make the runtime keep what it sends. How long the worker takes over
// the flood depends on the machine and its load; what is measured is whose bytes it takes
// first: with the flood's whole share of the queue waiting, the other device's bytes wait
// for one turn of it at most.
class EthernetConnectionFlood : public EthernetConnectionTest, public ::testing::WithParamInterface<FloodCase> { };

TEST_P(EthernetConnectionFlood, HonestDeviceKeepsAnsweringAndNothingPilesUp)
{
    const FloodCase& c = GetParam();
    IpGatewaySimulator honest(IpGatewaySimulator::Framing::Ip, identityWithSerial(2222), "127.0.0.2");
    if (!honest.ready())
        GTEST_SKIP() << "127.0.0.2 is not a loopback address here";
    FloodingPeer hostile("127.0.0.1", c.prefix, c.pattern);
    ASSERT_NE(hostile.port(), 0);
    const auto hostileEnd = connection.connectDevice("127.0.0.1", hostile.port());
    const auto honestEnd = connection.connectDevice(honest.host(), honest.port());
    ASSERT_NE(hostileEnd, nullptr);
    ASSERT_NE(honestEnd, nullptr);
    WorkerWatch watch("127.0.0.1");
    ASSERT_TRUE(events.registerObserver(&watch));
    struct Unwatch {
        ActiveObject& events;
        WorkerWatch& watch;
        ~Unwatch()
        {
            watch.release();
            events.unregisterObserver(&watch);
        }
    } unwatch { events, watch };

    // One turn: the turn's bytes, overshot by one read at most.
    const std::size_t oneTurn = ActiveObject::kTurnBytes + DeviceLib::BoostTCPClient::kReadBufferSize - 1;
    const std::size_t share = ActiveObject::kDefaultCapacity / ActiveObject::kLinkShareDivisor;
    for (std::uint8_t round = 1; round <= 3; ++round) {
        ASSERT_TRUE(watch.hold());
        // The flood's reads are refused once its share of the queue is full.
        const std::size_t refused = events.droppedCount();
        ASSERT_TRUE(eventually([&] { return events.droppedCount() > refused; })) << "the peer floods";
        const std::size_t honestBefore = connection.passedOn->of(honest.host());
        honest.sendMessage(Bytes { 0x11, 0x02, 0x01, round });
        ASSERT_TRUE(connection.passedOn->waitForMore(honest.host(), honestBefore));

        const std::size_t floodAtRelease = watch.release();
        const auto floodAtHonest = watch.waitForOther();
        ASSERT_TRUE(floodAtHonest.has_value()) << "the honest bytes were handled";
        const std::size_t floodAhead = *floodAtHonest - floodAtRelease;
        EXPECT_LE(floodAhead, oneTurn) << "round " << int(round) << ": of " << share << " reads of the flood waiting";
        RecordProperty("flood_bytes_ahead_" + std::to_string(round), std::to_string(floodAhead));
        ASSERT_TRUE(answersAs(*honestEnd, 2222)) << "after " << hostile.bytesSent() << " hostile bytes";
    }
    ASSERT_TRUE(eventually([&] { return hostile.bytesSent() > 1u << 20; })) << "the peer did flood";
    RecordProperty("hostile_bytes", std::to_string(hostile.bytesSent()));
    hostile.stop();
    // With the link quiet and one more answer through, the hostile reader has had its bytes.
    ASSERT_TRUE(answersAs(*honestEnd, 2222));
    auto* reader = dynamic_cast<CommonLib::IPDeserialiser*>(hostileEnd->getProtocol()->getDeserialiser());
    ASSERT_NE(reader, nullptr);
    EXPECT_LE(reader->carriedBytes(),
        CommonLib::kIpFrameHeaderSize + CommonLib::IPDeserialiser::kMessageCapacity
            + DeviceLib::BoostTCPClient::kReadBufferSize);
}

INSTANTIATE_TEST_SUITE_P(Hostile, EthernetConnectionFlood,
    ::testing::Values(FloodCase { "EndlessExtensionChain", withExtensionWord(kFrameHeader),
                          repeated(Bytes { 0x02, 0x00, 0x04, 0x00 }, 16384) },
        FloodCase { "RandomBytes", {}, randomBytes(1 << 16) },
        FloodCase { "ClaimsOf65535Bytes", {}, repeated(kFrameHeader + Bytes { 0xD0, 0xFF, 0xFF }, 4096) }),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

} // namespace ethernet_connection_test_cases
