/*
 * Drives a TaskScheduler with a controllable hardware query and checks the state it leaves on each
 * device in the map: answered, refused or handed back. Each test marks devices as ITEM_REQUESTED,
 * schedules them by NAME and address, and follows the worker through FakeDevices. The map is
 * shared with the worker, so states are read under mapLock. Seeing an address in the asked list
 * proves only that the query answered; tests that read the outcome also wait for inFlightCount to
 * reach 0.
 */
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/services/TaskScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace task_scheduler_test_cases {

using namespace QCCompLib;
using QuorKitLib::HardwareInfoReply;
using QuorKitLib::ITEM_NONE;
using QuorKitLib::ITEM_REFUSED;
using QuorKitLib::ITEM_REQUESTED;
using QuorKitLib::ITEM_VALID;

namespace {

// A hardware query whose answers the test controls: it can hold the worker until released.
class FakeDevices {
public:
    HardwareInfoQuery query()
    {
        return [this](std::uint8_t address, HardwareInfoReply& reply) -> std::optional<int> {
            std::unique_lock lock(mutex);
            ++running;
            changed.notify_all();
            // Waiting gives up the mutex, so the test can still call release() or
            // waitUntilRunning() while the worker is parked here with running above 0.
            changed.wait(lock, [&] { return !held; });
            // Recorded after the hold, so a held query is not yet among the asked addresses.
            asked.push_back(address);
            --running;
            changed.notify_all();
            if (!reachable)
                return std::nullopt;
            // Fields the fake does not set reach the scheduler as zero instead of leftovers.
            std::memset(&reply, 0, sizeof reply);
            reply.modelId = 27;
            reply.errorCode = code;
            return code;
        };
    }
    void hold()
    {
        std::lock_guard lock(mutex);
        held = true;
    }
    void release()
    {
        std::lock_guard lock(mutex);
        held = false;
        // The held query waits without a timeout, so without this call it might never wake; hold()
        // needs none because nobody waits for held to become true.
        changed.notify_all();
    }
    bool waitUntilRunning()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return running > 0; });
    }
    bool waitForAsked(std::size_t count)
    {
        std::unique_lock lock(mutex);
        // Requiring running to be 0 as well keeps this from succeeding while a further query is
        // held; after five seconds it gives up and returns false.
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return asked.size() >= count && running == 0; });
    }
    std::vector<std::uint8_t> askedAddresses()
    {
        std::lock_guard lock(mutex);
        return asked;
    }

    std::mutex mutex;
    // Shared by the waits on held, running and asked, which is why changes use notify_all and each
    // waiter tests its own condition.
    std::condition_variable changed;
    bool held = false;
    int running = 0;
    bool reachable = true;
    int code = 0;
    std::vector<std::uint8_t> asked;
};

constexpr std::uint64_t kMakerName = 0xC032870022212345ull;

// A map holding devices 0..count-1 (NAME kMakerName + i, address 10 + i) whose hardware query
// has been requested, as the map's tick leaves them before it hands them to the scheduler.
void addRequestedDevices(QuorKitLib::NmeaDeviceInfoMap& map, int count)
{
    for (int i = 0; i < count; ++i) {
        auto device = std::make_shared<QuorKitLib::NMEADeviceInfo>(
            QuorKitLib::NMEAname(kMakerName + i), static_cast<std::uint8_t>(10 + i), true, true, false);
        device->setHardwareInfoState(ITEM_REQUESTED);
        map.insert(device);
    }
}

// The index must belong to a device already inserted, since the result of find is dereferenced
// unchecked; hold the map's lock once the worker may be running.
std::uint8_t hardwareState(QuorKitLib::NmeaDeviceInfoMap& map, int index)
{
    return map.find(kMakerName + index)->hardwareInfoState();
}

} // namespace

class TaskSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.setQuery(devices.query());
        scheduler.setDeviceMapLock(&mapLock);
    }

    // Declared ahead of the scheduler so that they are destroyed after it: its query points into
    // devices, and it is given pointers to mapLock and map.
    FakeDevices devices;
    std::recursive_mutex mapLock;
    QuorKitLib::NmeaDeviceInfoMap map;
    TaskScheduler scheduler;
};

TEST_F(TaskSchedulerTest, AnswersGoIntoTheMap)
{
    addRequestedDevices(map, 2);
    devices.code = 0;
    ASSERT_TRUE(scheduler.scheduleHardwareInfo(kMakerName, 10, &map));
    ASSERT_TRUE(devices.waitForAsked(1));
    // Changed only after the first query has answered, so device 0 gets code 0 and device 1 gets
    // this one.
    devices.code = -2990; // no answer after the retries
    ASSERT_TRUE(scheduler.scheduleHardwareInfo(kMakerName + 1, 11, &map));
    ASSERT_TRUE(devices.waitForAsked(2));
    while (scheduler.inFlightCount() != 0)
        std::this_thread::yield();

    std::lock_guard lock(mapLock);
    EXPECT_EQ(devices.askedAddresses(), (std::vector<std::uint8_t> { 10, 11 }));
    EXPECT_EQ(hardwareState(map, 0), ITEM_VALID);
    EXPECT_EQ(hardwareState(map, 1), ITEM_REFUSED);
}

