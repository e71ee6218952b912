/*
 * Moves a flash sector between a device and a MemBlocks image, one command per state-machine step.
 * Entering a state runs its step through runStep, which first honours a stop request and the
 * device check; the step then posts the event that picks the next state. Failures pass through
 * outcome, which repeats the step or ends the run, and complete posts the OnComplete event that
 * leads to the end state. Both directions begin with setSector, whose sizes the later steps rely
 * on, and m_blocks is the queue of ranges still to do, shortened only when its front range is
 * done.
 */
#include "app/firmware/dbtransfer/ProgramDBConfigTask.h"

#include "app/firmware/images/MemBlocks.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/logging/ILogger.h"
#include "runtime/protocol/codec/ProgramDatabasePayloads.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace QuorKitLib {

// Transitions map an event name to the name of the target state. "OnRetry" is left out of the
// tables below, so it causes no change of state and is handled by onEvent instead.
ProgramDBConfigTask::StepState::StepState(ProgramDBConfigTask& task, std::string name, std::string entryLine,
    std::function<void()> step, std::initializer_list<std::pair<const char*, const char*>> transitions)
    : State(std::move(name))
    , m_task(task)
    , m_entryLine(std::move(entryLine))
    , m_step(std::move(step))
{
    for (const auto& [event, target] : transitions)
        addTransition(event, target);
}

void ProgramDBConfigTask::StepState::onEntry()
{
    if (!m_entryLine.empty())
        m_task.m_logger->logText(m_entryLine);
    // Each entry starts a fresh count, so a state that transitions to itself for the next block
    // gives each block its own retries.
    m_task.m_retries = 0;
    if (m_step)
        m_task.runStep(m_step, m_asksDevice);
}

// Repeats the step without passing through onEntry, so m_retries keeps counting. It goes through
// runStep again, so a stop or a failing device check also takes effect between two tries.
void ProgramDBConfigTask::StepState::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    if (event && event->name() == "OnRetry" && m_step)
        m_task.runStep(m_step, m_asksDevice);
}

// A null logger is replaced by a NullLogger, so the steps can log without checking.
// m_verboseLogger is built from m_logger, which works because m_logger is declared first in the
// class. The observer and the image are plain pointers the task does not own; the steps use the
// image without a null check, so it must be valid for the whole run.
ProgramDBConfigTask::ProgramDBConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> programLogger,
    std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t sectorId, MemBlocks* image, bool verbose)
    : m_endPoint(std::move(endPoint))
    , m_observer(observer)
    , m_programLogger(std::move(programLogger))
    , m_logger(logger ? std::move(logger) : std::make_shared<CommonLib::NullLogger>())
    , m_verboseLogger(verbose ? m_logger : std::make_shared<CommonLib::NullLogger>())
    , m_sectorId(sectorId)
    , m_image(image)
{
    if (m_observer != nullptr)
        addObserver(m_observer);
}

ProgramDBConfigTask::~ProgramDBConfigTask()
{
    if (m_observer != nullptr)
        removeObserver(m_observer);
}

// Runs the machine on the calling thread; the result is the last code stored through setResult,
// normally by complete.
int ProgramDBConfigTask::execute()
{
    processEvents();
    return resultCode();
}

// Counts ranges taken off the queue: with 16 in total and 10 left it gives 6. Before a list is
// built both numbers are 0.
int ProgramDBConfigTask::progress() { return m_totalBlocks - static_cast<int>(m_blocks.size()); }

void ProgramDBConfigTask::runStep(const std::function<void()>& step, bool asksDevice)
{
    // Tested before the device check, so a stopped transfer sends nothing more. The end state has
    // no step and does not come here, so a stop asked for after completion leaves the result as it
    // is.
    if (m_stopRequested.load()) {
        m_logger->logf(QVN_ERR_FW_RUN_CANCELLED, "Device Config (ProgramDB) transfer stopped");
        complete(QVN_ERR_FW_RUN_CANCELLED);
        return;
    }
    // A failed check has already completed the run with its code, so there is nothing left to
    // post.
    if (asksDevice && !passesDeviceCheck(false))
        return;
    step();
}

