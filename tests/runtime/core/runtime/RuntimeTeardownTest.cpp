#include "runtime/core/runtime/Runtime.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/framing/IDeserialiser.h"
#include "runtime/protocol/streams/IBstObserver.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "runtime/support/SimulatedGatewayTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <vector>
#include <thread>

namespace runtime_teardown_test_cases {

using namespace QCCompLib;
using Bytes = GatewaySimulator::Bytes;
using Clock = std::chrono::steady_clock;

namespace {

// A caller's consumer of the port's raw bytes. Once armed, it holds the port's thread in its
// first delivery and watches, for a while, whether the runtime's connection begins to go
// meanwhile: the connection lets go of its local end point as it goes, and only then.
class HoldingConsumer : public CommonLib::IDeserialiser {
public:
    // The end point whose going shows that the connection goes.
    void watch(std::weak_ptr<EndPoint> local) { m_local = std::move(local); }

    int addObserver(CommonLib::IDeserialiserObserver*) override { return 0; }
    void removeObserver(CommonLib::IDeserialiserObserver*) override { }

    void deserialise(const std::uint8_t*, std::size_t) override
    {
        if (!m_armed.load() || m_held.exchange(true))
            return;
        const auto until = Clock::now() + kWatch;
        while (Clock::now() < until && !m_local.expired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (m_local.expired())
            m_deliveredWhileGoing.store(true);
        m_heldDone.store(true);
    }

    void arm() { m_armed.store(true); }
    bool held() const { return m_held.load(); }
    bool heldDone() const { return m_heldDone.load(); }
    bool deliveredWhileGoing() const { return m_deliveredWhileGoing.load(); }

    // Long enough for a runtime without started services to get to its connection.
    static constexpr auto kWatch = std::chrono::milliseconds(2000);

private:
    std::weak_ptr<EndPoint> m_local;
    std::atomic<bool> m_armed { false };
    std::atomic<bool> m_held { false };
    std::atomic<bool> m_heldDone { false };
    std::atomic<bool> m_deliveredWhileGoing { false };
};

} // namespace

class RuntimeTeardownTest : public SimulatedGatewayTest { };

// A serial runtime destroyed (as DestroyRuntime and the program's exit destroy it) while its port
// is open and the gateway streams: the port's thread delivers no chunk once the connection it
// delivers into has begun to go. The consumer keeps the port's thread inside the delivery of a
// chunk of the stream while the runtime is destroyed on this thread; the connection must end
// that delivery and the thread before it lets go of anything.
TEST_F(RuntimeTeardownTest, APortStreamingIntoADestroyedRuntimeStopsBeforeTheConnectionGoes)
{
    if (!gatewayReady())
        return;
    // Declared first, so that it outlives the port's thread whatever ends the test.
    HoldingConsumer consumer;
    auto runtime = std::make_unique<Runtime>("Serial", Runtime::kSerial, 0);
    ASSERT_EQ(runtime->getSerialConnection()->open(nearPath().c_str(), 115200), 0);
    const std::weak_ptr<EndPoint> local = runtime->getEndPoint();
    consumer.watch(local);
    ASSERT_EQ(runtime->getSerialConnection()->addPortDeserialiser(&consumer), 0);

    std::atomic<bool> stop { false };
    std::thread traffic([&] {
        const Bytes chunk = GatewaySimulator::frame(
            GatewaySimulator::n2kReceived({ 127488, 2, 35, 255, { 0, 0x10, 0x27, 0, 0, 0, 0, 0 } }, 10));
        while (!stop.load()) {
            gateway->sendRaw(chunk);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    consumer.arm();
    const auto holding = Clock::now() + std::chrono::seconds(10);
    while (!consumer.held() && Clock::now() < holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool held = consumer.held();
    // What the port's thread holds is enough; more would fill the line with nobody to read it.
    stop.store(true);
    traffic.join();
    runtime.reset();

    ASSERT_TRUE(held) << "the port delivered nothing while the gateway streamed";
    EXPECT_TRUE(consumer.heldDone());
    EXPECT_TRUE(local.expired()) << "something else held the local end point: the watch saw nothing";
    EXPECT_FALSE(consumer.deliveredWhileGoing())
        << "the port's thread was still delivering when the connection let go of its end point";
}

namespace {

// What a caller may still ask of an end point it kept, with the answer of an end point without a
// protocol (the three NMEA 2000 operations answer -1 then).
struct KeptCall {
    const char* name;
    std::function<int(EndPoint&)> call;
    int expected;
};

struct NoBst : IBstObserver {
    void onBstMessage(ByteZoz*) override { }
};

const KeptCall kKeptCalls[] = {
    { "getOperatingMode",
        [](EndPoint& e) {
            OperatingModeResult r {};
            return e.getOperatingMode(&r, 0);
        },
        QVN_ERR_NO_OBJECT },
    { "getNMEAConfigInfo",
        [](EndPoint& e) {
            ConfigInfoResult r {};
            return e.getNMEAConfigInfo(&r);
        },
        QVN_ERR_NO_OBJECT },
    { "setCANInfoField1",
        [](EndPoint& e) {
            CanInfoFieldResult r {};
            return e.setCANInfoField1("Engine room", &r);
        },
        QVN_ERR_NO_OBJECT },
    { "n2kComplexGFCommandIgnoreReply",
        [](EndPoint& e) {
            const std::uint8_t read[] = { 3, 0x14, 0xF0, 0x01, 0x55, 0, 2, 1, 2 };
            return e.n2kComplexGFCommandIgnoreReply(3, 126208, 35, sizeof read, read);
        },
        -1 },
    { "sendNMEA2000",
        [](EndPoint& e) {
            const std::uint8_t data[8] = {};
            return e.sendNMEA2000(3, 127488, 255, sizeof data, data);
        },
        -1 },
    { "getProtocolMode", [](EndPoint& e) { return e.getProtocolMode(); }, QVN_ERR_NO_OBJECT },
    { "createBDTPSerial", [](EndPoint& e) { return e.createBDTPSerial(); }, QVN_ERR_NO_OBJECT },
    { "addBSTObserver",
        [](EndPoint& e) {
            NoBst observer;
            return e.addBSTObserver(&observer);
        },
        QVN_ERR_NO_OBJECT },
    { "enableBootEraseFlashV2Reports", [](EndPoint& e) { return e.enableBootEraseFlashV2Reports() ? 1 : 0; }, 0 },
    { "markTransportClosed", [](EndPoint& e) { return e.markTransportClosed() ? 1 : 0; }, 0 },
};

} // namespace

// The end points a caller kept (a task queued before the port closed runs after the program's
// runtimes are gone) of every kind: the gateway's own, a device's on its bus, an IP device's.
// Each answers every operation as an end point without a link does, touching nothing of the
// runtime that made it; a command under way when the runtime went ends at once, as on a closed
// link, rather than waiting out its repetitions.
TEST_F(RuntimeTeardownTest, AnEndPointKeptAfterItsRuntimeAnswersWithoutTouchingIt)
{
    if (!gatewayReady())
        return;
    auto serial = std::make_unique<Runtime>("Serial", Runtime::kSerial, 0);
    ASSERT_EQ(serial->getSerialConnection()->open(nearPath().c_str(), 115200), 0);
    auto ip = std::make_unique<Runtime>("IPv4", Runtime::kIp, 0);
    ASSERT_EQ(ip->setRemoteIpMode(), 0);
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    const std::pair<const char*, std::shared_ptr<EndPoint>> kept[] = {
        { "the gateway's", serial->getEndPoint() },
        { "a bus device's", serial->getRemoteEndPoint(35) },
        { "an IP device's", ip->connectIpDevice(device.host(), device.port()) },
    };
    for (const auto& [whose, endPoint] : kept)
        ASSERT_NE(endPoint, nullptr) << whose;

    // Asked of a bus address nobody answers from, with repetitions that would take half a minute;
    // the runtime goes once the request is on the bus.
    constexpr std::uint8_t kSilentAddress = 0x41;
    std::atomic<bool> onTheBus { false };
    gateway->setBusResponder([&](const GatewaySimulator::N2kMessage& sent) {
        if (sent.destination == kSilentAddress)
            onTheBus.store(true);
        return std::vector<GatewaySimulator::N2kMessage>();
    });
    const std::shared_ptr<EndPoint> silent = serial->getRemoteEndPoint(kSilentAddress);
    std::future<int> underWay = std::async(std::launch::async, [&] {
        OperatingModeResult r {};
        return silent->getOperatingMode(&r, 50);
    });
    const auto sending = Clock::now() + std::chrono::seconds(10);
    while (!onTheBus.load() && Clock::now() < sending)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(onTheBus.load()) << "the request never reached the bus";
    serial.reset();
    ip.reset();

    ASSERT_EQ(underWay.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the command went on waiting for an answer nobody could send";
    EXPECT_EQ(underWay.get(), QVN_ERR_CMD_TRANSPORT_CLOSED);
    for (const auto& [whose, endPoint] : kept) {
        for (const KeptCall& c : kKeptCalls) {
            SCOPED_TRACE(std::string(whose) + " end point, " + c.name);
            EXPECT_EQ(c.call(*endPoint), c.expected);
        }
    }
}

} // namespace runtime_teardown_test_cases
