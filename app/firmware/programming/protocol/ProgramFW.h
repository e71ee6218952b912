#pragma once
#include "app/firmware/images/AddressRange.h"
#include "app/firmware/programming/machine/QuorSM.h"
#include "app/firmware/programming/protocol/IProgramObs.h"
#include "runtime/protocol/endpoint/IUnsolicitedObserver.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace QCCompLib {
class IEndPoint;
}

namespace QuorKitLib {

class IProgramFW;
class MemBlocks;

// What every bootloader protocol shares: the end point, retry and restart counting, the status
// flags the programming operations poll, the requests that start a pass, the unsolicited
// bootloader messages and the programming events. The runtime's worker only posts signals
// here; counters, flags and events change on the thread that drives the machine.
class ProgramFW : public QuorSM, public QCCompLib::IUnsolicitedObserver {
public:
    static constexpr std::uint32_t kMaxRestarts = 10;
    static constexpr std::uint32_t kMaxRetries = 3;

    explicit ProgramFW(std::shared_ptr<QCCompLib::IEndPoint> endPoint);
    ~ProgramFW() override;

    // The bootloader's block size in bytes.
    virtual std::uint32_t blockCapacity() = 0;
    // The characterisation interface, or null when the protocol has none.
    virtual IProgramFW* asProgramFW() { return nullptr; }
    virtual std::uint32_t retryCount() { return m_retries; }

    // Registers for unsolicited messages after the machine's reset; clearEvents undoes it.
    void reset() override;
    void clearEvents() override;

    void resetRestarts();
    void resetRetries() { m_retries = 0; }
    void setMaxRetries(std::uint32_t count) { m_maxRetries = count; }
    std::uint32_t maxRetries() const { return m_maxRetries; }
    std::uint32_t restarts() const { return m_restarts; }
    void clearFlags();

    bool isConnected() const { return m_connected; }
    bool isErased() const { return m_erased; }
    bool isWritten() const { return m_written; }
    bool isRead() const { return m_read; }
    bool isCrcDone() const { return m_crcDone; }
    bool isFinalised() const { return m_finalised; }
    bool isComplete() const { return m_complete; }
    bool isEepromRead() const { return m_eepromRead; }
    bool isEepromWritten() const { return m_eepromWritten; }

    // One failed attempt of the current command: posts PRGSIG_COMMAND_RETRY, or once the
    // retries ran out PRGSIG_RETRIES_EXCEEDED and a restart. More than kMaxRestarts restarts
    // throw QuorErr QVN_ERR_PRG_RESTARTS_EXHAUSTED.
    void incRetries();
    // A command failed on the driving thread: reported, then counted as a retry; one that found
    // the link closed ends the run instead (endOnClosedLink).
    void onCommandFailed(int code);
    // A command found the link closed (QVN_ERR_CMD_TRANSPORT_CLOSED): the device's port went away
    // or was closed, and nothing sent again can reach the device. Told once as an operational
    // error with that code, which ends the run; false, and nothing done, for any other code.
    bool endOnClosedLink(int code);

    // Requests of the programming operations: false (nothing posted) while not connected.
    // The image is borrowed until the pass is done.
    virtual bool requestErase(MemBlocks* image);
    virtual bool requestWrite(MemBlocks* image);
    virtual bool requestRead(const std::vector<AddressRange>& ranges, MemBlocks* image);
    virtual bool requestCrc(MemBlocks* image);
    virtual bool requestFinalise();
    virtual bool requestReadEeprom(MemBlocks* image);
    virtual bool requestWriteEeprom(MemBlocks* image);

    // Notifiers: set or clear the flag, then tell the IProgramObs observers in attach order.
    virtual void notifyConnecting();
    virtual void notifyConnected(IBootInfo* bootInfo);
    virtual void notifyConnectionMaintained();
    virtual void notifyEraseStart();
    virtual void notifyEraseProgress(Progress* progress);
    virtual void notifyEraseComplete();
    virtual void notifyReadStart();
    virtual void notifyReadProgress(Progress* progress);
    virtual void notifyReadComplete(MemBlocks* image);
    virtual void notifyCrcStart();
    virtual void notifyCrcProgress(Progress* progress);
    virtual void notifyCrcBlock(
        bool match, std::uint32_t start, std::uint32_t last, std::uint32_t deviceCrc, std::uint32_t localCrc);
    virtual void notifyCrcComplete(bool allMatched);
    virtual void notifyWriteStart();
    virtual void notifyWriteProgress(Progress* progress);
    virtual void notifyWriteComplete();
    virtual void notifyEepromWriteComplete();
    virtual void notifyComplete();
    virtual void notifyFinalised();
    virtual void notifyEepromReadComplete(MemBlocks* image);
    virtual void notifyTerminate(std::int32_t code);
    virtual void notifyRestart();
    virtual void notifyCommandError(std::int32_t code);
    virtual void notifyOperationalError(std::int32_t code, const std::string& text);
    virtual void trace(const std::string& text);

    // Unsolicited messages, on the runtime's worker: they only post.
    void onError(int code) override;
    void onBootConfirmSoftwareReset(const BemResult* report) override;
    void onBootEraseFlashV2Status(const EraseReport* report) override;

protected:
    // The erase status the runtime's worker stored, with the header of the unit that sent it;
    // fresh until taken.
    struct EraseStatus {
        std::uint16_t step = 0;
        std::uint16_t steps = 0;
        BemHeader header {};
        bool fresh = false;
    };
    // Takes the stored erase status and marks it not fresh.
    EraseStatus takeEraseStatus();
    // Handles PRGSIG_REMOTE_FAILURE, posted by the unsolicited observers.
    void onRemoteFailure(std::int32_t code);

    template <typename Call> void tell(Call call)
    {
        for (IQuorSmObs* observer : m_observers)
            if (auto* programObs = dynamic_cast<IProgramObs*>(observer))
                call(*programObs);
    }

    std::shared_ptr<QCCompLib::IEndPoint> m_endPoint;
    std::uint32_t m_restarts = 0;
    std::uint32_t m_maxRestarts = kMaxRestarts;
    std::uint32_t m_retries = 0;
    std::uint32_t m_maxRetries = kMaxRetries;
    bool m_linkClosed = false; // told once per run
    bool m_connected = false;
    bool m_erased = false;
    bool m_written = false;
    bool m_read = false;
    bool m_crcDone = false;
    bool m_finalised = false;
    bool m_complete = false;
    bool m_eepromRead = false;
    bool m_eepromWritten = false;
    MemBlocks* m_jobImage = nullptr;
    // 0 a plain read, 1 the characterisation block, 2 the option bytes.
    std::int32_t m_readKind = 0;
    std::uint64_t m_totalRanges = 0;
    // The ranges left of the current pass.
    std::deque<AddressRange> m_ranges;

private:
    std::mutex m_eraseStatusLock;
    EraseStatus m_eraseStatus;
    bool m_registered = false;
};

} // namespace QuorKitLib
