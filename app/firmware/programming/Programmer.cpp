/*
 * Runs programming jobs against a device's bootloader on a worker thread. A public call builds a
 * list of steps and hands it to runJob, which makes sure the worker runs, queues the steps and may
 * wait; the worker alternately steps the protocol and the sequencer, and the protocol reports back
 * through the on... methods. m_protocolLock guards the protocol, m_waitLock pairs with m_changed
 * for waiting callers, and m_textLock covers the error text and ledger. An endpoint must be linked
 * before a worker starts, and again after it ends, since the ending worker unlinks it. File-time
 * conversions follow at the end.
 */
#include "app/firmware/programming/Programmer.h"

#include "app/firmware/images/MemBlocks.h"
#include "model/firmware/ciphers/LinkCipher.h"
#include "app/firmware/programming/reporters/ProgramLogboxReporter.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/progress/IQuorProgressCtrl.h"
#include "common/threads/ThreadFunctions.h"
#include "model/firmware/ciphers/CreateEncrypt.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <exception>
#include <system_error>

namespace QuorKitLib {

namespace {

// The code of texts about a missing image, a missing connection and a connection time-out.
constexpr int kRefused = -2299;
constexpr std::uint32_t kConnectTimeoutMs = 20000;

std::string text(const char* operation, const char* tail) { return std::string("Programmer::") + operation + tail; }

// The devices keep a MAC address as a little-endian 64-bit value.
std::uint64_t macValue(const std::uint8_t* mac)
{
    // Starts from the last byte, so mac[0] ends up lowest: 01 02 followed by six zero bytes gives
    // 0x0201. Eight bytes are read; a null pointer gives 0.
    std::uint64_t value = 0;
    if (mac != nullptr)
        for (int i = 7; i >= 0; --i)
            value = value << 8 | mac[i];
    return value;
}

// Lists the bytes in array order, mac[0] first, unlike the number macValue makes of them.
std::string macText(const std::uint8_t* mac)
{
    if (mac == nullptr)
        return "None";
    std::string out;
    char pair[4];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", mac[i]);
        if (i > 0)
            out += ":";
        out += pair;
    }
    return out;
}

std::uint16_t dayNumber(const CalendarDate& date) { return static_cast<std::uint16_t>(dateToDayNumber(&date)); }

// Tells directRequest which protocol call to make.
enum DirectRequest_e { requestErase, requestCrc, requestFinalise };

} // namespace

// Both loggers start as the null logger and the setters put it back for a null argument, so
// logging code here never tests for null. m_nullLogger must be declared before the other two,
// since members are built in declaration order and they copy it.
Programmer::Programmer(ProgrammerFileManager::FileFactory files, std::string sharedFolder)
    : m_nullLogger(std::make_shared<CommonLib::NullLogger>())
    , m_customerLogger(m_nullLogger)
    , m_engineerLogger(m_nullLogger)
    , m_files(std::move(files), std::move(sharedFolder))
{
}

Programmer::~Programmer()
{
    // The worker uses the protocol, the reporters and the sequencer, so it has to end before any
    // of them is taken down.
    join();
    // A link that no worker ever used still owns its protocol and reporters.
    unlinkEndpoint();
    m_sequencer.clear();
}

void Programmer::linkEndpoint(std::shared_ptr<QCCompLib::IEndPoint> endPoint)
{
    std::lock_guard lock(m_protocolLock);
    // Drops an earlier link first. unlinkEndpoint takes m_protocolLock again on the same thread,
    // so that mutex has to be a recursive one.
    unlinkEndpoint();
    auto ciphers = m_ciphers;
    // A cipher source set on the programmer wins over the default one.
    if (!ciphers)
        ciphers = [](int codecId) { return LinkCipher::forProgram(codecId); };
    m_protocol = std::make_unique<ProgramFW_BootV4>(std::move(endPoint), std::move(ciphers));
    // The expected serial and the hold are applied while the lock is still held, so no step of the
    // protocol can run without them.
    if (m_expectedSerial)
        m_protocol->expectSerial(*m_expectedSerial);
    m_protocol->holdTo(m_hold);
    m_protocol->attach(this);
    m_protocol->attach(&m_files);
    // m_reporters owns the reporters while the protocol gets only plain pointers, so they must
    // outlive their attachment.
    m_reporters.push_back(std::make_unique<ProgramLogboxReporterCustomer>(m_customerLogger));
    m_reporters.push_back(std::make_unique<ProgramLogboxReporter>(m_engineerLogger));
    for (const auto& reporter : m_reporters)
        m_protocol->attach(reporter.get());
}

