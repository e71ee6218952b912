/*
 * Replays recorded logs through a runtime created in recorded mode and checks what comes out at
 * the far end: the number of NMEA 2000 messages and the devices in the network view. The fixture
 * attaches the counter and starts the network before a log is opened, so both see the replay from
 * its first message. The end of the log is learned from status reports, while the messages arrive
 * on their own path and are waited for separately.
 */
#include "runtime/core/runtime/Runtime.h"

#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/core/recorded/IFileConnection.h"
#include "runtime/core/recorded/IReplayObserver.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace recorded_runtime_test_cases {

using namespace QCCompLib;

namespace {

const std::string kRecordings = QUOR_SOURCE_DIR "/data/recordings/";

struct EndWatch : IReplayObserver {
    void onReplayStatus(const ReplayStatus* status) override
    {
        std::lock_guard lock(mutex);
        // With 4 elements the end is index 3 with playing false. An empty log never counts as
        // ended, so waiting on one runs into the time-out.
        ended = status->elementCount > 0 && !status->playing && status->elementIndex + 1 == status->elementCount;
        changed.notify_all();
    }
    bool waitForEnd()
    {
        std::unique_lock lock(mutex);
        // The condition is tested before sleeping, so an end reported before this call is not
        // missed.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return ended; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
};

struct MessageCount : INMEA2kObserver_s {
    void onN2kMessage(const N2KMsg_s&) override { ++messages; }
    void onError(int) override { }
    // Atomic because the test polls the count while messages may still be arriving.
    std::atomic<int> messages { 0 };
};

struct Listed {
    std::uint64_t name = 0;
    std::string modelId;
};

// Works on a copy of the network's list. The map is keyed by source address, so if two devices
// shared an address, the later one visited would replace the earlier.
std::map<int, Listed> devicesBySource(INetwork_s& network)
{
    QuorKitLib::NmeaDeviceInfoMap copy;
    network.copyDeviceInfo(copy);
    std::map<int, Listed> bySource;
    copy.forEachPresent([&](const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device) {
        bySource[device->sourceAddress()] = { device->name().name(), device->productInfo().modelId() };
    });
    return bySource;
}

// A recorded runtime, as the program uses one in place of an attached gateway, replaying a log at
// full speed with its network view started.
class RecordedRuntime : public ::testing::Test {
protected:
    RecordedRuntime()
    {
        EXPECT_EQ(static_cast<INMEA2k&>(runtime).addObserver(&count), 0);
        EXPECT_EQ(network.start(), 0);
    }
    ~RecordedRuntime() override
    {
        // Members are destroyed in reverse order, so the counter goes before the runtime and must
        // be detached while both still exist.
        network.stop();
        static_cast<INMEA2k&>(runtime).removeObserver(&count);
    }

    // Replays the whole log; true once every message it holds reached the observers.
    bool replay(const std::string& name, int messages)
    {
        IFileConnection& file = *runtime.getFileConnection();
        EndWatch end;
        if (file.open((kRecordings + name).c_str()) != 0 || file.addObserver(&end) != 0)
            return false;
        file.setSpeed(std::numeric_limits<double>::infinity());
        file.start();
        const bool ended = end.waitForEnd();
        // The watcher lives on this function's stack and must be off the list before the function
        // returns.
        file.removeObserver(&end);
        // The last chunks may still be on the event queue.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Reaching the count ends the wait early. The comparison below is exact, so surplus
        // messages counted by then fail the replay as well.
        while (count.messages.load() < messages && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ended && count.messages.load() == messages;
    }

    Runtime runtime { "Replay", Runtime::kRecorded, 0 };
    // Initialised from the runtime, so it has to stay declared after it.
    INetwork_s& network = *runtime.getN2kNetwork();
    MessageCount count;
};

} // namespace

TEST_F(RecordedRuntime, PassesOnEveryRecordedMessage)
{
    EXPECT_TRUE(replay("susteranna2020.ebl", 4130)) << count.messages.load() << " messages";
    EXPECT_FALSE(runtime.isLiveDevice());
}

// The bus power-up recording holds the address claims of three devices and the product
// information of two; the network view lists them as the capture carries them.
TEST_F(RecordedRuntime, ListsTheDevicesThatClaimedAddresses)
{
    ASSERT_TRUE(replay("candump-powerup.ebl", 2378)) << count.messages.load() << " messages";
    // The device list may lag behind the message count, so it is polled for up to five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto devices = devicesBySource(network);
    while (devices.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        devices = devicesBySource(network);
    }
    ASSERT_EQ(devices.size(), 3u);
    for (const int source : { 0, 1, 35 }) {
        ASSERT_TRUE(devices.count(source)) << "no device at source " << source;
        EXPECT_NE(devices[source].name, 0u) << source;
    }
    EXPECT_FALSE(devices[0].modelId.empty());
    EXPECT_FALSE(devices[35].modelId.empty());
    EXPECT_TRUE(devices[1].modelId.empty()) << "source 1 sent no product information";
}

} // namespace recorded_runtime_test_cases
