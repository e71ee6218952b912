#include "runtime/core/ebl/EblFile.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "common/support/DebugHook.h"
#include "common/threads/QuorThread.h"
#include "platform/files/PrivateFile.h"
#include "runtime/protocol/ebl/SplitPathAndFileName.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace QCCompLib {

namespace {

constexpr std::size_t kPathPartSize = 256;
// A busy link's bytes go to disk in a few writes a second rather than a hundred: each pass
// wakes the thread and writes the file, which costs far more than the bytes it carries.
constexpr auto kFlushInterval = std::chrono::milliseconds(250);

} // namespace

EblFile::EblFile(const char* threadName)
    : m_thread(DeviceLib::QuorThread::create(threadName, false))
{
    m_thread->setObserver(this);
}

EblFile::~EblFile()
{
    close();
    m_thread->clearObserver();
}

int EblFile::open(const char* name)
{
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length == 0)
        return QVN_ERR_EBL_NAME_EMPTY;
    if (length > kMaxNameLength)
        return QVN_ERR_EBL_NAME_TOO_LONG;
    const std::string path = std::string(name) + ".ebl";
    if (isOpen())
        close();

    {
        DeviceLib::QuorMutexLock lock(m_mutex);
        char folder[kPathPartSize];
        char file[kPathPartSize];
        SplitPathAndFileName(path.c_str(), folder, sizeof folder, file, sizeof file);
        if (folder[0] != '\0')
            std::filesystem::create_directory(folder);
        std::FILE* opened = PlatformLib::createPrivateFile(path.c_str());
        if (opened == nullptr)
            return QVN_ERR_EBL_OPEN_FAILED;

        for (Buffer& buffer : m_buffers) {
            buffer.bytes.resize(kBufferCapacity);
            buffer.length = 0;
        }
        m_spareState = SpareFree;
        m_wakeSent = false;
        m_gatherSignalled = false;
        {
            std::lock_guard wakeLock(m_wakeMutex);
            m_gathering = false;
        }
        m_bytesAccepted = 0;
        m_bytesWritten = 0;
        m_bytesLost = 0;
        m_lossesReported = 0;
        m_encoder.start(*this);
        m_file.store(opened);
    }
    m_thread->start();
    return 0;
}

void EblFile::close()
{
    m_thread->requestStop();
    wakeWriter();
    m_thread->stop();
}

int EblFile::error() const
{
    return m_bytesLost.load() != 0 ? QVN_ERR_EBL_WRITE_FAILED : 0;
}

void EblFile::writeByte(std::uint8_t byte)
{
    if (!isOpen())
        return;
    DeviceLib::QuorMutexLock lock(m_mutex);
    if (!isOpen())
        return;
    ++m_bytesAccepted;
    m_encoder.putData(*this, &byte, 1);
    wakeWriterWhenDue();
}

void EblFile::writeBytes(const std::uint8_t* data, std::size_t length)
{
    encodeWhileOpen(data, length, &EblEncoder::putData);
}

void EblFile::writeBuffer(const ByteZoz* buffer)
{
    if (buffer != nullptr)
        writeBytes(buffer->data, buffer->length);
}

void EblFile::writeBlock(const std::uint8_t* data, std::size_t length)
{
    encodeWhileOpen(data, length, &EblEncoder::putBlock);
}

void EblFile::encodeWhileOpen(const std::uint8_t* data, std::size_t length, EncodeStep step)
{
    if (data == nullptr || !isOpen())
        return;
    DeviceLib::QuorMutexLock lock(m_mutex);
    if (!isOpen())
        return; // closed while this writer waited for the lock
    m_bytesAccepted += length;
    (m_encoder.*step)(*this, data, length);
    wakeWriterWhenDue();
}

