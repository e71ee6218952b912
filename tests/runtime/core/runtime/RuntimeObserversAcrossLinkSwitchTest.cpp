#include "runtime/core/runtime/Runtime.h"

#include "runtime/core/discovery/LinkModeSwitch.h"
#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/mdt/IMDTObserver.h"
#include "runtime/protocol/streams/IBstObserver.h"
#include "runtime/protocol/streams/INMEA183Observer.h"
#include "runtime/support/SerialRuntimeTest.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace runtime_link_switch_test_cases {

using namespace QCCompLib;
using Bytes = GatewaySimulator::Bytes;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBstMode = 0;
constexpr int kNmea0183Mode = 1;

// A caller's observer of every kind of traffic. It counts the calls it gets once its
// removeObserver has returned.
class Probe : public INMEA2kObserver_s, public IMDTObserver, public IBstObserver, public INMEA183Observer {
public:
    void onN2kMessage(const N2KMsg_s&) override { called(); }
    void onError(int) override { called(); }
    void onTransferData(IMDT_Data* data) override
    {
        delete data;
        called();
    }
    void onTransferRequested() override { called(); }
    void onTransferError(int) override { called(); }
    void onBstMessage(ByteZoz*) override { called(); }
    void onSentence(const ByteZoz*) override { called(); }
    void onRaw(const ByteZoz*) override { called(); }

    void markRemoved() { m_removed.store(true); }
    bool heard() const { return m_calls.load() > 0; }
    int lateCalls() const { return m_lateCalls.load(); }

private:
    void called()
    {
        m_calls.fetch_add(1);
        if (m_removed.load())
            m_lateCalls.fetch_add(1);
    }

    std::atomic<bool> m_removed { false };
    std::atomic<int> m_calls { 0 };
    std::atomic<int> m_lateCalls { 0 };
};

// One kind of observer that a caller registers through the runtime's traffic interfaces.
struct Kind {
    const char* name;
    std::function<int(IRuntime&, Probe&)> add;
    std::function<int(IRuntime&, Probe&)> remove;
    // The switch takes the link's observers of this kind to the new link, and both link modes
    // carry its traffic: an observer added at any time hears the link. The others are the
    // traffic of one mode, dropped with its link.
    bool followsTheLink;
};

const Kind kKinds[] = {
    { "NMEA 2000", [](IRuntime& r, Probe& p) { return static_cast<INMEA2k&>(r).addObserver(&p); },
        [](IRuntime& r, Probe& p) { return static_cast<INMEA2k&>(r).removeObserver(&p); }, true },
    { "MDT", [](IRuntime& r, Probe& p) { return static_cast<IMDT&>(r).addObserver(&p); },
        [](IRuntime& r, Probe& p) { return static_cast<IMDT&>(r).removeObserver(&p); }, true },
    { "BST", [](IRuntime& r, Probe& p) { return static_cast<IBST&>(r).addObserver(&p); },
        [](IRuntime& r, Probe& p) { return static_cast<IBST&>(r).removeObserver(&p); }, false },
    { "NMEA 0183", [](IRuntime& r, Probe& p) { return static_cast<INMEA183&>(r).addObserver(&p); },
        [](IRuntime& r, Probe& p) { return static_cast<INMEA183&>(r).removeObserver(&p); }, false },
};

// What the gateway sends about every millisecond, in the forms of both link modes, so that
// whichever mode the link is in it hears NMEA 2000 messages and MDT transfer requests; a BST
// link also hears the BST messages, an NMEA 0183 link a sentence of its own.
Bytes trafficBurst()
{
    const Bytes n2k = GatewaySimulator::n2kReceived({ 127488, 2, 35, 255, { 0, 0x10, 0x27, 0, 0, 0, 0, 0 } }, 10);
    const Bytes mdtRequest = GatewaySimulator::response(GatewaySimulator::Identity(), { 0xA902, { 1, 0, 0 } });
    const std::string body = "GPZDA,120000.00,01,01,2026,00,00";
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    const std::string sentence = "$" + body + tail;

    Bytes burst;
    for (const Bytes& part :
        { GatewaySimulator::frame(n2k), GatewaySimulator::sentence(n2k), GatewaySimulator::frame(mdtRequest),
            GatewaySimulator::sentence(mdtRequest), Bytes(sentence.begin(), sentence.end()) })
        burst.insert(burst.end(), part.begin(), part.end());
    return burst;
}

