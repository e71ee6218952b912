#include "app/firmware/programming/Programmer.h"

#include "app/firmware/ciphers/CreateEncrypt.h"
#include "app/firmware/programming/reporters/ProgramLogboxReporter.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/ticks/TickCounter.h"

#include <chrono>

namespace QuorKitLib {

namespace {

std::shared_ptr<CommonLib::ILogger> nullLogger()
{
    static const auto logger = std::make_shared<CommonLib::NullLogger>();
    return logger;
}

std::uint32_t processMilliseconds()
{
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

Programmer::Programmer()
    : m_engineerLogger(nullLogger())
    , m_customerLogger(nullLogger())
{
}

Programmer::~Programmer()
{
    stop();
    unlink();
}

void Programmer::setEngineerLogger(std::shared_ptr<CommonLib::ILogger> logger)
{
    m_engineerLogger = logger ? std::move(logger) : nullLogger();
}

void Programmer::setCustomerLogger(std::shared_ptr<CommonLib::ILogger> logger)
{
    m_customerLogger = logger ? std::move(logger) : nullLogger();
}

void Programmer::setImages(MemBlocks* bootloaderUpdate, MemBlocks* productFirmware)
{
    m_bootloaderImage = bootloaderUpdate;
    m_productImage = productFirmware;
}

void Programmer::link(std::shared_ptr<QCCompLib::IEndPoint> endPoint, ProgramFW_BootV4::CipherFactory ciphers)
{
    stop();
    unlink();
    if (!ciphers)
        ciphers = [](int codecId) { return std::unique_ptr<IEncrypt>(createEncrypt(static_cast<std::uint8_t>(codecId), false)); };
    m_protocol = std::make_unique<ProgramFW_BootV4>(std::move(endPoint), std::move(ciphers));
    m_protocol->attach(this);
    m_reporters.push_back(std::make_unique<ProgramLogboxReporterCustomer>(m_customerLogger));
    m_reporters.push_back(std::make_unique<ProgramLogboxReporter>(m_engineerLogger));
    for (const auto& reporter : m_reporters)
        m_protocol->attach(reporter.get());
}

void Programmer::unlink()
{
    if (m_protocol) {
        m_protocol->detach(this);
        for (const auto& reporter : m_reporters)
            m_protocol->detach(reporter.get());
    }
    m_reporters.clear();
    m_protocol.reset();
}

ProgramFW* Programmer::programFW()
{
    if (!m_protocol)
        throw CommonLib::QuorErr(
            QVN_ERR_PRG_NOT_LINKED, "Programmer not created / linked to endpoint", "Programmer::programFW");
    return m_protocol.get();
}

void Programmer::reportProgress(Progress* progress)
{
    m_sequencer.touch();
    if (m_progress && progress != nullptr)
        m_progress(progress->blocksDone, progress->total);
}

void Programmer::onOperationalError(std::int32_t code, std::string)
{
    if (m_operationalError == 0)
        m_operationalError = code;
    m_sequencer.requestAbort();
}

void Programmer::onTerminate(std::int32_t code)
{
    m_keepRunning = false;
    finish(code != 0 ? code : QVN_ERR_PRG_CANNOT_CONNECT);
}

void Programmer::finish(int result)
{
    {
        std::lock_guard lock(m_endLock);
        if (m_finished)
            return;
        m_finished = true;
        m_result = result;
    }
    m_ended.notify_all();
}

int Programmer::runJob(std::vector<IProgrammerOp*> operations)
{
    if (!m_protocol || m_sequencer.isBusy()) {
        for (IProgrammerOp* operation : operations)
            delete operation;
        return m_protocol ? QVN_ERR_PRG_JOB_FAILED : QVN_ERR_PRG_NOT_LINKED;
    }
    stop();
    {
        std::lock_guard lock(m_endLock);
        m_finished = false;
        m_result = 0;
    }
    m_operationalError = 0;
    for (IProgrammerOp* operation : operations)
        m_sequencer.enqueue(operation);
    m_sequencer.start();
    m_keepRunning = true;
    m_worker = std::thread([this] { worker(); });
    {
        std::unique_lock lock(m_endLock);
        m_ended.wait(lock, [this] { return m_finished; });
    }
    stop();
    return m_result;
}

int Programmer::programFirmware()
{
    return runJob({ new IProgrammerOpConnectWait(*this), new IProgrammerOpQueueMainAppPipeline(*this, m_sequencer) });
}

void Programmer::stop()
{
    m_keepRunning = false;
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void Programmer::worker()
{
    m_engineerLogger->logText("Programmer::Thread > Starting");
    m_protocol->reset();
    int result = QVN_ERR_PRG_JOB_FAILED;
    try {
        while (m_keepRunning) {
            tickSet(processMilliseconds());
            const bool stepped = m_protocol->step();
            const int executed = m_sequencer.execute();
            if (executed == PRGOP_FINISHED) {
                result = 0;
            } else if (executed == ProgrammerOpSequencer::kFailed) {
                // A refused operation, a failed check or an abort: the run ends disconnected.
                result = m_operationalError != 0 ? m_operationalError : QVN_ERR_PRG_JOB_FAILED;
                m_keepRunning = false;
            } else if (executed == ProgrammerOpSequencer::kIdle && !m_sequencer.isBusy()) {
                // Nothing more queued and nothing finished it: a job without a disconnect.
                m_keepRunning = false;
            }
            if (!stepped)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } catch (const CommonLib::QuorErr& error) {
        m_engineerLogger->logf(error.code(), "Programmer::Thread > QuorErr catch: cannot proceed! %s", error.what());
        m_protocol->clearFlags();
        result = error.code();
    }
    m_protocol->clearEvents();
    m_sequencer.clear();
    m_engineerLogger->logText("Programmer::Thread > Stopped");
    finish(result);
}

} // namespace QuorKitLib