// On failure this logs and completes by itself; a caller that gets false must return at once and
// post no further event. Without a check set, it passes.
bool ProgramDBConfigTask::passesDeviceCheck(bool lastReply)
{
    if (!m_deviceCheck)
        return true;
    std::string reason;
    const int code = m_deviceCheck(lastReply, reason);
    if (code == 0)
        return true;
    m_logger->logf(code, "%s", reason.c_str());
    complete(code);
    return false;
}

// Retry and connect have event classes of their own; other names travel in a generic event with
// code 0. The name must appear in the current state's transition table to lead anywhere.
void ProgramDBConfigTask::post(const std::string& eventName)
{
    if (eventName == "OnRetry")
        postEvent(std::make_shared<CommonLib::OnRetryEvent>());
    else if (eventName == "OnConnect")
        postEvent(std::make_shared<CommonLib::OnConnectEvent>());
    else
        postEvent(std::make_shared<CommonLib::OnFSMEvent>(eventName, 0));
}

// Stores the code before posting, so that resultCode() already holds it when the end state is
// reached. It bypasses the retries, which suits refusals that another try would not change.
void ProgramDBConfigTask::complete(int code)
{
    setResult(code);
    postEvent(std::make_shared<CommonLib::OnCompleteEvent>(code));
}

// The common ending of a step that sent a command. The code is stored even when a retry follows;
// the next successful step overwrites it.
void ProgramDBConfigTask::outcome(int code, const std::string& nextEvent, const char* failureLine)
{
    setResult(code);
    if (code == 0) {
        post(nextEvent);
        return;
    }
    // With the default limit of 5, failures one to five post "OnRetry" and the sixth falls through
    // to the log and complete, so a step is tried six times at most. A final code skips the count
    // and ends the run at the first failure.
    if (!isFinal(code) && ++m_retries <= retryLimit()) {
        post("OnRetry");
        return;
    }
    // Retries are silent; what finally failed is told once, with its code.
    if (code == QVN_ERR_FW_WRONG_DEVICE)
        m_logger->logf(code, "Another device answered in the device's place: the transfer stops (ProgramDB)");
    else if (failureLine != nullptr)
        m_logger->logf(code, "%s", failureLine);
    m_retries = 0;
    complete(code);
}

bool ProgramDBConfigTask::isFinal(int code)
{
    // A closed link (the device's port went away) is not tried again: nothing would reach it. Nor
    // is a request the end point refused because another unit answered in the device's place.
    return code == QVN_ERR_CMD_TRANSPORT_CLOSED || code == QVN_ERR_FW_WRONG_DEVICE;
}

// Must succeed before other commands, since it fills in the sector and block sizes the later steps
// compute with. The values are stored unchecked: each connectStep judges them by its own needs.
int ProgramDBConfigTask::setSector()
{
    ProgramSectorResult reply {};
    const int code = m_endPoint->programDBSetSector(m_sectorId, &reply);
    if (code != 0)
        return code;
    m_sectorSize = reply.sectorSize;
    m_blockSize = reply.blockCapacity;
    return 0;
}

// ---------------------------------------------------------------------------------------------

ReadProgramDBConfigTask::ReadProgramDBConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> programLogger,
    std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t sectorId, MemBlocks* image, bool verbose)
    : ProgramDBConfigTask(
        std::move(endPoint), observer, std::move(programLogger), std::move(logger), sectorId, image, verbose)
{
    // The path is start, connected, then ReadFlashBlock looping on itself until the queue is
    // empty. Each working state also maps "OnComplete" to the end state, so complete() can finish
    // the run from any of them.
    auto start = std::make_shared<StepState>(*this, "StartReadConfig", "Read of Device Config (ProgramDB) has started...",
        [this] { connectStep(); },
        std::initializer_list<std::pair<const char*, const char*>> {
            { "OnConnect", "ReadConnected" }, { "OnComplete", "EndReadConfig" } });
    addState(start);
    addState(std::make_shared<StepState>(*this, "ReadConnected", "", [this] { buildReadList(); },
        std::initializer_list<std::pair<const char*, const char*>> {
            { "OnReadBlock", "ReadFlashBlock" }, { "OnComplete", "EndReadConfig" } }));
    addState(std::make_shared<StepState>(*this, "ReadFlashBlock", "", [this] { readBlockStep(); },
        std::initializer_list<std::pair<const char*, const char*>> {
            { "OnReadBlock", "ReadFlashBlock" }, { "OnComplete", "EndReadConfig" } }));
    // The end state has neither step nor transitions: entering it does nothing.
    auto end = std::make_shared<StepState>(
        *this, "EndReadConfig", "", nullptr, std::initializer_list<std::pair<const char*, const char*>> {});
    addState(end);
    setInitialState(start);
    setFinalState(end);
}