TEST_F(TaskSchedulerTest, ARequestBeyondThirtyIsRefusedDeletedAndHandedBack)
{
    addRequestedDevices(map, 31);
    devices.hold();
    // The first request occupies the held worker and the other 29 queue behind it; all 30 count as
    // in flight.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(scheduler.scheduleHardwareInfo(kMakerName + i, static_cast<std::uint8_t>(10 + i), &map)) << i;
    ASSERT_TRUE(devices.waitUntilRunning());

    EXPECT_FALSE(scheduler.scheduleHardwareInfo(kMakerName + 30, 40, &map));
    EXPECT_EQ(scheduler.inFlightCount(), 30u);
    {
        std::lock_guard lock(mapLock);
        // A later tick of the map asks again instead of waiting for ever.
        EXPECT_EQ(hardwareState(map, 30), ITEM_NONE);
        EXPECT_EQ(hardwareState(map, 29), ITEM_REQUESTED);
    }

    devices.release();
    ASSERT_TRUE(devices.waitForAsked(30));
    while (scheduler.inFlightCount() != 0)
        std::this_thread::yield();
    const auto asked = devices.askedAddresses();
    EXPECT_EQ(asked.size(), 30u);
    // Address 40 is 10 + 30, the refused device: its request was dropped, not run late.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 40), 0);
}

TEST_F(TaskSchedulerTest, AStoppedSchedulerRefusesNewRequestsUntilStartedAgain)
{
    addRequestedDevices(map, 2);
    devices.hold();
    ASSERT_TRUE(scheduler.scheduleHardwareInfo(kMakerName, 10, &map));
    ASSERT_TRUE(devices.waitUntilRunning());

    // Returns while the first query is still held, so stopping does not wait for the worker to
    // finish.
    EXPECT_EQ(scheduler.stop(), 0);
    EXPECT_FALSE(scheduler.scheduleHardwareInfo(kMakerName + 1, 11, &map));
    {
        std::lock_guard lock(mapLock);
        EXPECT_EQ(hardwareState(map, 1), ITEM_NONE);
    }
    // What was queued before the stop still runs.
    devices.release();
    ASSERT_TRUE(devices.waitForAsked(1));

    EXPECT_EQ(scheduler.start(), 0);
    {
        std::lock_guard lock(mapLock);
        // The refusal reset the state to ITEM_NONE, so the device is marked again as the map's
        // tick would do.
        map.find(kMakerName + 1)->setHardwareInfoState(ITEM_REQUESTED);
    }
    ASSERT_TRUE(scheduler.scheduleHardwareInfo(kMakerName + 1, 11, &map));
    ASSERT_TRUE(devices.waitForAsked(2));
    EXPECT_EQ(devices.askedAddresses(), (std::vector<std::uint8_t> { 10, 11 }));
}

TEST_F(TaskSchedulerTest, ADeviceIsNotAskedTwiceWhileItsQueryIsUnderWay)
{
    addRequestedDevices(map, 1);
    devices.hold();
    ASSERT_TRUE(scheduler.scheduleHardwareInfo(kMakerName, 10, &map));
    ASSERT_TRUE(devices.waitUntilRunning());

    // Refused like a request over the limit, but here the state must stay as it is: resetting it
    // would disown the query still running.
    EXPECT_FALSE(scheduler.scheduleHardwareInfo(kMakerName, 10, &map));
    {
        std::lock_guard lock(mapLock);
        EXPECT_EQ(hardwareState(map, 0), ITEM_REQUESTED); // the running query answers for it
    }
    devices.release();
    ASSERT_TRUE(devices.waitForAsked(1));
    while (scheduler.inFlightCount() != 0)
        std::this_thread::yield();
    EXPECT_TRUE(scheduler.scheduleHardwareInfo(kMakerName, 10, &map));
    ASSERT_TRUE(devices.waitForAsked(2));
}

TEST_F(TaskSchedulerTest, ADeviceTheRuntimeCannotReachIsHandedBackUnanswered)
{
    addRequestedDevices(map, 1);
    // Clears whatever the insertion left in the flag, so that a change seen at the end could only
    // come from the query.
    map.setChanged(false);
    devices.reachable = false;
    ASSERT_TRUE(scheduler.scheduleHardwareInfo(kMakerName, 10, &map));
    ASSERT_TRUE(devices.waitForAsked(1));
    while (scheduler.inFlightCount() != 0)
        std::this_thread::yield();
    std::lock_guard lock(mapLock);
    EXPECT_EQ(hardwareState(map, 0), ITEM_NONE);
    EXPECT_FALSE(map.changed()); // nothing was reported
}

} // namespace task_scheduler_test_cases
