// The discovery of the gateway stopped or restarted from inside an observer's call on the event
// thread, which the discovery's pass waits for.
#include "runtime/core/runtime/Runtime.h"

#include "TestRuntime.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/support/SimulatedGatewayTest.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace n2k_network_discovery_from_callbacks_test_cases {

using namespace QCCompLib;

namespace {

constexpr std::uint16_t kOperatingModeRequest = 0xA111;
const std::string kAsked = "<-- [L] Get Operating mode";

// Runs what it is armed with from inside its next call, once, and counts the calls.
class CallingTrafficObserver : public INMEA2kObserver_s {
public:
    void arm(std::function<void()> call)
    {
        std::lock_guard lock(m_mutex);
        m_call = std::move(call);
    }
    void onN2kMessage(const N2KMsg_s&) override
    {
        ++calls;
        std::function<void()> call;
        {
            std::lock_guard lock(m_mutex);
            call = std::exchange(m_call, nullptr);
        }
        if (!call)
            return;
        call();
        ++callsDone;
    }
    void onError(int) override { }

    std::atomic<int> calls { 0 };
    std::atomic<int> callsDone { 0 };

private:
    std::mutex m_mutex;
    std::function<void()> m_call;
};

struct DiscoveryCall {
    const char* name;
    bool startsAgain; // after the stop, as the program's watch of the gateway does
};

void PrintTo(const DiscoveryCall& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace

// A serial runtime whose gateway does not answer the discovery's first question: the pass waits
// for the answer, then switches the link to NMEA 0183 to ask again.
class N2KNetworkDiscoveryFromCallbacks : public SimulatedGatewayTest,
                                         public ::testing::WithParamInterface<DiscoveryCall> {
protected:
    // Streams the gateway's traffic until the condition holds, or for a few seconds.
    bool streamUntil(const std::function<bool()>& condition)
    {
        const std::vector<GatewaySimulator::N2kMessage> traffic { { 127488, 2, 35, 255,
            { 0, 0x10, 0x27, 0, 0, 0, 0, 0 } } };
        for (int i = 0; i < 250 && !condition(); ++i) {
            gateway->streamN2k(traffic);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return condition();
    }

    // Before the runtime, so that it watches the runtime's end too.
    std::unique_ptr<Watchdog> watchdog;
    std::shared_ptr<network_test::RecordingLogger> log = std::make_shared<network_test::RecordingLogger>();
    CallingTrafficObserver traffic;
    std::unique_ptr<Runtime> runtime;
};

TEST_P(N2KNetworkDiscoveryFromCallbacks, ReturnsAndTheRuntimeGoesOn)
{
    if (!gatewayReady())
        return;
    const DiscoveryCall& c = GetParam();
    watchdog = std::make_unique<Watchdog>(std::chrono::seconds(30), std::string("the discovery's ") + c.name);
    gateway->setSilent(kOperatingModeRequest, true);
    runtime = std::make_unique<Runtime>("Serial", Runtime::kSerial, 0);
    runtime->setLogger(log);
    ASSERT_EQ(runtime->getSerialConnection()->open(nearPath().c_str(), 115200), 0);
    INetwork_s* network = runtime->getN2kNetwork();
    INMEA2k& nmea2000 = *runtime;
    ASSERT_EQ(nmea2000.addObserver(&traffic), 0);
    network->start();
    ASSERT_TRUE(log->waitFor(kAsked));

    traffic.arm([&] {
        network->stopLocalDiscovery();
        if (c.startsAgain)
            network->startLocalDiscovery();
    });
    EXPECT_TRUE(streamUntil([&] { return traffic.callsDone == 1; })) << "the observer's call did not return";
    // The event thread goes on delivering.
    const int calls = traffic.calls;
    EXPECT_TRUE(streamUntil([&] { return traffic.calls > calls; }));
    if (c.startsAgain) {
        EXPECT_TRUE(log->waitFor(kAsked, 2)) << "the discovery did not start again";
    }

    nmea2000.removeObserver(&traffic);
    runtime.reset();
}

INSTANTIATE_TEST_SUITE_P(Calls, N2KNetworkDiscoveryFromCallbacks,
    ::testing::Values(DiscoveryCall { "Stop", false }, DiscoveryCall { "Restart", true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace n2k_network_discovery_from_callbacks_test_cases