void ReadProgramDBConfigTask::connectStep()
{
    const int code = setSector();
    // Completed directly rather than through outcome, so it is not retried. Past this point
    // buildReadList advances by m_blockSize and would loop forever on 0.
    if (code == 0 && m_blockSize == 0) {
        // A block size of 0 would never cover the sector.
        m_logger->logf(QVN_ERR_MEM_PAGE_SIZE, "Device Config (ProgramDB) transfer block size 0 refused");
        complete(QVN_ERR_MEM_PAGE_SIZE);
        return;
    }
    outcome(code, "OnConnect", "Connect failed (ProgramDB)");
}

void ReadProgramDBConfigTask::buildReadList()
{
    // The offset is 64 bits wide so that adding a block near the top of the 32-bit range cannot
    // wrap round to 0. A sector of 1000 bytes read in blocks of 64 gives 16 ranges, the last from
    // 960 to 1000.
    m_blocks.clear();
    // The last block ends with the sector, whatever the block size.
    for (std::uint64_t offset = 0; offset < m_sectorSize; offset += m_blockSize) {
        const auto start = static_cast<std::uint32_t>(offset);
        const auto end = static_cast<std::uint32_t>(std::min<std::uint64_t>(offset + m_blockSize, m_sectorSize));
        m_blocks.emplace_back(start, end);
    }
    m_totalBlocks = static_cast<int>(m_blocks.size());
    setResult(0);
    if (m_blocks.empty()) {
        // An empty sector has no block whose reply could be the last one, so the closing device
        // check is made here, before success is reported.
        if (!passesDeviceCheck(true))
            return;
        m_logger->logText("Read of Device Config (ProgramDB) complete");
        complete(0);
        return;
    }
    post("OnReadBlock");
}

void ReadProgramDBConfigTask::readBlockStep()
{
    // The range stays at the front of the queue until its bytes are in the image, so a retry asks
    // for the same block. Its length fits in a byte because ranges are at most m_blockSize long,
    // itself a byte.
    const AddressRange range = m_blocks.front();
    const auto length = static_cast<std::uint8_t>(range.size());
    ProgramReadResult reply {};
    // Filled with 0xFF rather than zeros, so that a reply left unfilled does not carry address 0,
    // which is the address of the first block.
    std::memset(&reply, 0xFF, sizeof reply);
    int code = m_endPoint->programDBRead(range.start, length, &reply);
    // A reply for other addresses or with fewer bytes than asked would leave a hole or put
    // bytes where they do not belong.
    if (code == 0 && (reply.addressOffset != range.start || reply.size != length))
        code = QVN_ERR_PRG_READ_RANGE;
    if (code != 0) {
        // Each failed try that can be repeated is logged here, so outcome gets a failure line only
        // for the range mismatch, which needs explaining.
        if (!isFinal(code))
            m_logger->logf(code, "Read retry (ProgramDB)");
        // Answers for other blocks than the one asked for come late or twice: the read cannot
        // tell which block an answer is.
        outcome(code, "OnReadBlock",
            code == QVN_ERR_PRG_READ_RANGE
                ? "Read failed (ProgramDB): the device answered with other blocks than those asked for (answers that "
                  "came late or twice)"
                : nullptr);
        return;
    }
    // An image that rejects the block is not a transfer failure and is not retried: the code is
    // stored as the result and the exception carries on to the caller of execute.
    try {
        m_image->addBlock(reply.addressOffset, reply.size, reply.data);
    } catch (const CommonLib::QuorErr& error) {
        m_logger->logf(error.code(), "Critical read error occurred = '%s'", error.getMessage().c_str());
        setResult(error.code());
        throw;
    }
    m_blocks.pop_front();
    setResult(0);
    if (!m_blocks.empty()) {
        post("OnReadBlock");
        return;
    }
    // Asked once all blocks are in. When it fails, the run ends with the check's code although the
    // image already holds the data.
    if (!passesDeviceCheck(true))
        return;
    m_image->mergeBlocks();
    m_logger->logText("Read of Device Config (ProgramDB) complete");
    complete(0);
}

