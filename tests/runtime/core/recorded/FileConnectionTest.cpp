/*
 * Replays .ebl logs through a FileConnection and checks what comes out at the far end. The
 * replay's chunks pass through the event queue to its worker, where the local end point's protocol
 * decodes them and N2kCounter tallies the messages; StatusWatch follows the replay's own progress.
 * These run on other threads than the test, so results are shared through Watched values and each
 * wait is bounded. A log has to be opened before any other replay operation, and the queue drained
 * before a tally is read.
 */
#include "runtime/core/recorded/FileConnection.h"

#include "CraftedEblLogs.h"
#include "common/errors/QuorErr.h"
#include "model/messages/N2KMsgRecord.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/ActiveObjectEvent.h"
#include "runtime/core/IActiveObjectObserver_s.h"
#include "runtime/core/recorded/IReplayObserver.h"
#include "runtime/core/recorded/RecordedPort.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/modes/Protocol.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

namespace file_connection_test_cases {

using namespace QCCompLib;
using namespace crafted_ebl;

namespace {

const std::string kBundledRecording = QUOR_SOURCE_DIR "/data/recordings/susteranna2020.ebl";

struct N2kTally {
    std::size_t messages = 0;
    std::size_t errors = 0;
    std::map<std::uint32_t, std::size_t> perPgn;
    std::map<std::pair<std::uint32_t, std::uint8_t>, std::size_t> perPgnAndSource;
};

// Counts what the NMEA 2000 front end decodes, on the event-queue worker.
struct N2kCounter : INMEA2kObserver_s {
    // All three counts change under one lock, so a copy taken with get() is consistent: the
    // per-PGN counts add up to messages.
    void onN2kMessage(const N2KMsg_s& record) override
    {
        tally.change([&](N2kTally& t) {
            ++t.messages;
            ++t.perPgn[record.PGN];
            ++t.perPgnAndSource[{ record.PGN, record.source }];
        });
    }
    void onError(int) override
    {
        tally.change([](N2kTally& t) { ++t.errors; });
    }
    Watched<N2kTally> tally;
};

struct StatusWatch : IReplayObserver {
    // Only the latest status is kept. One that is soon replaced can be missed by a waiter, so wait
    // for states that last.
    void onReplayStatus(const ReplayStatus* status) override
    {
        last.change([&](ReplayStatus& s) { s = *status; });
    }
    // A replay stopped halfway does not count as ended: with 499 elements the index has to be 498
    // and playing false. Gives false after kPatience.
    bool waitForEnd()
    {
        return last.waitFor([](const ReplayStatus& s) {
            return s.elementCount > 0 && !s.playing && s.elementIndex + 1 == s.elementCount;
        });
    }
    Watched<ReplayStatus> last;
};

// Posted behind the replayed data: once the worker reaches it, every chunk before it is decoded.
struct MarkEvent : ActiveObjectEvent {
    MarkEvent()
        : ActiveObjectEvent(AO_EVENT_NETWORK_TICK)
    {
    }
};
struct MarkWatch : IActiveObjectObserver_s {
    // The mark is told by its type, not its kind, so an ordinary network tick is not counted.
    void onEvent(ActiveObjectEvent* event) override
    {
        if (dynamic_cast<MarkEvent*>(event) != nullptr)
            marks.change([](int& n) { ++n; });
    }
    Watched<int> marks;
};

// What a recorded runtime is made of: its event queue with the file connection on it, the local end
// point in BST mode (the default) with an NMEA 2000 observer.
class FileConnectionTest : public ::testing::Test {
protected:
    FileConnectionTest()
    {
        queue.start();
        queue.registerObserver(&connection);
        queue.registerObserver(&markWatch);
        connection.getLocalEndPoint()->getProtocol()->addNMEA2kObserver(&n2k);
    }
    // The worker is stopped here, before any member is destroyed, so it cannot call into a
    // connection or watcher that is already gone.
    ~FileConnectionTest() override
    {
        connection.getLocalEndPoint()->getProtocol()->removeNMEA2kObserver(&n2k);
        queue.stop();
    }

    // The count is read before posting. Read afterwards, it could already include this mark, and
    // the wait for a higher number would run out. With 2 marks seen before, it waits for a third.
    bool drainQueue()
    {
        const int before = markWatch.marks.get();
        queue.post(new MarkEvent, "test");
        return markWatch.marks.waitFor([before](const int& n) { return n > before; });
    }

