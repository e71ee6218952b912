/*
 * Checks that elapsed time is right across a wrap of the 32-bit counter, and that runtime and
 * process ticks share one clock.
 */
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"

#include <gtest/gtest.h>

#include <thread>

using namespace QCCompLib;

TEST(SystemTicks, ElapsedTimeSurvivesOneWrapOfTheCounter)
{
    const TickSimulation time;
    setSystemTicks(3);
    // 4294967294 is 2^32 - 2: two ticks reach 0, three more reach 3.
    EXPECT_EQ(msElapsedSince(4294967294u), 5u);
    EXPECT_EQ(msElapsedSince(3), 0u);
}

// The runtime's stamps and the message and device model's stamps come from one clock.
TEST(SystemTicks, TheRuntimeClockIsTheProcessTick)
{
    const std::uint32_t before = tickCount();
    const std::uint32_t runtime = getSystemTicks();
    const std::uint32_t after = tickCount();
    EXPECT_LE(before, runtime);
    EXPECT_LE(runtime, after);

    const TickSimulation time;
    // Set from another thread to show the value is not per thread.
    std::thread([] { setSystemTicks(100); }).join();
    EXPECT_EQ(tickCount(), 100u);
    std::thread([] { tickSet(250); }).join();
    EXPECT_EQ(getSystemTicks(), 250u);
}
