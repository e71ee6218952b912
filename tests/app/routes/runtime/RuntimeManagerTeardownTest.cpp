#include "app/routes/runtime/RuntimeManager.h"

#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/handler/RouteHandler.h"
#include "common/tasks/ITaskCommand.h"
#include "common/tasks/Task.h"
#include "common/tasks/TaskGroup.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"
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

constexpr std::uint32_t kGroupFunction = 126208;

// The program's route handler and runtime manager with the port open on a simulated gateway,
// owned here so that a test can end the program as the shell does: the route handler first,
// then the runtime manager.
class ProgramEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        handler->init(runtimeManager, false);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        identity.sourceAddress = 200;
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        gateway->start();
        std::string body;
        handler->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Simulated gateway", "115200" });
        ASSERT_TRUE(runtimeManager->isComPortOpen());
        ASSERT_TRUE(waitUntil([&] {
            const auto device = runtimeManager->findN2kDevice(identity.canName, false);
            return device && device->productInfo().modelSerialCode() == identity.serialCode;
        })) << "the gateway's product information did not arrive";
    }

    bool groupFunctionSent() const
    {
        for (const auto& request : gateway->requests())
            if (request.size() >= 8 && request[0] == 0x94
                && (request[3] | request[4] << 8 | (request[5] & 3) << 16) == static_cast<int>(kGroupFunction))
                return true;
        return false;
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    RecordingAppDataObserver observer;
    TempFolder folder;
    std::unique_ptr<PtyPair> pair;
    GatewaySimulator::Identity identity;
    std::unique_ptr<GatewaySimulator> gateway;
};

TEST_F(ProgramEnd, WhileAnEngineHoursReadWaitsForASilentDeviceTheReadEndsAndTheManagerCloses)
{
    Watchdog watchdog(std::chrono::seconds(30), "the program's end during an Engine Hours read");
    handler->addObserver("FieldData", &observer);
    std::string body = "{\"data_instance\": \"1\", \"field_name\": \"Engine Hours\"}";
    handler->dispatchWithResult("api/FieldData", "get", body, { "1234567" });
    ASSERT_TRUE(waitUntil([&] { return groupFunctionSent(); })) << "the command did not go out";
    const std::weak_ptr<RuntimeManager> manager = runtimeManager;
    const std::weak_ptr<CommonLib::Task> task = runtimeManager->getTask();
    handler.reset();
    runtimeManager.reset();
    EXPECT_FALSE(manager.expired()) << "the command holds the manager across its wait";
    ASSERT_TRUE(waitUntil([&] { return !observer.taken(observer.errors).empty(); }, 20000));
    EXPECT_EQ(parseJson(observer.taken(observer.errors).front()).get<std::string>("error_description"),
        "The device did not answer the command");
    EXPECT_TRUE(waitUntil([&] { return task.expired(); }, 15000)) << "the manager's closing did not end";
    EXPECT_TRUE(manager.expired());
}

} // namespace

} // namespace runtime_manager_teardown_test_cases
