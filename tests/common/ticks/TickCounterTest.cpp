#include "common/ticks/TickCounter.h"

#include <gtest/gtest.h>

namespace tick_counter_test_cases {

namespace {

TEST(TickCounterTest, TicksSinceCountsAcrossTheWrap)
{
    struct Case {
        std::uint32_t now;
        std::uint32_t stamp;
        std::uint32_t elapsed;
    };
    const Case cases[] = {
        { 100, 40, 60 },
        { 5, 0xFFFFFFF0u, 21 },
        { 0, 0xFFFFFFFFu, 1 },
        { 77, 77, 0 },
    };
    for (const Case& c : cases) {
        tickSet(c.now);
        EXPECT_EQ(ticksSince(c.stamp), c.elapsed) << c.now << " - " << c.stamp;
    }
}

TEST(TickCounterTest, SetSplitsTheTickIntoCoarseAndSubCounts)
{
    EXPECT_EQ(tickSet(12345), 12300u);
    EXPECT_EQ(tickCount(), 12345u);
    EXPECT_EQ(secondCount(), 123u);
    EXPECT_EQ(tickSubCount(), 45u);
}

TEST(TickCounterTest, IncrementSkipsZeroAndAdvancesTheCoarseCountEveryHundred)
{
    tickSet(0xFFFFFFFFu);
    tickIncrement();
    EXPECT_EQ(tickCount(), 1u) << "0 is never a tick";

    tickSet(0);
    for (int i = 1; i < 100; ++i)
        ASSERT_EQ(tickIncrement(), i);
    EXPECT_EQ(secondCount(), 0u);
    EXPECT_EQ(tickIncrement(), 0u);
    EXPECT_EQ(secondCount(), 1u);
    EXPECT_EQ(tickSubCount(), 0u);
    EXPECT_EQ(tickCount(), 100u);
}

} // namespace

} // namespace tick_counter_test_cases
