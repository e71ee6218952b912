#include "runtime/core/ActiveObject.h"
#include "runtime/core/ActiveObjectEvent.h"
#include "runtime/core/services/Service.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace service_test_cases {

using namespace QCCompLib;

namespace {

// A service that counts its signals; events are recorded with the thread they arrived on.
class CountingService : public Service {
public:
    explicit CountingService(IActiveObject_s* queue)
        : Service(nullptr, queue)
    {
        startSignal.connect([this] { ++starts; });
        stopSignal.connect([this] { ++stops; });
        errorSignal.connect([this](int code) { lastError = code; });
        eventSignal.connect([this](ActiveObjectEvent* event) {
            std::lock_guard lock(mutex);
            kinds.push_back(event->kind);
            eventThread = std::this_thread::get_id();
            arrived.notify_all();
        });
    }
    ~CountingService() override { leaveEventQueue(); }

    bool waitForEvents(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(5), [&] { return kinds.size() >= count; });
    }

    int starts = 0;
    int stops = 0;
    int lastError = 0;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<int> kinds;
    std::thread::id eventThread;
};

struct Step {
    const char* name;
    std::vector<char> calls; // 's' start, 't' stop
    int starts;
    int stops;
    bool startedAfter;
};

} // namespace

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        queue.start();
        // Observers are taken only once the worker runs.
        while (!queue.isRunning())
            std::this_thread::yield();
    }
    void TearDown() override { queue.stop(); }
    ActiveObject queue { "Test" };
};

TEST_F(ServiceTest, StartAndStopFireOnlyOnChangesOfState)
{
    const Step steps[] = {
        { "fresh", {}, 0, 0, false },
        { "start twice", { 's', 's' }, 1, 0, true },
        { "stop before any start", { 't' }, 0, 0, false },
        { "start stop start", { 's', 't', 's' }, 2, 1, true },
        { "start stop stop", { 's', 't', 't' }, 1, 1, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        CountingService service(&queue);
        for (char call : step.calls)
            EXPECT_EQ(call == 's' ? service.start() : service.stop(), 0);
        EXPECT_EQ(service.starts, step.starts);
        EXPECT_EQ(service.stops, step.stops);
        EXPECT_EQ(service.isStarted(), step.startedAfter);
    }
}

TEST_F(ServiceTest, EventsOfTheQueueReachTheEventSignalOnTheWorker)
{
    CountingService service(&queue);
    queue.post(new ActiveObjectEvent(AO_EVENT_NETWORK_TICK), "test");
    queue.post(new ActiveObjectEvent(AO_EVENT_DEVICE_ADD), "test");
    ASSERT_TRUE(service.waitForEvents(2));
    EXPECT_EQ(service.kinds, (std::vector<int> { AO_EVENT_NETWORK_TICK, AO_EVENT_DEVICE_ADD }));
    EXPECT_NE(service.eventThread, std::this_thread::get_id());

    service.onError(-42);
    EXPECT_EQ(service.lastError, -42);
}

TEST_F(ServiceTest, AStartHandlerThatThrowsLeavesTheServiceStopped)
{
    CountingService service(&queue);
    service.startSignal.connect([] { throw std::runtime_error("no watcher"); });
    EXPECT_THROW(service.start(), std::runtime_error);
    EXPECT_FALSE(service.isStarted());
}

namespace {

// What the worker's observer does from inside its call while another thread stops the service.
struct WorkerCall {
    const char* name;
    std::function<void(Service&)> call;
    bool startedAfter;
};

void PrintTo(const WorkerCall& c, std::ostream* os)
{
    *os << c.name;
}

const WorkerCall kWorkerCalls[] = {
    { "AsksWhetherItRuns", [](Service& s) { s.isStarted(); }, false },
    { "StartsIt", [](Service& s) { s.start(); }, true },
    { "StopsIt", [](Service& s) { s.stop(); }, false },
};

} // namespace

class ServiceWorkerCallTest : public ServiceTest, public ::testing::WithParamInterface<WorkerCall> { };

// A stop handler waits for the queue's worker (as a pass of the discovery waits for a delivery
// under way), whose observer asks the service from its call meanwhile: the call returns, the stop
// ends, and a start or stop asked there is carried out after it.
TEST_P(ServiceWorkerCallTest, AStopThatWaitsForTheWorkerLetsItsObserversCallTheService)
{
    const WorkerCall& c = GetParam();
    const Watchdog watchdog(std::chrono::seconds(30), std::string("a stop waiting for the worker that ") + c.name);
    CountingService service(&queue);
    std::mutex mutex;
    std::condition_variable done;
    bool called = false;
    // The observer on the worker, reached by the event the stop handler posts.
    service.eventSignal.connect([&](ActiveObjectEvent*) {
        c.call(service);
        std::lock_guard lock(mutex);
        called = true;
        done.notify_all();
    });
    service.stopSignal.connect([&] {
        if (service.stops > 1)
            return;
        queue.post(new ActiveObjectEvent(AO_EVENT_NETWORK_TICK), "test");
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return called; });
    });
    service.start();
    service.stop();

    EXPECT_TRUE(called);
    EXPECT_EQ(service.isStarted(), c.startedAfter);
}

INSTANTIATE_TEST_SUITE_P(EachCall, ServiceWorkerCallTest, ::testing::ValuesIn(kWorkerCalls),
    [](const ::testing::TestParamInfo<WorkerCall>& info) { return std::string(info.param.name); });

} // namespace service_test_cases
