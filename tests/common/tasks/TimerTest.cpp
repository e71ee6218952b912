/*
 * Checks that a timer calls its observer repeatedly and that destroying the timer cuts short the
 * wait for the next tick. The observer counts ticks in an EventRecorder, which the test thread can
 * wait on.
 */
#include "common/tasks/Timer.h"
#include "common/threads/EventRecorder.h"

#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace timer_test_cases {

using CommonLib::Timer;
using TestSupport::EventRecorder;

namespace {

class TickObserver : public Timer::ITimerObserver {
public:
    void onTimer() override { record.add("tick"); }
    EventRecorder record;
};

TEST(Timer, CallsItsObserverAgainAndAgainUntilDestroyed)
{
    TickObserver observer;
    Timer timer("Data_pump", 1, &observer);
    EXPECT_TRUE(observer.record.waitForCount("tick", 5));
}

TEST(Timer, DestructionDoesNotWaitOutALongPeriod)
{
    TickObserver observer;
    auto timer = std::make_unique<Timer>("hourly", 3600 * 1000, &observer);
    // A destructor that slept out the one-hour period would miss the 20 seconds of kPatience and
    // fail here.
    auto destroyed = std::async(std::launch::async, [&] { timer.reset(); });
    ASSERT_EQ(destroyed.wait_for(EventRecorder::kPatience), std::future_status::ready);
    EXPECT_EQ(observer.record.count("tick"), 0u);
}

} // namespace

} // namespace timer_test_cases
