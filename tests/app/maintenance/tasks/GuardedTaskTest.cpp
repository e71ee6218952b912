/*
 * Checks how a task group ends when a guarded task throws. Each case runs a group of two guarded
 * tasks, the first raising an exception and the second setting a flag, while an observer keeps the
 * reported end for the test to wait on. The reported task name and code, the flag and the shared
 * log are then compared with the case.
 */
#include "app/maintenance/tasks/GuardedTask.h"

#include "app/routes/RouteTestSupport.h"
#include "app/routes/support/TaskLog.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/tasks/ITaskGroupObserver.h"
#include "common/tasks/TaskGroup.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace guarded_task_test_cases {

// Runs the given function as its work; if that returns normally, the task succeeds with 0.
class ThrowingTask : public CommonLib::ITaskCommand {
public:
    explicit ThrowingTask(std::function<void()> raise)
        : m_raise(std::move(raise))
    {
    }
    int execute() override
    {
        m_raise();
        return 0;
    }
    const char* name() override { return "ThrowingTask"; }

private:
    std::function<void()> m_raise;
};

// Turns the group's callbacks into one value that the test can wait for.
class EndOfRun : public CommonLib::ITaskGroupObserver {
public:
    // A normal end is stored as an empty name with 0, which the test tells apart from a failure by
    // the name.
    void onGroupComplete() override { tell({ "", 0 }); }
    void onTaskFailed(const char* taskName, int code) override { tell({ taskName, code }); }
    std::optional<std::pair<std::string, int>> wait()
    {
        // Gives up after ten seconds and then returns an empty optional, so a group that never
        // reports fails the test instead of hanging it.
        std::unique_lock lock(m_mutex);
        m_told.wait_for(lock, std::chrono::seconds(10), [this] { return m_end.has_value(); });
        return m_end;
    }

private:
    void tell(std::pair<std::string, int> end)
    {
        {
            std::lock_guard lock(m_mutex);
            m_end = std::move(end);
        }
        m_told.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_told;
    std::optional<std::pair<std::string, int>> m_end;
};

// A task of a firmware run that throws ends the run as that task's failure, with the error's
// code, instead of taking the run's thread (and the program) down; the tasks after it never run.
TEST(GuardedTask, AnExceptionEndsTheRunAsTheTasksFailure)
{
    struct Case {
        std::function<void()> raise;
        // The code expected at the observer: an error's own code if it has one, else
        // QVN_ERR_TASK_EXCEPTION. That covers a foreign exception and also an error carrying 0,
        // which would otherwise read as success.
        int code;
    } cases[] = {
        { [] { throw CommonLib::QuorErr(QVN_ERR_FILE_BAD_CRC, "Invalid File CRC", "ProgrammingFile::open"); },
            QVN_ERR_FILE_BAD_CRC },
        { [] { throw std::runtime_error("The selected device is no longer avaliable"); }, QVN_ERR_TASK_EXCEPTION },
        { [] { throw CommonLib::QuorErr(0, "no code"); }, QVN_ERR_TASK_EXCEPTION },
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<TaskLog>();
        CommonLib::TaskGroup group("Guarded group", true);
        EndOfRun end;
        bool laterRan = false;
        group.add(new BLLayer::GuardedTask(std::make_unique<ThrowingTask>(c.raise), log));
        group.add(new BLLayer::GuardedTask(std::make_unique<ThrowingTask>([&] { laterRan = true; }), log));
        // Registered before the start, so that even an immediate failure is not missed.
        group.addObserver(&end);
        group.start();
        const auto told = end.wait();
        group.stop();
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(told->first, "ThrowingTask");
        EXPECT_EQ(told->second, c.code);
        EXPECT_FALSE(laterRan);
        const auto rows = log->taken();
        // Both tasks share the log, so a single row means only the failing one wrote to it.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].first, c.code);
    }
}

} // namespace guarded_task_test_cases