void EblFile::wakeWriterWhenDue()
{
    if (!m_gatherSignalled && m_active->length != 0) {
        // The first bytes since the last hand-over start the writer's flush interval.
        m_gatherSignalled = true;
        bool idle = false;
        {
            std::lock_guard lock(m_wakeMutex);
            m_gathering = true;
            idle = m_writerIdle;
        }
        // A writer on its beat would only wake early for nothing.
        if (idle)
            m_wake.notify_one();
    }
    if (m_wakeSent || m_active->length < kWakeThreshold)
        return;
    m_wakeSent = true;
    wakeWriter();
}

void EblFile::wakeWriter()
{
    {
        std::lock_guard lock(m_wakeMutex);
        m_wakeRequested = true;
    }
    m_wake.notify_one();
}

void EblFile::handOver()
{
    std::swap(m_active, m_spare);
    m_wakeSent = false;
    m_gatherSignalled = false;
    {
        std::lock_guard lock(m_wakeMutex);
        m_gathering = false;
    }
    m_spareState.store(SpareFull, std::memory_order_release);
}

bool EblFile::reserve(std::size_t count)
{
    if (m_active->length + count <= m_active->bytes.size())
        return true;
    // The active buffer is full: hand it to the writer thread when its other buffer is free.
    const bool spareFree = m_spareState.load(std::memory_order_acquire) == SpareFree;
    if (spareFree && !m_active->bytes.empty())
        handOver();
    wakeWriter();
    return spareFree && m_active->length + count <= m_active->bytes.size();
}

void EblFile::threadRunLoop()
{
    const bool tookBytes = flush();
    std::unique_lock lock(m_wakeMutex);
    const auto due = [this] { return m_wakeRequested || m_spareState.load(std::memory_order_acquire) == SpareFull; };
    // A pass that found nothing: no pass until bytes come or the log closes (a quiet port costs
    // nothing). While bytes keep coming the writer keeps its beat and the ports never wake it.
    if (!tookBytes) {
        m_writerIdle = true;
        m_wake.wait(lock, [this, &due] { return due() || m_gathering; });
        m_writerIdle = false;
    }
    m_wake.wait_for(lock, kFlushInterval, due);
    m_wakeRequested = false;
}

void EblFile::threadEnd()
{
    // A full spare first, then what the active buffer holds.
    flush();
    flush();
    reportLosses();
    DeviceLib::QuorMutexLock lock(m_mutex);
    if (std::FILE* file = m_file.exchange(nullptr))
        std::fclose(file);
    for (Buffer& buffer : m_buffers)
        buffer.length = 0;
    m_spareState = SpareFree;
}

bool EblFile::flush()
{
    if (m_spareState.load(std::memory_order_acquire) != SpareFull) {
        // Nothing handed over: take what has gathered so far.
        DeviceLib::QuorMutexLock lock(m_mutex);
        if (m_spareState.load(std::memory_order_acquire) == SpareFree && m_active->length != 0)
            handOver();
    }
    if (m_spareState.load(std::memory_order_acquire) != SpareFull)
        return false;
    m_spareState.store(SpareWriting, std::memory_order_relaxed);
    // Only this thread writes the file, and it stays open until this thread ends.
    writeOut(*m_spare);
    m_spare->length = 0;
    m_spareState.store(SpareFree, std::memory_order_release);
    return true;
}

void EblFile::writeOut(Buffer& buffer)
{
    std::FILE* file = m_file.load();
    if (file == nullptr)
        return;
    const std::size_t written = std::fwrite(buffer.bytes.data(), 1, buffer.length, file);
    if (std::fflush(file) != 0) {
        // Nothing tells how much of it reached the file.
        lose(buffer.length);
    } else {
        m_bytesWritten += written;
        lose(buffer.length - written);
    }
    reportLosses();
}

void EblFile::reportLosses()
{
    const std::uint64_t lost = m_bytesLost.load();
    if (lost == m_lossesReported)
        return;
    m_lossesReported = lost;
    debugPrint(QVN_ERR_EBL_WRITE_FAILED, "EblFile %s: %llu bytes of the log lost", m_thread->name(),
        static_cast<unsigned long long>(lost));
}

} // namespace QCCompLib
