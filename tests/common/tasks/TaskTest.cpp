#include "common/logging/ILogger.h"
#include "common/tasks/Task.h"
#include "common/tasks/TaskCommands.h"

#include <cstdarg>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace task_test_cases {

using CommonLib::Task;
using TestSupport::EventRecorder;
using TestSupport::Gate;
using TestSupport::RecordingCommand;
using TestSupport::waitFor;

namespace {

// Keeps the texts of logf calls.
class TextLogger : public CommonLib::NullLogger {
public:
    using NullLogger::logf;
    void logf(int, const char* format, ...) override
    {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        lines.add(text);
    }
    EventRecorder lines;
};

class TaskTest : public ::testing::Test {
protected:
    RecordingCommand* command(const std::string& name, int code = 0)
    {
        return new RecordingCommand(name, record, deleted, code);
    }

    // Posts a command that holds the worker until the gate opens; returns once it runs.
    void blockWorker(Task& task, Gate& gate)
    {
        RecordingCommand* blocker = command("blocker");
        blocker->beforeReturn = [&gate] { gate.wait(); };
        ASSERT_TRUE(task.post(blocker));
        ASSERT_TRUE(record.waitForCount("blocker", 1));
    }

    EventRecorder record;
    std::atomic<int> deleted { 0 };
};

TEST_F(TaskTest, RunsCommandsInPostOrderAndKeepsTheLastName)
{
    Task task(nullptr, "Toolkit Task", true, 4000, 30);
    task.start();
    const std::vector<std::string> names = { "first", "second", "third", "fourth" };
    for (const std::string& name : names)
        ASSERT_TRUE(task.post(command(name)));

    ASSERT_TRUE(record.waitUntil([&](const std::vector<std::string>& entries) { return entries.size() == 4; }));
    EXPECT_EQ(record.entries(), names);
    ASSERT_TRUE(waitFor([&] { return task.poppedCount() == 4; }));
    EXPECT_EQ(task.pushedCount(), 4u);
    EXPECT_EQ(task.pendingCount(), 0u);
    EXPECT_FALSE(task.isBusy());
    EXPECT_EQ(task.currentName(), "fourth");
    ASSERT_TRUE(waitFor([&] { return deleted.load() == 4; }));
}

TEST_F(TaskTest, KeepsLastResultAndLeavesCommandsItDoesNotOwn)
{
    Task task(nullptr, "borrowing", false, 4000, 30);
    task.start();
    RecordingCommand failing("failing", record, deleted, -5);
    ASSERT_TRUE(task.post(&failing));
    ASSERT_TRUE(waitFor([&] { return task.poppedCount() == 1; }));
    EXPECT_EQ(task.lastResult(), -5);
    EXPECT_EQ(deleted.load(), 0);
}

TEST_F(TaskTest, AFullQueueRefusesAPostUntilACommandHasRun)
{
    Task task(nullptr, "full", true, 4000, 30);
    task.start();
    Gate gate;
    blockWorker(task, gate); // the running command keeps its place until it ends
    std::vector<RecordingCommand*> waiting;
    for (int i = 0; i < 29; ++i) {
        waiting.push_back(command("queued " + std::to_string(i)));
        ASSERT_TRUE(task.post(waiting.back()));
    }

    std::unique_ptr<RecordingCommand> refused(command("refused"));
    EXPECT_FALSE(task.post(refused.get()));
    EXPECT_EQ(task.pendingCount(), 30u);
    EXPECT_FALSE(task.isQueued(refused.get()));
    EXPECT_TRUE(task.isQueued(waiting.back()));
    EXPECT_TRUE(task.isBusy());

    gate.open();
    ASSERT_TRUE(waitFor([&] { return task.pendingCount() < 30; }));
    EXPECT_TRUE(task.post(refused.release()));
    ASSERT_TRUE(record.waitForCount("refused", 1));
}

TEST_F(TaskTest, DestructionDeletesAndLogsCommandsThatNeverRan)
{
    TextLogger logger;
    auto task = std::make_unique<Task>(&logger, "closing", true, 4000, 30);
    task->start();
    Gate gate;
    blockWorker(*task, gate);
    ASSERT_TRUE(task->post(command("never run 1")));
    ASSERT_TRUE(task->post(command("never run 2")));

    // Stop from another thread; once the worker is told to stop (isBusy turns false with a
    // non-empty queue) let the running command finish. Nothing more may run after it.
    auto stopped = std::async(std::launch::async, [&] { task->stop(); });
    ASSERT_TRUE(waitFor([&] { return !task->isBusy(); }));
    gate.open();
    ASSERT_EQ(stopped.wait_for(EventRecorder::kPatience), std::future_status::ready);
    EXPECT_EQ(task->pendingCount(), 2u);

    task.reset();
    EXPECT_EQ(deleted.load(), 3);
    EXPECT_EQ(record.count("never run 1"), 0u);
    EXPECT_EQ(logger.lines.count("Task 'closing' closed with command 'never run 1' not run"), 1u);
    EXPECT_EQ(logger.lines.count("Task 'closing' closed with command 'never run 2' not run"), 1u);
}

TEST_F(TaskTest, PostDuringDestructionIsRefused)
{
    // Deleted by hand: the test watches the task while its destructor waits for the worker.
    Task* task = new Task(nullptr, "dying", true, 4000, 30);
    task->start();
    Gate gate;
    RecordingCommand* blocker = command("blocker");
    std::unique_ptr<RecordingCommand> late(command("late"));
    std::atomic<int> latePosted { -1 };
    blocker->beforeReturn = [&] {
        gate.wait();
        latePosted = task->post(late.get()) ? 1 : 0;
    };
    ASSERT_TRUE(task->post(blocker));
    ASSERT_TRUE(record.waitForCount("blocker", 1));

    auto destroyed = std::async(std::launch::async, [task] { delete task; });
    // isBusy turns false once the destructor has marked the task as stopping and stopped its
    // thread, which then waits for the blocker.
    ASSERT_TRUE(waitFor([&] { return !task->isBusy(); }));
    gate.open();
    ASSERT_EQ(destroyed.wait_for(EventRecorder::kPatience), std::future_status::ready);
    EXPECT_EQ(latePosted.load(), 0);
    EXPECT_EQ(record.count("late"), 0u);
}

// Notes when it ended, then reports itself run.
class TimedCommand : public CommonLib::ITaskCommand {
public:
    using Clock = std::chrono::steady_clock;
    TimedCommand(std::atomic<Clock::rep>& ended, EventRecorder& record)
        : m_ended(ended)
        , m_record(record)
    {
    }
    int execute() override
    {
        m_ended = Clock::now().time_since_epoch().count();
        m_record.add("r");
        return 0;
    }
    const char* name() override { return "timed"; }

private:
    std::atomic<Clock::rep>& m_ended;
    EventRecorder& m_record;
};

// A command posted just as the worker finds the queue empty and pauses must still run. Each
// round posts at a different moment after the previous command ended, so that over many rounds
// and several tasks at once the posts land all along the worker's way to its pause. A lost
// wake-up shows as a command that never runs.
TEST_F(TaskTest, APostRacingThePauseIsNeverLost)
{
    using Clock = TimedCommand::Clock;
    constexpr int kTasks = 6;
    constexpr int kRounds = 600;
    std::vector<std::atomic<Clock::rep>> ended(kTasks);
    std::vector<EventRecorder> records(kTasks);
    std::vector<std::unique_ptr<Task>> tasks;
    for (int t = 0; t < kTasks; ++t) {
        tasks.push_back(std::make_unique<Task>(nullptr, "racing", true, 4000, 30));
        tasks.back()->start();
    }
    std::atomic<int> lostIn { -1 };
    std::vector<std::thread> posters;
    for (int t = 0; t < kTasks; ++t) {
        posters.emplace_back([&, t] {
            for (int round = 0; round < kRounds && lostIn.load() < 0; ++round) {
                const Clock::time_point postAt = Clock::time_point(Clock::duration(ended[t].load()))
                    + std::chrono::microseconds((round * 7) % 1500);
                while (Clock::now() < postAt) { }
                if (!tasks[t]->post(new TimedCommand(ended[t], records[t]))
                    || !records[t].waitForCount("r", static_cast<std::size_t>(round) + 1))
                    lostIn = round;
            }
        });
    }
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_EQ(lostIn.load(), -1) << "a posted command did not run";
}

TEST_F(TaskTest, ManyPostersAllCommandsRunOnce)
{
    Task task(nullptr, "posters", true, 4000, 30);
    task.start();
    constexpr int kPosters = 4;
    constexpr int kEach = 250;
    std::vector<std::thread> posters;
    std::atomic<int> refusedForever { 0 };
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                RecordingCommand* next = command("p" + std::to_string(p));
                const auto giveUp = std::chrono::steady_clock::now() + EventRecorder::kPatience;
                while (!task.post(next)) { // full: wait for the worker to make room
                    if (std::chrono::steady_clock::now() > giveUp) {
                        ++refusedForever;
                        delete next;
                        break;
                    }
                    std::this_thread::yield();
                }
            }
        });
    }
    for (std::thread& poster : posters)
        poster.join();
    ASSERT_EQ(refusedForever.load(), 0);
    ASSERT_TRUE(record.waitUntil([&](const auto& entries) { return entries.size() == kPosters * kEach; }));
    for (int p = 0; p < kPosters; ++p)
        EXPECT_EQ(record.count("p" + std::to_string(p)), static_cast<std::size_t>(kEach));
}

} // namespace

} // namespace task_test_cases
