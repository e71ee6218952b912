/*
 * Exercises an event queue with one worker thread: refused posts, order, observers, capacity and
 * the way links share the worker's time. Tests post events that count their own deletion and
 * register observers that record what reaches them. Delivery happens on the worker, so a test
 * waits on the recording observer or polls a flag before it looks at results. Holding that
 * observer inside onEvent blocks the worker, which lets a test fill the queue to a known state
 * first.
 */
#include "runtime/core/ActiveObject.h"

#include "platform/threads/ThreadName.h"
#include "runtime/core/ActiveObjectEvent.h"
#include "runtime/core/IActiveObjectObserver_s.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace active_object_test_cases {

using namespace QCCompLib;

namespace {

// Upper limit for the waits that have a deadline. A passing run does not use it up, so a generous
// value costs nothing.
constexpr auto kPatience = std::chrono::seconds(10);

// An event that counts its own deletion and carries a sequence number.
std::atomic<int> deletedEvents { 0 };
class CountedEvent : public ActiveObjectEvent {
public:
    explicit CountedEvent(int number)
        : ActiveObjectEvent(AO_EVENT_DEVICE_DATA)
        , sequence(number)
    {
    }
    // Runs for derived events too, so each event freed adds one, whether it was delivered, refused
    // or thrown away by a stop.
    ~CountedEvent() override { ++deletedEvents; }
    int sequence;
};

// Records the sequence numbers it receives; can hold the worker inside onEvent until released.
class RecordingObserver : public IActiveObjectObserver_s {
public:
    // Runs on the worker. The number is recorded before the wait, so a held event already counts
    // as seen. Waiting gives up the mutex, which lets the test thread read the state and call
    // release meanwhile.
    void onEvent(ActiveObjectEvent* event) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The cast holds only as long as the tests post nothing but CountedEvent and classes
        // derived from it.
        seen_.push_back(static_cast<CountedEvent*>(event)->sequence);
        inside_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holding_; });
        inside_ = false;
    }
    // Call it before posting the event that is to be held, and follow it with release: until then
    // the worker does not leave onEvent.
    void hold()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = true;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Of use only after hold. Without it onEvent sets and clears the flag under one unbroken lock,
    // so a waiter never sees it set. Returns false when kPatience runs out.
    bool waitInside()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kPatience, [this] { return inside_; });
    }
    // The count is a minimum, and the last event counted may still be inside onEvent, as it is
    // recorded on entry.
    bool waitForCount(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return seen_.size() >= count; });
    }
    bool inside()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return inside_;
    }
    // Returns a copy, so the test can go through it without the lock while the worker adds more.
    std::vector<int> seen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    std::mutex mutex_;
    // Serves the worker's wait for release as well as the test's waits for entry and for a count,
    // hence notify_all and not notify_one.
    std::condition_variable changed_;
    std::vector<int> seen_;
    bool holding_ = false;
    bool inside_ = false;
};

// Received bytes of a named link (an IP device).
class LinkEvent : public CountedEvent {
public:
    LinkEvent(int number, std::string link, std::size_t bytes = 0)
        : CountedEvent(number)
        , link_(std::move(link))
        , bytes_(bytes)
    {
    }
    // Points into the event itself, so the name is gone once the event is deleted.
    const std::string* linkName() const override { return &link_; }
    std::size_t byteCount() const override { return bytes_; }

private:
    std::string link_;
    std::size_t bytes_;
};

// Throws either a standard exception or a plain int. A worker that caught only std::exception
// would let the int escape its thread, which ends the whole process.
class ThrowingObserver : public IActiveObjectObserver_s {
public:
    explicit ThrowingObserver(bool standard)
        : standard_(standard)
    {
    }
    void onEvent(ActiveObjectEvent*) override
    {
        if (standard_)
            throw std::runtime_error("observer failure");
        throw 42;
    }

private:
    bool standard_;
};

class ActiveObjectTest : public ::testing::Test {
protected:
    // The counter is shared by all tests in the process, so each one starts it from zero.
    void SetUp() override { deletedEvents = 0; }

