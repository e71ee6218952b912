/*
 * Implements the programming steps on top of the bootloader protocol. Most of them hand
 * startThenPoll a request for the first call and a status query for the later ones, while the
 * check steps give their verdict at once. Requests for single device values go through the
 * characterisation interface, and image work goes to the protocol itself. One step talks to
 * neither but extends the queue, turning the images the host offers into the full sequence of
 * passes that ends in a disconnect.
 */
#include "app/firmware/programming/operations/IProgrammerOpHost.h"
#include "app/firmware/programming/operations/IProgrammerOp.h"
#include "app/firmware/programming/operations/ProgrammerOpSequencer.h"
#include "app/firmware/programming/protocol/IProgramFW.h"
#include "app/firmware/programming/protocol/ProgramFW.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/ticks/TickCounter.h"

namespace QuorKitLib {

namespace {

// Takes the pass as an argument because it is called while the base class is being constructed,
// before m_pass has its value.
int kindOf(IProgrammerOpImagePass::Pass pass)
{
    switch (pass) {
    case IProgrammerOpImagePass::Pass::Erase: return 18;
    case IProgrammerOpImagePass::Pass::Write: return 20;
    case IProgrammerOpImagePass::Pass::Crc: return 21;
    case IProgrammerOpImagePass::Pass::ReadEeprom: return 27;
    case IProgrammerOpImagePass::Pass::WriteEeprom: return 28;
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return 0;
}

// A check is done on its first call.
int checked(bool passed) { return passed ? PRGOP_DONE : PRGOP_FAILED; }

} // namespace

IProgrammerOp::IProgrammerOp(IProgrammerOpHost& programmer, int kind)
    : m_programmer(programmer)
    , m_kind(kind)
{
}

// Asks the host on every call instead of keeping a pointer. The host throws when no protocol is
// linked, so the result is dereferenced directly.
ProgramFW& IProgrammerOp::protocol() { return *m_programmer.programFW(); }

IProgramFW& IProgrammerOp::characterisation()
{
    IProgramFW* characterisation = protocol().asProgramFW();
    // A protocol without this interface raises an error that reaches the sequencer's caller,
    // unlike a refused request, which quietly ends the job with PRGOP_FAILED.
    if (characterisation == nullptr)
        throw CommonLib::QuorErr(QVN_ERR_PRG_NOT_LINKED, "Bootloader protocol has no characterisation values",
            "IProgrammerOp::characterisation");
    return *characterisation;
}

int IProgrammerOpConnectWait::execute()
{
    return startThenPoll(
        [&] {
            // The request gives no verdict that is looked at, so this step cannot be refused: a
            // connection that does not come about shows as waiting, or as an exception.
            characterisation().connect();
            return true;
        },
        [&] { return protocol().isConnected(); });
}

int IProgrammerOpWait::execute()
{
    const std::uint32_t now = tickCount();
    if (!m_started) {
        m_started = true;
        m_startTick = now;
        // With a start at tick 1000 and a delay of 500 the due tick is 1500. The comparison is
        // strict, so tick 1500 still waits and 1501 is the first to answer PRGOP_DONE.
        m_dueTick = m_startTick + m_delay;
        return PRGOP_WAITING;
    }
    // Signed difference: the tick may wrap while waiting.
    return static_cast<std::int32_t>(now - m_dueTick) > 0 ? PRGOP_DONE : PRGOP_ALIVE;
}

int IProgrammerOpDisconnect::execute()
{
    if (m_started)
        return PRGOP_WAITING;
    m_started = true;
    // Only asks the worker to end after its current turn, so the PRGOP_FINISHED below still
    // reaches the sequencer and closes the job.
    m_programmer.stopLoop();
    return PRGOP_FINISHED;
}

int IProgrammerOpReadBootInfo::execute()
{
    // A refused request returns false and fails the job on the first call, before isRead is ever
    // asked.
    return startThenPoll([&] { return characterisation().readBootInfo(); }, [&] { return protocol().isRead(); });
}

int IProgrammerOpReadOptionBytes::execute()
{
    return startThenPoll([&] { return characterisation().readOptionBytes(); }, [&] { return protocol().isRead(); });
}

int IProgrammerOpSetSerial::execute()
{
    // The set operations and the write pass all poll isWritten, so two of them must not be in
    // progress together; the queue ensures this by running only its front operation.
    return startThenPoll(
        [&] { return characterisation().setSerialNumber(m_serial); }, [&] { return protocol().isWritten(); });
}

// No polling follows, so the value to compare with must already be known to the protocol when this
// step runs.
int IProgrammerOpCheckSerial::execute() { return checked(characterisation().checkSerialNumber(m_serial)); }

int IProgrammerOpSetBootloaderDateTime::execute()
{
    return startThenPoll(
        [&] { return characterisation().setDateTime(m_date, m_time); }, [&] { return protocol().isWritten(); });
}

int IProgrammerOpCheckBootloaderDateTime::execute()
{
    return checked(characterisation().checkDateTime(m_date, m_time));
}

int IProgrammerOpSetHardwareId::execute()
{
    return startThenPoll(
        [&] { return characterisation().setHardwareId(m_id); }, [&] { return protocol().isWritten(); });
}

int IProgrammerOpCheckHardwareId::execute() { return checked(characterisation().checkHardwareId(m_id)); }

int IProgrammerOpSetBootloaderCrc::execute()
{
    return startThenPoll(
        [&] { return characterisation().setFirmwareCrc(m_crc); }, [&] { return protocol().isWritten(); });
}

int IProgrammerOpCheckBootloaderCrc::execute() { return checked(characterisation().checkFirmwareCrc(m_crc)); }

int IProgrammerOpSetMacAddress::execute()
{
    // The pointer refers to a member of this operation, which stays at the front of the queue
    // while it waits, so it remains valid between the polls.
    return startThenPoll(
        [&] { return characterisation().setMacAddress(&m_mac); }, [&] { return protocol().isWritten(); });
}

int IProgrammerOpCheckMacAddress::execute() { return checked(characterisation().checkMacAddress(&m_mac)); }

int IProgrammerOpSetOptionBytes::execute()
{
    // The array decays to a pointer into this operation, valid for as long as the operation is
    // queued.
    return startThenPoll(
        [&] { return characterisation().setOptionBytes(m_bytes); }, [&] { return protocol().isWritten(); });
}

int IProgrammerOpCheckOptionBytes::execute() { return checked(characterisation().checkOptionBytes(m_bytes)); }

int IProgrammerOpQueueMainAppPipeline::execute()
{
    if (m_started)
        return PRGOP_WAITING;
    m_started = true;
    // The product image is fetched first: a run that cannot get it (none loaded, or a platform
    // refusal thrown from here) ends before a bootloader update could leave the device
    // without its application.
    MemBlocks* product = m_programmer.productFirmwareImage();
    // Nothing has been appended yet, so a missing product image ends the job with the device's
    // flash untouched by this step.
    if (product == nullptr)
        return PRGOP_FAILED;
    MemBlocks* bootloader = m_programmer.bootloaderUpdateImage();
    // Without a bootloader update 7 operations are appended, with one 13: the 6 in this block come
    // first, then the 7 for the product.
    if (bootloader != nullptr) {
        // The order matters: each pass starts only after the one before it is done, and a refused
        // pass clears the queue, so finalising is not reached after a refused erase, write or CRC
        // request.
        m_sequencer.append(new IProgrammerOpEraseMainApp(m_programmer, bootloader));
        m_sequencer.append(new IProgrammerOpWriteMainApp(m_programmer, bootloader));
        m_sequencer.append(new IProgrammerOpCrcMainApp(m_programmer, bootloader));
        m_sequencer.append(new IProgrammerOpFinaliseMainApp(m_programmer));
        m_sequencer.append(new IProgrammerOpWait(m_programmer, 500));
        // The product passes below need a connected protocol again, so the queue holds here until
        // isConnected answers true.
        m_sequencer.append(new IProgrammerOpConnectWait(m_programmer));
    }
    m_sequencer.append(new IProgrammerOpEraseMainApp(m_programmer, product));
    m_sequencer.append(new IProgrammerOpWriteMainApp(m_programmer, product));
    m_sequencer.append(new IProgrammerOpCrcMainApp(m_programmer, product));
    m_sequencer.append(new IProgrammerOpFinaliseMainApp(m_programmer));
    m_sequencer.append(new IProgrammerOpWait(m_programmer, 500));
    m_sequencer.append(new IProgrammerOpConnectWait(m_programmer));
    // The only appended operation that answers PRGOP_FINISHED; without it the queue would run
    // empty and the job would not be marked done.
    m_sequencer.append(new IProgrammerOpDisconnect(m_programmer));
    // Lets the sequencer drop this step and go on to whatever is next in the queue. Operations
    // queued behind it beforehand run ahead of the appended ones.
    return PRGOP_DONE;
}

// The kind is derived from the parameter, so the subclasses name their pass and need no number of
// their own.
IProgrammerOpImagePass::IProgrammerOpImagePass(IProgrammerOpHost& programmer, Pass pass, MemBlocks* image)
    : IProgrammerOp(programmer, kindOf(pass))
    , m_pass(pass)
    , m_image(image)
{
}

int IProgrammerOpImagePass::execute()
{
    // Fetched again on each call; the lambdas capture it by reference, which holds because
    // startThenPoll runs them before returning.
    ProgramFW& fw = protocol();
    switch (m_pass) {
    // Each pass pairs its request with its own completion flag; polling another pass's flag could
    // end the step too early or never.
    case Pass::Erase: return startThenPoll([&] { return fw.requestErase(m_image); }, [&] { return fw.isErased(); });
    case Pass::Write: return startThenPoll([&] { return fw.requestWrite(m_image); }, [&] { return fw.isWritten(); });
    case Pass::Crc: return startThenPoll([&] { return fw.requestCrc(m_image); }, [&] { return fw.isCrcDone(); });
    case Pass::ReadEeprom:
        return startThenPoll([&] { return fw.requestReadEeprom(m_image); }, [&] { return fw.isEepromRead(); });
    case Pass::WriteEeprom:
        return startThenPoll([&] { return fw.requestWriteEeprom(m_image); }, [&] { return fw.isEepromWritten(); });
    }
    return PRGOP_FAILED;
}

int IProgrammerOpFinaliseMainApp::execute()
{
    // Both lambdas look the protocol up afresh, so an unlinked protocol surfaces as an exception
    // in the polling calls too.
    return startThenPoll([&] { return protocol().requestFinalise(); }, [&] { return protocol().isFinalised(); });
}

int IProgrammerOpReadMainApp::execute()
{
    // The ranges and the image pointer are handed over on the first call only; later calls just
    // poll isRead until the data has arrived.
    return startThenPoll(
        [&] { return protocol().requestRead(m_ranges, m_image); }, [&] { return protocol().isRead(); });
}

} // namespace QuorKitLib
