/*
 * Steps a queue-driven state machine by hand and checks which (state, signal) pairs reach its
 * dispatch, what an observer is told, and when timed events come due. A recording subclass
 * supplies the transitions and logs every dispatch. Most tests call startAt, then step once to run
 * the entry reaction, and only then post events and step again. Time is simulated and moves
 * through tickSet, so due times and stamps are exact numbers.
 */
#include "app/firmware/programming/machine/QuorSM.h"

#include "common/ticks/TickCounter.h"

#include <gtest/gtest.h>

using namespace QuorKitLib;

namespace {

constexpr std::int32_t kIdle = 5;
constexpr std::int32_t kBusy = 6;
constexpr std::int32_t kGo = 20; // kIdle -> kBusy
constexpr std::int32_t kAgain = 21; // self-transition of kIdle
constexpr std::int32_t kNoted = 22; // handled in place
constexpr std::int32_t kIgnored = 23; // not handled anywhere

// Records every (state, signal) it dispatches.
class RecordingMachine : public QuorSM {
public:
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;

protected:
    DispatchResult dispatch(std::int32_t state, const EventPtr& event) override
    {
        // Recorded before the answer is chosen, so entry and exit signals and unhandled events
        // show up in seen as well.
        seen.emplace_back(state, event->signal);
        if (state == kIdle && event->signal == kGo)
            return DispatchResult::to(kBusy);
        // Naming the current state as target still counts as a transition, so exit and entry both
        // run; handled() would leave the state alone.
        if (state == kIdle && event->signal == kAgain)
            return DispatchResult::to(kIdle);
        if (event->signal == kIgnored)
            return DispatchResult::unhandled();
        // Entry and exit signals end here too, in both states.
        return DispatchResult::handled();
    }
    void beforeStep() override { }
};

class CountingObserver : public IQuorSmObs {
public:
    int entered = 0;
    int exited = 0;
    std::string lastText;
    void onEnterState(std::string text) override
    {
        ++entered;
        lastText = text;
    }
    void onExitState(std::string) override { ++exited; }
};

class QuorSMTest : public ::testing::Test {
protected:
    // The base tick of every test: a stamp of 1000 means the event was handled before the test
    // moved the clock.
    void SetUp() override { tickSet(1000); }
    const TickSimulation time;
    RecordingMachine machine;
    CountingObserver observer;
};

TEST_F(QuorSMTest, ATransitionRunsTheExitThenTheEntryReactionAndTellsTheObservers)
{
    machine.attach(&observer);
    machine.startAt(kIdle);
    ASSERT_TRUE(machine.step());
    machine.post(kGo);
    // One step carries the whole transition: kGo, the exit of kIdle and the entry of kBusy.
    ASSERT_TRUE(machine.step());
    EXPECT_EQ(machine.currentState(), kBusy);
    using Seen = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(machine.seen, (Seen { { kIdle, ASIG_ENTRY }, { kIdle, kGo }, { kIdle, ASIG_EXIT }, { kBusy, ASIG_ENTRY } }));
    EXPECT_EQ(observer.exited, 1);
    // Two entry reactions ran but only one is told: the entry that follows startAt does not reach
    // the observer.
    EXPECT_EQ(observer.entered, 1);
    EXPECT_EQ(observer.lastText, "...");
}

TEST_F(QuorSMTest, ASelfTransitionLeavesAndEntersTheSameState)
{
    machine.attach(&observer);
    machine.startAt(kIdle);
    machine.step();
    // Drops the entry of the start, so that only the self-transition is compared.
    machine.seen.clear();
    machine.post(kAgain);
    ASSERT_TRUE(machine.step());
    using Seen = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(machine.seen, (Seen { { kIdle, kAgain }, { kIdle, ASIG_EXIT }, { kIdle, ASIG_ENTRY } }));
    EXPECT_EQ(observer.exited, 1);
    EXPECT_EQ(observer.entered, 1);
}

TEST_F(QuorSMTest, AnUnhandledEventIsDroppedWithoutCountingOrStamping)
{
    machine.startAt(kIdle);
    machine.step();
    const auto count = machine.handledCount();
    // Moves the clock so that a wrongly stamped event would show as 5000 instead of 1000.
    tickSet(5000);
    machine.post(kIgnored);
    EXPECT_FALSE(machine.step());
    EXPECT_EQ(machine.handledCount(), count);
    EXPECT_EQ(machine.lastEventStamp(), 1000u);
    // A false step alone does not tell an unhandled event from an empty queue; this second one
    // shows the event was not kept for a retry.
    EXPECT_FALSE(machine.step()) << "the queue is empty";
    machine.post(kNoted);
    EXPECT_TRUE(machine.step());
    EXPECT_EQ(machine.lastEventStamp(), 5000u);
}

TEST_F(QuorSMTest, StartAtOverARunningMachineSkipsTheOldStatesExit)
{
    machine.attach(&observer);
    machine.startAt(kBusy);
    machine.step();
    machine.seen.clear();
    machine.startAt(kIdle);
    machine.step();
    using Seen = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Only the new state's entry runs: no exit of kBusy, and the observer hears of neither start.
    EXPECT_EQ(machine.seen, (Seen { { kIdle, ASIG_ENTRY } }));
    EXPECT_EQ(observer.exited, 0);
    EXPECT_EQ(observer.entered, 0);
}

TEST_F(QuorSMTest, OneTimedEventFiresPerStepOnceDue)
{
    machine.startAt(kIdle);
    machine.step();
    machine.seen.clear();
    // Posted at tick 1000, the three events are due at 1000, 1100 and 1100.
    machine.postAfter(kNoted, 0);
    machine.postAfter(kNoted, 100);
    machine.postAfter(kNoted, 100);
    EXPECT_TRUE(machine.step()) << "a delay of 0 is due at the next step";
    EXPECT_FALSE(machine.step());
    tickSet(1100);
    EXPECT_TRUE(machine.step());
    EXPECT_EQ(machine.timedCount(), 1u) << "the second one due in the same step waits for the next";
    EXPECT_TRUE(machine.step());
    EXPECT_EQ(machine.seen.size(), 3u);
}

TEST_F(QuorSMTest, ATimedEventFiresAcrossTheWrapOfTheTick)
{
    tickSet(0xFFFFFFF0u);
    machine.startAt(kIdle);
    machine.step();
    // Due at 0xFFFFFFF0 + 0x40, which wraps to 0x30. At 0x10 only 0x20 ticks have passed.
    machine.postAfter(kNoted, 0x40);
    tickSet(0x10);
    EXPECT_FALSE(machine.step()) << "0x20 ticks remain";
    tickSet(0x30);
    EXPECT_TRUE(machine.step());
}

TEST_F(QuorSMTest, ObserversAreAttachedOnceAndDetachedByPointer)
{
    // The result tells a new observer (1) from one already attached (0).
    EXPECT_EQ(machine.attach(&observer), 1);
    EXPECT_EQ(machine.attach(&observer), 0);
    CountingObserver other;
    EXPECT_FALSE(machine.detach(&other));
    EXPECT_TRUE(machine.detach(&observer));
    machine.startAt(kIdle);
    machine.post(kGo);
    // The first step runs the entry, the second the kGo transition, which an attached observer
    // would hear.
    machine.step();
    machine.step();
    EXPECT_EQ(observer.entered, 0);
}

TEST_F(QuorSMTest, ResetAndClearEventsEmptyBothQueues)
{
    machine.post(kNoted);
    machine.postAfter(kNoted, 50);
    tickSet(7000);
    machine.reset();
    EXPECT_EQ(machine.pendingCount(), 0u);
    EXPECT_EQ(machine.timedCount(), 0u);
    // Reset also stamps the current tick, although no event was handled.
    EXPECT_EQ(machine.lastEventStamp(), 7000u);
}

} // namespace
