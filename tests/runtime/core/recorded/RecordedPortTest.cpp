#include "runtime/core/recorded/RecordedPort.h"

#include "CraftedEblLogs.h"
#include "common/errors/QuorErr.h"
#include "runtime/protocol/ports/IDeviceObserver_s.h"
#include "runtime/core/recorded/IReplayObserver.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace recorded_port_test_cases {

using namespace QCCompLib;
using namespace crafted_ebl;

namespace {

constexpr double kFullSpeed = std::numeric_limits<double>::infinity();

// What the port delivers, chunk by chunk, and what it says about the replay.
struct Listener : IDeviceObserver_s, IReplayObserver {
    void onError(int) override { }
    void onRxData(std::string portName, const void* data, std::size_t length) override
    {
        EXPECT_TRUE(portName.empty());
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        chunks.change([&](std::vector<Bytes>& all) { all.emplace_back(bytes, bytes + length); });
    }
    void onConnect() override { }
    void onDisconnect() override { }
    void onReplayStatus(const ReplayStatus* status) override
    {
        statuses.change([&](std::vector<ReplayStatus>& all) { all.push_back(*status); });
    }

    bool waitForChunks(std::size_t count)
    {
        return chunks.waitFor([count](const std::vector<Bytes>& all) { return all.size() >= count; });
    }
    // Until the replay has told that it reached the end of the log.
    bool waitForEnd(std::size_t ends = 1)
    {
        return statuses.waitFor([ends](const std::vector<ReplayStatus>& all) {
            std::size_t seen = 0;
            for (const auto& s : all)
                seen += s.elementCount > 0 && !s.playing && s.elementIndex + 1 == s.elementCount;
            return seen >= ends;
        });
    }

    Watched<std::vector<Bytes>> chunks;
    Watched<std::vector<ReplayStatus>> statuses;
};

class RecordedPortTest : public ::testing::Test {
protected:
    RecordedPortTest()
    {
        port.addObserver(std::shared_ptr<IDeviceObserver_s>(listener));
        port.addObserver(&*listener);
    }

    std::string log(const Bytes& bytes) { return folder.write("log", kVersionElement + bytes); }

    LogFolder folder;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    RecordedPort port;
};

const Bytes kA { 0x41 };
const Bytes kB { 0x42 };
const Bytes kC { 0x43 };

} // namespace

TEST_F(RecordedPortTest, ReplaysEachRunWholeWithItsTimeInTheStatus)
{
    // Far more than the reader's working buffer between two time elements, escapes included:
    // a replay that cut or re-split the run would corrupt the frames in it.
    Bytes longRun(100000);
    for (std::size_t i = 0; i < longRun.size(); ++i)
        longRun[i] = static_cast<std::uint8_t>(i * 7);
    const std::uint64_t t0 = 1000 * kSecond;
    ASSERT_EQ(port.open(log(timeElement(t0) + escaped(longRun) + timeElement(t0 + 125 * kSecond) + kB).c_str()), 0);

    const ReplayStatus opened = port.status();
    EXPECT_FALSE(opened.playing);
    EXPECT_EQ(opened.elementCount, 2u);
    EXPECT_EQ(opened.elementIndex, 0u);
    EXPECT_EQ(opened.duration, 125u);
    EXPECT_EQ(opened.position, 0u);
    ASSERT_EQ(listener->statuses.get().size(), 1u);

    port.setSpeed(kFullSpeed);
    ASSERT_EQ(port.start(), 0);
    ASSERT_TRUE(listener->waitForEnd());
    EXPECT_EQ(listener->chunks.get(), (std::vector<Bytes> { longRun, kB }));

    const auto statuses = listener->statuses.get();
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_TRUE(statuses[1].playing);
    EXPECT_EQ(statuses[1].elementIndex, 0u);
    EXPECT_EQ(statuses[1].position, 0u);
    EXPECT_FALSE(statuses[2].playing);
    EXPECT_EQ(statuses[2].elementIndex, 1u);
    EXPECT_EQ(statuses[2].position, 125u);
    EXPECT_EQ(port.stop(), 0);
}

