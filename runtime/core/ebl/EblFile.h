#pragma once
#include <atomic>
#include "common/threads/IQuorThread.h"
#include "common/threads/IQuorThreadObserver.h"
#include "common/threads/QuorMutex.h"
#include "runtime/protocol/ebl/EblEncoder.h"
#include "runtime/protocol/ebl/IEBL.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QCCompLib {

// Writes one direction of a link's traffic to an .ebl log. The write calls only encode into
// memory under a short lock (EblEncoder places the time elements). The writer thread takes
// the bytes to disk: about every 250 ms, and early once 16 KiB wait, so the link's receive
// and transmit paths never wait for the disk. Bytes that still find no room are counted as
// lost and reported, as are write errors. The log holds link traffic in the clear, so its file
// is readable by the user only.
class EblFile : public IEBL, private IEblOutput, private DeviceLib::IQuorThreadObserver {
public:
    // Each of the two buffers; a flush writes at most one of them.
    static constexpr std::size_t kBufferCapacity = 256 * 1024;
    // The writer thread is woken early once this much waits: a flood of bytes goes out in
    // writes of this size, long before a buffer fills.
    static constexpr std::size_t kWakeThreshold = 16 * 1024;
    static constexpr std::size_t kMaxNameLength = 250;
    static constexpr std::uint32_t kTimeByteLimit = EblEncoder::kTimeByteLimit;

    // The writer thread keeps at most 25 characters of the name.
    explicit EblFile(const char* threadName);
    ~EblFile() override;
    EblFile(const EblFile&) = delete;
    EblFile& operator=(const EblFile&) = delete;

    // Starts a new log named name + ".ebl" (closing one that is open). 0; QVN_ERR_EBL_NAME_EMPTY for an empty
    // name, QVN_ERR_EBL_NAME_TOO_LONG for one over 250 characters, QVN_ERR_EBL_OPEN_FAILED when the file cannot be opened. Throws
    // std::filesystem::filesystem_error when the folder cannot be created.
    int open(const char* name);
    // Ends the log: the writer thread writes what is buffered and closes the file.
    void close();
    bool isOpen() const { return m_file.load() != nullptr; }

    // Each does nothing while no log is open.
    void writeByte(std::uint8_t byte) override;
    void writeBytes(const std::uint8_t* data, std::size_t length) override;
    void writeBuffer(const ByteZoz* buffer) override;
    void writeBlock(const std::uint8_t* data, std::size_t length) override;

    // Since the last open.
    std::uint64_t bytesAccepted() const { return m_bytesAccepted.load(); }
    std::uint64_t bytesWritten() const { return m_bytesWritten.load(); }
    // Bytes of the log that were lost: no room in memory, or not written by the file system.
    std::uint64_t bytesLost() const { return m_bytesLost.load(); }
    // 0, or QVN_ERR_EBL_WRITE_FAILED once bytes were lost since the last open.
    int error() const;
    std::uint32_t timeElementCount() const { return m_encoder.timeElementCount(); }

private:
    void threadStart() override { }
    void threadEnd() override;
    void threadRunLoop() override;
    void threadRunLoopStart() override { }
    void threadRunLoopPause() override { }

    // The encoder's output; the caller holds m_mutex for all of these.
    bool reserve(std::size_t count) override;
    Buffer& current() override { return *m_active; }
    void lose(std::uint64_t count) override { m_bytesLost += count; }
    void wakeWriterWhenDue();
    using EncodeStep = void (EblEncoder::*)(IEblOutput&, const std::uint8_t*, std::size_t);
    // Takes the bytes through one encoder step while the file is open; counts them as accepted.
    void encodeWhileOpen(const std::uint8_t* data, std::size_t length, EncodeStep step);

    // Writes out one buffer, on the writer thread only: what was handed over, or else what has
    // gathered; false when there was nothing.
    bool flush();
    void writeOut(Buffer& buffer);
    void reportLosses();
    void wakeWriter();
    // The caller holds m_mutex and the spare is free.
    void handOver();

    std::unique_ptr<DeviceLib::IQuorThread> m_thread;
    DeviceLib::QuorMutex m_mutex;
    std::atomic<std::FILE*> m_file { nullptr };

    // The write calls fill the active buffer and hand it over full; the writer thread takes the
    // other one to disk. The spare's state is the handshake: only the writers (under m_mutex)
    // make it full, only the writer thread empties it, so the thread needs no lock while the
    // bytes go to disk and a busy port cannot keep it from its work.
    enum SpareState : int { SpareFree, SpareFull, SpareWriting };
    Buffer m_buffers[2];
    Buffer* m_active = &m_buffers[0];
    Buffer* m_spare = &m_buffers[1];
    std::atomic<int> m_spareState { SpareFree };
    bool m_wakeSent = false; // for the active buffer's current fill
    bool m_gatherSignalled = false; // m_gathering told for the active buffer's current fill

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_wakeRequested = false;
    // The active buffer holds bytes since its last hand-over: the writer takes them within its
    // flush interval. Without any it sleeps until bytes come, rather than waking for nothing.
    bool m_gathering = false;
    bool m_writerIdle = false; // the writer waits for bytes with no time limit

    EblEncoder m_encoder; // under m_mutex

    std::atomic<std::uint64_t> m_bytesAccepted { 0 };
    std::atomic<std::uint64_t> m_bytesWritten { 0 };
    std::atomic<std::uint64_t> m_bytesLost { 0 };
    std::uint64_t m_lossesReported = 0;
};

} // namespace QCCompLib