void Programmer::unlinkEndpoint()
{
    std::lock_guard lock(m_protocolLock);
    if (!m_protocol)
        return;
    // Everything is detached and the protocol destroyed before the reporters go, because the
    // protocol refers to them by plain pointer. Calling this without a link does nothing.
    m_protocol->detach(this);
    m_protocol->detach(&m_files);
    for (const auto& reporter : m_reporters)
        m_protocol->detach(reporter.get());
    m_protocol.reset();
    m_reporters.clear();
}

void Programmer::setCustomerLogger(std::shared_ptr<CommonLib::ILogger> logger, const std::string&)
{
    if (!logger) {
        m_customerLogger = m_nullLogger;
        m_files.setCustomerTextLogger(nullptr);
        return;
    }
    m_customerLogger = std::move(logger);
    m_customerLogger->logText("Programmer> set Customer Text Logger");
    m_files.setCustomerTextLogger(m_customerLogger);
}

void Programmer::setEngineerLogger(std::shared_ptr<CommonLib::ILogger> logger, const std::string& privateLogPath)
{
    if (!logger) {
        m_engineerLogger = m_nullLogger;
        m_files.setEngineerTextLogger(nullptr, {});
        return;
    }
    m_engineerLogger = std::move(logger);
    m_engineerLogger->logText("Programmer> set Engineer Text Logger");
    m_files.setEngineerTextLogger(m_engineerLogger, privateLogPath);
}

void Programmer::openProductFile(const std::string& path) { m_files.loadProductFirmware(path); }

bool Programmer::isConnected()
{
    std::lock_guard lock(m_protocolLock);
    // m_running is part of the test because a protocol can be linked while no worker drives it;
    // such a link does not count as connected.
    return m_running && m_protocol && m_protocol->isConnected();
}

bool Programmer::isEraseComplete()
{
    std::lock_guard lock(m_protocolLock);
    return m_running && m_protocol && m_protocol->isErased();
}

ProgramFW* Programmer::programFW() { return &linkedProtocol(); }

// Throws QVN_ERR_PRG_NOT_LINKED without a link. The reference lasts only until unlinkEndpoint,
// which the ending worker calls itself, so callers on other threads hold m_protocolLock while they
// use it.
ProgramFW_BootV4& Programmer::linkedProtocol()
{
    if (!m_protocol)
        throw CommonLib::QuorErr(
            QVN_ERR_PRG_NOT_LINKED, "Programmer not created / linked to endpoint", "Programmer::programFW");
    return *m_protocol;
}

MemBlocks* Programmer::bootloaderUpdateImage()
{
    // Null means there is no update to install, and then nothing is announced.
    MemBlocks* image = m_files.getBootBootloaderMemBlocks();
    if (image != nullptr) {
        m_engineerLogger->logText("Compatible Bootloader update available: Device will be updated...");
        m_customerLogger->logText("Bootloader update available: Device will be updated...");
    }
    return image;
}

MemBlocks* Programmer::productFirmwareImage() { return m_files.getProductFirmwareMemBlocks(); }

void Programmer::characteriseProductFirmware(
    const CalendarDate& date, const ClockTime& time, std::uint16_t modelId, std::uint16_t subModelId)
{
    m_engineerLogger->logText("Programmer::characteriseProductFirmware > Start");
    m_files.characteriseProductFirmware(date, time, modelId, subModelId);
}

void Programmer::characteriseZavNmeaName(std::uint32_t serialId) { m_files.characteriseZavNmeaName(serialId); }

// Makes sure a worker is running, reusing one that already is. With wait set it returns only after
// the new worker has reset the protocol.
void Programmer::ensureWorker(bool wait)
{
    {
        std::lock_guard lock(m_protocolLock);
        // Called only for its exception: a missing link is told to the caller here, before a
        // thread starts that would use m_protocol without a test.
        linkedProtocol();
    }
    if (m_running)
        return;
    // A worker that ended by itself is joined before the next starts.
    if (m_worker.joinable())
        m_worker.join();
    // Steps left by a run whose worker ended before they were reached are never run.
    m_sequencer.clear();
    // These flags are set before the thread exists, because the worker reads m_keepRunning at once
    // and a value left by the last run would stop it or give a wrong report.
    m_workerStarted = false;
    m_everConnected = false;
    m_keepRunning = true;
    m_worker = std::thread([this] { worker(); });
    DeviceLib::setThreadName(m_worker.get_id(), "Programmer");
    if (wait) {
        std::unique_lock lock(m_waitLock);
        m_changed.wait(lock, [this] { return m_workerStarted.load(); });
    }
}

