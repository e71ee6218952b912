#include "runtime/protocol/SystemTicks.h"

#include <gtest/gtest.h>

#include <thread>

namespace system_ticks_test_cases {

using namespace QCCompLib;

TEST(SystemTicks, ElapsedTimeSurvivesOneWrapOfTheCounter)
{
    setSystemTicks(3);
    EXPECT_EQ(msElapsedSince(4294967294u), 5u);
    EXPECT_EQ(msElapsedSince(3), 0u);
    setSystemTicks(0);
}

TEST(SystemTicks, OneCounterSharedByEveryWriter)
{
    // Two refresh threads (one per runtime) store into the same counter.
    std::thread first([] { setSystemTicks(100); });
    first.join();
    EXPECT_EQ(getSystemTicks(), 100u);
    std::thread second([] { setSystemTicks(250); });
    second.join();
    EXPECT_EQ(getSystemTicks(), 250u);
    EXPECT_EQ(setSystemTicks(0), 0u);
}

} // namespace system_ticks_test_cases
