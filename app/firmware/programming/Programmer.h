#pragma once
#include "app/firmware/programming/operations/IProgrammer.h"
#include "app/firmware/programming/operations/ProgrammerOpSequencer.h"
#include "app/firmware/programming/protocol/IProgramObs.h"
#include "app/firmware/programming/protocol/ProgramFW_BootV4.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace QCCompLib {
class IEndPoint;
}

namespace QuorKitLib {

// Owns one programming run: the bootloader protocol linked to an end point, the job queue
// and the worker thread that drives both. Each loop turn of the worker sets the tick from the
// process clock, makes one step of the protocol and one execute of the queue.
class Programmer : public IProgramObs, public IProgrammer {
public:
    // Called on the worker with blocks done and total of the current pass.
    using ProgressCallback = std::function<void(std::uint64_t done, std::uint64_t total)>;

    Programmer();
    ~Programmer() override;
    Programmer(const Programmer&) = delete;
    Programmer& operator=(const Programmer&) = delete;

    void setEngineerLogger(std::shared_ptr<CommonLib::ILogger> logger);
    void setCustomerLogger(std::shared_ptr<CommonLib::ILogger> logger);
    void setProgressCallback(ProgressCallback callback) { m_progress = std::move(callback); }
    // Images of the pipeline, borrowed; null when there is none.
    void setImages(MemBlocks* bootloaderUpdate, MemBlocks* productFirmware);

    // Makes the protocol on the end point and attaches this, then the two reporters. The
    // cipher factory makes the link ciphers the bootloader asks for; without one they come
    // from createEncrypt.
    void link(std::shared_ptr<QCCompLib::IEndPoint> endPoint, ProgramFW_BootV4::CipherFactory ciphers = {});
    void unlink();

    // Runs a job to its end: 0 when it finished, else the code it failed with (the thrown
    // error's, the operational error's, or QVN_ERR_PRG_JOB_FAILED). A job is refused with
    // QVN_ERR_PRG_JOB_FAILED while another runs.
    int runJob(std::vector<IProgrammerOp*> operations);
    // Connects, updates the bootloader when there is an update, programs the product firmware,
    // reconnects and disconnects.
    int programFirmware();
    // Stops and joins the worker.
    void stop();

    ProgrammerOpSequencer& sequencer() { return m_sequencer; }

    // IProgrammer
    ProgramFW* programFW() override;
    MemBlocks* bootloaderUpdateImage() override { return m_bootloaderImage; }
    MemBlocks* productFirmwareImage() override { return m_productImage; }
    void stopAfterTurn() override { m_keepRunning = false; }

    // IProgramObs
    void onConnectionMaintained() override { m_sequencer.touch(); }
    void onEraseProgress(Progress* progress) override { reportProgress(progress); }
    void onWriteProgress(Progress* progress) override { reportProgress(progress); }
    void onReadProgress(Progress* progress) override { reportProgress(progress); }
    void onCrcProgress(Progress* progress) override { reportProgress(progress); }
    void onEraseComplete() override { m_sequencer.touch(); }
    void onCrcBlock(bool, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { m_sequencer.touch(); }
    void onCrcComplete(bool) override { m_sequencer.touch(); }
    void onWriteComplete() override { m_sequencer.touch(); }
    void onComplete() override { m_sequencer.touch(); }
    void onFinalised() override { m_sequencer.touch(); }
    void onReadComplete(MemBlocks*) override { m_sequencer.touch(); }
    void onReadEepromComplete(MemBlocks*) override { m_sequencer.touch(); }
    void onOperationalError(std::int32_t code, std::string text) override;
    void onTerminate(std::int32_t code) override;

private:
    void reportProgress(Progress* progress);
    void worker();
    void finish(int result);

    std::shared_ptr<CommonLib::ILogger> m_engineerLogger;
    std::shared_ptr<CommonLib::ILogger> m_customerLogger;
    ProgressCallback m_progress;
    MemBlocks* m_bootloaderImage = nullptr;
    MemBlocks* m_productImage = nullptr;
    std::unique_ptr<ProgramFW_BootV4> m_protocol;
    std::vector<std::unique_ptr<IProgramObs>> m_reporters;
    ProgrammerOpSequencer m_sequencer;
    std::thread m_worker;
    std::atomic<bool> m_keepRunning { false };
    std::int32_t m_operationalError = 0;

    std::mutex m_endLock;
    std::condition_variable m_ended;
    bool m_finished = false;
    int m_result = 0;
};

} // namespace QuorKitLib