    // Started, with the given observers registered and their registrations processed.
    void startWith(std::initializer_list<IActiveObjectObserver_s*> observers)
    {
        queue.start();
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!queue.isRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        for (IActiveObjectObserver_s* observer : observers)
            ASSERT_TRUE(queue.registerObserver(observer));
    }

    ActiveObject queue { "RuntimeAO_Test" };
};

} // namespace

// post takes over the event even when it returns false, so the caller must not use it again: event
// 1 is deleted by a queue not yet started, event 2 by one already stopped.
TEST_F(ActiveObjectTest, RefusedPostsAndRegistrationsOnAStoppedQueueFreeTheEvent)
{
    RecordingObserver observer;
    EXPECT_FALSE(queue.registerObserver(&observer));
    EXPECT_FALSE(queue.post(new CountedEvent(1), "early"));
    EXPECT_EQ(deletedEvents, 1);
    // Unregistering an observer that was never accepted is no error.
    EXPECT_EQ(queue.unregisterObserver(&observer), 0);

    startWith({ &observer });
    queue.stop();
    EXPECT_FALSE(queue.post(new CountedEvent(2), "late"));
    EXPECT_EQ(deletedEvents, 2);
    EXPECT_TRUE(observer.seen().empty());
}

TEST_F(ActiveObjectTest, PostsFromTwoThreadsArriveInQueueOrder)
{
    RecordingObserver observer;
    startWith({ &observer });
    std::mutex order;
    int next = 0;
    auto poster = [&] {
        for (int i = 0; i < 200; ++i) {
            // Numbering and posting under one lock makes the number the queue position.
            std::lock_guard<std::mutex> lock(order);
            ASSERT_TRUE(queue.post(new CountedEvent(next++), "poster"));
        }
    };
    std::thread a(poster), b(poster);
    a.join();
    b.join();
    ASSERT_TRUE(observer.waitForCount(400));
    const std::vector<int> seen = observer.seen();
    // Two posters of 200 events each give the numbers 0 to 399, which must arrive without a gap, a
    // repeat or a swap.
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(seen[i], i);
}

TEST_F(ActiveObjectTest, ThrowingObserversDoNotKeepEventsFromTheNextOne)
{
    ThrowingObserver standardThrower(true), otherThrower(false);
    RecordingObserver observer;
    // Both throwers are registered ahead of the recorder. An exception may cost neither the rest
    // of that event's dispatch nor the worker itself, so all three events still arrive in order.
    startWith({ &standardThrower, &otherThrower, &observer });
    for (int i = 0; i < 3; ++i)
        queue.post(new CountedEvent(i), "t");
    ASSERT_TRUE(observer.waitForCount(3));
    EXPECT_EQ(observer.seen(), (std::vector<int> { 0, 1, 2 }));
}

