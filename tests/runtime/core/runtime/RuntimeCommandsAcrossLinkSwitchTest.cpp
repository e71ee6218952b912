#include "runtime/core/runtime/Runtime.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/discovery/LinkModeSwitch.h"
#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/support/SerialRuntimeTest.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace runtime_commands_across_link_switch_test_cases {

using namespace QCCompLib;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBstMode = 0;
constexpr int kNmea0183Mode = 1;
// No device on the simulated bus has this address: a group function to it is never answered.
constexpr std::uint8_t kSilentAddress = 0x77;

int otherMode(int mode)
{
    return mode == kBstMode ? kNmea0183Mode : kBstMode;
}

// Commands a route or a task asks of the gateway, once each: on the link mode the gateway does
// not speak they wait out one time-out, which a switch waits for.
using Ask = std::function<int(EndPoint&)>;
const Ask kAsks[] = {
    [](EndPoint& e) {
        OperatingModeResult r {};
        return e.getOperatingMode(&r, 0);
    },
    [](EndPoint& e) {
        ProductInfoResult r {};
        return e.getNMEAProductInfo(&r, 0);
    },
};

int readConfiguration(EndPoint& endPoint)
{
    CanConfigResult result {};
    return endPoint.getCANConfig(&result);
}

// A product-information read of a device on the bus, as a group function: nobody answers it.
int askTheSilentAddress(EndPoint& endPoint)
{
    const std::uint8_t read[] = { 3, 0x14, 0xF0, 0x01, 0x55, 0, 2, 1, 2 };
    GroupFunctionResult result {};
    return endPoint.n2kComplexGFCommand(3, 126208, kSilentAddress, sizeof read, read, &result);
}

} // namespace

class RuntimeCommandsAcrossLinkSwitchTest : public SerialRuntimeTest { };

// Commands asked back to back while the link switches between BST and NMEA 0183 every few
// milliseconds, as the local discovery switches it while it probes a gateway gone quiet: a
// command outlives any number of switches that fall before it starts or after it ends, and uses
// only the link it holds. The runtime goes on answering once the switching stops.
TEST_F(RuntimeCommandsAcrossLinkSwitchTest, CommandsAskedWhileTheLinkSwitchesUseOnlyTheLinkTheyHold)
{
    if (!gatewayReady())
        return;
    const Watchdog watchdog(std::chrono::seconds(90), "commands asked while the link switches");
    constexpr int kSwitches = 30;
    constexpr auto kChurnLimit = std::chrono::seconds(30);

    std::atomic<bool> stop { false };
    std::atomic<int> asked { 0 };
    std::vector<std::thread> callers;
    for (int c = 0; c < 2; ++c) {
        callers.emplace_back([&, c] {
            for (std::size_t n = static_cast<std::size_t>(c); !stop.load(); ++n) {
                const std::shared_ptr<EndPoint> endPoint = runtime->getEndPoint();
                kAsks[n % std::size(kAsks)](*endPoint);
                asked.fetch_add(1);
            }
        });
    }
    std::minstd_rand pause(3);
    int switches = 0;
    int mode = kNmea0183Mode;
    for (const auto end = Clock::now() + kChurnLimit; switches < kSwitches && Clock::now() < end; ++switches) {
        switchLocalLinkMode(runtime.get(), mode);
        mode = otherMode(mode);
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + pause() % 5));
    }
    stop.store(true);
    for (std::thread& caller : callers)
        caller.join();

    EXPECT_EQ(switches, kSwitches);
    EXPECT_GT(asked.load(), 2);
    switchLocalLinkMode(runtime.get(), kBstMode);
    OperatingModeResult answer {};
    EXPECT_EQ(runtime->getEndPoint()->getOperatingMode(&answer, 5), 0);
}

