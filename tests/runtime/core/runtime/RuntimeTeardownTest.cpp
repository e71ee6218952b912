#include "runtime/core/runtime/Runtime.h"

#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/framing/IDeserialiser.h"
#include "runtime/support/SimulatedGatewayTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

} // namespace runtime_teardown_test_cases
