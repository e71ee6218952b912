#pragma once
#include "app/firmware/filemanager/ProgrammerFileManager.h"
#include "app/firmware/programming/IProgrammer.h"
#include "app/firmware/programming/operations/IProgrammerOpHost.h"
#include "app/firmware/programming/operations/ProgrammerOpSequencer.h"
#include "app/firmware/programming/protocol/IProgramObs.h"
#include "app/firmware/programming/protocol/ProgramFW_BootV4.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace QuorKitLib {

// What the worker tells about a run: kind 1 a queued run completed, kind 2 the worker was
// terminated with the code.
struct ProgramEvent {
    ProgramEvent(std::int32_t kind, std::int32_t code)
        : kind(kind)
        , code(code)
    {
    }
    virtual ~ProgramEvent() = default;
    std::int32_t kind = 0;
    std::int32_t code = 0;
};

// Drives one device's bootloader for a device task. Linking makes the protocol on the end
// point; the first operation that needs it starts the worker thread "Programmer", which runs
// the protocol's state machine and the queue one cycle at a time. The worker ends when a run
// ends or an error stops it, and then unlinks the end point: the caller joins and links again
// before the next run. One Programmer is used from one caller thread.
class Programmer : public IProgramObs, public IProgrammer, public IProgrammerOpHost {
public:
    // files makes the empty programming files of the file manager; sharedFolder holds the
    // bootloader and boot-boot files.
    Programmer(ProgrammerFileManager::FileFactory files, std::string sharedFolder);
    ~Programmer() override;
    Programmer(const Programmer&) = delete;
    Programmer& operator=(const Programmer&) = delete;

    // The link ciphers the bootloader asks for are LinkCipher::forProgram unless a factory is set
    // before linking.
    void setCipherFactory(ProgramFW_BootV4::CipherFactory ciphers) { m_ciphers = std::move(ciphers); }
    void enableBootBootSupport() { m_files.enableBootBootSupport(); }
    ProgrammerFileManager& fileManager() { return m_files; }

    // IProgrammer
    void linkEndpoint(std::shared_ptr<QCCompLib::IEndPoint> endPoint) override;
    void unlinkEndpoint() override;
    void setCustomerLogger(std::shared_ptr<CommonLib::ILogger> logger, const std::string& privateLogPath) override;
    void setEngineerLogger(std::shared_ptr<CommonLib::ILogger> logger, const std::string& privateLogPath) override;
    void setProgressCtrl(IQuorProgressCtrl* progress) override { m_progress = progress; }
    // Told on the worker each time a command the device did not answer is sent again.
    void setRetryObserver(std::function<void()> observer) { m_retryObserver = std::move(observer); }
    // Told on the worker each time the device acknowledges a block written into its flash.
    void setWriteObserver(std::function<void()> observer) { m_writeObserver = std::move(observer); }
    // Told on the worker as each erase or write pass starts, before its first command goes out.
    void setChangeObserver(std::function<void()> observer) { m_changeObserver = std::move(observer); }
    // The serial number every bootloader reply must name, in its header and, for a full connect,
    // in its boot information (ProgramFW_BootV4::expectSerial); set before linking.
    void expectBootloaderSerial(std::uint32_t serial) { m_expectedSerial = serial; }
    // The hold of the run the programming is part of (ProgramFW_BootV4::holdTo); set before linking.
    void holdTo(std::shared_ptr<UnitHold> hold) { m_hold = std::move(hold); }
    void openProductFile(const std::string& path) override;
    bool isRunning() override { return m_running; }
    bool isConnected() override;
    bool isEraseComplete() override;
    bool connect(bool wait) override;
    void join() override;
    void characteriseProductFirmware(
        const CalendarDate& date, const ClockTime& time, std::uint16_t modelId, std::uint16_t subModelId) override;
    bool eraseProductFirmware() override;
    bool writeProductFirmware(bool blocking) override;
    bool crcProductFirmware() override;
    bool finaliseProductFirmware() override;
    bool readProductFirmware(bool blocking, MemBlocks* target) override;
    bool programProductFirmware(bool blocking) override;
    bool setBootloaderSerialNumber(bool blocking, std::uint32_t serial) override;
    bool setBootloaderHardwareId(bool blocking, std::uint32_t hardwareId) override;
    bool setBootloaderFirmwareCrc(bool blocking, std::uint32_t crc) override;
    bool setBootloaderDateTime(bool blocking, const CalendarDate& date, const ClockTime& time) override;
    bool setBootloaderMacAddress(bool blocking, const std::uint8_t* mac) override;
    bool setOptionBytes(bool blocking, const std::uint8_t* optionBytes) override;
    bool readEeprom(bool blocking, MemBlocks* target) override;
    bool writeEeprom(bool blocking, MemBlocks* source) override;

    virtual void characteriseZavNmeaName(std::uint32_t serialId);
    virtual bool readBootInfoBlock();
    virtual bool readOptionBytesBlock();
    virtual bool setBootloaderCharacterisation(bool blocking, std::uint32_t serial, std::uint32_t hardwareId,
        std::uint32_t crc, const CalendarDate& date, const ClockTime& time, const std::uint8_t* mac);
    virtual bool checkBootloaderCharacterisation(bool blocking, std::uint32_t serial, std::uint32_t hardwareId,
        std::uint32_t crc, const CalendarDate& date, const ClockTime& time, const std::uint8_t* mac);
    // Takes the event and deletes it.
    virtual void notify(ProgramEvent* event);