// Two callers ask commands of the gateway back to back, one of them group functions to a
// bus address nobody answers from (each waits out its time): at every moment a command is under
// way. A switch of the link's mode asked meanwhile waits for the commands under way when it asks,
// not for those that start after: none that a caller began well after the switch asked is over
// before the switch is done.
TEST_F(RuntimeCommandsAcrossLinkSwitchTest, ASwitchIsNotKeptOutByCommandsAskedBackToBack)
{
    if (!gatewayReady())
        return;
    const Watchdog watchdog(std::chrono::seconds(90), "a switch among commands asked back to back");
    // Long beside a command's time (the group function's 300 ms, the read's four attempts).
    constexpr auto kAskingLimit = std::chrono::seconds(15);
    // A command begun this long after the switch was asked began after the switch asked for the
    // gate, however slowly the machine runs.
    constexpr auto kWellAfter = std::chrono::seconds(1);

    const std::shared_ptr<EndPoint> endPoint = runtime->getEndPoint();
    std::atomic<bool> switched { false };
    std::atomic<int> asked { 0 };
    std::mutex logMutex;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> commands;
    const auto askingEnd = Clock::now() + kAskingLimit;
    auto keepAsking = [&](std::function<int(EndPoint&)> ask) {
        while (!switched.load() && Clock::now() < askingEnd) {
            const auto begun = Clock::now();
            ask(*endPoint);
            asked.fetch_add(1);
            std::lock_guard lock(logMutex);
            commands.emplace_back(begun, Clock::now());
        }
    };
    std::thread silent(keepAsking, askTheSilentAddress);
    std::thread reads(keepAsking, readConfiguration);
    // Both callers are under way before the switch asks.
    while (asked.load() < 2 && Clock::now() < askingEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const auto switchAsked = Clock::now();
    const int result = switchLocalLinkMode(runtime.get(), kNmea0183Mode);
    const auto switchDone = Clock::now();
    switched.store(true);
    silent.join();
    reads.join();

    int overtook = 0;
    for (const auto& [begun, ended] : commands)
        overtook += begun > switchAsked + kWellAfter && ended < switchDone ? 1 : 0;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(endPoint->getProtocolMode(), kNmea0183Mode);
    EXPECT_EQ(overtook, 0) << "commands begun after the switch asked went first; it waited "
                           << std::chrono::duration_cast<std::chrono::milliseconds>(switchDone - switchAsked).count()
                           << " ms";
}

namespace {

// Counts the NMEA 2000 messages of one PGN the runtime delivers.
class PgnCount : public INMEA2kObserver_s {
public:
    explicit PgnCount(std::uint32_t pgn)
        : m_pgn(pgn)
    {
    }
    void onN2kMessage(const N2KMsg_s& record) override
    {
        if (record.PGN == m_pgn)
            m_count.fetch_add(1);
    }
    void onError(int) override { }
    int count() const { return m_count.load(); }

private:
    const std::uint32_t m_pgn;
    std::atomic<int> m_count { 0 };
};

} // namespace

// The program reopens the port (a change of its baud rate) while the link's mode switches: each
// ties the link current then to the port, and unties it, one after the other, so that afterwards
// exactly one link is tied to the port and every message the gateway sends is heard once.
TEST_F(RuntimeCommandsAcrossLinkSwitchTest, AReopenDuringSwitchesLeavesOneLinkTiedToThePort)
{
    if (!gatewayReady())
        return;
    const Watchdog watchdog(std::chrono::seconds(90), "reopens of the port while the link switches");
    constexpr int kReopens = 150;
    constexpr int kMessages = 50;
    constexpr std::uint32_t kPgn = 130310;

    std::atomic<bool> reopening { true };
    std::thread reopener([&] {
        for (int n = 0; n < kReopens; ++n)
            runtime->getSerialConnection()->setBaudRate(115200);
        reopening.store(false);
    });
    std::minstd_rand pause(9);
    int mode = kNmea0183Mode;
    while (reopening.load()) {
        switchLocalLinkMode(runtime.get(), mode);
        mode = otherMode(mode);
        std::this_thread::sleep_for(std::chrono::microseconds(pause() % 300));
    }
    reopener.join();
    switchLocalLinkMode(runtime.get(), kBstMode);
    ASSERT_TRUE(runtime->getSerialConnection()->isOpen());

    PgnCount heard(kPgn);
    ASSERT_EQ(static_cast<INMEA2k&>(*runtime).addObserver(&heard), 0);
    for (int n = 0; n < kMessages; ++n) {
        gateway->sendRaw(GatewaySimulator::frame(GatewaySimulator::n2kReceived(
            { kPgn, 5, 35, 255, { static_cast<std::uint8_t>(n), 0, 0, 0, 0, 0, 0, 0 } }, 10)));
    }
    const auto hearing = Clock::now() + std::chrono::seconds(10);
    while (heard.count() < kMessages && Clock::now() < hearing)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A second tie would deliver each message again, right after the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    static_cast<INMEA2k&>(*runtime).removeObserver(&heard);
    EXPECT_EQ(heard.count(), kMessages);
}

} // namespace runtime_commands_across_link_switch_test_cases