void Programmer::join()
{
    // Only asks: the worker finishes its current cycle, leaves its loop and runs endWorker before
    // the join below returns.
    m_keepRunning = false;
    if (!m_worker.joinable())
        return;
    // A thread cannot wait for its own end. The stop request above still stands, so the worker
    // leaves its loop after this cycle if the exception does not end it sooner.
    if (m_worker.get_id() == std::this_thread::get_id())
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur), "Programmer::join");
    m_worker.join();
}

// Change the state first, then call this. Taking the lock for a moment closes a gap: a waiter that
// has tested its condition but is not yet asleep holds m_waitLock, so the notification cannot fall
// between its test and its sleep and get lost.
void Programmer::wakeCallers()
{
    { std::lock_guard lock(m_waitLock); }
    m_changed.notify_all();
}

void Programmer::worker()
{
    // Set before m_workerStarted, so a caller released from ensureWorker already finds the worker
    // running.
    m_running = true;
    {
        std::lock_guard lock(m_protocolLock);
        m_protocol->reset();
    }
    // Callers go on only now: a request they make must not be wiped by the reset.
    m_workerStarted = true;
    wakeCallers();
    m_engineerLogger->logText("Programmer::Thread > Starting");
    while (m_keepRunning) {
        // Catching everything here turns an error into a failed run; an exception that left the
        // thread function would end the whole process. Each handler clears m_keepRunning, so the
        // loop does not go round again after an error.
        try {
            workerCycle();
        } catch (const CommonLib::QuorErr& error) {
            error.report(m_engineerLogger);
            handleWorkerError(error.code(), error.getMessage());
        } catch (const std::exception& error) {
            handleWorkerError(QVN_ERR_PRG_JOB_FAILED, error.what());
        } catch (...) {
            handleWorkerError(QVN_ERR_PRG_JOB_FAILED, "unknown exception");
        }
    }
    endWorker();
}

// One turn of the worker: a protocol step, then a sequencer step, both under m_protocolLock. The
// lock is released before callers are woken, so status queries and direct requests get their
// chance between turns.
void Programmer::workerCycle()
{
    bool stepped = false;
    int executed = ProgrammerOpSequencer::kIdle;
    {
        std::lock_guard lock(m_protocolLock);
        stepped = m_protocol->step();
        executed = m_sequencer.execute();
    }
    // Set by onConnected. Waking is left until here, when m_protocolLock is free, since a woken
    // connect() needs that lock to test the connection.
    if (m_wakeAfterCycle) {
        m_wakeAfterCycle = false;
        wakeCallers();
    }
    switch (executed) {
    case PRGOP_FINISHED:
        // Stored before the wake, so a caller woken by it reads this run's result. The worker is
        // not stopped here.
        m_runResult = 0;
        notify(new ProgramEvent(1, 0));
        wakeCallers();
        break;
    case ProgrammerOpSequencer::kFailed: {
        // A refused step, a failed check or an abort: the run ends and the worker with it.
        const std::int32_t code = m_operationalError;
        // The first operational error names the cause; without one, the failure gets the general
        // job code.
        m_runResult = code != 0 ? code : QVN_ERR_PRG_JOB_FAILED;
        m_keepRunning = false;
        wakeCallers();
        break;
    }
    case PRGOP_DONE: wakeCallers(); break;
    default: break;
    }
    // Nothing arrived and nothing moved: leave the processor to others for a moment.
    if (!stepped && executed != PRGOP_DONE)
        DeviceLib::sleepMilliseconds(1);
}

// Ends the worker after an exception from a cycle and records the code as the run's result.
void Programmer::handleWorkerError(int code, const std::string& report)
{
    m_engineerLogger->logf(code, "Programmer::Thread > QuorErr catch: cannot proceed! %s", report.c_str());
    m_keepRunning = false;
    {
        std::lock_guard lock(m_protocolLock);
        m_protocol->clearFlags();
    }
    m_runResult = code;
    // While steps remain, this sets m_runResult again, to the same code, except that 0 becomes
    // QVN_ERR_PRG_CANNOT_CONNECT.
    onTerminate(code);
}

