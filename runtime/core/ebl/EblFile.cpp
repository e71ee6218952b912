#include "runtime/core/ebl/EblFile.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "common/support/DebugHook.h"
#include "common/threads/QuorThread.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/ebl/EblFormat.h"
#include "runtime/protocol/ebl/SplitPathAndFileName.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace QCCompLib {

namespace {

constexpr std::size_t kPathPartSize = 256;
// The most an element can take escaped: ESC 0x01, type, 8 payload bytes, ESC 0x0A, each data
// byte possibly doubled.
constexpr std::size_t kMaxElementBytes = 2 + 2 * (1 + 8) + 2;
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::uint8_t kLf = 0x0A;
constexpr auto kFlushInterval = std::chrono::milliseconds(10);

std::FILE* createPrivateFile(const char* path)
{
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    // An existing file keeps its old mode through O_CREAT; the log must not stay readable by
    // others. Only a regular file: a log sent to a device node must not change the node.
    struct stat status { };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    std::FILE* file = ::fdopen(fd, "wb+");
    if (file == nullptr)
        ::close(fd);
    return file;
}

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
        std::FILE* opened = createPrivateFile(path.c_str());
        if (opened == nullptr)
            return QVN_ERR_EBL_OPEN_FAILED;

        for (Buffer& buffer : m_buffers) {
            buffer.bytes.resize(kBufferCapacity);
            buffer.length = 0;
        }
        m_spareState = SpareFree;
        m_wakeSent = false;
        m_bytesAccepted = 0;
        m_bytesWritten = 0;
        m_bytesLost = 0;
        m_lossesReported = 0;
        m_timeElements = 0;
        timeStep();
        writeElement32(EBL_ELEMENT_VERSION, kEblVersion);
        // Forgetting the time makes the first data of the log get a time element of its own.
        m_lastTime = 0;
        m_dleSeen = false;
        m_previous = 0;
        m_timePending = true;
        m_bytesSinceTime = 0;
        m_byteLimit = kTimeByteLimit;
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
    placeBytes(&byte, 1);
}

void EblFile::writeBytes(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr || !isOpen())
        return;
    DeviceLib::QuorMutexLock lock(m_mutex);
    if (!isOpen())
        return;
    m_bytesAccepted += length;
    placeBytes(data, length);
}

void EblFile::writeBuffer(const ByteZoz* buffer)
{
    if (buffer != nullptr)
        writeBytes(buffer->data, buffer->length);
}

void EblFile::writeBlock(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr || !isOpen())
        return;
    DeviceLib::QuorMutexLock lock(m_mutex);
    if (!isOpen())
        return;
    m_bytesAccepted += length;
    timeStep();
    writeElement32(EBL_ELEMENT_BLOCK_BEGIN, kEblVersion);
    for (std::size_t i = 0; i < length; ++i) {
        if (reserve(2))
            putEscaped(data[i]);
        else
            lose(1);
    }
    writeElement32(EBL_ELEMENT_BLOCK_END, kEblVersion);
    wakeWriterWhenDue();
}

void EblFile::placeBytes(const std::uint8_t* data, std::size_t length)
{
    // The placement state lives in locals through the loop: the buffer writes could alias the
    // members and would make the compiler reload them for every byte.
    std::uint8_t previous = m_previous;
    bool dleSeen = m_dleSeen;
    bool timePending = m_timePending;
    std::uint32_t sinceTime = m_bytesSinceTime;
    const std::uint32_t limit = m_byteLimit;
    // Room for one data byte escaped, with a time element before it.
    constexpr std::size_t kPerByte = 2 + kMaxElementBytes;

    std::size_t i = 0;
    while (i < length) {
        if (!reserve(kPerByte)) {
            lose(length - i);
            // The gap gets a time element once bytes find room again.
            timePending = true;
            break;
        }
        std::uint8_t* out = m_active->bytes.data();
        std::size_t at = m_active->length;
        const std::size_t stop = m_active->bytes.size() - kPerByte;
        for (; i < length && at <= stop; ++i) {
            const std::uint8_t byte = data[i];
            if ((byte == '$' || byte == '!') && previous == kLf)
                timePending = true;
            if (timePending) {
                timePending = false;
                m_active->length = at;
                m_bytesSinceTime = sinceTime;
                timeStep();
                at = m_active->length;
                sinceTime = m_bytesSinceTime;
            } else if (++sinceTime > limit && limit != 0) {
                timePending = true;
            }
            if (dleSeen) {
                dleSeen = false;
                if (byte == kEtx)
                    timePending = true;
            } else if (byte == kDle) {
                dleSeen = true;
            }
            previous = byte;
            out[at++] = byte;
            if (byte == kEblEscape)
                out[at++] = byte;
        }
        m_active->length = at;
    }
    m_previous = previous;
    m_dleSeen = dleSeen;
    m_timePending = timePending;
    m_bytesSinceTime = sinceTime;
    wakeWriterWhenDue();
}

void EblFile::wakeWriterWhenDue()
{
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
    m_spareState.store(SpareFull, std::memory_order_release);
}

void EblFile::putEscaped(std::uint8_t byte)
{
    putRaw(byte);
    if (byte == kEblEscape)
        putRaw(byte);
}

void EblFile::writeElement(std::uint8_t type, const std::uint8_t* payload, std::size_t length)
{
    // An element goes in whole or not at all: half of one would garble the log from there on.
    if (!reserve(kMaxElementBytes)) {
        lose(4 + 1 + length);
        return;
    }
    putRaw(kEblEscape);
    putRaw(kEblElementStart);
    putEscaped(type);
    for (std::size_t i = 0; i < length; ++i)
        putEscaped(payload[i]);
    putRaw(kEblEscape);
    putRaw(kEblElementEnd);
}

void EblFile::writeElement32(std::uint8_t type, std::uint32_t value)
{
    const std::uint8_t payload[4] = { static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24) };
    writeElement(type, payload, sizeof payload);
}

void EblFile::timeStep()
{
    const std::uint64_t value = std::uint64_t { getSystemTicks() } * kEblTimeUnitsPerMs;
    if (value == m_lastTime)
        return;
    std::uint8_t payload[8];
    for (int i = 0; i < 8; ++i)
        payload[i] = static_cast<std::uint8_t>(value >> (8 * i));
    writeElement(EBL_ELEMENT_TIME, payload, sizeof payload);
    m_lastTime = value;
    ++m_timeElements;
    m_bytesSinceTime = 0;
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
    flush();
    std::unique_lock lock(m_wakeMutex);
    m_wake.wait_for(lock, kFlushInterval,
        [this] { return m_wakeRequested || m_spareState.load(std::memory_order_acquire) == SpareFull; });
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

void EblFile::flush()
{
    if (m_spareState.load(std::memory_order_acquire) != SpareFull) {
        // Nothing handed over: take what has gathered so far.
        DeviceLib::QuorMutexLock lock(m_mutex);
        if (m_spareState.load(std::memory_order_acquire) == SpareFree && m_active->length != 0)
            handOver();
    }
    if (m_spareState.load(std::memory_order_acquire) != SpareFull)
        return;
    m_spareState.store(SpareWriting, std::memory_order_relaxed);
    // Only this thread writes the file, and it stays open until this thread ends.
    writeOut(*m_spare);
    m_spare->length = 0;
    m_spareState.store(SpareFree, std::memory_order_release);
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