    LogFolder folder;
    N2kCounter n2k;
    MarkWatch markWatch;
    // Declared before the connection, which takes its address: the queue is built first and
    // destroyed after it.
    ActiveObject queue { "RuntimeAO_File" };
    FileConnection connection { "File", nullptr, &queue };
};

} // namespace

TEST_F(FileConnectionTest, BundledRecordingReplaysAsItsNmea2000Traffic)
{
    StatusWatch status;
    ASSERT_EQ(connection.open(kBundledRecording.c_str()), 0);
    ASSERT_EQ(connection.addObserver(&status), 0);
    // The recording spans over 25 s but waitForEnd gives up after 5, so it cannot be replayed at
    // its recorded pace.
    ASSERT_EQ(connection.setSpeed(std::numeric_limits<double>::infinity()), 0);
    EXPECT_FALSE(connection.isLiveDevice());

    ASSERT_EQ(connection.start(), 0);
    ASSERT_TRUE(status.waitForEnd());
    // The end of the replay only says that the last element was reached; its chunks may still be
    // queued, and the tally would come out short.
    ASSERT_TRUE(drainQueue());
    EXPECT_EQ(connection.stop(), 0);

    // Counted in the capture the recording was made from: 6084 well-formed lines less 1954
    // single frames of fast-packet PGNs; heading (127250) from two compasses, product
    // information (126996) assembled from fast packets, engine speed (130306) of one sender.
    N2kTally tally = n2k.tally.get();
    EXPECT_EQ(tally.errors, 0u);
    EXPECT_EQ(tally.messages, 4130u);
    EXPECT_EQ(tally.perPgn[127250], 396u);
    // The two compasses make up the whole PGN: 273 + 123 = 396, so no third source is counted.
    EXPECT_EQ((tally.perPgnAndSource[{ 127250, 23 }]), 273u);
    EXPECT_EQ((tally.perPgnAndSource[{ 127250, 128 }]), 123u);
    EXPECT_EQ(tally.perPgn[126996], 11u);
    EXPECT_EQ((tally.perPgnAndSource[{ 130306, 27 }]), 201u);
    EXPECT_EQ((tally.perPgnAndSource[{ 129025, 127 }]), 129u);

    // The capture spans 25.7 s.
    const ReplayStatus end = status.last.get();
    EXPECT_EQ(end.elementCount, 499u);
    EXPECT_EQ(end.elementIndex, 498u);
    // Whole seconds, cut off rather than rounded: 25.7 gives 25, not 26.
    EXPECT_EQ(end.duration, 25u);
    EXPECT_EQ(end.position, 25u);
}

TEST_F(FileConnectionTest, EveryReplayOperationNeedsAnOpenedLogFirst)
{
    StatusWatch status;
    const std::pair<const char*, std::function<int()>> operations[] = {
        { "start", [&] { return connection.start(); } },
        { "stop", [&] { return connection.stop(); } },
        { "setSpeed", [&] { return connection.setSpeed(2.0); } },
        { "seek", [&] { return connection.seek(0); } },
        { "addObserver", [&] { return connection.addObserver(&status); } },
        { "removeObserver", [&] { return connection.removeObserver(&status); } },
    };
    for (const auto& [name, operation] : operations) {
        // Each operation has its own try, so one that does not throw is reported and the rest are
        // still checked.
        try {
            operation();
            ADD_FAILURE() << name << " did not throw";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Object doesn't contain a Recorded Port base class") << name;
        }
    }
}

TEST_F(FileConnectionTest, FailedLoadKeepsAnEmptyPortThatReplaysNothing)
{
    // A named pipe with no writer would block a plain open for ever.
    const std::string pipe = folder.write("pipe", {}) + ".fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // folder.write creates a real file and returns its path; the added suffix makes a name that
    // does not exist, such as x.ebl.missing, inside the folder that is removed later.
    const std::pair<const char*, std::string> cases[] = {
        { "missing file", folder.write("x", {}) + ".missing" },
        { "named pipe", pipe },
    };
    for (const auto& [what, path] : cases) {
        // Opened on another thread so that a blocked open can be timed out. A failed load is
        // reported by throwing, so the 0 below means that nothing was thrown, whatever open
        // returned.
        auto opening = std::async(std::launch::async, [this, path = path] {
            try {
                connection.open(path.c_str());
            } catch (const CommonLib::QuorErr& error) {
                return error.code();
            }
            return 0;
        });
        // The future from std::async waits for its thread when destroyed, so a blocked open would
        // hang the test even after FAIL. Opening the pipe's other end releases it first.
        if (opening.wait_for(kPatience) != std::future_status::ready) {
            // Lets the blocked open return before the test fails.
            ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
            FAIL() << what << ": the open did not return";
        }
        EXPECT_EQ(opening.get(), -198) << what;
        const auto port = connection.recordedPort();
        EXPECT_EQ(port->status().elementCount, 0u) << what;
        EXPECT_FALSE(connection.isLiveDevice());
        // Unlike before any open, there is a port now, so start answers with the load's error code
        // instead of throwing, and stop succeeds.
        EXPECT_EQ(connection.start(), -198) << what;
        EXPECT_FALSE(port->status().playing) << what;
        EXPECT_EQ(connection.stop(), 0) << what;
    }
    // A good log afterwards replays as ever.
    ASSERT_EQ(
        connection.open(folder.write("good", kVersionElement + timeElement(kSecond) + Bytes { 0x41 }).c_str()), 0);
    EXPECT_EQ(connection.start(), 0);
    EXPECT_EQ(connection.stop(), 0);
}

TEST_F(FileConnectionTest, OpeningAnotherLogEndsTheReplayOfThePreviousOne)
{
    StatusWatch status;
    // The first log holds the replay in a recorded hour-long gap.
    const Bytes frame = { 0x02, 0x41, 0x10 }; // not a whole BDTP frame: nothing is decoded
    // The speed is left alone and the two frames are an hour apart, so this replay cannot finish
    // by itself during the test.
    ASSERT_EQ(connection.open(
                  folder.write("first", kVersionElement + timeElement(kHour) + frame + timeElement(2 * kHour) + frame)
                      .c_str()),
        0);
    // Holding the first port keeps it readable after the connection has moved on, and keeps its
    // address from being reused, which would spoil the comparison of the two ports below.
    const auto first = connection.recordedPort();
    first->addObserver(&status);
    ASSERT_EQ(connection.start(), 0);
    // Without this wait the next open could come before the replay was under way, and there would
    // be nothing to end.
    ASSERT_TRUE(status.last.waitFor([](const ReplayStatus& s) { return s.playing; }));

    ASSERT_EQ(connection.open(kBundledRecording.c_str()), 0);
    EXPECT_FALSE(first->status().playing);
    EXPECT_EQ(first->position(), 1u);
    EXPECT_NE(connection.recordedPort(), first);
    // The same element count as in the full replay above, which shows that the new port holds the
    // bundled log.
    EXPECT_EQ(connection.recordedPort()->status().elementCount, 499u);
}

} // namespace file_connection_test_cases