void Programmer::endWorker()
{
    {
        // Callers see the protocol only under this lock and only while the worker runs.
        std::lock_guard lock(m_protocolLock);
        // From here to the unlink the lock stays held, so no caller can find m_running set with
        // the protocol already gone.
        m_protocol->clearEvents();
        m_running = false;
        {
            std::lock_guard text(m_textLock);
            // Copied out now because the protocol is destroyed two steps on; flashLedger() serves
            // this copy afterwards.
            m_ledger = m_protocol->flashLedger();
        }
        unlinkEndpoint();
    }
    // Steps still queued mean the run was cut short, for instance by join(), so a result of 0 must
    // not stand. This has to be tested before clear() empties the queue.
    if (m_sequencer.isBusy() && m_runResult == 0)
        m_runResult = QVN_ERR_PRG_JOB_FAILED;
    m_sequencer.clear();
    if (!m_everConnected) {
        // Also the only word a caller of connect without wait gets of a missing bootloader.
        m_engineerLogger->logf(kRefused, "Programmer::Thread > No Bootloader answered");
        m_customerLogger->logf(kRefused, "Attempt to connect to Bootloader failed: no Bootloader answered!");
    }
    m_engineerLogger->logText("Programmer::Thread > Stopped");
    // The last wake of a run: runJob and connect also wait for m_running to become false and would
    // otherwise sleep on.
    wakeCallers();
}

void Programmer::reportProgress(Progress* progress)
{
    // Done for every report, even when there is no progress control or the report is null.
    m_sequencer.touch();
    if (m_progress != nullptr && progress != nullptr)
        m_progress->setProgress(progress->blocksDone, progress->total);
}

void Programmer::onFlashBlockWritten()
{
    if (m_writeObserver)
        m_writeObserver();
}

// Runs as a callback of the protocol, so it only records. The counter lets connect() notice a
// connection that came after its last look, and m_everConnected decides whether endWorker reports
// a missing bootloader.
void Programmer::onConnected(IBootInfo*)
{
    m_everConnected = true;
    ++m_connections;
    m_wakeAfterCycle = true;
}

void Programmer::onCommandError(std::int32_t code)
{
    // A command that timed out is sent again: the device has not answered, the run goes on.
    if (code == QVN_ERR_CMD_TIMEOUT && m_retryObserver)
        m_retryObserver();
}

void Programmer::onOperationalError(std::int32_t code, std::string text)
{
    std::int32_t none = 0;
    // Swaps the code in only while none is stored, so the first error of a run is kept with its
    // text and later ones, often consequences of it, do not replace it. runJob sets it back to 0.
    if (m_operationalError.compare_exchange_strong(none, code)) {
        std::lock_guard lock(m_textLock);
        m_operationalText = std::move(text);
    }
    // Requested for every error, not just the first. The worker sees the abort as a failed step
    // and ends the run with the stored code.
    m_sequencer.requestAbort();
}

std::string Programmer::lastRunText() const
{
    std::lock_guard lock(m_textLock);
    // The text is given only if its error also decided the run. If the run ended with another
    // code, such as one from an exception, the text would mislead and an empty string is returned.
    return m_runResult.load() == m_operationalError.load() ? m_operationalText : std::string();
}

FlashLedger Programmer::flashLedger() const
{
    std::lock_guard lock(m_textLock);
    return m_ledger;
}

void Programmer::onTerminate(std::int32_t code)
{
    m_keepRunning = false;
    // A link that ends while steps are queued fails the run, even with code 0: that becomes
    // QVN_ERR_PRG_CANNOT_CONNECT. With nothing queued the result already stored stays.
    if (m_sequencer.isBusy())
        m_runResult = code != 0 ? code : QVN_ERR_PRG_CANNOT_CONNECT;
    notify(new ProgramEvent(2, code));
}

// Takes ownership of the event and frees it, so callers pass a fresh object and must not use it
// afterwards.
void Programmer::notify(ProgramEvent* event) { delete event; }

// Queues a list of steps as one run and returns 0 or an error code. It owns the steps from the
// moment of the call. An announce function replaces the usual start line in the log and is called
// only once the job has been accepted, before its steps are queued.
int Programmer::runJob(
    const char* operation, std::vector<IProgrammerOp*> operations, bool blocking, const std::function<void()>& announce)
{
    // Wrapped before anything can refuse the job, so the steps are freed if ensureWorker throws or
    // another run is still busy.
    std::vector<std::unique_ptr<IProgrammerOp>> owned;
    for (IProgrammerOp* step : operations)
        owned.emplace_back(step);
    ensureWorker(true);
    // One run at a time: a second job is refused, not appended to the first.
    if (m_sequencer.isBusy()) {
        m_engineerLogger->logText(text(operation, " > Already in progress..."));
        m_customerLogger->logText("Programmer> Operation already in progress...");
        return QVN_ERR_PRG_JOB_FAILED;
    }
    if (announce)
        announce();
    else
        m_engineerLogger->logText(text(operation, " > Start"));
    // Must be cleared before the run starts; onOperationalError stores a code only over 0, so an
    // old one would hide the new run's error.
    m_operationalError = 0;
    {
        std::lock_guard lock(m_textLock);
        m_operationalText.clear();
    }
    // Failure is assumed until the worker reports the last step finished, so a run that just stops
    // never looks like a success.
    m_runResult = QVN_ERR_PRG_JOB_FAILED;
    for (auto& step : owned)
        m_sequencer.enqueue(step.release());
    m_sequencer.start();
    // Without blocking, 0 means only that the steps were queued, not that they worked.
    if (!blocking)
        return 0;
    std::unique_lock lock(m_waitLock);
    // The second condition covers a worker that ended by itself, after which nobody would work
    // through the queue.
    m_changed.wait(lock, [this] { return !m_sequencer.isBusy() || !m_running; });
    return m_sequencer.isDone() ? 0 : m_runResult.load();
}

