#pragma once
#include "common/observers/ObserverList.h"
#include "runtime/protocol/ports/IDevice_s.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace CommonLib {
class IDeserialiser;
}

namespace QCCompLib {

class ITrafficLogs;

// The port of a serial runtime: a serial device (/dev/ttyUSB0, /dev/ttyACM0 ...) at the
// caller's baud rate, 8 data bits, no parity, one stop bit, no flow control, held for this
// open alone. Its I/O thread "SerialPort" hands every received chunk to the raw consumers and
// the observers and sends queued chunks one after another, whole and in call order. A write
// that finds nothing queued goes out from the caller's thread at once, and only what the device
// does not take yet is queued, so that a command does not wait for the I/O thread. When the
// link fails under it (adapter unplugged: end of file or an I/O error) the port closes itself
// and tells its observers, first onError(QVN_ERR_PORT_SYSTEM_ERROR) and then onDisconnect.
// Observers are told with no lock of the port held, so that they may ask the port or close it.
// One that lets go of the port's last owner from its call on the port's thread leaves the port
// to go once the call is over, and the thread to end by itself.
class SerialPort : public IDevice_s, public std::enable_shared_from_this<SerialPort> {
public:
    // Room for what a full bus sends while a read gathers (below), with some to spare.
    static constexpr std::size_t kReadBufferSize = 4096;
    // A stream the program only listens to is read in batches: after a read the next one waits
    // this long, so that a full bus costs about twenty wake-ups a second (of this thread and of
    // every consumer behind it) instead of one a chunk. For kPromptAfterWriteMs after a write
    // reads follow at once, so that answers to what the program sent never wait.
    static constexpr unsigned kGatherMs = 50;
    static constexpr unsigned kPromptAfterWriteMs = 200;
    static constexpr unsigned kOpenAttempts = 3;
    static constexpr unsigned kRetryDelayMs = 100;
    // Start bit, 8 data bits, stop bit.
    static constexpr unsigned kBitsPerByte = 10;
    static constexpr std::uint64_t kLoadIntervalMs = 1000;
    // Bytes queued for sending and not yet written: over 20 seconds of the line at 115200 baud.
    // A device that stops taking bytes (adapter stuck) must not make the queue grow without
    // end.
    static constexpr std::size_t kWriteQueueLimit = 256 * 1024;

    using MillisecondClock = std::uint64_t (*)();

    // owner may be null (no traffic logs). The clock times the receive-load measurements.
    explicit SerialPort(ITrafficLogs* owner, MillisecondClock clock = nullptr);
    ~SerialPort() override;

    // 0, or QVN_ERR_PORT_OPEN_FAILED when the port did not open in three attempts 100 ms apart, whatever the
    // system said (no such device, this user may not open it, another open or another process holds it, a line
    // setting refused): callers of the library take that code for every failure. lastOpenError says which.
    // Callers pass attempt 0.
    int open(const char* portName, unsigned baud, unsigned attempt) override;
    // The system's error number of the last failed attempt to open (0 after a successful one): EWOULDBLOCK or
    // EBUSY when another open or another process holds the device.
    int lastOpenError() override;
    // 0, or QVN_ERR_PORT_SYSTEM_ERROR when the system refused to cancel or close; the I/O thread is ended and the
    // I/O objects released either way.
    int close() override;
    bool isOpen() override;
    bool isLive() override { return true; }
    int getBaudRate() override;
    // Queues a copy of the bytes for sending: 0, QVN_ERR_NO_OBJECT when the port is not open or is closing
    // (nothing is sent or logged), QVN_ERR_PORT_SYSTEM_ERROR when the system refused the queueing, QVN_ERR_PORT_WRITE_BACKLOG when the
    // bytes would take the queue beyond kWriteQueueLimit (nothing is sent or logged; the
    // observers' onError hears it too, on the caller's thread).
    int write(const void* data, std::size_t length) override;
    // 0. Writes the receive load in percent of the line's capacity when more than a second has
    // passed since the last measurement, and starts a new one.
    int getReceiveLoad(char* percent) override;