// ---------------------------------------------------------------------------------------------

WriteProgramDBConfigTask::WriteProgramDBConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> programLogger,
    std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t sectorId, MemBlocks* image, int sleepSeconds,
    bool eraseOnly, bool verbose)
    : ProgramDBConfigTask(
        std::move(endPoint), observer, std::move(programLogger), std::move(logger), sectorId, image, verbose)
    , m_sleepSeconds(sleepSeconds)
    , m_eraseOnly(eraseOnly)
{
    using Table = std::initializer_list<std::pair<const char*, const char*>>;
    // The path is start, connected, erase, the WriteFlashBlock loop, finalise, sleep, end. The
    // order matters: flash must be erased before it is written, and finalising covers the sector
    // as written.
    auto start = std::make_shared<StepState>(*this, "StartWriteConfig", "", [this] { startStep(); },
        Table { { "OnConnect", "WriteConnected" }, { "OnComplete", "EndWriteConfig" } });
    addState(start);
    addState(std::make_shared<StepState>(*this, "WriteConnected", "", [this] { post("OnErase"); },
        Table { { "OnErase", "EraseConfig" }, { "OnComplete", "EndWriteConfig" } }));
    addState(std::make_shared<StepState>(*this, "EraseConfig", "Flash Erase has started...", [this] { eraseStep(); },
        Table { { "OnWriteBlock", "WriteFlashBlock" }, { "OnComplete", "EndWriteConfig" } }));
    addState(std::make_shared<StepState>(*this, "WriteFlashBlock", "", [this] { writePageStep(); },
        Table { { "OnWriteBlock", "WriteFlashBlock" }, { "OnFinalise", "FinaliseConfig" },
            { "OnComplete", "EndWriteConfig" } }));
    addState(std::make_shared<StepState>(*this, "FinaliseConfig", "Finalising...", [this] { finaliseStep(); },
        Table { { "OnSleep", "Sleep" }, { "OnComplete", "EndWriteConfig" } }));
    auto sleep = std::make_shared<StepState>(
        *this, "Sleep", "Sleep...", [this] { sleepStep(); }, Table { { "OnComplete", "EndWriteConfig" } });
    // The closing device check has already been made after the finalise reply, so the wait must
    // not ask it again. A stop request still counts here: one made before this state is entered
    // ends the run as cancelled.
    sleep->sendsNothing();
    addState(sleep);
    auto end = std::make_shared<StepState>(*this, "EndWriteConfig", "", nullptr, Table {});
    addState(end);
    setInitialState(start);
    setFinalState(end);
}

void WriteProgramDBConfigTask::startStep()
{
    // Checked before the first command, so a blank image leaves the device's sector as it is,
    // without an erase, and the run succeeds.
    if (m_image->isBlank()) {
        m_logger->logText("Device Config (ProgramDB) is blank: no need to restore");
        complete(0);
        return;
    }
    m_logger->logText("Write of Device Config (ProgramDB) has started...");
    connectStep();
}