bool Programmer::productImageMissing(const char* operation, const char* customerText)
{
    m_engineerLogger->logf(kRefused, "%s", text(operation, " > Product Firmware MemBlocks not available/invalid").c_str());
    m_customerLogger->logf(kRefused, "%s", customerText);
    // Always false, so callers can log the refusal and return it in one statement.
    return false;
}

bool Programmer::writeProductFirmware(bool blocking)
{
    // Tested on the calling thread, so a missing image is refused before any worker or connection
    // is started.
    MemBlocks* image = m_files.getProductFirmwareMemBlocks();
    if (image == nullptr)
        return productImageMissing(
            "writeProductFirmware", "Programmer> Cannot Write Product Firmware as firmware data not available/invalid");
    return runJob("writeProductFirmware",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpWriteMainApp(*this, image),
                   new IProgrammerOpDisconnect(*this) },
               blocking)
        == 0;
}

bool Programmer::readProductFirmware(bool blocking, MemBlocks* target)
{
    // Reading needs the loaded image as well: its ranges, in pages of 128, say which addresses to
    // fetch from the device. The content read goes to target, which has to outlive the run when
    // blocking is false.
    MemBlocks* image = m_files.getProductFirmwareMemBlocks();
    if (image == nullptr)
        return productImageMissing(
            "readProductFirmware", "Programmer> Cannot Read Product Firmware as firmware data not available/invalid");
    std::vector<AddressRange> ranges;
    image->pageRanges(128, ranges);
    return runJob("readProductFirmware",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpReadMainApp(*this, ranges, target),
                   new IProgrammerOpDisconnect(*this) },
               blocking)
        == 0;
}

bool Programmer::programProductFirmware(bool blocking)
{
    if (!m_files.productFirmwareLoaded())
        return productImageMissing(
            "programProductFirmware", "Programmer> Cannot Program Main App as firmware data not available/invalid");
    // Only two steps are queued here. The second is handed the sequencer itself, so it can add the
    // rest of the run after the device has connected.
    return runJob("programProductFirmware",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpQueueMainAppPipeline(*this, m_sequencer) },
               blocking)
        == 0;
}

// The pattern of the single-value setters: read the boot information, write the value, read again
// and compare. The second read is essential, because the check would otherwise look at what the
// device held before the write. A failed check fails the run and gives false when blocking.
bool Programmer::setBootloaderSerialNumber(bool blocking, std::uint32_t serial)
{
    return runJob("setBootloaderSerialNumber",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpSetSerial(*this, serial), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpCheckSerial(*this, serial), new IProgrammerOpDisconnect(*this) },
               blocking)
        == 0;
}

bool Programmer::setBootloaderHardwareId(bool blocking, std::uint32_t hardwareId)
{
    return runJob("setBootloaderHardwareId",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpSetHardwareId(*this, hardwareId), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpCheckHardwareId(*this, hardwareId), new IProgrammerOpDisconnect(*this) },
               blocking)
        == 0;
}

bool Programmer::setBootloaderFirmwareCrc(bool blocking, std::uint32_t crc)
{
    return runJob("setBootloaderFirmwareCrc",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpSetBootloaderCrc(*this, crc), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpCheckBootloaderCrc(*this, crc), new IProgrammerOpDisconnect(*this) },
               blocking)
        == 0;
}

bool Programmer::setBootloaderDateTime(bool blocking, const CalendarDate& date, const ClockTime& time)
{
    // Converted once and used for both the write and the check, so rounding cannot make the two
    // differ.
    const std::uint16_t day = dayNumber(date);
    const std::uint16_t fraction = timeToDayFraction(&time);
    return runJob("setBootloaderDateTime",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpSetBootloaderDateTime(*this, day, fraction), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpCheckBootloaderDateTime(*this, day, fraction), new IProgrammerOpDisconnect(*this) },
               blocking)
        == 0;
}

