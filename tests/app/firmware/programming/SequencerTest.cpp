/*
 * Runs the operation sequencer against a fake programmer and checks how a job proceeds, finishes,
 * fails, is aborted or times out. Tests enqueue operations, call start and then execute
 * repeatedly, reading progress from the returned code. The fake protocol never does any work
 * itself, so a test plays the device by calling its notify methods. Two clocks are involved:
 * operations wait on the simulated tick, while the watchdog reads a steady clock that can be
 * passed to the sequencer's constructor.
 */
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/programming/operations/IProgrammerOpHost.h"
#include "app/firmware/programming/operations/IProgrammerOp.h"
#include "app/firmware/programming/operations/ProgrammerOpSequencer.h"
#include "app/firmware/programming/protocol/IProgramFW.h"
#include "app/firmware/programming/protocol/ProgramFW.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/ticks/TickCounter.h"

#include <gtest/gtest.h>

using namespace QuorKitLib;

namespace {

// Takes every request and connects at once; the characterisation values are never asked for.
class IdleProtocol : public ProgramFW, public IProgramFW {
public:
    IdleProtocol()
        : ProgramFW(nullptr)
    {
    }
    std::uint32_t blockCapacity() override { return 128; }
    // One object plays both roles, so the operations reach the same protocol through either
    // interface.
    IProgramFW* asProgramFW() override { return this; }
    IBootInfo* bootInfo() override { return nullptr; }
    // Reports the connection from inside the call, so no step of the machine is needed to get
    // connected.
    void connect() override { notifyConnected(nullptr); }
    bool readBootInfo() override { return false; }
    bool setSerialNumber(std::uint32_t) override { return false; }
    bool checkSerialNumber(std::uint32_t) override { return false; }
    bool setDateTime(std::uint16_t, std::uint16_t) override { return false; }
    bool checkDateTime(std::uint16_t, std::uint16_t) override { return false; }
    bool setHardwareId(std::uint32_t) override { return false; }
    bool checkHardwareId(std::uint32_t) override { return false; }
    bool setFirmwareCrc(std::uint32_t) override { return false; }
    bool checkFirmwareCrc(std::uint32_t) override { return false; }
    bool setMacAddress(const std::uint64_t*) override { return false; }
    bool checkMacAddress(const std::uint64_t*) override { return false; }
    bool readOptionBytes() override { return false; }
    bool setOptionBytes(const std::uint8_t[2]) override { return false; }
    bool checkOptionBytes(const std::uint8_t[2]) override { return false; }

protected:
    DispatchResult dispatch(std::int32_t, const EventPtr&) override { return DispatchResult::handled(); }
    void beforeStep() override { }
};

// Stands in for the programmer that operations act on. The images are borrowed pointers, null
// until a test sets them, and a null product image is itself a tested case. Calls to stopLoop are
// only counted.
class FakeProgrammer : public IProgrammerOpHost {
public:
    ProgramFW* programFW() override { return &protocol; }
    MemBlocks* bootloaderUpdateImage() override { return bootloader; }
    MemBlocks* productFirmwareImage() override { return product; }
    void stopLoop() override { ++stops; }

