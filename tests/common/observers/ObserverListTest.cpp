#include "common/observers/ObserverList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace observer_list_test_cases {

using CommonLib::ObserverList;

namespace {

// Records every call in one shared log and runs an optional action from inside the call.
struct Listener {
    Listener(int id, std::vector<int>* log)
        : id(id)
        , log(log)
    {
    }

    int id;
    std::vector<int>* log;
    std::function<void()> action;

    void hear()
    {
        log->push_back(id);
        if (action)
            action();
    }
};

template <typename List> void notifyAll(List& list)
{
    list.forEach([](Listener& listener) { listener.hear(); });
}

} // namespace

TEST(ObserverList, AddRefusesDuplicatesAndNullAndKeepsOrder)
{
    ObserverList<Listener> list;
    std::vector<int> log;
    Listener a { 1, &log }, b { 2, &log };
    EXPECT_EQ(list.add(&b), 0);
    EXPECT_EQ(list.add(&a), 0);
    EXPECT_EQ(list.add(&b), QVN_ERR_OBSERVER_REGISTERED);
    EXPECT_EQ(list.add(nullptr), QVN_ERR_NO_OBJECT);
    notifyAll(list);
    EXPECT_EQ(log, (std::vector<int> { 2, 1 }));
    EXPECT_TRUE(list.remove(&b));
    EXPECT_FALSE(list.remove(&b));
    EXPECT_EQ(list.size(), 1u);
}

// Changes made from inside a call: who is called in the same walk, and who in the next.
TEST(ObserverList, ChangesDuringAWalk)
{
    struct Case {
        const char* name;
        // Set up listeners 1, 2, 3 (and the spare 4); the action runs inside listener 1's call.
        std::function<void(ObserverList<Listener>&, Listener*)> duringFirst;
        std::vector<int> firstWalk;
        std::vector<int> secondWalk;
    };
    const std::vector<Case> cases {
        { "removes itself", [](auto& list, Listener* l) { list.remove(&l[0]); }, { 1, 2, 3 }, { 2, 3 } },
        { "removes a later one", [](auto& list, Listener* l) { list.remove(&l[2]); }, { 1, 2 }, { 1, 2 } },
        { "adds one", [](auto& list, Listener* l) { list.add(&l[3]); }, { 1, 2, 3 }, { 1, 2, 3, 4 } },
        { "clears the list", [](auto& list, Listener*) { list.clear(); }, { 1 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObserverList<Listener> list;
        std::vector<int> log;
        Listener l[4] = { { 1, &log }, { 2, &log }, { 3, &log }, { 4, &log } };
        bool done = false;
        l[0].action = [&] {
            if (!std::exchange(done, true))
                c.duringFirst(list, l);
        };
        for (int i = 0; i < 3; ++i)
            list.add(&l[i]);
        notifyAll(list);
        EXPECT_EQ(log, c.firstWalk);
        log.clear();
        notifyAll(list);
        EXPECT_EQ(log, c.secondWalk);
    }
}

TEST(ObserverList, UntilFailureStopsAtTheFirstFailure)
{
    ObserverList<Listener> list;
    std::vector<int> log;
    Listener a { 1, &log }, b { 2, &log }, c { 3, &log };
    list.add(&a);
    list.add(&b);
    list.add(&c);
    const int result = list.untilFailure([](Listener& l) {
        l.hear();
        return l.id == 2 ? -7 : 0;
    });
    EXPECT_EQ(result, -7);
    EXPECT_EQ(log, (std::vector<int> { 1, 2 }));
}

TEST(ObserverList, AnExceptionFromAnObserverLeavesNoCallBehind)
{
    ObserverList<Listener> list;
    std::vector<int> log;
    Listener a { 1, &log };
    a.action = [] { throw 1; };
    list.add(&a);
    EXPECT_THROW(notifyAll(list), int);
    // A call left open would make this removal on another thread wait for ever.
    auto removal = std::async(std::launch::async, [&] { return list.remove(&a); });
    ASSERT_EQ(removal.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(removal.get());
}

TEST(ObserverList, SharedHandlesKeepTheObserverAliveForTheWalk)
{
    ObserverList<Listener, std::shared_ptr<Listener>> list;
    std::vector<int> log;
    auto a = std::make_shared<Listener>(Listener { 1, &log });
    std::weak_ptr<Listener> watch = a;
    a->action = [&] {
        list.remove(a);
        a.reset();
        // The walk's snapshot still holds it.
        EXPECT_FALSE(watch.expired());
    };
    list.add(a);
    notifyAll(list);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(log, (std::vector<int> { 1 }));
}

// A removal on another thread returns only once the observer's call in progress is over, and
// the observer is not called again.
TEST(ObserverList, RemovalFromAnotherThreadWaitsForTheCallInProgress)
{
    ObserverList<Listener> list;
    std::vector<int> log;
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> inCall { false };
    Listener a { 1, &log };
    bool first = true;
    a.action = [&] {
        if (!std::exchange(first, false))
            return;
        inCall = true;
        entered.set_value();
        release.get_future().wait();
        inCall = false;
    };
    list.add(&a);
    std::thread walker([&] { notifyAll(list); });
    entered.get_future().wait();

    std::atomic<bool> removed { false };
    std::thread remover([&] {
        list.remove(&a);
        // Checked on the remover: the call must be over by now.
        EXPECT_FALSE(inCall.load());
        removed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed.load());
    // Other registrations are not held up by the call.
    Listener b { 2, &log };
    EXPECT_EQ(list.add(&b), 0);
    release.set_value();
    remover.join();
    walker.join();
    EXPECT_TRUE(removed.load());

    log.clear();
    notifyAll(list);
    EXPECT_EQ(log, (std::vector<int> { 2 }));
}

TEST(ObserverList, ConcurrentAddRemoveAndNotify)
{
    ObserverList<std::atomic<int>> list;
    constexpr int kObservers = 16;
    std::vector<std::atomic<int>> counters(kObservers);
    std::atomic<bool> stop { false };

    std::vector<std::thread> walkers;
    for (int w = 0; w < 3; ++w)
        walkers.emplace_back([&] {
            while (!stop)
                list.forEach([](std::atomic<int>& counter) { ++counter; });
        });
    std::vector<std::thread> changers;
    for (int t = 0; t < 2; ++t)
        changers.emplace_back([&, t] {
            for (int round = 0; round < 2000; ++round) {
                auto& counter = counters[static_cast<std::size_t>((round * 2 + t) % kObservers)];
                list.add(&counter);
                if (round % 3 == 0)
                    list.remove(&counter);
            }
        });
    for (auto& changer : changers)
        changer.join();

    // Nothing was lost or doubled: every observer is listed at most once.
    const auto listed = list.snapshot();
    for (int i = 0; i < kObservers; ++i)
        EXPECT_LE(std::count(listed.begin(), listed.end(), &counters[static_cast<std::size_t>(i)]), 1);

    // Once clear() has returned, the walkers still running call nobody.
    list.clear();
    std::vector<int> before;
    for (auto& counter : counters)
        before.push_back(counter.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    for (auto& walker : walkers)
        walker.join();
    for (int i = 0; i < kObservers; ++i)
        EXPECT_EQ(counters[static_cast<std::size_t>(i)].load(), before[static_cast<std::size_t>(i)]);
}

} // namespace observer_list_test_cases