bool Programmer::setBootloaderMacAddress(bool blocking, const std::uint8_t* mac)
{
    // A null MAC becomes 0 here, and the check then expects 0 from the device too.
    const std::uint64_t value = macValue(mac);
    return runJob("setBootloaderMacAddress",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpSetMacAddress(*this, value), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpCheckMacAddress(*this, value), new IProgrammerOpDisconnect(*this) },
               blocking)
        == 0;
}

bool Programmer::setOptionBytes(bool blocking, const std::uint8_t* optionBytes)
{
    // Captures by reference, which is fine because runJob calls it before returning. Two bytes are
    // read from optionBytes, so it must not be null, unlike the MAC address above.
    const auto announce = [&] {
        m_engineerLogger->logf(0, "Programmer::setOptionBytes > Set 'Option Bytes' to: 0x%02X, 0x%02X", optionBytes[0],
            optionBytes[1]);
    };
    return runJob("setOptionBytes",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpSetOptionBytes(*this, optionBytes[0], optionBytes[1]),
                   new IProgrammerOpReadOptionBytes(*this),
                   new IProgrammerOpCheckOptionBytes(*this, optionBytes[0], optionBytes[1]),
                   new IProgrammerOpDisconnect(*this) },
               blocking, announce)
        == 0;
}

bool Programmer::readEeprom(bool blocking, MemBlocks* target)
{
    // When blocking is false this returns while the step may still be filling target, so the
    // caller keeps target alive until the run ends.
    return runJob("readEeprom",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpReadEeprom(*this, target),
                   new IProgrammerOpDisconnect(*this) },
               blocking)
        == 0;
}

bool Programmer::writeEeprom(bool blocking, MemBlocks* source)
{
    // The same lifetime rule holds for source as for the target of readEeprom.
    return runJob("writeEeprom",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpWriteEeprom(*this, source),
                   new IProgrammerOpDisconnect(*this) },
               blocking)
        == 0;
}

// Writes all five values in one run. A single read after the last write serves all five checks, so
// the checks must stay behind it; a set step added later belongs before that read and needs its
// own check after it.
bool Programmer::setBootloaderCharacterisation(bool blocking, std::uint32_t serial, std::uint32_t hardwareId,
    std::uint32_t crc, const CalendarDate& date, const ClockTime& time, const std::uint8_t* mac)
{
    const std::uint16_t day = dayNumber(date);
    const std::uint16_t fraction = timeToDayFraction(&time);
    // The steps work with the converted number, while the log shows the bytes through macText,
    // where a null MAC reads "None".
    const std::uint64_t value = macValue(mac);
    const auto announce = [&] {
        m_engineerLogger->logf(0, "Programmer::sBC > Setting Device's Serial ID to %u", serial);
        m_engineerLogger->logf(0, "Programmer::sBC > Setting Device's Hardware ID to 0x%08X", hardwareId);
        m_engineerLogger->logf(0, "Programmer::sBC > Setting Bootloader's Firmware CRC to 0x%08X", crc);
        m_engineerLogger->logf(0, "Programmer::sBC > Setting Bootloader's Date to %02u/%02u/%02u", date.day, date.month,
            date.year);
        m_engineerLogger->logf(0, "Programmer::sBC > Setting Bootloader's Time to %02u:%02u:%02u", time.hours,
            time.minutes, time.seconds);
        m_engineerLogger->logf(0, "Programmer::sBC > Setting Device's MAC Address to %s", macText(mac).c_str());
    };
    return runJob("setBootloaderCharacterisation",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpSetSerial(*this, serial), new IProgrammerOpSetHardwareId(*this, hardwareId),
                   new IProgrammerOpSetMacAddress(*this, value), new IProgrammerOpSetBootloaderCrc(*this, crc),
                   new IProgrammerOpSetBootloaderDateTime(*this, day, fraction), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpCheckSerial(*this, serial), new IProgrammerOpCheckHardwareId(*this, hardwareId),
                   new IProgrammerOpCheckMacAddress(*this, value), new IProgrammerOpCheckBootloaderCrc(*this, crc),
                   new IProgrammerOpCheckBootloaderDateTime(*this, day, fraction), new IProgrammerOpConnectWait(*this),
                   new IProgrammerOpDisconnect(*this) },
               blocking, announce)
        == 0;
}