    IdleProtocol protocol;
    MemBlocks* bootloader = nullptr;
    MemBlocks* product = nullptr;
    int stops = 0;
};

// An operation that answers a fixed list of results, then PRGOP_WAITING.
class ScriptedOp : public IProgrammerOp {
public:
    ScriptedOp(IProgrammerOpHost& programmer, std::vector<int> results)
        : IProgrammerOp(programmer, 99)
        , m_results(std::move(results))
    {
    }
    int execute() override
    {
        // Each call uses up one result; when none are left the operation stays waiting and never
        // ends by itself.
        if (m_next < m_results.size())
            return m_results[m_next++];
        return PRGOP_WAITING;
    }

private:
    std::vector<int> m_results;
    std::size_t m_next = 0;
};

// Members are destroyed in reverse order, so the sequencer with its queued operations goes before
// the programmer those were built on.
class SequencerTest : public ::testing::Test {
protected:
    const TickSimulation time;
    FakeProgrammer programmer;
    ProgrammerOpSequencer sequencer;
};

// The watchdog's clock, moved by hand.
std::uint64_t steadyNow = 0;
// The sequencer takes a function, not a value, so the time has to live in a global. It is not
// reset between tests; a test that uses it sets it first.
std::uint64_t steadyClock() { return steadyNow; }

TEST_F(SequencerTest, AWaitKeepsTheWatchdogAliveUntilItsDelayPassedEvenAcrossTheTickWrap)
{
    // The wait begins at 0xFFFFFF00 and 500 is 0x1F4, so the delay is reached at 0xF4 after the
    // wrap. That tick still answers alive; only 0xF5, 501 ticks in, ends the wait.
    tickSet(0xFFFFFF00u);
    sequencer.enqueue(new IProgrammerOpWait(programmer, 500));
    sequencer.start();
    // The first pass answers waiting; the alive answers come from the later ones.
    EXPECT_EQ(sequencer.execute(), PRGOP_WAITING);
    for (const std::uint32_t tick : { 0xFFFFFF10u, 0x10u, 0xF4u }) {
        tickSet(tick);
        EXPECT_EQ(sequencer.execute(), PRGOP_ALIVE) << tick;
    }
    tickSet(0xF5u);
    EXPECT_EQ(sequencer.execute(), PRGOP_DONE);
    EXPECT_FALSE(sequencer.isBusy());
}

TEST_F(SequencerTest, APipelineRunsTheBootloaderUpdateThenTheProductAndEndsWithADisconnect)
{
    MemBlocks update;
    MemBlocks product;
    programmer.bootloader = &update;
    programmer.product = &product;
    sequencer.enqueue(new IProgrammerOpQueueMainAppPipeline(programmer, sequencer));
    sequencer.start();
    // This pass only queues the pipeline's operations; the loop below works them off.
    ASSERT_EQ(sequencer.execute(), PRGOP_DONE);
    int result = 0;
    // The queue runs with every pass reported done as soon as it is asked for.
    programmer.protocol.notifyConnected(nullptr);
    // The bound turns a queue that gets stuck into a failed expectation instead of an endless
    // loop.
    for (int turn = 0; turn < 60 && result != PRGOP_FINISHED; ++turn) {
        // All passes are reported complete on every turn, so the test need not know which one the
        // current operation waits for.
        programmer.protocol.notifyEraseComplete();
        programmer.protocol.notifyWriteComplete();
        programmer.protocol.notifyCrcComplete(true);
        programmer.protocol.notifyFinalised();
        // Lets waits in the queue run out without real time passing.
        tickSet(tickCount() + 1000);
        result = sequencer.execute();
    }
    EXPECT_EQ(result, PRGOP_FINISHED);
    EXPECT_TRUE(sequencer.isDone());
    // The loop is stopped once for the whole pipeline, not once per image.
    EXPECT_EQ(programmer.stops, 1);
}

TEST_F(SequencerTest, APipelineWithoutAProductImageFailsBeforeQueueingTheBootloaderUpdate)
{
    MemBlocks update;
    // Only the product image is missing, so the failure cannot come from the bootloader's side.
    programmer.bootloader = &update;
    sequencer.enqueue(new IProgrammerOpQueueMainAppPipeline(programmer, sequencer));
    sequencer.start();
    EXPECT_EQ(sequencer.execute(), ProgrammerOpSequencer::kFailed);
    EXPECT_FALSE(sequencer.isBusy());
    EXPECT_FALSE(sequencer.isDone());
    // The failure is returned once; after that the sequencer answers idle, with nothing of the job
    // left to run.
    EXPECT_EQ(sequencer.execute(), ProgrammerOpSequencer::kIdle);
}

TEST_F(SequencerTest, ARefusedOperationOrAnAbortEndsTheJobAsFailed)
{
    struct Case {
        const char* name;
        std::vector<int> results;
        bool abort;
    };
    // The 7 stands for a result the sequencer does not know. The abort row's operation would
    // merely wait, so its failure can only come from the abort.
    const Case cases[] = {
        { "refused", { PRGOP_FAILED }, false },
        { "unknown result", { 7 }, false },
        { "abort", { PRGOP_WAITING }, true },
    };
    for (const Case& c : cases) {
        // A new sequencer for each case, so no queue or abort carries over from the one before.
        ProgrammerOpSequencer jobs;
        jobs.enqueue(new ScriptedOp(programmer, c.results));
        jobs.enqueue(new IProgrammerOpDisconnect(programmer));
        jobs.start();
        if (c.abort)
            jobs.requestAbort();
        EXPECT_EQ(jobs.execute(), ProgrammerOpSequencer::kFailed) << c.name;
        EXPECT_FALSE(jobs.isBusy()) << c.name;
        EXPECT_FALSE(jobs.isDone()) << c.name;
    }
    EXPECT_EQ(programmer.stops, 0) << "the queued disconnect never ran";
}

// Only the steady clock the sequencer is given counts: however the wall clock is set meanwhile,
// a wait ends 30.001 s of steady time after the job was queued or last showed life, never
// before and never later.
TEST_F(SequencerTest, TheWatchdogEndsAWaitAfter30001MsOfSteadyTimeWithoutSignOfLife)
{
    enum Renewal_e { none, touched, alive };
    struct Case {
        const char* name;
        Renewal_e renewal;
    };
    const Case cases[] = { { "queued only", none }, { "touched", touched }, { "answered alive", alive } };
    constexpr std::uint64_t kQueued = 1000;
    constexpr std::uint64_t kRenewed = 21000;
    for (const Case& c : cases) {
        steadyNow = kQueued;
        ProgrammerOpSequencer jobs(&steadyClock);
        // The alive case answers PRGOP_ALIVE once and then waits; the others wait from the first
        // pass.
        jobs.enqueue(new ScriptedOp(programmer, c.renewal == alive ? std::vector<int> { PRGOP_ALIVE } : std::vector<int> {}));
        jobs.start();
        // The time the limit counts from: 1000 when only queued, 21000 when renewed. With 30001 ms
        // the watchdog fires at 31001 or 51001.
        std::uint64_t lastLife = kQueued;
        if (c.renewal != none) {
            steadyNow = lastLife = kRenewed;
            if (c.renewal == touched)
                jobs.touch();
            else
                ASSERT_EQ(jobs.execute(), PRGOP_ALIVE) << c.name;
        }
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(jobs.execute(), PRGOP_WAITING) << c.name << ": the clock stands still";
        steadyNow = lastLife + ProgrammerOpSequencer::kWatchdogMs - 1;
        // A waiting answer is no sign of life: if this pass renewed the watchdog, the one a
        // millisecond later would not fire.
        EXPECT_EQ(jobs.execute(), PRGOP_WAITING) << c.name;
        steadyNow = lastLife + ProgrammerOpSequencer::kWatchdogMs;
        try {
            // The timeout arrives as an exception, not as a result code, so a caller of execute
            // has to catch it.
            jobs.execute();
            ADD_FAILURE() << c.name << ": the watchdog did not fire";
        } catch (const CommonLib::QuorErr& error) {
            EXPECT_EQ(error.code(), QVN_ERR_PRG_TIMEOUT) << c.name;
        }
    }
}

TEST_F(SequencerTest, AnAbortLeftFromAnEndedJobDoesNotEndTheNext)
{
    // Requested while no job is running; the job started afterwards must still run to its end.
    sequencer.requestAbort();
    sequencer.enqueue(new ScriptedOp(programmer, { PRGOP_DONE }));
    sequencer.start();
    EXPECT_EQ(sequencer.execute(), PRGOP_DONE);
}

} // namespace