TEST_F(RecordedPortTest, StopEndsALongPauseAtOnceAndStartGoesOnWithTheNextElement)
{
    ASSERT_EQ(
        port.open(log(timeElement(kHour) + kA + timeElement(2 * kHour) + kB + timeElement(2 * kHour) + kC).c_str()), 0);
    ASSERT_EQ(port.start(), 0);
    // After A the replay waits out the recorded hour; the stop must not.
    ASSERT_TRUE(listener->statuses.waitFor([](const std::vector<ReplayStatus>& all) { return all.size() == 2; }));
    EXPECT_EQ(port.stop(), 0);
    EXPECT_EQ(listener->chunks.get(), (std::vector<Bytes> { kA }));
    EXPECT_EQ(port.position(), 1u);
    EXPECT_FALSE(port.status().playing);

    // Resuming goes on from B, not from the start; B and C share a time, so no wait.
    ASSERT_EQ(port.start(), 0);
    ASSERT_TRUE(listener->waitForEnd());
    EXPECT_EQ(listener->chunks.get(), (std::vector<Bytes> { kA, kB, kC }));
}

TEST_F(RecordedPortTest, SeekPastTheEndLeavesNothingToReplayUntilASeekBack)
{
    ASSERT_EQ(
        port.open(log(timeElement(kSecond) + kA + timeElement(kSecond) + kB + timeElement(kSecond) + kC).c_str()), 0);
    port.setSpeed(kFullSpeed);
    for (const unsigned index : { 3u, 1000u, std::numeric_limits<unsigned>::max() }) {
        EXPECT_EQ(port.seek(index), 0);
        EXPECT_EQ(port.position(), 3u) << index;
    }
    ASSERT_EQ(port.start(), 0);

    // The started replay idles at the end and picks the log up again as soon as it is moved.
    port.seek(1);
    ASSERT_TRUE(listener->waitForEnd(1));
    port.seek(0);
    ASSERT_TRUE(listener->waitForEnd(2));
    EXPECT_EQ(listener->chunks.get(), (std::vector<Bytes> { kB, kC, kA, kB, kC }));
}

TEST_F(RecordedPortTest, EmptyLogOpensWithNothingToReplay)
{
    // Time and version elements only: no traffic.
    ASSERT_EQ(port.open(log(timeElement(kSecond) + timeElement(2 * kSecond)).c_str()), 0);
    const ReplayStatus opened = port.status();
    EXPECT_EQ(opened.elementCount, 0u);
    EXPECT_EQ(opened.duration, 0u);
    EXPECT_EQ(port.position(), 0u);

    EXPECT_EQ(port.seek(0), 0);
    EXPECT_EQ(port.seek(5), 0);
    EXPECT_EQ(port.position(), 0u);
    ASSERT_EQ(port.start(), 0);
    EXPECT_EQ(port.stop(), 0);
    EXPECT_TRUE(listener->chunks.get().empty());
    EXPECT_FALSE(port.status().playing);
}

TEST_F(RecordedPortTest, FailedLoadLeavesAnEmptyLogBehind)
{
    ASSERT_EQ(port.open(log(timeElement(kSecond) + kA).c_str()), 0);
    try {
        port.open(folder.write("empty", {}).c_str());
        FAIL() << "an empty file was loaded";
    } catch (const CommonLib::QuorErr& error) {
        EXPECT_EQ(error.code(), -186);
    }
    EXPECT_EQ(port.status().elementCount, 0u);
    EXPECT_EQ(port.position(), 0u);
    ASSERT_EQ(port.start(), 0);
    EXPECT_EQ(port.stop(), 0);
    EXPECT_TRUE(listener->chunks.get().empty());
}

TEST_F(RecordedPortTest, TimeThatDoesNotMoveForwardReplaysWithoutWaiting)
{
    // Traffic before the first time element has no time; then a time from the recording
    // machine's days-long uptime, and one earlier than that. Paced by the raw differences, the
    // replay would wait for days (or, going backwards, for ever) at speed 1.
    const std::uint64_t uptime = 72 * kHour;
    ASSERT_EQ(port.open(log(kA + timeElement(uptime) + kB + timeElement(uptime - kHour) + kC).c_str()), 0);
    ASSERT_EQ(port.start(), 0);
    ASSERT_TRUE(listener->waitForEnd());
    EXPECT_EQ(listener->chunks.get(), (std::vector<Bytes> { kA, kB, kC }));
}