// Compares the same five values without writing any: one read, then the checks. With blocking set,
// false can mean a value that differs or a run that failed for another reason; lastRunText() may
// tell more.
bool Programmer::checkBootloaderCharacterisation(bool blocking, std::uint32_t serial, std::uint32_t hardwareId,
    std::uint32_t crc, const CalendarDate& date, const ClockTime& time, const std::uint8_t* mac)
{
    const std::uint16_t day = dayNumber(date);
    const std::uint16_t fraction = timeToDayFraction(&time);
    const std::uint64_t value = macValue(mac);
    const auto announce = [&] {
        m_engineerLogger->logf(0, "Programmer::cBC > Checking if Device's Serial ID is %u", serial);
        m_engineerLogger->logf(0, "Programmer::cBC > Checking if Device's Hardware ID is 0x%08X", hardwareId);
        m_engineerLogger->logf(0, "Programmer::cBC > Checking if Bootloader's Firmware CRC is 0x%08X", crc);
        m_engineerLogger->logf(0, "Programmer::cBC > Checking if Bootloader's Date is %02u/%02u/%02u", date.day,
            date.month, date.year);
        m_engineerLogger->logf(0, "Programmer::cBC > Checking if Bootloader's Time is %02u:%02u:%02u", time.hours,
            time.minutes, time.seconds);
        m_engineerLogger->logf(0, "Programmer::cBC > Checking if Device's MAC Address is %s", macText(mac).c_str());
    };
    return runJob("checkBootloaderCharacterisation",
               { new IProgrammerOpConnectWait(*this), new IProgrammerOpReadBootInfo(*this),
                   new IProgrammerOpCheckSerial(*this, serial), new IProgrammerOpCheckHardwareId(*this, hardwareId),
                   new IProgrammerOpCheckBootloaderCrc(*this, crc),
                   new IProgrammerOpCheckBootloaderDateTime(*this, day, fraction),
                   new IProgrammerOpCheckMacAddress(*this, value), new IProgrammerOpConnectWait(*this),
                   new IProgrammerOpDisconnect(*this) },
               blocking, announce)
        == 0;
}

bool Programmer::connect(bool wait)
{
    // Waits for the worker to have reset the protocol; otherwise that reset could wipe the request
    // made next.
    ensureWorker(true);
    {
        std::lock_guard lock(m_protocolLock);
        linkedProtocol().connect();
    }
    if (!wait)
        return true;
    // Fixed once, outside the loop, so repeated wake-ups cannot stretch the total wait beyond 20
    // s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    for (;;) {
        // Counted before the test: a connection told in between still wakes the wait below.
        const unsigned seen = m_connections;
        // Called before m_waitLock is taken, so this thread never waits for m_protocolLock while
        // holding it.
        if (isConnected())
            return true;
        std::unique_lock lock(m_waitLock);
        // Wakes for any new connection, and the loop then looks again: a device that connected and
        // dropped at once leads to another wait, not to true.
        const bool woken = m_changed.wait_until(lock, deadline, [&] { return m_connections != seen || !m_running; });
        // A worker that has ended cannot connect any more, so this gives up early with the same
        // message as a real time-out.
        if (!woken || !m_running) {
            lock.unlock();
            m_engineerLogger->logf(kRefused, "Programmer::connect > Connection attempt timed out!");
            m_customerLogger->logf(kRefused, "Attempt to connect to Bootloader failed: Timed out!");
            return false;
        }
    }
}

// Connects if needed and makes one protocol request directly, without queueing steps. The result
// says only whether the protocol took the request, not that the device has finished; for an erase,
// isEraseComplete() tells that later.
bool Programmer::directRequest(const char* operation, const char* notConnected, const char* noImage, int request)
{
    // Fetched first but tested only after connecting, so without a device the missing connection
    // is what gets reported.
    MemBlocks* image = m_files.getProductFirmwareMemBlocks();
    if (!connect(true)) {
        m_engineerLogger->logf(kRefused, "%s", text(operation, " > not connected to a Device").c_str());
        m_customerLogger->logf(kRefused, "%s", notConnected);
        return false;
    }
    if (image == nullptr)
        return productImageMissing(operation, noImage);
    m_engineerLogger->logText(text(operation, " > Start"));
    // Held to the end, so the worker cannot unlink the protocol between the lookup and the
    // request.
    std::lock_guard lock(m_protocolLock);
    ProgramFW_BootV4& protocol = linkedProtocol();
    switch (request) {
    case requestErase: return protocol.requestErase(image);
    case requestCrc: return protocol.requestCrc(image);
    default: return protocol.requestFinalise();
    }
}

bool Programmer::eraseProductFirmware()
{
    return directRequest("eraseProductFirmware", "Programmer> Cannot Erase Product Firmware as not connected to a Device",
        "Programmer> Cannot Erase Product Firmware as firmware data not available/invalid", requestErase);
}