    // Consumers that get every received chunk before the observers. QVN_ERR_OBSERVER_REGISTERED
    // when listed, QVN_ERR_NO_OBJECT for none.
    int addDeserialiser(CommonLib::IDeserialiser* deserialiser);
    // Removes every equal entry; 0.
    int removeDeserialiser(CommonLib::IDeserialiser* deserialiser);

private:
    struct Io;

    // The system's error number of the attempt's failure, 0 when the port opened.
    int openOnce(const char* portName, unsigned baud);
    // The caller holds m_portMutex.
    void armRead();
    // After a read (I/O thread): the next read now, or after kGatherMs while only listening.
    void armNextRead(std::size_t lastCount);
    // Ends a gathering wait at once (any thread).
    void cutGathering();
    void onRead(bool failed, bool aborted, std::size_t count);
    void deliver(std::size_t count);
    void linkLost();
    // On the I/O thread: cancels and closes the device. 0 or QVN_ERR_PORT_SYSTEM_ERROR.
    int closeDevice();
    void startNextWrite();
    // write without telling the observers; the caller holds no lock of the port.
    int queueWrite(const void* data, std::size_t length);
    // From the caller's thread, under m_portMutex: the count of bytes the device took now.
    std::size_t writeDirect(const std::uint8_t* bytes, std::size_t length);
    // Empties the write queue (I/O thread).
    void dropWriteQueue();
    // Ends the I/O thread and releases the I/O objects.
    void releaseIo();
    bool onIoThread() const { return std::this_thread::get_id() == m_ioThreadId.load(); }

    ITrafficLogs* m_owner; // not owned
    MillisecondClock m_clock;
    // Serialises opens and closes from the callers' threads, so that one I/O thread is started
    // and joined at a time.
    std::recursive_mutex m_lifecycleMutex;
    std::mutex m_portMutex; // guards m_io, its creation and release
    // Shared with the I/O thread, which winds down on it when the port goes from its own call.
    std::shared_ptr<Io> m_io;
    std::thread m_ioThread;
    std::atomic<std::thread::id> m_ioThreadId {};
    std::atomic<bool> m_closing { false };
    std::atomic<int> m_lastOpenError { 0 };
    // The device is open; it is opened before the I/O thread starts and closed on that thread.
    std::atomic<bool> m_deviceOpen { false };
    // Keeps the I/O thread from closing the device under a write from a caller's thread.
    std::mutex m_deviceMutex;
    // The device writes without waiting, so a caller may write to it directly; set at open,
    // read under m_portMutex.
    bool m_directWrites = false;
    // Chunks waiting to go, oldest first; the front one is being written. Touched on the I/O
    // thread only, through the strand.
    std::deque<std::vector<std::uint8_t>> m_writeQueue;
    // Bytes handed to write and not yet written or dropped, those on their way to the queue
    // included.
    std::atomic<std::size_t> m_queuedBytes { 0 };

    // The I/O thread adds while a caller of the load query measures and restarts.
    std::atomic<std::uint64_t> m_receivedBits { 0 };
    std::atomic<double> m_baudRate { 0.0 };
    std::atomic<std::uint64_t> m_lastMeasurementMs;
    // When write was last called (steady clock, ns since its epoch).
    std::atomic<std::int64_t> m_lastWriteNs { 0 };
    // The I/O thread's wait before the next read; a write or a close cuts it short.
    std::mutex m_gatherMutex;
    std::condition_variable m_gatherWake;
    bool m_gathering = false;
    bool m_gatherCut = false;
    std::array<std::uint8_t, kReadBufferSize> m_readBuffer {};

    CommonLib::ObserverList<CommonLib::IDeserialiser> m_consumers; // not owned
};

} // namespace QCCompLib
