#pragma once
#include "app/firmware/images/AddressRange.h"
#include "common/fsm/State.h"
#include "common/fsm/SynchronousFSM.h"
#include "common/tasks/ITaskCommand.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace CommonLib {
class IFSMEventObserver;
class ILogger;
} // namespace CommonLib

namespace QCCompLib {
class IEndPoint;
}

namespace QuorKitLib {

class MemBlocks;

// Copies a device's ProgramDB flash sector (its configuration database) between the device and
// a memory image, one block per command, as a string-named state machine run on the caller's
// task thread. Every step is the entry action of a state; a failed step posts "OnRetry" and is
// tried again, at most retryLimit times more, before the machine ends with the step's code. A
// stop asked for from another thread ends the transfer before its next step, with
// QVN_ERR_FW_RUN_CANCELLED; so does a device check that fails, with its code.
class ProgramDBConfigTask : public CommonLib::ITaskCommand, public CommonLib::SynchronousFSM {
public:
    // Asked before each step, and each try of it, that sends the device a request, and once more
    // when the transfer's last reply has come (lastReply): 0 lets the transfer go on or end well,
    // any other code ends it there, logged with the reason given.
    using DeviceCheck = std::function<int(bool lastReply, std::string& reason)>;

    ProgramDBConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, CommonLib::IFSMEventObserver* observer,
        std::shared_ptr<CommonLib::ILogger> programLogger, std::shared_ptr<CommonLib::ILogger> logger,
        std::uint32_t sectorId, MemBlocks* image, bool verbose);
    ~ProgramDBConfigTask() override;

    int execute() override;
    virtual int retryLimit() { return 5; }
    int progress() override;
    int progressMax() override { return m_totalBlocks; }
    // From any thread: the command under way ends as it would, and no other is sent.
    void requestStop() { m_stopRequested = true; }
    // Before execute.
    void setDeviceCheck(DeviceCheck check) { m_deviceCheck = std::move(check); }

    // What the set-sector reply told.
    std::uint32_t sectorSize() const { return m_sectorSize; }
    std::uint8_t blockSize() const { return m_blockSize; }

protected:
    // A state whose entry runs a step; "OnRetry" runs the step again without the entry line.
    class StepState : public CommonLib::State {
    public:
        StepState(ProgramDBConfigTask& task, std::string name, std::string entryLine, std::function<void()> step,
            std::initializer_list<std::pair<const char*, const char*>> transitions);
        void onEntry() override;
        void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;
        // Its step sends the device nothing: the device check is not asked.
        void sendsNothing() { m_asksDevice = false; }

    private:
        ProgramDBConfigTask& m_task;
        std::string m_entryLine;
        std::function<void()> m_step;
        bool m_asksDevice = true;
    };

    // Runs the step unless a stop was asked for or the device check fails (where the step asks
    // the device), which end the transfer instead.
    void runStep(const std::function<void()>& step, bool asksDevice);
    // Asks the device check, before a request or after the last reply: false when it ended the
    // transfer there.
    bool passesDeviceCheck(bool lastReply);
    void post(const std::string& eventName);
    void complete(int code);
    // Stores the code; success posts the event, a failure retries or, past the limit, logs the
    // failure line (when given) with the code and completes with it.
    void outcome(int code, const std::string& nextEvent, const char* failureLine = nullptr);
    // Set-sector with the task's sector id; 0 or the command's (or a refused reply's) code.
    int setSector();
    // A failure that no retry mends: the link closed, or another unit answers in the device's place.
    static bool isFinal(int code);
    void addState(std::shared_ptr<CommonLib::State> state) { CommonLib::SynchronousFSM::addState(std::move(state)); }

    std::shared_ptr<QCCompLib::IEndPoint> m_endPoint;
    CommonLib::IFSMEventObserver* m_observer;
    std::shared_ptr<CommonLib::ILogger> m_programLogger;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::shared_ptr<CommonLib::ILogger> m_verboseLogger;
    std::uint32_t m_sectorId;
    MemBlocks* m_image;
    std::uint32_t m_sectorSize = 0;
    std::uint8_t m_blockSize = 0;
    std::deque<AddressRange> m_blocks;
    int m_totalBlocks = 0;
    int m_retries = 0;
    std::atomic<bool> m_stopRequested { false };
    DeviceCheck m_deviceCheck;
};

// Reads the whole sector into the image (blocks added where the device keeps them).
class ReadProgramDBConfigTask : public ProgramDBConfigTask {
public:
    ReadProgramDBConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, CommonLib::IFSMEventObserver* observer,
        std::shared_ptr<CommonLib::ILogger> programLogger, std::shared_ptr<CommonLib::ILogger> logger,
        std::uint32_t sectorId, MemBlocks* image, bool verbose);
    const char* name() override { return "ReadProgramDBConfigTask"; }

private:
    void connectStep();
    void buildReadList();
    void readBlockStep();
};

// Erases the sector, writes the image's pages that hold more than 0xFF, finalises the sector
// with the image's CRC and waits the given seconds. A blank image sends nothing.
class WriteProgramDBConfigTask : public ProgramDBConfigTask {
public:
    WriteProgramDBConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, CommonLib::IFSMEventObserver* observer,
        std::shared_ptr<CommonLib::ILogger> programLogger, std::shared_ptr<CommonLib::ILogger> logger,
        std::uint32_t sectorId, MemBlocks* image, int sleepSeconds, bool eraseOnly, bool verbose);
    const char* name() override { return "WriteProgramDBConfigTask"; }

    // Pages are the block size, but at most 64 bytes.
    static constexpr std::uint32_t kLargestPage = 64;

private:
    void startStep();
    void connectStep();
    void eraseStep();
    void writePageStep();
    void finaliseStep();
    void sleepStep();

    int m_sleepSeconds;
    bool m_eraseOnly;
};

} // namespace QuorKitLib