bool Programmer::crcProductFirmware()
{
    return directRequest("crcProductFirmware", "Programmer> Cannot CRC Product Firmware: not connected to a Device",
        "Programmer> Cannot CRC Product Firmware as firmware data not available/invalid", requestCrc);
}

bool Programmer::finaliseProductFirmware()
{
    return directRequest("finaliseProductFirmware",
        "Programmer> Cannot Finalise Product Firmware: not connected to a Device",
        "Programmer> Cannot Finalise Product Firmware as firmware data not available/invalid", requestFinalise);
}

// Asks a connected device for its boot information. Unlike directRequest it does not try to
// connect but refuses at once. True means the request went out, not that the answer has arrived.
bool Programmer::readBootInfoBlock()
{
    if (!isConnected()) {
        m_engineerLogger->logf(kRefused, "Programmer::readBootInfoBlock > not connected to a Device");
        m_customerLogger->logf(kRefused, "Programmer> Cannot read BootInfo: not connected to a Device");
        return false;
    }
    // Had the worker ended since the test above, the link would be gone too, and this throws
    // QVN_ERR_PRG_NOT_LINKED unless a new endpoint was linked meanwhile.
    ensureWorker(true);
    m_engineerLogger->logText("Programmer::readBootInfoBlock > Start");
    std::lock_guard lock(m_protocolLock);
    const bool sent = linkedProtocol().readBootInfo();
    if (!sent)
        m_engineerLogger->logf(kRefused, "Programmer::readBootInfoBlock > Failed, check connection");
    return sent;
}

// Follows the same rules as readBootInfoBlock: an existing connection is required, and true means
// only that the request was sent.
bool Programmer::readOptionBytesBlock()
{
    if (!isConnected()) {
        m_engineerLogger->logf(kRefused, "Programmer::readOptionBytesBlock > not connected to a Device");
        m_customerLogger->logf(kRefused, "Programmer> Cannot read Option Bytes: not connected to a Device");
        return false;
    }
    ensureWorker(true);
    m_engineerLogger->logText("Programmer::readOptionBytesBlock > Start");
    std::lock_guard lock(m_protocolLock);
    const bool sent = linkedProtocol().readOptionBytes();
    if (!sent)
        m_engineerLogger->logf(kRefused, "Programmer::readOptionBytesBlock > Failed, check connection");
    return sent;
}

} // namespace QuorKitLib

namespace QuorKitLib {

namespace {

// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr std::uint64_t kUnixEpoch = 116444736000000000ull;

// File times are signed 64-bit counts: a value with the top bit set is no time at all.
bool breakDown(std::uint64_t fileTime, std::tm& parts, std::uint32_t& microseconds)
{
    if (fileTime > static_cast<std::uint64_t>(INT64_MAX))
        return false;
    // Signed, because times before 1970 come out negative.
    const std::int64_t sinceEpoch = static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(kUnixEpoch);
    std::int64_t seconds = sinceEpoch / 10000000;
    std::int64_t rest = sinceEpoch % 10000000;
    // Division rounds towards zero, so a negative remainder is moved into the second before. One
    // unit before 1970 gives seconds 0 and rest -1, which become -1 and 9999999: 23:59:59.999 on
    // 31 December 1969.
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    // Cuts to whole milliseconds, then scales up: a rest of 1234567 gives 123 and so 123000.
    microseconds = static_cast<std::uint32_t>(rest / 10000 * 1000);
    const auto time = static_cast<std::time_t>(seconds);
    // Breaks the time down in UTC, with no local time zone applied. A null result, for a year that
    // does not fit, is passed on as false.
    return gmtime_r(&time, &parts) != nullptr;
}

} // namespace

void fileTimeToDateTime(std::uint64_t fileTime, CalendarDate& date, ClockTime& time)
{
    std::tm parts {};
    std::uint32_t microseconds = 0;
    // On failure both outputs keep what the caller had in them, and nothing else tells of it.
    if (!breakDown(fileTime, parts, microseconds))
        return;
    // The tm structure counts months from 0 and years from 1900.
    date = { parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900 };
    // The microseconds (milliseconds x 1000) ride in the first spare field.
    time = { parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<std::int32_t>(microseconds), 0 };
}

std::string formatFileTime(std::uint64_t fileTime)
{
    std::tm parts {};
    std::uint32_t microseconds = 0;
    if (!breakDown(fileTime, parts, microseconds))
        return "Time Error";
    char out[32];
    // Shows the UTC time of day without the date; dividing by 1000 turns 123000 back into .123.
    std::snprintf(out, sizeof out, "%02d:%02d:%02d.%03u", parts.tm_hour, parts.tm_min, parts.tm_sec, microseconds / 1000);
    return out;
}

} // namespace QuorKitLib
