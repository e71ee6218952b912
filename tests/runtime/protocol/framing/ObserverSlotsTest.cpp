#include "runtime/protocol/framing/ObserverSlots.h"

#include "runtime/support/Watchdog.h"
#include "support/HeldCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <thread>

namespace observer_slots_test_cases {

using CommonLib::ObserverSlots;

namespace {

struct Listener {
    int calls = 0;
    std::function<void()> action;
    void hear()
    {
        ++calls;
        if (action)
            action();
    }
};

void notifyAll(ObserverSlots<Listener>& slots)
{
    slots.forEach([](Listener& listener) { listener.hear(); });
}

// What another thread does to the table while a listener's call waits for it to finish, as the
// link's reader waits inside a delivery for a thread that attaches an end point.
struct OtherThreadChange {
    const char* name;
    std::function<void(ObserverSlots<Listener>&, Listener& other)> change;
    int otherCallsAfter;
};

void PrintTo(const OtherThreadChange& c, std::ostream* os)
{
    *os << c.name;
}

const OtherThreadChange kChanges[] = {
    { "AddsAnObserver", [](ObserverSlots<Listener>& s, Listener& other) { EXPECT_EQ(s.add(&other), 0); }, 1 },
    { "RemovesAnotherObserver", [](ObserverSlots<Listener>& s, Listener& other) { s.remove(&other); }, 0 },
};

} // namespace

class ObserverSlotsFromACall : public ::testing::TestWithParam<OtherThreadChange> { };

TEST_P(ObserverSlotsFromACall, AChangeOnAnotherThreadIsNotHeldUpByTheCall)
{
    const OtherThreadChange& c = GetParam();
    const Watchdog watchdog(std::chrono::seconds(30), std::string("a table change waited for a call: ") + c.name);
    ObserverSlots<Listener> slots;
    Listener called;
    Listener other;
    if (c.otherCallsAfter == 0)
        ASSERT_EQ(slots.add(&other), 0);
    bool first = true;
    called.action = [&] {
        if (std::exchange(first, false))
            std::async(std::launch::async, [&] { c.change(slots, other); }).get();
    };
    ASSERT_EQ(slots.add(&called), 0);
    notifyAll(slots);

    other.calls = 0;
    notifyAll(slots);
    EXPECT_EQ(called.calls, 2);
    EXPECT_EQ(other.calls, c.otherCallsAfter);
}

INSTANTIATE_TEST_SUITE_P(EachChange, ObserverSlotsFromACall, ::testing::ValuesIn(kChanges),
    [](const ::testing::TestParamInfo<OtherThreadChange>& info) { return std::string(info.param.name); });

// A removal on another thread returns only once the call under way is over, and the observer is
// called no more; from inside its own call it returns at once; a full table still refuses a fifth.
TEST(ObserverSlots, ARemovalWaitsForTheCallUnderWayAndTheTableKeepsFourSlots)
{
    const Watchdog watchdog(std::chrono::seconds(30), "an observer slot removal");
    ObserverSlots<Listener> slots;
    Listener a;
    HeldCall held;
    bool first = true;
    a.action = [&] {
        if (std::exchange(first, false))
            held.hold();
    };
    ASSERT_EQ(slots.add(&a), 0);
    std::thread walker([&] { notifyAll(slots); });
    EXPECT_TRUE(held.waitUntilHeld());
    std::atomic<bool> removed { false };
    std::thread remover([&] {
        slots.remove(&a);
        removed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed.load()) << "the removal returned while the call was under way";
    held.release();
    remover.join();
    walker.join();
    notifyAll(slots);
    EXPECT_EQ(a.calls, 1);

    Listener self;
    self.action = [&] { slots.remove(&self); };
    ASSERT_EQ(slots.add(&self), 0);
    notifyAll(slots);
    notifyAll(slots);
    EXPECT_EQ(self.calls, 1);

    Listener four[4];
    for (Listener& l : four)
        ASSERT_EQ(slots.add(&l), 0);
    EXPECT_EQ(slots.add(&four[0]), 0) << "one already listed";
    Listener fifth;
    EXPECT_EQ(slots.add(&fifth), QVN_ERR_OBSERVER_TABLE_FULL);
}

} // namespace observer_slots_test_cases