// The gateway sends its traffic burst about every millisecond until stopped, at the latest when
// this goes.
class TrafficStream {
public:
    explicit TrafficStream(GatewaySimulator& gateway)
        : m_thread([this, &gateway] {
            const Bytes burst = trafficBurst();
            while (!m_stop.load()) {
                gateway.sendRaw(burst);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~TrafficStream() { stop(); }
    TrafficStream(const TrafficStream&) = delete;
    TrafficStream& operator=(const TrafficStream&) = delete;

    void stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace

class RuntimeLinkSwitchTest : public SerialRuntimeTest {
protected:
    void TearDown() override
    {
        SerialRuntimeTest::TearDown();
        retired.clear();
    }

    // Removed observers by the index of their kind, kept to count their calls.
    std::vector<std::pair<std::size_t, std::unique_ptr<Probe>>> retired;
    std::mutex retiredMutex;
};

// Callers add and remove observers of every kind while the gateway streams and the link
// switches between BST and NMEA 0183 as the local discovery switches it. Once removeObserver
// has returned, the link never calls the observer again, whatever it switched to meanwhile
// (a caller frees it then); an observer added while the link switches hears the new link.
TEST_F(RuntimeLinkSwitchTest, AddedAndRemovedObserversHoldAcrossSwitches)
{
    if (!gatewayReady())
        return;
    constexpr auto kChurn = std::chrono::milliseconds(1500);
    constexpr auto kAfterwards = std::chrono::milliseconds(200);
    constexpr auto kHearingLimit = std::chrono::milliseconds(3000);

    // A pane's observer that takes its time over each transfer request keeps the link busy, and
    // so a switch waiting for the link, for a while at a time.
    struct Slow : Probe {
        void onTransferRequested() override { std::this_thread::sleep_for(std::chrono::microseconds(300)); }
    } slow;
    ASSERT_EQ(static_cast<IMDT&>(*runtime).addObserver(&slow), 0);

    TrafficStream traffic(*gateway);
    std::atomic<bool> stop { false };
    std::atomic<int> switches { 0 };
    std::thread switcher([&] {
        int mode = kNmea0183Mode;
        while (!stop.load()) {
            switchLocalLinkMode(runtime.get(), mode);
            switches.fetch_add(1);
            mode = mode == kBstMode ? kNmea0183Mode : kBstMode;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    struct Tally {
        std::atomic<int> added { 0 };
        std::atomic<int> unheard { 0 };
    };
    std::vector<Tally> tallies(std::size(kKinds));
    const auto churnEnd = Clock::now() + kChurn;
    // Per kind, a caller that keeps each observer until it has heard the link (where the link
    // carries the kind in both modes), and one that takes each away within 2 ms.
    auto caller = [&](std::size_t k, bool listens) {
        const Kind& kind = kKinds[k];
        std::minstd_rand pause(static_cast<unsigned>(k + 1));
        while (Clock::now() < churnEnd) {
            auto probe = std::make_unique<Probe>();
            const bool added = kind.add(*runtime, *probe) == 0;
            if (added)
                tallies[k].added.fetch_add(1);
            if (added && listens && kind.followsTheLink) {
                const auto limit = Clock::now() + kHearingLimit;
                while (!probe->heard() && Clock::now() < limit)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (!probe->heard())
                    tallies[k].unheard.fetch_add(1);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(pause() % 2000));
            }
            kind.remove(*runtime, *probe);
            probe->markRemoved();
            std::lock_guard lock(retiredMutex);
            retired.emplace_back(k, std::move(probe));
        }
    };
    std::vector<std::thread> callers;
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        callers.emplace_back(caller, k, true);
        callers.emplace_back(caller, k, false);
    }
    for (std::thread& thread : callers)
        thread.join();
    // The link goes on streaming and switching: an observer it kept would be called again.
    std::this_thread::sleep_for(kAfterwards);
    stop.store(true);
    switcher.join();
    traffic.stop();
    static_cast<IMDT&>(*runtime).removeObserver(&slow);

    EXPECT_GE(switches.load(), 20);
    std::vector<int> lateCalls(std::size(kKinds), 0);
    for (const auto& [k, probe] : retired)
        lateCalls[k] += probe->lateCalls();
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        SCOPED_TRACE(kKinds[k].name);
        EXPECT_GT(tallies[k].added.load(), 0);
        EXPECT_EQ(lateCalls[k], 0) << "calls after removeObserver returned, over " << switches.load() << " switches";
        EXPECT_EQ(tallies[k].unheard.load(), 0) << "of " << tallies[k].added.load() << " added, never heard the link";
    }
}

namespace {

// An observer that follows the link (NMEA 2000 or MDT) and, from inside each of its calls on the
// event-queue worker, adds an observer of another kind through the runtime or takes away the one
// it added last, as a caller may.
struct CallbackCase {
    const char* name;
    std::size_t listener; // index into kKinds
    std::size_t touched;
};

const CallbackCase kCallbackCases[] = {
    { "Nmea2000TouchesMdt", 0, 1 },
    { "Nmea2000TouchesNmea0183", 0, 3 },
    { "Nmea2000TouchesBst", 0, 2 },
    { "MdtTouchesNmea2000", 1, 0 },
    { "MdtTouchesNmea0183", 1, 3 },
    { "MdtTouchesBst", 1, 2 },
};

// Adds an observer of a kind through the runtime, or takes away the one it added last, from
// inside its calls: the deliveries of the link (NMEA 2000 messages and MDT transfer requests, on
// the event-queue worker), or the errors it is told (a refused send's, on the sender's thread).
class Toucher : public Probe {
public:
    enum class On { Deliveries, Errors };

    Toucher(IRuntime& runtime, const Kind& kind, On on = On::Deliveries)
        : m_runtime(runtime)
        , m_kind(kind)
        , m_on(on)
    {
    }
    ~Toucher() { retire(); }

    void onN2kMessage(const N2KMsg_s& record) override
    {
        if (m_on == On::Deliveries)
            touch();
        else
            Probe::onN2kMessage(record);
    }
    void onTransferRequested() override
    {
        if (m_on == On::Deliveries)
            touch();
        else
            Probe::onTransferRequested();
    }
    void onError(int code) override
    {
        if (m_on == On::Errors)
            touch();
        else
            Probe::onError(code);
    }

    int changes() const { return m_changes.load(); }
    int lateCalls() const
    {
        int late = 0;
        for (const auto& probe : m_retired)
            late += probe->lateCalls();
        return late;
    }
    // On the test's thread once nothing calls this observer any more.
    void retire()
    {
        std::lock_guard lock(m_mutex);
        if (m_held) {
            m_kind.remove(m_runtime, *m_held);
            m_held->markRemoved();
            m_retired.push_back(std::move(m_held));
        }
    }

private:
    // One at a time: an error may also come on the worker (a message it could not decode).
    void touch()
    {
        std::lock_guard lock(m_mutex);
        if (m_held) {
            if (m_kind.remove(m_runtime, *m_held) == 0)
                m_changes.fetch_add(1);
            m_held->markRemoved();
            m_retired.push_back(std::move(m_held));
        } else {
            auto probe = std::make_unique<Probe>();
            if (m_kind.add(m_runtime, *probe) == 0)
                m_changes.fetch_add(1);
            m_held = std::move(probe);
        }
    }

    IRuntime& m_runtime;
    const Kind& m_kind;
    const On m_on;
    std::mutex m_mutex;
    std::unique_ptr<Probe> m_held;
    std::vector<std::unique_ptr<Probe>> m_retired;
    std::atomic<int> m_changes { 0 };
};

} // namespace

class RuntimeLinkSwitchFromCallbacksTest : public RuntimeLinkSwitchTest,
                                           public ::testing::WithParamInterface<CallbackCase> { };

// An observer that adds and removes observers of another kind from inside its own calls, while
// the gateway streams, the link switches between BST and NMEA 0183 as the local discovery
// switches it, and another caller takes that observer away and adds it again: the switch and the
// caller's removal wait for the delivery under way, whose observer is changing observers, so
// neither may hold what such a change waits for. The runtime goes on (commands still answer
// after it), and an observer removed from the callback is not called afterwards.
TEST_P(RuntimeLinkSwitchFromCallbacksTest, ObserversChangedFromACallbackNeverHangTheRuntime)
{
    if (!gatewayReady())
        return;
    const CallbackCase& c = GetParam();
    constexpr auto kChurn = std::chrono::milliseconds(1500);
    const Watchdog watchdog(std::chrono::seconds(60), std::string("switching with ") + c.name);

    Toucher toucher(*runtime, kKinds[c.touched]);
    ASSERT_EQ(kKinds[c.listener].add(*runtime, toucher), 0);

    TrafficStream traffic(*gateway);
    std::atomic<bool> stop { false };
    // A caller on another thread takes the observer away and adds it again: its removal waits
    // for the observer's call under way, which is changing observers meanwhile.
    std::thread caller([&] {
        std::minstd_rand pause(7);
        while (!stop.load()) {
            kKinds[c.listener].remove(*runtime, toucher);
            kKinds[c.listener].add(*runtime, toucher);
            std::this_thread::sleep_for(std::chrono::microseconds(pause() % 2000));
        }
    });
    int switches = 0;
    int mode = kNmea0183Mode;
    for (const auto end = Clock::now() + kChurn; Clock::now() < end; ++switches) {
        switchLocalLinkMode(runtime.get(), mode);
        mode = mode == kBstMode ? kNmea0183Mode : kBstMode;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop.store(true);
    caller.join();
    traffic.stop();
    kKinds[c.listener].remove(*runtime, toucher);
    toucher.retire();
    // A command still goes through once the switching has stopped (asked again while a loaded
    // machine keeps the simulator's answer past the command's time: what counts is that the
    // runtime answers at all).
    switchLocalLinkMode(runtime.get(), kBstMode);
    OperatingModeResult answer {};
    EXPECT_EQ(runtime->getEndPoint()->getOperatingMode(&answer, 5), 0);

    EXPECT_GE(switches, 20);
    EXPECT_GT(toucher.changes(), 0) << "the observer was never called, over " << switches << " switches";
    EXPECT_EQ(toucher.lateCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachPair, RuntimeLinkSwitchFromCallbacksTest, ::testing::ValuesIn(kCallbackCases),
    [](const ::testing::TestParamInfo<CallbackCase>& info) { return std::string(info.param.name); });

class RuntimeLinkSwitchOversizedSendTest : public RuntimeLinkSwitchTest,
                                           public ::testing::WithParamInterface<std::size_t> { };

// A caller sends NMEA 2000 messages longer than one message carries (230 to 250 bytes, lengths
// the interface takes) while the gateway streams and the link switches between BST and NMEA 0183:
// each is refused and told to the NMEA 2000 observers on the sender's thread, and one of them adds
// or removes an observer of another kind from there. The switch's handover never waits for that
// call while the call waits for the switch: the runtime goes on, commands answer after it, and an
// observer removed from the call is not called afterwards.
TEST_P(RuntimeLinkSwitchOversizedSendTest, ObserversChangedFromARefusedSendNeverHangTheRuntime)
{
    if (!gatewayReady())
        return;
    const Kind& touched = kKinds[GetParam()];
    constexpr auto kChurn = std::chrono::milliseconds(1500);
    const Watchdog watchdog(std::chrono::seconds(60), std::string("oversized sends touching ") + touched.name);

    Toucher toucher(*runtime, touched, Toucher::On::Errors);
    ASSERT_EQ(static_cast<INMEA2k&>(*runtime).addObserver(&toucher), 0);
    TrafficStream traffic(*gateway);
    std::atomic<bool> stop { false };
    std::atomic<int> refused { 0 };
    std::thread sender([&] {
        std::minstd_rand pick(11);
        const std::vector<std::uint8_t> data(250, 0x5A);
        while (!stop.load()) {
            const std::uint32_t length = 230 + pick() % 21;
            if (static_cast<INMEA2k&>(*runtime).send(3, 130820, 255, length, data.data()) != 0)
                refused.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(pick() % 2000));
        }
    });
    int switches = 0;
    int mode = kNmea0183Mode;
    std::minstd_rand pause(5);
    for (const auto end = Clock::now() + kChurn; Clock::now() < end; ++switches) {
        switchLocalLinkMode(runtime.get(), mode);
        mode = mode == kBstMode ? kNmea0183Mode : kBstMode;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + pause() % 5));
    }
    stop.store(true);
    sender.join();
    traffic.stop();
    static_cast<INMEA2k&>(*runtime).removeObserver(&toucher);
    toucher.retire();
    switchLocalLinkMode(runtime.get(), kBstMode);
    OperatingModeResult answer {};
    EXPECT_EQ(runtime->getEndPoint()->getOperatingMode(&answer, 5), 0);

    EXPECT_GE(switches, 20);
    EXPECT_GT(refused.load(), 0);
    EXPECT_GT(toucher.changes(), 0) << "no refused send was told, over " << switches << " switches";
    EXPECT_EQ(toucher.lateCalls(), 0);
}

// The kinds the refused send's observer adds and removes: MDT, BST and NMEA 0183.
INSTANTIATE_TEST_SUITE_P(EachKind, RuntimeLinkSwitchOversizedSendTest, ::testing::Values(1, 2, 3),
    [](const ::testing::TestParamInfo<std::size_t>& info) {
        std::string name = kKinds[info.param].name;
        std::erase(name, ' ');
        return name;
    });

} // namespace runtime_link_switch_test_cases