// Event 0 is held in dispatch while five more queue up behind it. The stop must let the first one
// finish, deliver none of the others and delete all six.
TEST_F(ActiveObjectTest, StopDeletesQueuedEventsUnseen)
{
    RecordingObserver observer;
    startWith({ &observer });
    observer.hold();
    queue.post(new CountedEvent(0), "first");
    ASSERT_TRUE(observer.waitInside());
    for (int i = 1; i <= 5; ++i)
        queue.post(new CountedEvent(i), "queued");

    // On a thread of its own, because the worker is held in onEvent and this thread must stay free
    // to release it.
    std::thread stopper([&] { queue.stop(); });
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The release has to wait until the stop has taken hold, which shows as isRunning turning
    // false. Released sooner, the worker could go on to deliver the queued five.
    while (queue.isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    observer.release();
    stopper.join();

    EXPECT_EQ(observer.seen(), std::vector<int> { 0 });
    EXPECT_EQ(deletedEvents, 6);
}

TEST_F(ActiveObjectTest, RegistrationIsIdempotentAndOneUnregistrationEndsDelivery)
{
    RecordingObserver observer;
    startWith({ &observer, &observer });
    queue.post(new CountedEvent(1), "t");
    ASSERT_TRUE(observer.waitForCount(1));
    EXPECT_EQ(observer.seen().size(), 1u); // listed once, so offered once

    EXPECT_EQ(queue.unregisterObserver(&observer), 0);
    // The witness shows that event 2 has been dispatched. Without it, an unchanged observer could
    // just mean that the worker had not got that far.
    RecordingObserver witness;
    ASSERT_TRUE(queue.registerObserver(&witness));
    queue.post(new CountedEvent(2), "t");
    ASSERT_TRUE(witness.waitForCount(1));
    EXPECT_EQ(observer.seen(), std::vector<int> { 1 });
}

TEST_F(ActiveObjectTest, UnregistrationWaitsForADispatchInProgress)
{
    RecordingObserver observer;
    startWith({ &observer });
    observer.hold();
    queue.post(new CountedEvent(1), "t");
    ASSERT_TRUE(observer.waitInside());

    // Atomic because it is read while the remover still runs; insideAtReturn is read only after
    // the join and can be a plain bool.
    std::atomic<bool> returned { false };
    bool insideAtReturn = true;
    std::thread remover([&] {
        queue.unregisterObserver(&observer);
        insideAtReturn = observer.inside();
        returned = true;
    });
    // Too short a sleep weakens the next check but cannot make it fail wrongly: a remover that has
    // not reached its wait has not returned either.
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the remover get to its wait
    EXPECT_FALSE(returned);
    observer.release();
    remover.join();
    // Once unregisterObserver returned the observer could be destroyed: it must not be in use.
    EXPECT_FALSE(insideAtReturn);
}

// Here unregisterObserver is called by the worker from within the dispatch. Waiting for that
// dispatch to end would be the worker waiting for itself, so the call must return while it is
// still in progress, and the second observer must still get all three events.
TEST_F(ActiveObjectTest, ObserverThatUnregistersItselfGetsNothingMore)
{
    class SelfRemover : public IActiveObjectObserver_s {
    public:
        explicit SelfRemover(ActiveObject& queue)
            : queue_(queue)
        {
        }
        void onEvent(ActiveObjectEvent*) override
        {
            ++calls;
            queue_.unregisterObserver(this);
        }
        std::atomic<int> calls { 0 };

    private:
        ActiveObject& queue_;
    } remover(queue);
    RecordingObserver observer;
    startWith({ &remover, &observer });
    for (int i = 0; i < 3; ++i)
        queue.post(new CountedEvent(i), "t");
    ASSERT_TRUE(observer.waitForCount(3));
    EXPECT_EQ(remover.calls, 1);
}

// The capacity of 2 covers waiting events only. Event 0 is already in the worker's hands, 1 and 2
// fill the queue, and 3 is refused, deleted at once and counted as dropped.
TEST_F(ActiveObjectTest, FullQueueRefusesAndCountsTheDrop)
{
    ActiveObject small("RuntimeAO_Small", 2);
    RecordingObserver observer;
    small.start();
    while (!small.isRunning())
        std::this_thread::yield();
    ASSERT_TRUE(small.registerObserver(&observer));
    observer.hold();
    ASSERT_TRUE(small.post(new CountedEvent(0), "t"));
    ASSERT_TRUE(observer.waitInside());
    EXPECT_TRUE(small.post(new CountedEvent(1), "t"));
    EXPECT_TRUE(small.post(new CountedEvent(2), "t"));
    EXPECT_FALSE(small.post(new CountedEvent(3), "t"));
    EXPECT_EQ(deletedEvents, 1); // the refused one
    EXPECT_EQ(small.droppedCount(), 1u);
    observer.release();
    ASSERT_TRUE(observer.waitForCount(3));
    EXPECT_EQ(observer.seen(), (std::vector<int> { 0, 1, 2 }));
    small.stop();
}

TEST_F(ActiveObjectTest, AFloodingLinkLosesItsOwnEventsOnly)
{
    ActiveObject shared("RuntimeAO_Shared", 20); // each link may hold 2 events
    RecordingObserver observer;
    shared.start();
    while (!shared.isRunning())
        std::this_thread::yield();
    ASSERT_TRUE(shared.registerObserver(&observer));
    observer.hold();
    ASSERT_TRUE(shared.post(new CountedEvent(0), "t"));
    ASSERT_TRUE(observer.waitInside());

    EXPECT_TRUE(shared.post(new LinkEvent(1, "10.0.0.1"), "t"));
    EXPECT_TRUE(shared.post(new LinkEvent(2, "10.0.0.1"), "t"));
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(shared.post(new LinkEvent(100 + i, "10.0.0.1"), "t"));
    EXPECT_TRUE(shared.post(new LinkEvent(3, "10.0.0.2"), "t")) << "another link's answer";
    EXPECT_TRUE(shared.post(new CountedEvent(4), "t")) << "events of no link are not limited by a share";
    EXPECT_EQ(shared.droppedCount(), 100u);

    // Once the worker has taken the flooding link's events, its share is free again.
    observer.release();
    ASSERT_TRUE(observer.waitForCount(5));
    EXPECT_TRUE(shared.post(new LinkEvent(5, "10.0.0.1"), "t"));
    ASSERT_TRUE(observer.waitForCount(6));
    // None of the refused numbers 100 to 199 may show up here.
    EXPECT_EQ(observer.seen(), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    shared.stop();
}

TEST_F(ActiveObjectTest, WorkerKnowsItself)
{
    class ThreadProbe : public IActiveObjectObserver_s {
    public:
        explicit ThreadProbe(ActiveObject& queue)
            : queue_(queue)
        {
        }
        void onEvent(ActiveObjectEvent*) override
        {
            // Asked on the worker, where both calls answer differently than on the test's thread.
            otherThread = queue_.isOtherThread();
            running = queue_.isRunning();
            name = PlatformLib::currentThreadName();
            // Set last: name is a plain string, and the atomic flag makes its write visible to the
            // test before the test reads it.
            done = true;
        }
        // Each flag starts at the opposite of what is expected, so a probe that was never called
        // cannot pass.
        std::atomic<bool> otherThread { true }, running { true }, done { false };
        std::string name;

    private:
        ActiveObject& queue_;
    } probe(queue);
    startWith({ &probe });
    EXPECT_TRUE(queue.isOtherThread());
    queue.post(new CountedEvent(1), "t");
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!probe.done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(probe.done);
    EXPECT_FALSE(probe.otherThread);
    EXPECT_FALSE(probe.running); // isRunning is false on the worker itself
    EXPECT_EQ(probe.name, "RuntimeAO_Test");
}

TEST_F(ActiveObjectTest, RegistrationAndPostsStraightAfterStartAreNotRefused)
{
    // The runtime registers its observers right after starting the queue; none may be lost to
    // the moment before the worker thread gets going.
    for (int round = 0; round < 50; ++round) {
        RecordingObserver observer;
        // One queue goes through all fifty rounds, so a stopped queue must also be able to start
        // again.
        queue.start();
        ASSERT_TRUE(queue.registerObserver(&observer));
        ASSERT_TRUE(queue.post(new CountedEvent(round), "first"));
        ASSERT_TRUE(observer.waitForCount(1));
        EXPECT_EQ(observer.seen().front(), round);
        // The observer is destroyed at the end of the round while the queue lives on, so it has to
        // be off the list by then.
        queue.unregisterObserver(&observer);
        queue.stop();
    }
}

namespace {

struct TurnCase {
    const char* name;
    int floodEvents; // waiting on the flooding link when the other link's answer comes
    std::size_t bytesEach;
};

// Found by GoogleTest through argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const TurnCase& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace

class ActiveObjectTurns : public ActiveObjectTest, public ::testing::WithParamInterface<TurnCase> { };

// The worker is held while a link floods the queue, as a worker short of time is; then another
// link's answer and an event of no link are posted. Each waits for one turn of the flood at
// most, never for the flood's whole backlog, and every lane keeps its own order.
TEST_P(ActiveObjectTurns, AnotherLinksAnswerWaitsForOneTurnOfAFloodAtMost)
{
    const TurnCase& c = GetParam();
    // Both numbers must lie above floodEvents, the highest number in the flood, or the loop below
    // would take a flood event for the answer or the tick.
    constexpr int kAnswer = 100000;
    constexpr int kTick = 200000;
    // Declared first: a failed assertion stops the queue before the observer goes away.
    RecordingObserver observer;
    // Room for every case's flood within one link's share.
    ActiveObject wide("RuntimeAO_Wide", 10 * ActiveObject::kDefaultCapacity);
    wide.start();
    while (!wide.isRunning())
        std::this_thread::yield();
    ASSERT_TRUE(wide.registerObserver(&observer));
    observer.hold();
    // Declared after the queue and so destroyed before it: when an assertion leaves the test
    // early, the worker is let out of onEvent before the queue's destructor runs. On the normal
    // path it is a second release, which changes nothing.
    struct Release {
        RecordingObserver& observer;
        ~Release() { observer.release(); }
    } releaseOnFailure { observer };
    ASSERT_TRUE(wide.post(new CountedEvent(0), "held"));
    ASSERT_TRUE(observer.waitInside());
    for (int i = 1; i <= c.floodEvents; ++i)
        ASSERT_TRUE(wide.post(new LinkEvent(i, "10.0.0.1", c.bytesEach), "flood"));
    // Posted behind the whole flood, so a plain first-in, first-out queue would deliver both only
    // after all of it.
    ASSERT_TRUE(wide.post(new LinkEvent(kAnswer, "10.0.0.2", 20), "answer"));
    ASSERT_TRUE(wide.post(new CountedEvent(kTick), "tick"));
    observer.release();
    // The three extra events are the held event 0, the answer and the tick.
    ASSERT_TRUE(observer.waitForCount(static_cast<std::size_t>(c.floodEvents) + 3));
    wide.stop();

    const std::vector<int> seen = observer.seen();
    std::size_t floodBytesBeforeAnswer = 0;
    std::size_t floodBytesBeforeTick = 0;
    bool answered = false;
    bool ticked = false;
    int lastFlood = 0;
    // Starts at 1 to skip the event the worker was held on. Flood bytes are added up separately
    // for the answer and the tick, each sum ending when its event is met.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        if (seen[i] == kAnswer) {
            answered = true;
        } else if (seen[i] == kTick) {
            ticked = true;
        } else {
            EXPECT_EQ(seen[i], lastFlood + 1) << "the flooding link's events in their order";
            lastFlood = seen[i];
            // An event without bytes is charged as one, so a flood of empty events uses up a turn
            // as well.
            const std::size_t cost = std::max<std::size_t>(1, c.bytesEach);
            floodBytesBeforeAnswer += answered ? 0 : cost;
            floodBytesBeforeTick += ticked ? 0 : cost;
        }
    }
    EXPECT_EQ(lastFlood, c.floodEvents);
    // One turn: up to kTurnBytes, overshot by the last event taken.
    const std::size_t oneTurn = ActiveObject::kTurnBytes + std::max<std::size_t>(1, c.bytesEach) - 1;
    // For SingleBytes the backlog is 2 * kTurnBytes and one turn is kTurnBytes, so at least half
    // of the flood must come after the answer.
    const std::size_t backlog = static_cast<std::size_t>(c.floodEvents) * std::max<std::size_t>(1, c.bytesEach);
    // For reads of 3 * kTurnBytes the limit is 4 * kTurnBytes - 1: one read ahead of the answer
    // fits, a second would make it 6 * kTurnBytes and fail.
    EXPECT_LE(floodBytesBeforeAnswer, std::min(oneTurn, backlog)) << "of " << backlog << " bytes of the flood";
    EXPECT_LE(floodBytesBeforeTick, std::min(oneTurn, backlog)) << "of " << backlog << " bytes of the flood";
}

// The flood sizes are derived from the queue's own constants, so they follow when those change.
// The lambda supplies the test names, which must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Floods, ActiveObjectTurns,
    ::testing::Values(
        // A link's whole share of full TCP reads.
        TurnCase { "ReadsOf1500Bytes", static_cast<int>(ActiveObject::kDefaultCapacity / ActiveObject::kLinkShareDivisor), 1500 },
        TurnCase { "ReadsLargerThanATurn", 50, 3 * ActiveObject::kTurnBytes },
        TurnCase { "SingleBytes", 2 * static_cast<int>(ActiveObject::kTurnBytes), 1 },
        // Events carrying no bytes still count.
        TurnCase { "NoBytes", 2 * static_cast<int>(ActiveObject::kTurnBytes), 0 }),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

} // namespace active_object_test_cases
