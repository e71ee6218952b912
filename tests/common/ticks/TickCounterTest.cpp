/*
 * Checks the millisecond tick in two settings: simulated, where a test sets and advances it by
 * hand, and real, where it follows the process clock. A TickSimulation object switches to
 * simulated time for as long as it lives, either for the whole process or for the thread that made
 * it, and its end brings back the time that applied before. tickSet and tickIncrement take effect
 * only under such an object, so it must be created first. Real ticks are checked against clock
 * readings taken before and after, because time moves on between calls.
 */
#include "common/ticks/TickCounter.h"

#include "platform/time/Clocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(TickCounterTest, TicksSinceCountsAcrossTheWrap)
{
    struct Case {
        std::uint32_t now;
        std::uint32_t stamp;
        std::uint32_t elapsed;
    };
    // Unsigned subtraction gives the right distance across the wrap: from 0xFFFFFFF0 it takes 16
    // ticks to reach 0 and 5 more to reach 5, so 21.
    const Case cases[] = {
        { 100, 40, 60 },
        { 5, 0xFFFFFFF0u, 21 },
        { 0, 0xFFFFFFFFu, 1 },
        { 77, 77, 0 },
    };
    const TickSimulation time;
    for (const Case& c : cases) {
        tickSet(c.now);
        EXPECT_EQ(ticksSince(c.stamp), c.elapsed) << c.now << " - " << c.stamp;
    }
}

TEST(TickCounterTest, SetSplitsTheTickIntoCoarseAndSubCounts)
{
    const TickSimulation time;
    // The return value is the tick rounded down to a full hundred: 12345 is 123 hundreds and 45
    // over, so 12300. Despite its name, secondCount counts hundreds of ticks, not thousands.
    EXPECT_EQ(tickSet(12345), 12300u);
    EXPECT_EQ(tickCount(), 12345u);
    EXPECT_EQ(secondCount(), 123u);
    EXPECT_EQ(tickSubCount(), 45u);
}

TEST(TickCounterTest, IncrementSkipsZeroAndAdvancesTheCoarseCountEveryHundred)
{
    const TickSimulation time;
    tickSet(0xFFFFFFFFu);
    tickIncrement();
    EXPECT_EQ(tickCount(), 1u) << "0 is never a tick";

    // Starts the sub-count at 0 again. Each increment returns the new sub-count, so 99 calls give
    // 1 to 99 and the hundredth gives 0 and carries into the coarse count.
    tickSet(0);
    for (int i = 1; i < 100; ++i)
        ASSERT_EQ(tickIncrement(), i);
    EXPECT_EQ(secondCount(), 0u);
    EXPECT_EQ(tickIncrement(), 0u);
    EXPECT_EQ(secondCount(), 1u);
    EXPECT_EQ(tickSubCount(), 0u);
    EXPECT_EQ(tickCount(), 100u);
}

// The real tick is the count of milliseconds since the process started, as everybody reads it.
TEST(TickCounterReal, TheTickIsTheProcessMillisecondCountAndItsCoarseCountFollows)
{
    const std::uint64_t before = PlatformLib::processMilliseconds();
    const std::uint32_t tick = tickCount();
    const std::uint32_t coarse = secondCount();
    const std::uint64_t after = PlatformLib::processMilliseconds();
    EXPECT_GE(tick, static_cast<std::uint32_t>(before));
    EXPECT_LE(tick, static_cast<std::uint32_t>(after));
    EXPECT_GE(coarse, before / 100);
    EXPECT_LE(coarse, after / 100);
}

