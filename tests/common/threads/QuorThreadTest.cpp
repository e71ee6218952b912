/*
 * Drives a QuorThread through start, pause, resume, stop and destruction and checks which observer
 * callbacks the worker makes, and in what order. RecordingObserver turns each callback into a text
 * entry in an EventRecorder, and the test thread waits for entries instead of sleeping. Whole
 * records are compared only after the thread was stopped or destroyed, when the worker adds
 * nothing more. The observer is declared before the thread in each test, so the thread goes first
 * and no callback reaches a dead observer.
 */
#include "common/threads/IQuorThreadObserver.h"
#include "common/threads/QuorThread.h"
#include "common/threads/EventRecorder.h"
#include "platform/threads/ThreadName.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace quor_thread_test_cases {

using DeviceLib::IQuorThread;
using DeviceLib::QuorThread;
using TestSupport::EventRecorder;

namespace {

// Records every callback; each step also runs an optional action.
class RecordingObserver : public DeviceLib::IQuorThreadObserver {
public:
    void threadStart() override
    {
        // Written on the worker before "start" is recorded, so a test that has seen a later entry
        // can read it without a lock of its own.
        threadName = PlatformLib::currentThreadName();
        record.add("start");
    }
    void threadEnd() override { record.add("end"); }
    void threadRunLoop() override
    {
        // Recorded before the action runs, so a step that pauses or stops its own thread still
        // counts.
        record.add("step");
        if (onStep)
            onStep();
    }
    void threadRunLoopStart() override { record.add("resumed"); }
    void threadRunLoopPause() override { record.add("paused"); }

    EventRecorder record;
    std::string threadName;
    // Runs on the worker, inside the step. It has no lock, so set it only while no worker is
    // running.
    std::function<void()> onStep;
};

// Takes ownership of the raw pointer from create. With runOnce the worker ends after one step;
// without it, it keeps stepping until paused or stopped.
std::unique_ptr<IQuorThread> makeThread(const char* name, bool runOnce)
{
    return std::unique_ptr<IQuorThread>(QuorThread::create(name, runOnce));
}

// Gives the position of the first match, or entries.size() if there is none, which callers can use
// to test for absence.
std::ptrdiff_t indexOf(const std::vector<std::string>& entries, const std::string& entry)
{
    return std::find(entries.begin(), entries.end(), entry) - entries.begin();
}

TEST(QuorThread, NameIsCutTo25CharactersAndGivenToTheWorker)
{
    RecordingObserver observer;
    const std::string longName = "ThirtyCharacterThreadNameXXXXX";
    auto thread = makeThread(longName.c_str(), true);
    // The first 25 of the 30 characters are "ThirtyCharacterThreadName"; the five X are dropped.
    EXPECT_STREQ(thread->name(), longName.substr(0, 25).c_str());

    thread->setObserver(&observer);
    thread->start();
    ASSERT_TRUE(observer.record.waitForCount("end", 1));
    thread->stop();
    EXPECT_EQ(observer.threadName, longName.substr(0, 25));
}

TEST(QuorThread, RunOnceRunsOneStepAndRunsAgainOnlyAfterStop)
{
    RecordingObserver observer;
    auto thread = makeThread("once", true);
    thread->setObserver(&observer);

    thread->start();
    ASSERT_TRUE(observer.record.waitForCount("end", 1));
    EXPECT_TRUE(thread->isRunning()) << "a finished run-once body keeps its running mark";
    thread->start(); // still marked running: no second worker
    thread->stop();
    EXPECT_EQ(observer.record.entries(), (std::vector<std::string> { "start", "step", "end" }));

    thread->start();
    // The record is not cleared between runs, so the second run brings "end" and "step" from 1 to
    // 2.
    ASSERT_TRUE(observer.record.waitForCount("end", 2));
    thread->stop();
    EXPECT_EQ(observer.record.count("step"), 2u);
}

TEST(QuorThread, PauseAndResumeOfALoopingThread)
{
    RecordingObserver observer;
    auto thread = makeThread("looping", false);
    thread->setObserver(&observer);
    thread->start();
    thread->start(); // a second start while running starts nothing
    ASSERT_TRUE(observer.record.waitForCount("step", 3));

    thread->pause();
    ASSERT_TRUE(observer.record.waitForCount("paused", 1));
    thread->resume();
    // Steps from before the pause are in the record too, so the search for a step begins at the
    // "resumed" entry, not at the front.
    ASSERT_TRUE(observer.record.waitUntil([](const std::vector<std::string>& entries) {
        const auto resumed = std::find(entries.begin(), entries.end(), "resumed");
        return resumed != entries.end() && std::find(resumed, entries.end(), "step") != entries.end();
    }));
    thread->stop();

    const std::vector<std::string> entries = observer.record.entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "start"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "paused"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "resumed"), 1);
    const auto paused = indexOf(entries, "paused");
    const auto resumed = indexOf(entries, "resumed");
    EXPECT_EQ(resumed, paused + 1) << "no step may run while the thread is paused";
    EXPECT_EQ(entries.back(), "end");
}

