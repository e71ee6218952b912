#include "app/routes/runtime/RuntimeManager.h"

#include "app/routes/RouteTestSupport.h"
#include "common/tasks/ITaskCommand.h"
#include "common/tasks/Task.h"
#include "common/tasks/TaskGroup.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace runtime_manager_teardown_test_cases {

namespace {

// A command that holds the manager while it runs, as a device command holds its shared copy
// across its wait, and lets go of it once the test has let go of its own.
class HoldingCommand : public CommonLib::ITaskCommand {
public:
    HoldingCommand(std::shared_ptr<RuntimeManager> manager, std::promise<void>& running, std::shared_future<void> go)
        : m_manager(std::move(manager))
        , m_running(running)
        , m_go(std::move(go))
    {
    }
    int execute() override
    {
        m_running.set_value();
        m_go.wait();
        m_manager.reset();
        return 0;
    }
    const char* name() override { return "Holding the manager"; }

private:
    std::shared_ptr<RuntimeManager> m_manager;
    std::promise<void>& m_running;
    std::shared_future<void> m_go;
};

// Counts its runs.
class CountingCommand : public CommonLib::ITaskCommand {
public:
    explicit CountingCommand(std::atomic<int>& runs)
        : m_runs(runs)
    {
    }
    int execute() override
    {
        ++m_runs;
        return 0;
    }
    const char* name() override { return "Counting"; }

private:
    std::atomic<int>& m_runs;
};

TEST(RuntimeManagerTeardown, TheLastOwnerLettingGoOnAWorkerOfTheManagerLeavesTheClosingToAThreadOfItsOwn)
{
    enum class Worker { Task, TaskGroup };
    for (const Worker worker : { Worker::Task, Worker::TaskGroup }) {
        const char* what = worker == Worker::Task ? "Toolkit Task" : "Toolkit TaskGroup";
        SCOPED_TRACE(what);
        Watchdog watchdog(std::chrono::seconds(20), std::string("the manager's end on ") + what);
        auto manager = std::make_shared<RuntimeManager>();
        manager->getSerialRuntime();
        manager->getIpRuntime();
        const std::weak_ptr<CommonLib::Task> task = manager->getTask();
        const std::weak_ptr<CommonLib::TaskGroup> taskGroup = manager->getTaskGroup();
        std::promise<void> running;
        std::promise<void> go;
        std::atomic<int> after { 0 };
        auto holding = std::make_unique<HoldingCommand>(manager, running, go.get_future().share());
        if (worker == Worker::Task) {
            ASSERT_TRUE(manager->getTask()->post(holding.get()));
            holding.release();
        } else {
            const std::shared_ptr<CommonLib::TaskGroup> group = manager->getTaskGroup();
            group->stop();
            ASSERT_TRUE(group->add(holding.get()));
            holding.release();
            // The rest of the run still runs: the runtimes it may use go only after it.
            ASSERT_TRUE(group->add(new CountingCommand(after)));
            group->start();
        }
        running.get_future().wait();
        manager.reset(); // the program's end; the command now holds the only copy
        go.set_value();
        // The closing stops both workers, joins them and lets them go.
        EXPECT_TRUE(waitUntil([&] { return task.expired() && taskGroup.expired(); }, 15000));
        EXPECT_EQ(after.load(), worker == Worker::TaskGroup ? 1 : 0);
    }
}

} // namespace

} // namespace runtime_manager_teardown_test_cases