void WriteProgramDBConfigTask::connectStep()
{
    m_logger->logText("Connecting...");
    const int code = setSector();
    if (code == 0) {
        // Pages must tile the sector: the page size is a power of two, and the sector ends
        // with its CRC word.
        const std::uint32_t page = std::min<std::uint32_t>(m_blockSize, kLargestPage);
        // A power of two has a single bit set, so page & (page - 1) is 0: 64 & 63 gives 0, while
        // 48 & 47 gives 32 and is refused. The cap comes first, so a block size of 100 becomes 64
        // and is accepted. At least 4 bytes are required because finaliseStep subtracts 4 from the
        // sector size, which would wrap below that.
        if (page == 0 || (page & (page - 1)) != 0 || m_sectorSize < 4) {
            m_logger->logf(QVN_ERR_MEM_PAGE_SIZE,
                "Device Config (ProgramDB) transfer block size %u or sector size %u refused", m_blockSize,
                m_sectorSize);
            complete(QVN_ERR_MEM_PAGE_SIZE);
            return;
        }
    }
    outcome(code, "OnConnect", "Connect failed (ProgramDB)");
}

void WriteProgramDBConfigTask::eraseStep()
{
    BemResult reply {};
    int code = m_endPoint->programDBErase(&reply);
    if (code == 0 && m_eraseOnly)
        complete(0);
    if (code == 0) {
        std::vector<AddressRange> pages;
        // Uses the same cap as connectStep, so the pages have the size that was checked there: a
        // block size of 128 gives pages of 64.
        m_image->pageRanges(std::min<std::uint32_t>(m_blockSize, kLargestPage), pages);
        m_blocks.assign(pages.begin(), pages.end());
        // Pages that turn out blank are counted too, since they leave the queue like the others;
        // progress therefore still reaches its maximum.
        m_totalBlocks = static_cast<int>(m_blocks.size());
        if (m_blocks.empty())
            code = QVN_ERR_PRG_NO_RANGE;
    }
    if (code != 0) {
        outcome(code, "", "Flash Erase failed (ProgramDB)");
        return;
    }
    setResult(0);
    m_logger->logText("Flash Erase complete");
    post("OnWriteBlock");
    m_logger->logText("Flash Write has started...");
}

void WriteProgramDBConfigTask::writePageStep()
{
    const AddressRange page = m_blocks.front();
    std::vector<std::uint8_t> bytes(page.size());
    if (!bytes.empty())
        m_image->read_u8Array(page.start, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // A page holding only 0xFF equals erased flash, so it needs no command and is simply taken off
    // the queue. An empty page also counts as blank, because all_of is true for no elements.
    const bool blank = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
    if (!blank) {
        BemResult reply {};
        const int code
            = m_endPoint->programDBWriteVerify(page.start, static_cast<int>(bytes.size()), bytes.data(), &reply);
        if (code != 0) {
            // The page is still at the front of the queue, so a retry reads and sends the same
            // page again.
            outcome(code, "", "Flash Write failed (ProgramDB)");
            return;
        }
    }
    m_blocks.pop_front();
    setResult(0);
    if (!m_blocks.empty()) {
        post("OnWriteBlock");
        return;
    }
    m_logger->logText("Flash Write complete");
    // Reached once the queue is empty; finalising earlier would offer a CRC for a sector that is
    // only partly written.
    post("OnFinalise");
}

void WriteProgramDBConfigTask::finaliseStep()
{
    // Everything but the sector's last word, which holds the image's own CRC.
    const std::uint32_t crc = m_image->crc32Stm32(0, m_sectorSize - 4);
    ProgramFinaliseResult reply {};
    const int code = m_endPoint->programDBFinalise(crc, &reply);
    // The check is asked only after a good reply; a failed command goes to outcome for its retry.
    // When the check fails it has already completed the run, so posting "OnSleep" as well must be
    // avoided.
    if (code == 0 && !passesDeviceCheck(true))
        return;
    outcome(code, "OnSleep", "Finalise failed (ProgramDB)");
}

// Blocks the task's thread for the whole wait, and a stop request does not shorten it. Zero or a
// negative number of seconds means no wait.
void WriteProgramDBConfigTask::sleepStep()
{
    if (m_sleepSeconds > 0)
        std::this_thread::sleep_for(std::chrono::seconds(m_sleepSeconds));
    complete(0);
}

} // namespace QuorKitLib