// Stopping wakes the worker to end; the observer hears of a resume only when one was asked for,
// however the stop falls between the worker's steps.
TEST(QuorThread, AStopIsNoResume)
{
    for (int round = 0; round < 200; ++round) {
        RecordingObserver observer;
        auto thread = makeThread("stopping", false);
        thread->setObserver(&observer);
        thread->start();
        // Two steps show that the worker is looping, so the stop meets it at some point of a
        // running loop, a different one from round to round.
        ASSERT_TRUE(observer.record.waitForCount("step", 2));
        thread->stop();
        ASSERT_EQ(observer.record.count("resumed"), 0u) << "round " << round;
    }
}

// The worker decides to pause and is resumed before it gets to wait (a command posted right
// as the queue ran dry): it must go on, not sleep until some later resume.
TEST(QuorThread, AResumeBeforeTheWorkerWaitsIsNotLost)
{
    RecordingObserver observer;
    auto thread = makeThread("early resume", false);
    // Touched only by the worker, so a plain int is enough.
    int steps = 0;
    observer.onStep = [&] {
        if (++steps == 1) {
            thread->pause();
            thread->resume();
        }
    };
    thread->setObserver(&observer);
    thread->start();
    // The second step is the proof: a worker that slept through the early resume would never reach
    // it.
    EXPECT_TRUE(observer.record.waitForCount("step", 2));
    thread->stop();
    const std::vector<std::string> entries = observer.record.entries();
    EXPECT_EQ(indexOf(entries, "paused"), static_cast<std::ptrdiff_t>(entries.size())) << "never paused";
}

TEST(QuorThread, StopWakesAPausedThreadAndEndsIt)
{
    RecordingObserver observer;
    auto thread = makeThread("paused", false);
    thread->setObserver(&observer);
    thread->start();
    thread->pause();
    // Makes sure that the stop meets a worker that has reached its pause, not one that is still
    // stepping.
    ASSERT_TRUE(observer.record.waitForCount("paused", 1));

    thread->stop();
    EXPECT_FALSE(thread->isRunning());
    EXPECT_EQ(observer.record.entries().back(), "end");
    EXPECT_EQ(observer.record.count("end"), 1u);
}

TEST(QuorThread, AStepMayStopItsOwnThread)
{
    RecordingObserver observer;
    auto thread = makeThread("self-stop", false);
    // A thread cannot join itself, so this call can only end the loop; joining is left to the stop
    // from the test thread below.
    observer.onStep = [&] { thread->stop(); };
    thread->setObserver(&observer);
    thread->start();
    ASSERT_TRUE(observer.record.waitForCount("end", 1));
    thread->stop(); // the owner joins the finished worker
    EXPECT_EQ(observer.record.count("step"), 1u);

    // Cleared only after the worker was joined, so nothing reads it meanwhile. The second run then
    // loops until the test stops it.
    observer.onStep = nullptr;
    thread->start();
    ASSERT_TRUE(observer.record.waitForCount("step", 2));
    thread->stop();
    EXPECT_EQ(observer.record.count("end"), 2u);
}

TEST(QuorThread, DestroyingARunningThreadStopsAndJoinsIt)
{
    RecordingObserver observer;
    {
        // Confined to this block so that the thread's destructor has returned, with the observer
        // still alive, before the record is read.
        auto thread = makeThread("destroyed", false);
        thread->setObserver(&observer);
        thread->start();
        ASSERT_TRUE(observer.record.waitForCount("step", 1));
    }
    EXPECT_EQ(observer.record.entries().back(), "end");
}

} // namespace

} // namespace quor_thread_test_cases