    // Queues a run of the operations, which it owns from the call on, under the operation's
    // name (for the texts). 0 when queued (not blocking) or when the run reached its disconnect;
    // else the code it ended with: the thrown error's, the operational error's, or
    // QVN_ERR_PRG_JOB_FAILED (also for a run refused while another is under way). QuorErr
    // QVN_ERR_PRG_NOT_LINKED with no end point linked.
    // announce writes the start text in place of "Programmer::<operation> > Start".
    int runJob(const char* operation, std::vector<IProgrammerOp*> operations, bool blocking = true,
        const std::function<void()>& announce = {});
    // The code the last run ended with, as runJob gives it, and the text of the operational error
    // that ended it (empty for another end).
    int lastRunResult() const { return m_runResult; }
    std::string lastRunText() const;
    // What the last worker's runs did to the flash of each unit that answered them; whole once
    // the worker has ended (join).
    FlashLedger flashLedger() const;
    ProgrammerOpSequencer& sequencer() { return m_sequencer; }

    // IProgrammerOpHost
    ProgramFW* programFW() override;
    MemBlocks* bootloaderUpdateImage() override;
    MemBlocks* productFirmwareImage() override;
    void stopLoop() override { m_keepRunning = false; }

    // IProgramObs
    void onEraseStart() override { notifyChange(); }
    void onWriteStart() override { notifyChange(); }
    void onEraseProgress(Progress* progress) override { reportProgress(progress); }
    void onWriteProgress(Progress* progress) override { reportProgress(progress); }
    void onFlashBlockWritten() override;
    void onReadProgress(Progress* progress) override { reportProgress(progress); }
    void onCrcProgress(Progress* progress) override { reportProgress(progress); }
    void onConnectionMaintained() override { m_sequencer.touch(); }
    void onEraseComplete() override { m_sequencer.touch(); }
    void onCrcBlock(bool, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { m_sequencer.touch(); }
    void onCrcComplete(bool) override { m_sequencer.touch(); }
    void onWriteComplete() override { m_sequencer.touch(); }
    void onComplete() override { m_sequencer.touch(); }
    void onFinalised() override { m_sequencer.touch(); }
    void onReadComplete(MemBlocks*) override { m_sequencer.touch(); }
    void onReadEepromComplete(MemBlocks*) override { m_sequencer.touch(); }
    void onConnected(IBootInfo*) override;
    void onCommandError(std::int32_t code) override;
    void onOperationalError(std::int32_t code, std::string text) override;
    void onTerminate(std::int32_t code) override;

private:
    // Starts the worker unless it runs; with wait returns once it runs.
    void ensureWorker(bool wait);
    void worker();
    void workerCycle();
    void handleWorkerError(int code, const std::string& report);
    void endWorker();
    void wakeCallers();
    void reportProgress(Progress* progress);
    void notifyChange()
    {
        if (m_changeObserver)
            m_changeObserver();
    }
    bool productImageMissing(const char* operation, const char* customerText);
    bool directRequest(const char* operation, const char* notConnected, const char* noImage, int request);
    ProgramFW_BootV4& linkedProtocol();

    std::shared_ptr<CommonLib::ILogger> m_nullLogger;
    std::shared_ptr<CommonLib::ILogger> m_customerLogger;
    std::shared_ptr<CommonLib::ILogger> m_engineerLogger;
    IQuorProgressCtrl* m_progress = nullptr;
    std::function<void()> m_retryObserver;
    std::function<void()> m_writeObserver;
    std::function<void()> m_changeObserver;
    std::optional<std::uint32_t> m_expectedSerial;
    std::shared_ptr<UnitHold> m_hold;
    ProgrammerFileManager m_files;
    ProgramFW_BootV4::CipherFactory m_ciphers;

    // Held by the worker over each cycle's protocol work and by callers over each use of the
    // protocol, so that the worker unlinks it only when no caller can see it.
    std::recursive_mutex m_protocolLock;
    std::unique_ptr<ProgramFW_BootV4> m_protocol;
    std::vector<std::unique_ptr<IProgramObs>> m_reporters;

    ProgrammerOpSequencer m_sequencer;
    std::thread m_worker;
    std::atomic<bool> m_keepRunning { false };
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_workerStarted { false };
    // A bootloader answered since the worker started.
    std::atomic<bool> m_everConnected { false };
    // Connections told by the protocol; callers waiting in connect are woken after the cycle
    // that told one, once the worker let go of the protocol.
    std::atomic<unsigned> m_connections { 0 };
    bool m_wakeAfterCycle = false;
    std::atomic<std::int32_t> m_operationalError { 0 };
    mutable std::mutex m_textLock;
    std::string m_operationalText; // under m_textLock
    FlashLedger m_ledger; // under m_textLock
    std::atomic<std::int32_t> m_workerError { 0 };
    std::atomic<int> m_runResult { 0 };

    // Blocking callers wait here for the worker's start, a run's end and the worker's end.
    std::mutex m_waitLock;
    std::condition_variable m_changed;
};

// The file time (100 ns units since 1601-01-01 UTC) as a date and time of day; both are left
// as they were when the value cannot be converted.
void fileTimeToDateTime(std::uint64_t fileTime, CalendarDate& date, ClockTime& time);
// "hh:mm:ss.mmm" of the file time, or "Time Error".
std::string formatFileTime(std::uint64_t fileTime);

} // namespace QuorKitLib
