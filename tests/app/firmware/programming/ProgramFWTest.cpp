/*
 * Checks how ProgramFW counts retries and restarts, accepts requests and tells its observers,
 * without a link or any real states. Signals wait in a queue until the machine steps, so a test
 * makes its calls, drains the queue and then compares what dispatch recorded. Observer callbacks
 * are recorded apart from the signals, as text in the order they came.
 */
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/programming/protocol/ProgramFW.h"
#include "app/firmware/programming/protocol/ProgramSignals.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/ticks/TickCounter.h"

#include <gtest/gtest.h>

#include <thread>

namespace program_fw_test_cases {

using namespace QuorKitLib;

namespace {

// The protocol base without states: every event is taken and remembered.
class BareProtocol : public ProgramFW {
public:
    BareProtocol()
        : ProgramFW(nullptr)
    {
    }
    std::uint32_t blockCapacity() override { return 128; }
    std::vector<std::int32_t> signals;
    // Drains the pending queue, keeping the signals.
    void drain()
    {
        // An error thrown while an event is handled leaves this loop and reaches the caller of
        // drain.
        while (step()) { }
    }
    void connectNow() { notifyConnected(nullptr); }

protected:
    DispatchResult dispatch(std::int32_t, const EventPtr& event) override
    {
        // A failure reported from outside is counted here, on the thread that steps the machine,
        // and is not kept among the signals.
        if (event->signal == PRGSIG_REMOTE_FAILURE) {
            onRemoteFailure(event->code);
            return DispatchResult::handled();
        }
        signals.push_back(event->signal);
        return DispatchResult::handled();
    }
    void beforeStep() override { }
};

class RecordingObserver : public IProgramObs {
public:
    std::vector<std::string> events;
    void onWriteStart() override { events.push_back("writeStart"); }
    void onWriteComplete() override { events.push_back("writeComplete"); }
    void onCommandError(std::int32_t code) override { events.push_back("commandError " + std::to_string(code)); }
    void onRestart() override { events.push_back("restart"); }
};

TEST(ProgramFWRetries, ThreeFailuresRetryAndTheFourthRestartsWithOneRetryCounted)
{
    BareProtocol protocol;
    // With the default limit, calls one to three each queue a retry. The fourth queues the
    // exceeded signal and adds a restart, after which the retry count reads 1.
    for (int i = 0; i < 4; ++i)
        protocol.incRetries();
    protocol.drain();
    EXPECT_EQ(protocol.signals, (std::vector<std::int32_t> { PRGSIG_COMMAND_RETRY, PRGSIG_COMMAND_RETRY,
                                    PRGSIG_COMMAND_RETRY, PRGSIG_RETRIES_EXCEEDED }));
    EXPECT_EQ(protocol.restarts(), 1u);
    EXPECT_EQ(protocol.retryCount(), 1u);
}

TEST(ProgramFWRetries, TheEleventhRestartEndsTheRun)
{
    BareProtocol protocol;
    // With no retries allowed each failure is a restart, so ten calls use up the allowance and the
    // next one throws.
    protocol.setMaxRetries(0);
    for (int i = 0; i < 10; ++i)
        protocol.incRetries();
    try {
        protocol.incRetries();
        FAIL() << "no error";
    } catch (const CommonLib::QuorErr& error) {
        EXPECT_EQ(error.code(), QVN_ERR_PRG_RESTARTS_EXHAUSTED);
        EXPECT_STREQ(error.what(), "ProgramFW::incRestarts > exhausted restart attempts");
    }
}

TEST(ProgramFWRetries, FailuresReportedByTheRuntimesThreadAreCountedOnlyWhenTheMachineSteps)
{
    BareProtocol protocol;
    RecordingObserver observer;
    protocol.attach(&observer);
    protocol.setMaxRetries(0);
    // Ten restarts' worth of failures from another thread: nothing counted, nothing thrown there.
    std::thread runtime([&] {
        // Were these counted at once, the eleventh would throw inside this thread, and an
        // exception that leaves a thread's function ends the whole process.
        for (int i = 0; i < 11; ++i)
            protocol.onError(-1137);
    });
    // Joining first means the counts and the observer's list are read with no other thread at
    // work.
    runtime.join();
    EXPECT_EQ(protocol.restarts(), 0u);
    EXPECT_TRUE(observer.events.empty());
    // The eleventh restart reaches the thread that drives the machine.
    EXPECT_THROW(protocol.drain(), CommonLib::QuorErr);
    EXPECT_EQ(observer.events.front(), "commandError -1137");
}

TEST(ProgramFWRequests, ARequestWhileNotConnectedIsRefusedAndClearsItsFlag)
{
    BareProtocol protocol;
    MemBlocks image;
    protocol.connectNow();
    protocol.notifyWriteComplete();
    ASSERT_TRUE(protocol.isWritten());
    // This also takes back the connection, which is why the next request is refused.
    protocol.clearFlags();
    EXPECT_FALSE(protocol.requestWrite(&image));
    EXPECT_FALSE(protocol.isWritten());
    // Draining first gives the check its meaning: a queued signal would not show up until the
    // machine steps.
    protocol.drain();
    EXPECT_TRUE(protocol.signals.empty());

    protocol.connectNow();
    protocol.notifyWriteComplete();
    EXPECT_TRUE(protocol.requestWrite(&image));
    // The flag drops as soon as the request is made, before any step, so a caller polling it
    // cannot take the earlier completion for its own.
    EXPECT_FALSE(protocol.isWritten()) << "an operation waits for a fresh completion";
    protocol.drain();
    EXPECT_EQ(protocol.signals, (std::vector<std::int32_t> { PRGSIG_REQ_WRITE }));
}

TEST(ProgramFWRequests, ARequestedReadStartsFromAnEmptyImage)
{
    BareProtocol protocol;
    MemBlocks image;
    const std::uint8_t old[4] = { 1, 2, 3, 4 };
    // The old block lies outside the range asked for below, so a read that merely overwrote its
    // own range would leave it in place.
    image.addBlock(0x100, 4, old);
    protocol.connectNow();
    EXPECT_TRUE(protocol.requestRead({ AddressRange(0x1000, 0x1000 + 300) }, &image));
    EXPECT_EQ(image.blockCount(), 0u) << "the image is cleared for the read";
}

TEST(ProgramFWNotifiers, AWriteStartClearsBothWrittenFlagsAndOnlyProgramObserversHearEvents)
{
    BareProtocol protocol;
    // An observer of the base type, attached first: the notifiers have to pass over it and still
    // reach the one behind it.
    IQuorSmObs plain;
    RecordingObserver observer;
    protocol.attach(&plain);
    protocol.attach(&observer);
    protocol.notifyWriteComplete();
    protocol.notifyEepromWriteComplete();
    protocol.notifyWriteStart();
    EXPECT_FALSE(protocol.isWritten());
    EXPECT_FALSE(protocol.isEepromWritten());
    // The EEPROM completion arrives through the same callback as the main write, hence the two
    // equal entries.
    EXPECT_EQ(observer.events, (std::vector<std::string> { "writeComplete", "writeComplete", "writeStart" }));
}

} // namespace

} // namespace program_fw_test_cases
