/*
 * Runs a device service against a temporary folder and checks which port arrivals and removals
 * reach its observers. The service is given an active queue, and an observer records what it is
 * told while the test thread waits on that record. A second observer sits on the queue itself and
 * counts marker events, which lets a test prove that nothing was reported without sleeping. The
 * fixture starts the queue before it creates the service and takes them down in the opposite
 * order; each test starts the service itself.
 */
#include "common/errors/QVNErrorCode.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/ActiveObjectEvent.h"
#include "runtime/core/devices/DeviceService.h"
#include "runtime/core/devices/IDeviceServiceObserver_s.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace device_service_test_cases {

using namespace QCCompLib;

namespace {

// Records the arrivals ("+name") and removals ("-name") it is told of, with the thread.
class PortLog : public IDeviceServiceObserver_s {
public:
    void onDeviceAdded(const std::string& portName) override { note("+" + portName); }
    void onDeviceRemoved(const std::string& portName) override { note("-" + portName); }

    // The count is a total since the log was made, as entries are never cleared: after waitFor(1),
    // the next arrival is awaited with waitFor(2). Returns false when five seconds pass first.
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return entries.size() >= count; });
    }
    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex);
        return entries;
    }

    // Overwritten by each note, so it names the thread of the latest entry only.
    std::thread::id thread;

private:
    void note(const std::string& entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(entry);
        thread = std::this_thread::get_id();
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> entries;
};

// Lets everything the queue holds so far be dispatched.
class Marker : public IActiveObjectObserver_s {
public:
    void onEvent(ActiveObjectEvent* event) override
    {
        // Other kinds of event pass through the same queue and must not count as markers.
        if (event->kind != AO_EVENT_NETWORK_TICK)
            return;
        std::lock_guard lock(mutex);
        ++seen;
        changed.notify_all();
    }
    void drain(ActiveObject& queue)
    {
        int target = 0;
        {
            std::lock_guard lock(mutex);
            // The target is fixed before the post, so a marker dispatched before the wait begins
            // still counts: with seen at 0 the target is 1, and the wait returns at once if seen
            // is already 1.
            target = seen + 1;
        }
        queue.post(new ActiveObjectEvent(AO_EVENT_NETWORK_TICK), "test");
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return seen >= target; });
    }
    int seen = 0;
    std::mutex mutex;
    std::condition_variable changed;
};

void touch(const std::string& path)
{
    // A plain file is enough to stand for a port here. The temporary stream closes it at the end
    // of the statement.
    std::ofstream(path).put('x');
}

} // namespace

class DeviceServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        queue.start();
        // Holds the test back until the queue's worker runs, so that the service is never handed
        // an idle queue.
        while (!queue.isRunning())
            std::this_thread::yield();
        queue.registerObserver(&marker);
        service = std::make_unique<DeviceService>(nullptr, &queue);
        service->setWatchedFolders({ folder.path() });
        ASSERT_EQ(service->addObserver(&log), 0);
    }
    void TearDown() override
    {
        // The service goes first because it holds a pointer to the queue, and the marker leaves
        // the queue before the queue stops.
        service.reset();
        queue.unregisterObserver(&marker);
        queue.stop();
    }

    ActiveObject queue { "Serial" };
    Marker marker;
    TempFolder folder;
    PortLog log;
    std::unique_ptr<DeviceService> service;
};

TEST_F(DeviceServiceTest, APtyLinkAppearingAndVanishingIsReportedOnTheWorker)
{
    if (!PtyPair::socatAvailable())
        GTEST_SKIP() << "socat is not installed";
    ASSERT_EQ(service->start(), 0);
    PtyPair pair(folder.path(), "ttyGW0", "far");
    ASSERT_TRUE(pair.ready());
    pair.end();

    const std::string near = folder.path() + "/ttyGW0";
    const std::string far = folder.path() + "/far";
    // Two links that each come and go make four entries.
    ASSERT_TRUE(log.waitFor(4));
    const std::vector<std::string> entries = log.taken();
    // Each link arrives before it goes, whatever order socat makes the two in.
    const auto at
        = [&](const std::string& entry) { return std::find(entries.begin(), entries.end(), entry) - entries.begin(); };
    // Positions count from 0, and an entry that is absent gets the size of the list. For +far,
    // +near, -near, -far the near link gives 1 < 2 and the far link 0 < 3.
    EXPECT_LT(at("+" + near), at("-" + near));
    EXPECT_LT(at("+" + far), at("-" + far));
    EXPECT_LT(at("-" + near), 4);
    EXPECT_NE(log.thread, std::this_thread::get_id());
}

TEST_F(DeviceServiceTest, NothingIsReportedWhileStoppedAndTheServiceStartsAgain)
{
    const std::string port = folder.path() + "/ttyUSB7";
    ASSERT_EQ(service->start(), 0);
    EXPECT_EQ(service->start(), 0); // no second watcher
    touch(port);
    ASSERT_TRUE(log.waitFor(1));

    ASSERT_EQ(service->stop(), 0);
    std::filesystem::remove(port); // unplugged while nobody watches
    // A removal queued by mistake would be dispatched before the marker, so the unchanged list
    // below is proof and not a matter of timing.
    marker.drain(queue); // the queue itself keeps running
    EXPECT_EQ(log.taken(), (std::vector<std::string> { "+" + port }));

    ASSERT_EQ(service->start(), 0);
    touch(port);
    ASSERT_TRUE(log.waitFor(2));
    // Two arrivals with no removal between them: what vanished during the stop is not reported
    // afterwards.
    EXPECT_EQ(log.taken(), (std::vector<std::string> { "+" + port, "+" + port }));
}

TEST_F(DeviceServiceTest, ObserversAreListedOnceAndRemovalIsForgiving)
{
    PortLog other;
    // SetUp has already added this log, so a second listing is refused with an error code.
    EXPECT_EQ(service->addObserver(&log), QVN_ERR_OBSERVER_REGISTERED);
    // Not listed yet at this point; removing a stranger still returns 0.
    EXPECT_EQ(service->removeObserver(&other), 0);
    EXPECT_EQ(service->addObserver(&other), 0);
    EXPECT_EQ(service->removeObserver(&log), 0);

    ASSERT_EQ(service->start(), 0);
    touch(folder.path() + "/ttyACM0");
    ASSERT_TRUE(other.waitFor(1));
    // The other observer having its entry does not show that the removed one was passed over;
    // draining the queue gives a stray call time to arrive.
    marker.drain(queue);
    EXPECT_TRUE(log.taken().empty());
}

TEST_F(DeviceServiceTest, AStartThatCannotWatchThrowsAndLeavesTheServiceStopped)
{
    // The folder is never created, which is what makes start() throw.
    service->setWatchedFolders({ folder.path() + "/missing" });
    EXPECT_THROW(service->start(), std::runtime_error);
    EXPECT_FALSE(service->isStarted());
}

} // namespace device_service_test_cases