TEST(TickCounterReal, TheTickAdvancesByItselfAndNeverGoesBackOnAnyThread)
{
    constexpr int kThreads = 4;
    std::atomic<std::uint32_t> latest { tickCount() };
    std::atomic<int> stepsBack { 0 };
    const std::uint32_t start = tickCount();
    // Each reader runs until the tick has moved on from where the test began (or, were it stuck,
    // until the process clock says it should have long since), so the test waits on the clock
    // itself, not for a time.
    const std::uint64_t giveUp = PlatformLib::processMilliseconds() + 10'000;
    std::vector<std::thread> readers;
    for (int i = 0; i < kThreads; ++i)
        readers.emplace_back([&] {
            std::uint32_t last = tickCount();
            while (ticksSince(start) < 3 && PlatformLib::processMilliseconds() < giveUp) {
                // Must be loaded before this thread reads the tick: whatever is in latest was then
                // read earlier, and a smaller value now is a real step back. In the other order a
                // newer reading from another thread could look like one.
                const std::uint32_t seenElsewhere = latest.load();
                const std::uint32_t now = tickCount();
                // The signed difference keeps the comparison right across the wrap: from
                // 0xFFFFFFFF to 2 it is 3, not a large negative step.
                if (static_cast<std::int32_t>(now - last) < 0 || static_cast<std::int32_t>(now - seenElsewhere) < 0)
                    ++stepsBack;
                last = now;
                latest.store(now);
                std::this_thread::yield();
            }
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(stepsBack.load(), 0);
    EXPECT_GE(ticksSince(start), 3u);
}

TEST(TickCounterReal, SettingOrAdvancingOutsideASimulationLeavesTheRealTickAlone)
{
    const std::uint32_t before = tickCount();
    tickSet(before + 1'000'000);
    tickIncrement();
    const std::uint32_t after = tickCount();
    // The process clock is read after the tick, so it bounds the real advance. Had tickSet worked,
    // the difference would be at least 1,000,000.
    EXPECT_LE(after - before, static_cast<std::uint32_t>(PlatformLib::processMilliseconds()) - before);
}

TEST(TickSimulationTest, AProcessWideSimulationIsSeenByEveryThreadAndEndsWithTheRealTickBack)
{
    std::uint32_t seenByAnother = 0;
    {
        const TickSimulation time;
        tickSet(123456);
        // The temporary thread is joined in the same statement, so the plain variable is written
        // before anyone reads it.
        std::thread([&] { seenByAnother = tickCount(); }).join();
        {
            const TickSimulation inner;
            EXPECT_EQ(tickCount(), 123456u) << "the inner simulation starts from the outer one's time";
            tickSet(999);
        }
        EXPECT_EQ(tickCount(), 123456u) << "the outer simulation's time is back";
    }
    EXPECT_EQ(seenByAnother, 123456u);
    const std::uint32_t real = tickCount();
    EXPECT_LE(real, static_cast<std::uint32_t>(PlatformLib::processMilliseconds()));
    EXPECT_NE(real, 123456u);
}

// A harness running simulated milliseconds on its own thread leaves the rest of the process on
// real time.
TEST(TickSimulationTest, AThreadSimulationIsSeenOnlyByItsThread)
{
    std::atomic<bool> simulating { false };
    std::atomic<bool> checked { false };
    std::thread harness([&] {
        const TickSimulation time(TickSimulation::thisThread);
        tickSet(0xFFFFFF00u);
        for (int i = 0; i < 300; ++i)
            tickIncrement();
        // 255 increments reach 0xFFFFFFFF, the next skips 0 and gives 1, and the remaining 44 end
        // at 45, which is 0x2C + 1.
        EXPECT_EQ(tickCount(), 0x2Cu + 1) << "300 ticks on, with 0 skipped";
        simulating = true;
        // Keeps the simulation alive while the main thread reads its own tick; without this wait
        // the harness could already be back on real time.
        while (!checked.load())
            std::this_thread::yield();
    });
    while (!simulating.load())
        std::this_thread::yield();
    const std::uint64_t before = PlatformLib::processMilliseconds();
    const std::uint32_t here = tickCount();
    EXPECT_GE(here, static_cast<std::uint32_t>(before)) << "this thread keeps real time";
    checked = true;
    harness.join();
}

} // namespace