TEST_F(RecordedPortTest, JumpInTimeBeyondAnHourIsReportedAndSkipped)
{
    // A damaged time element 49 days ahead, then honest traffic a second after it; at speed 1
    // the jump must not hold the replay, while the second's pause after it still counts.
    const std::uint64_t t0 = 1000 * kSecond;
    const std::uint64_t far = t0 + 49 * 24 * kHour;
    ASSERT_EQ(port.open(log(timeElement(t0) + kA + timeElement(far) + kB + timeElement(far) + kC).c_str()), 0);
    ASSERT_EQ(port.start(), 0);
    ASSERT_TRUE(listener->waitForEnd()) << "the replay waits out the jump";
    EXPECT_EQ(listener->chunks.get(), (std::vector<Bytes> { kA, kB, kC }));
    const ReplayStatus end = port.status();
    EXPECT_EQ(end.skippedTimeJumps, 1u);
    EXPECT_FALSE(end.playing);
    // The skipped jump is no part of the duration or the position.
    EXPECT_EQ(end.duration, 0u);
    EXPECT_EQ(end.position, 0u);

    // Time on either side of a jump counts.
    ASSERT_EQ(port.open(log(timeElement(t0) + kA + timeElement(t0 + 3 * kSecond) + kB + timeElement(far) + kC
                            + timeElement(far + 4 * kSecond) + kA)
                            .c_str()),
        0);
    EXPECT_EQ(port.status().duration, 7u);
}

TEST_F(RecordedPortTest, TrafficBeforeTheFirstTimeAddsNothingToDurationOrPosition)
{
    // Runs before the log's first time element stand at time 0; here that first time lies at
    // 2^63 and a jump comes later. Only the 2 + 3 seconds the replay waits out count.
    const std::uint64_t first = 1ull << 63;
    const std::uint64_t far = first + 2 * kSecond + 49 * 24 * kHour;
    ASSERT_EQ(port.open(log(kA + timeElement(first) + kB + timeElement(first + 2 * kSecond) + kC + timeElement(far)
                            + kA + timeElement(far + 3 * kSecond) + kB)
                            .c_str()),
        0);
    EXPECT_EQ(port.status().duration, 5u);

    port.setSpeed(kFullSpeed);
    ASSERT_EQ(port.start(), 0);
    ASSERT_TRUE(listener->waitForEnd());
    const ReplayStatus end = port.status();
    EXPECT_EQ(end.skippedTimeJumps, 1u);
    EXPECT_EQ(end.duration, 5u);
    EXPECT_EQ(end.position, 5u);
    for (const ReplayStatus& status : listener->statuses.get())
        EXPECT_LE(status.position, 5u) << "element " << status.elementIndex;
}

TEST_F(RecordedPortTest, StopsBeforeAnyStartAndDestructionDuringAPauseReturn)
{
    EXPECT_EQ(port.stop(), 0);
    Listener watcher;
    auto other = std::make_unique<RecordedPort>();
    EXPECT_EQ(other->stop(), 0);
    ASSERT_EQ(other->open(log(timeElement(kHour) + kA + timeElement(2 * kHour) + kB).c_str()), 0);
    other->addObserver(&watcher);
    ASSERT_EQ(other->start(), 0);
    ASSERT_TRUE(watcher.statuses.waitFor([](const std::vector<ReplayStatus>& all) { return !all.empty(); }));
    other.reset();
}

TEST_F(RecordedPortTest, SpeedAboveZeroOnly)
{
    struct Case {
        double factor;
        double kept;
    };
    const Case cases[] = { { 2.0, 2.0 }, { 0.0, 2.0 }, { -1.0, 2.0 }, { std::numeric_limits<double>::quiet_NaN(), 2.0 },
        { 0.25, 0.25 } };
    for (const Case& c : cases) {
        EXPECT_EQ(port.setSpeed(c.factor), 0);
        EXPECT_EQ(port.speed(), c.kept) << c.factor;
    }
}

TEST_F(RecordedPortTest, ReplayObserversAreListedOnceAndTheDeviceSideSupportsNothing)
{
    Listener other;
    EXPECT_EQ(port.addObserver(&*listener), -2997);
    EXPECT_EQ(port.addObserver(static_cast<IReplayObserver*>(nullptr)), -1998);
    EXPECT_EQ(port.addObserver(&other), 0);
    EXPECT_EQ(port.removeObserver(&*listener), 0);
    EXPECT_EQ(port.removeObserver(&*listener), 0);
    ASSERT_EQ(port.open(log(timeElement(kSecond) + kA).c_str()), 0);
    EXPECT_TRUE(listener->statuses.get().empty());
    EXPECT_EQ(other.statuses.get().size(), 1u);

    IDevice_s& device = port;
    EXPECT_EQ(device.open("COM1", 115200, 0), -3);
    EXPECT_EQ(device.close(), -3);
    EXPECT_EQ(device.write("x", 1), -3);
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.isLive());
}

} // namespace recorded_port_test_cases
