/*
 * Keeps the state that the bootloader passes have in common. A request clears its pass's flag, is
 * refused while unconnected, and otherwise posts a signal for the state machine; the notifiers
 * later record the outcome in the flags and tell the observers. Failures come from a command on
 * the driving thread or as a signal posted by the worker's callbacks, and incRetries counts both
 * unless the command found the link closed. Unsolicited messages arrive only once reset has
 * registered this object.
 */
#include "app/firmware/programming/protocol/ProgramFW.h"

#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/programming/protocol/ProgramSignals.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

namespace QuorKitLib {

ProgramFW::ProgramFW(std::shared_ptr<QCCompLib::IEndPoint> endPoint)
    : m_endPoint(std::move(endPoint))
{
    resetRestarts();
    resetRetries();
    clearFlags();
}

ProgramFW::~ProgramFW()
{
    // The end point is shared and may outlive this object, so it must not keep the raw pointer it
    // was given.
    if (m_registered && m_endPoint)
        m_endPoint->removeUnsolicitedObserver(this);
}

void ProgramFW::reset()
{
    QuorSM::reset();
    m_linkClosed = false;
    // A refused registration leaves m_registered false, so the next reset tries again; a
    // successful one is not repeated.
    if (m_endPoint && !m_registered)
        m_registered = m_endPoint->addUnsolicitedObserver(this) == 0;
}

void ProgramFW::clearEvents()
{
    // Detached before the machine's events are cleared, so that the worker does not post new
    // signals behind the clearing.
    if (m_endPoint && m_registered)
        m_endPoint->removeUnsolicitedObserver(this);
    m_registered = false;
    QuorSM::clearEvents();
    clearFlags();
}

void ProgramFW::resetRestarts()
{
    trace("ProgramFW::resetRestarts()\n");
    m_restarts = 0;
}

void ProgramFW::clearFlags()
{
    m_connected = m_erased = m_written = m_read = m_crcDone = false;
    m_finalised = m_complete = m_eepromRead = m_eepromWritten = false;
}

// With the default limit of 3, the first three failures each post a retry and the fourth posts
// PRGSIG_RETRIES_EXCEEDED. The count then continues from 1, so unless resetRetries is called the
// next round allows two retries before its third failure exceeds the limit. The restart count is
// shared with notifyRestart, and both draw on the same allowance.
void ProgramFW::incRetries()
{
    ++m_retries;
    if (m_retries > m_maxRetries) {
        post(PRGSIG_RETRIES_EXCEEDED);
        ++m_restarts;
        m_retries = 1;
        if (m_restarts > m_maxRestarts)
            throw CommonLib::QuorErr(QVN_ERR_PRG_RESTARTS_EXHAUSTED,
                "ProgramFW::incRestarts > exhausted restart attempts",
                "ProgramFW::incRestarts");
        return;
    }
    post(PRGSIG_COMMAND_RETRY);
}

void ProgramFW::onCommandFailed(int code)
{
    // Checked first because a retry would be pointless on a closed link: neither a command error
    // nor a retry signal follows.
    if (endOnClosedLink(code))
        return;
    notifyCommandError(code);
    incRetries();
}

bool ProgramFW::endOnClosedLink(int code)
{
    if (code != QVN_ERR_CMD_TRANSPORT_CLOSED)
        return false;
    // Later failures on the same closed link still return true, so callers stop retrying, but
    // observers hear of it once until reset clears the mark.
    if (!m_linkClosed) {
        m_linkClosed = true;
        notifyOperationalError(code, "The device's port was closed");
    }
    return true;
}

void ProgramFW::onRemoteFailure(std::int32_t code)
{
    // The callbacks for a bad reset confirmation or erase status post 0, having no code to pass
    // on; such a failure costs a retry without a command error being told.
    if (code != 0)
        notifyCommandError(code);
    incRetries();
}

bool ProgramFW::requestErase(MemBlocks* image)
{
    // Cleared even when the request is then refused, so a caller polling isErased cannot take an
    // earlier pass's result for this one. The other requests do the same with their flags.
    m_erased = false;
    if (!m_connected)
        return false;
    m_jobImage = image;
    post(PRGSIG_REQ_ERASE);
    return true;
}

bool ProgramFW::requestWrite(MemBlocks* image)
{
    m_written = false;
    if (!m_connected)
        return false;
    m_jobImage = image;
    post(PRGSIG_REQ_WRITE);
    return true;
}

bool ProgramFW::requestRead(const std::vector<AddressRange>& ranges, MemBlocks* image)
{
    m_read = false;
    if (!m_connected)
        return false;
    // Emptied only once the request is accepted; a refused read leaves the image's contents alone.
    if (image != nullptr)
        image->clear();
    AddressRangeList chunks;
    // The bootloader's block size limits the length of a chunk, and is set before the ranges are
    // assigned.
    chunks.setMaxLength(blockCapacity());
    chunks.assign(ranges);
    m_ranges.assign(chunks.begin(), chunks.end());
    // Kept apart because m_ranges holds just what is left of the pass, while progress needs the
    // full number.
    m_totalRanges = m_ranges.size();
    m_jobImage = image;
    post(PRGSIG_REQ_READ);
    return true;
}

bool ProgramFW::requestCrc(MemBlocks* image)
{
    m_crcDone = false;
    if (!m_connected)
        return false;
    m_jobImage = image;
    post(PRGSIG_REQ_CRC);
    return true;
}

bool ProgramFW::requestFinalise()
{
    m_finalised = false;
    if (!m_connected)
        return false;
    post(PRGSIG_REQ_FINALISE);
    return true;
}

bool ProgramFW::requestReadEeprom(MemBlocks* image)
{
    m_eepromRead = false;
    if (!m_connected)
        return false;
    if (image != nullptr)
        image->clear();
    m_jobImage = image;
    post(PRGSIG_REQ_READ_EE);
    return true;
}

bool ProgramFW::requestWriteEeprom(MemBlocks* image)
{
    m_eepromWritten = false;
    if (!m_connected)
        return false;
    m_jobImage = image;
    post(PRGSIG_REQ_WRITE_EE);
    return true;
}

void ProgramFW::notifyConnecting()
{
    // Drops the connected flag too, so requests are refused until a connect or keep-alive answer
    // sets it again.
    clearFlags();
    tell([](IProgramObs& o) { o.onConnecting(); });
}

void ProgramFW::notifyConnected(IBootInfo* bootInfo)
{
    m_connected = true;
    tell([&](IProgramObs& o) { o.onConnected(bootInfo); });
}

void ProgramFW::notifyConnectionMaintained()
{
    // Restores the connection only; the flags of finished passes keep their values.
    m_connected = true;
    tell([](IProgramObs& o) { o.onConnectionMaintained(); });
}

void ProgramFW::notifyEraseStart()
{
    m_erased = false;
    tell([](IProgramObs& o) { o.onEraseStart(); });
}

void ProgramFW::notifyEraseProgress(Progress* progress)
{
    tell([&](IProgramObs& o) { o.onEraseProgress(progress); });
}

void ProgramFW::notifyEraseComplete()
{
    // Set before the observers are told, so one that polls isErased from its callback already sees
    // the result. The other completion notifiers keep this order.
    m_erased = true;
    tell([](IProgramObs& o) { o.onEraseComplete(); });
}

void ProgramFW::notifyReadStart()
{
    m_read = false;
    tell([](IProgramObs& o) { o.onReadStart(); });
}

void ProgramFW::notifyReadProgress(Progress* progress)
{
    tell([&](IProgramObs& o) { o.onReadProgress(progress); });
}

void ProgramFW::notifyReadComplete(MemBlocks* image)
{
    m_read = true;
    tell([&](IProgramObs& o) { o.onReadComplete(image); });
}

void ProgramFW::notifyCrcStart()
{
    m_crcDone = false;
    tell([](IProgramObs& o) { o.onCrcStart(); });
}

void ProgramFW::notifyCrcProgress(Progress* progress)
{
    tell([&](IProgramObs& o) { o.onCrcProgress(progress); });
}

void ProgramFW::notifyCrcBlock(
    bool match, std::uint32_t start, std::uint32_t last, std::uint32_t deviceCrc, std::uint32_t localCrc)
{
    tell([&](IProgramObs& o) { o.onCrcBlock(match, start, last, deviceCrc, localCrc); });
}

void ProgramFW::notifyCrcComplete(bool allMatched)
{
    m_crcDone = true;
    tell([&](IProgramObs& o) { o.onCrcComplete(allMatched); });
}

void ProgramFW::notifyWriteStart()
{
    // Flash and EEPROM writes share this start event, so both results are cleared.
    m_written = false;
    m_eepromWritten = false;
    tell([](IProgramObs& o) { o.onWriteStart(); });
}

void ProgramFW::notifyWriteProgress(Progress* progress)
{
    tell([&](IProgramObs& o) { o.onWriteProgress(progress); });
}

void ProgramFW::notifyWriteComplete()
{
    m_written = true;
    tell([](IProgramObs& o) { o.onWriteComplete(); });
}

void ProgramFW::notifyEepromWriteComplete()
{
    // Observers get the same onWriteComplete as for a flash write; only the flag tells the two
    // apart.
    m_eepromWritten = true;
    tell([](IProgramObs& o) { o.onWriteComplete(); });
}

void ProgramFW::notifyComplete()
{
    m_complete = true;
    tell([](IProgramObs& o) { o.onComplete(); });
}

void ProgramFW::notifyFinalised()
{
    m_finalised = true;
    tell([](IProgramObs& o) { o.onFinalised(); });
}

void ProgramFW::notifyEepromReadComplete(MemBlocks* image)
{
    m_eepromRead = true;
    tell([&](IProgramObs& o) { o.onReadEepromComplete(image); });
}

void ProgramFW::notifyTerminate(std::int32_t code)
{
    tell([&](IProgramObs& o) { o.onTerminate(code); });
}

void ProgramFW::notifyRestart()
{
    ++m_restarts;
    if (m_restarts > m_maxRestarts)
        notifyTerminate(0);
    tell([](IProgramObs& o) { o.onRestart(); });
}

void ProgramFW::notifyCommandError(std::int32_t code)
{
    tell([&](IProgramObs& o) { o.onCommandError(code); });
}

void ProgramFW::notifyOperationalError(std::int32_t code, const std::string& text)
{
    tell([&](IProgramObs& o) { o.onOperationalError(code, text); });
}

void ProgramFW::trace(const std::string& text)
{
    tell([&](IProgramObs& o) { o.onTrace(text); });
}

void ProgramFW::onError(int code)
{
    // Runs on the worker, so the failure is only posted; onRemoteFailure counts it later on the
    // driving thread.
    post(PRGSIG_REMOTE_FAILURE, code);
}

void ProgramFW::onBootConfirmSoftwareReset(const BemResult* report)
{
    if (report == nullptr || report->header.errorCode != 0) {
        post(PRGSIG_REMOTE_FAILURE, 0);
        return;
    }
    post(PRGSIG_MAINAPP_CONFIRM_RESET);
}

void ProgramFW::onBootEraseFlashV2Status(const EraseReport* report)
{
    if (report == nullptr || report->head.header.errorCode != 0) {
        post(PRGSIG_REMOTE_FAILURE, 0);
        return;
    }
    {
        // The lock covers the copy alone and is released before posting. Storing comes before the
        // signal so that its handler finds the status in place.
        std::lock_guard lock(m_eraseStatusLock);
        m_eraseStatus.step = static_cast<std::uint16_t>(report->step);
        m_eraseStatus.steps = static_cast<std::uint16_t>(report->steps);
        m_eraseStatus.header = report->head.header;
        m_eraseStatus.fresh = true;
    }
    post(PRGSIG_ERASE_STATUS);
}

ProgramFW::EraseStatus ProgramFW::takeEraseStatus()
{
    std::lock_guard lock(m_eraseStatusLock);
    // The copy keeps the fresh mark as it stood. If steps 3 and 4 are both stored before the first
    // take, that take returns step 4 as fresh, and the take for the second signal returns step 4
    // again, not fresh.
    EraseStatus taken = m_eraseStatus;
    m_eraseStatus.fresh = false;
    return taken;
}

} // namespace QuorKitLib
