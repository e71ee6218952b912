#pragma once
#include "app/maintenance/kvr/KvrMessages.h"
#include "runtime/protocol/streams/IBstObserver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace CommonLib {
class IFSMEventObserver;
class ILogger;
} // namespace CommonLib

namespace QCCompLib {
class IBST;
class IRuntime;
} // namespace QCCompLib

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayer {

// Sends one file to a device of the KVR-1 family over the serial runtime's BST link: a start
// record, 200-byte data blocks each waited on for the device's ACK or XON, and an end record
// with the byte count and the checksum of the file. A device on the NMEA 2000 bus gets every
// message wrapped into the maker's PGN 126720 through the attached gateway.
//
// Flow control is taken only from the device the file goes to: from the link itself for the
// attached gateway, from the device's bus address with the maker's proprietary header for a
// device on the bus. Any other flow-control message is ignored and counted. An XOFF makes the
// next block start at the position it names and is acknowledged by the sender thread.
//
// Progress (start, one step per block, end) and the outcome go to the FSM observer: an
// OnCompleteEvent of 0 only once every block was taken and the end record sent; a file that
// cannot be read, a send the link refuses or a device silent for 2 s after a block ends the
// transfer with that failure's code. Each transfer runs on a thread of its own.
class KVR : public QCCompLib::IBstObserver {
public:
    static constexpr std::chrono::milliseconds kFlowWait { 2000 };
    static constexpr std::chrono::milliseconds kEndPause { 1000 };

    // The link is the serial runtime's BST traffic interface (not owned). flowWait is how long
    // the device may stay silent after a block.
    explicit KVR(QCCompLib::IRuntime* serialRuntime);
    explicit KVR(QCCompLib::IBST* link, std::chrono::milliseconds flowWait = kFlowWait);
    ~KVR() override;
    KVR(const KVR&) = delete;
    KVR& operator=(const KVR&) = delete;

    // Starts a transfer and returns at once: 0 when it started; QVN_ERR_KVR_BUSY while one
    // runs; QVN_ERR_KVR_NAME_TOO_LONG for a file name the start record cannot carry;
    // QVN_ERR_KVR_NO_LINK without a link, QVN_ERR_NO_OBJECT without a device, or the link's
    // code when it cannot take the observer. Nothing is sent when it refuses.
    int start(std::shared_ptr<CommonLib::ILogger> logger, CommonLib::IFSMEventObserver* observer,
        const std::string& filePath, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device);
    // From start until the transfer's thread let go of the link.
    bool isBusy() const { return m_busy.load(); }
    // Flow-control messages that did not come from the device of the transfer.
    std::uint32_t ignoredMessages() const { return m_ignored.load(); }

    // Every BST message of the link, on the runtime's worker.
    void onBstMessage(ByteZoz* message) override;

private:
    enum class Wait { Go, Silent, Stopped };

    void transfer();
    int readFile(kvr::Bytes& bytes);
    int send(const kvr::Message& message);
    // Waits after a block for the device's ACK or XON, sending the acknowledgement of each XOFF.
    Wait waitForFlow();
    void reportProgress(int step);
    void complete(int code);
    void onFlow(const kvr::Flow& flow, std::uint32_t sinceBlockMs);
    void logLine(const std::string& text);

    QCCompLib::IBST* m_link; // not owned
    const std::chrono::milliseconds m_flowWait;
    std::thread m_sender;
    std::atomic<bool> m_busy { false };
    std::atomic<std::uint32_t> m_ignored { 0 };

    // Set by start before the sender thread begins; read by both threads afterwards.
    std::shared_ptr<CommonLib::ILogger> m_logger;
    CommonLib::IFSMEventObserver* m_observer = nullptr;
    std::string m_filePath;
    bool m_viaBus = false;
    std::uint8_t m_destination = 0xFF;
    int m_stepsInAll = 2;

    // Flow control between the runtime's worker and the sender thread.
    std::mutex m_mutex;
    std::condition_variable m_flow;
    bool m_go = false;
    int m_xoffAcksDue = 0;
    std::optional<std::uint32_t> m_resumeAt;
    bool m_stop = false;
    std::chrono::steady_clock::time_point m_lastHeard;
    std::chrono::steady_clock::time_point m_lastBlockSent;
    std::uint32_t m_position = 0; // the offset of the block last sent
};

} // namespace BLLayer
