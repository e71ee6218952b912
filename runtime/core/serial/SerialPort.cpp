#include "runtime/core/serial/SerialPort.h"

#include "platform/serial/Asio.h"
#include "platform/serial/DirectWrite.h"
#include "platform/serial/ExclusiveAccess.h"
#include "platform/serial/SerialDevice.h"
#include "platform/threads/ThreadName.h"
#include "platform/time/Clocks.h"
#include "runtime/core/serial/ITrafficLogs.h"
#include "runtime/protocol/ebl/IEBL.h"
#include "runtime/protocol/framing/IDeserialiser.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <unistd.h>

namespace QCCompLib {

namespace asio = boost::asio;

struct SerialPort::Io {
    Io()
        : work(asio::make_work_guard(context))
        , strand(asio::make_strand(context))
        , device(context)
    {
    }

    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    asio::strand<asio::io_context::executor_type> strand;
    asio::serial_port device;
};

namespace {

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

SerialPort::SerialPort(ITrafficLogs* owner, MillisecondClock clock)
    : m_owner(owner)
    , m_clock(clock != nullptr ? clock : &PlatformLib::steadyMilliseconds)
    , m_lastMeasurementMs(m_clock())
{
}

SerialPort::~SerialPort()
{
    if (onIoThread()) {
        // Let go of by an observer from its call on the port's own thread, which cannot join
        // itself: the call held the port until now, so nothing of the port runs after this, and
        // the thread ends once the handler under way returns, holding the I/O objects.
        closeDevice();
        std::lock_guard lock(m_portMutex);
        if (m_io) {
            m_io->work.reset();
            m_io->context.stop();
        }
        if (m_ioThread.joinable())
            m_ioThread.detach();
        return;
    }
    close();
}

int SerialPort::open(const char* portName, unsigned baud, unsigned attempt)
{
    std::lock_guard lifecycle(m_lifecycleMutex);
    m_receivedBits.store(0);
    m_baudRate.store(baud);
    const int error = openOnce(portName, baud);
    m_lastOpenError.store(error);
    if (error == 0)
        return 0;
    close();
    if (attempt + 1 >= kOpenAttempts)
        return QVN_ERR_PORT_OPEN_FAILED;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryDelayMs));
    return open(portName, baud, attempt + 1);
}

int SerialPort::lastOpenError()
{
    return m_lastOpenError.load();
}

int SerialPort::openOnce(const char* portName, unsigned baud)
{
    // Each open starts from a closed port, with a fresh I/O thread.
    close();
    std::lock_guard lock(m_portMutex);
    std::shared_ptr<Io> io;
    try {
        if (portName == nullptr || *portName == '\0')
            return ENOENT;
        io = std::make_shared<Io>();
        // Claimed for this open alone before anything of the line is touched.
        const int fd = PlatformLib::openSerialDevice(portName);
        if (fd < 0)
            return errno;
        boost::system::error_code assigned;
        io->device.assign(fd, assigned);
        if (assigned) {
            PlatformLib::releaseExclusiveAccess(fd);
            ::close(fd);
            return assigned.value();
        }
        using Base = asio::serial_port_base;
        io->device.set_option(Base::baud_rate(baud));
        io->device.set_option(Base::flow_control(Base::flow_control::none));
        io->device.set_option(Base::parity(Base::parity::none));
        io->device.set_option(Base::stop_bits(Base::stop_bits::one));
        io->device.set_option(Base::character_size(8));
    } catch (const boost::system::system_error& error) {
        // A line setting the device refused. The device closes with the I/O objects, its
        // terminal left as another open may claim it.
        if (io && io->device.is_open())
            PlatformLib::releaseExclusiveAccess(io->device.native_handle());
        return error.code().value() != 0 ? error.code().value() : EIO;
    } catch (const std::exception&) {
        if (io && io->device.is_open())
            PlatformLib::releaseExclusiveAccess(io->device.native_handle());
        return EIO;
    }
    m_io = std::move(io);
    m_writeQueue.clear();
    // Chunks posted to an earlier open's I/O objects went with them.
    m_queuedBytes.store(0);
    m_deviceOpen.store(true);
    m_closing.store(false);
    // Starting the read puts the descriptor in the mode that never waits for the line.
    armRead();
    m_directWrites = PlatformLib::writesWithoutWaiting(m_io->device.native_handle());
    m_ioThread = std::thread([this, io = m_io] {
        PlatformLib::setCurrentThreadName("SerialPort");
        m_ioThreadId.store(std::this_thread::get_id());
        for (;;) {
            try {
                io->context.run();
                break;
            } catch (...) {
                // Handlers catch their own failures; whatever still escapes must not end the
                // thread while the port is open.
            }
        }
    });
    return 0;
}

void SerialPort::armRead()
{
    try {
        m_io->device.async_read_some(
            asio::buffer(m_readBuffer), [this](const boost::system::error_code& error, std::size_t count) {
                onRead(static_cast<bool>(error), error == asio::error::operation_aborted, count);
            });
    } catch (const std::exception&) {
        // Reading ends; a closed device is noticed by the caller's next operation.
    }
}

void SerialPort::armNextRead(std::size_t lastCount)
{
    // A full buffer leaves more waiting; an empty read gathered nothing to wait for; and while
    // the program talks to the device its answers must not wait.
    const std::int64_t sinceWrite = steadyNanoseconds() - m_lastWriteNs.load();
    if (lastCount == 0 || lastCount == m_readBuffer.size()
        || sinceWrite < std::int64_t { kPromptAfterWriteMs } * 1000000) {
        armRead();
        return;
    }
    // The thread waits here rather than on a timer of the I/O context: the context's poll wakes
    // for every byte that arrives, read or not, and would cost as much as reading them.
    {
        std::unique_lock lock(m_gatherMutex);
        m_gathering = true;
        m_gatherWake.wait_for(
            lock, std::chrono::milliseconds(kGatherMs), [this] { return m_gatherCut || m_closing.load(); });
        m_gathering = false;
        m_gatherCut = false;
    }
    if (m_deviceOpen.load() && !m_closing.load())
        armRead();
}

void SerialPort::cutGathering()
{
    {
        std::lock_guard lock(m_gatherMutex);
        if (!m_gathering)
            return;
        m_gatherCut = true;
    }
    m_gatherWake.notify_one();
}

void SerialPort::onRead(bool failed, bool aborted, std::size_t count)
{
    // An observer may let go of the port's last owner from its call (close the connection when
    // the link is lost, say): the port stays until the handler is over, and then goes here.
    const auto self = weak_from_this().lock();
    try {
        if (!m_deviceOpen.load() || m_closing.load())
            return;
        if (failed) {
            // An aborted read is our own close; anything else is the link going away under us
            // (the adapter unplugged: end of file, or an I/O error on later reads).
            if (!aborted)
                linkLost();
            return;
        }
        if (count > 0)
            deliver(count);
        armNextRead(count);
    } catch (const std::exception&) {
        // An observer's failure ends reading, as it would end any handler.
    }
}

void SerialPort::deliver(std::size_t count)
{
    const std::uint8_t* bytes = m_readBuffer.data();
    // Counted first, so that whoever hears of the bytes finds them in the load already.
    m_receivedBits.fetch_add(std::uint64_t { count } * kBitsPerByte);
    m_consumers.forEach([&](CommonLib::IDeserialiser& consumer) { consumer.deserialise(bytes, count); });
    forEachObserver([&](IDeviceObserver_s& observer) { observer.onRxData(std::string(), bytes, count); });
    if (m_owner != nullptr)
        if (IEBL* log = m_owner->receiveLog())
            log->writeBytes(bytes, count);
}

void SerialPort::linkLost()
{
    m_closing.store(true);
    closeDevice();
    // Observers may close the port from here; that close does not wait for this thread, and
    // the owner's next close from another thread ends it.
    forEachObserver([](IDeviceObserver_s& observer) { observer.onError(QVN_ERR_PORT_SYSTEM_ERROR); });
    forEachObserver([](IDeviceObserver_s& observer) { observer.onDisconnect(); });
}

int SerialPort::closeDevice()
{
    int result = 0;
    std::unique_lock device(m_deviceMutex);
    if (m_io && m_io->device.is_open()) {
        boost::system::error_code error;
        m_io->device.cancel(error);
        if (error && error != asio::error::operation_not_supported)
            result = QVN_ERR_PORT_SYSTEM_ERROR;
        PlatformLib::releaseExclusiveAccess(m_io->device.native_handle());
        m_io->device.close(error);
        if (error)
            result = QVN_ERR_PORT_SYSTEM_ERROR;
    }
    m_deviceOpen.store(false);
    device.unlock();
    dropWriteQueue();
    return result;
}

int SerialPort::close()
{
    // From an observer's callback on the I/O thread only the device is closed (below); the
    // thread cannot wait for itself, nor for a caller that is waiting for it.
    std::unique_lock<std::recursive_mutex> lifecycle(m_lifecycleMutex, std::defer_lock);
    if (!onIoThread())
        lifecycle.lock();
    int result = 0;
    std::unique_lock lock(m_portMutex);
    if (m_io && m_deviceOpen.load()) {
        m_closing.store(true);
        cutGathering(); // the I/O thread is needed for the close
        m_lastMeasurementMs.store(m_clock());
        if (onIoThread())
            return closeDevice();
        // The device belongs to the I/O thread; close it there, after whatever it is doing.
        std::promise<int> closed;
        std::future<int> done = closed.get_future();
        try {
            asio::post(m_io->strand, [this, &closed] { closed.set_value(closeDevice()); });
            lock.unlock();
            result = done.get();
        } catch (const std::exception&) {
            result = QVN_ERR_PORT_SYSTEM_ERROR;
        }
    }
    if (lock.owns_lock())
        lock.unlock();
    if (!onIoThread())
        releaseIo();
    return result;
}

void SerialPort::releaseIo()
{
    {
        std::lock_guard lock(m_portMutex);
        if (!m_io)
            return;
        if (m_deviceOpen.load())
            asio::post(m_io->strand, [this] { closeDevice(); });
        m_io->work.reset();
    }
    if (m_ioThread.joinable())
        m_ioThread.join();
    m_ioThreadId.store(std::thread::id {});
    std::shared_ptr<Io> io;
    {
        std::lock_guard lock(m_portMutex);
        io = std::move(m_io);
    }
    m_writeQueue.clear();
}

bool SerialPort::isOpen()
{
    std::lock_guard lock(m_portMutex);
    return m_io != nullptr && m_deviceOpen.load();
}

int SerialPort::getBaudRate()
{
    return static_cast<int>(m_baudRate.load());
}

int SerialPort::write(const void* data, std::size_t length)
{
    const int result = queueWrite(data, length);
    // Told once the port's lock is free: an observer may ask whether the port is open, or close
    // it.
    if (result == QVN_ERR_PORT_WRITE_BACKLOG)
        forEachObserver([](IDeviceObserver_s& observer) { observer.onError(QVN_ERR_PORT_WRITE_BACKLOG); });
    return result;
}

int SerialPort::queueWrite(const void* data, std::size_t length)
{
    std::lock_guard lock(m_portMutex);
    // Bytes that cannot go are refused, not logged as sent.
    if (m_closing.load() || !m_io || !m_deviceOpen.load())
        return QVN_ERR_PORT_NOT_OPEN;
    if (data == nullptr || length == 0)
        return 0;
    if (m_queuedBytes.load() + length > kWriteQueueLimit)
        return QVN_ERR_PORT_WRITE_BACKLOG;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (m_owner != nullptr)
        if (IEBL* log = m_owner->transmitLog())
            log->writeBytes(bytes, length);
    // The answer is read as soon as it comes.
    m_lastWriteNs.store(steadyNanoseconds());
    cutGathering();
    // Nothing queued and nothing in flight: the line is ours now. The rest of a chunk the device
    // does not take at once is counted before the lock goes, so a later write queues behind it.
    std::size_t written = 0;
    if (m_directWrites && m_queuedBytes.load() == 0)
        written = writeDirect(bytes, length);
    if (written == length)
        return 0;
    const std::size_t rest = length - written;
    m_queuedBytes += rest;
    try {
        asio::post(m_io->strand, [this, chunk = std::vector<std::uint8_t>(bytes + written, bytes + length)]() mutable {
            m_writeQueue.push_back(std::move(chunk));
            // One write in flight at a time: the rest follow from its completion, in order.
            if (m_writeQueue.size() == 1)
                startNextWrite();
        });
    } catch (const std::exception&) {
        m_queuedBytes -= rest;
        return QVN_ERR_PORT_SYSTEM_ERROR;
    }
    return 0;
}

std::size_t SerialPort::writeDirect(const std::uint8_t* bytes, std::size_t length)
{
    std::lock_guard device(m_deviceMutex);
    if (!m_deviceOpen.load() || !m_io->device.is_open())
        return 0;
    // A short count (the device's buffer is full, or the link failed) leaves the rest to the I/O
    // thread, which waits for room or meets the failure as any queued write does.
    return PlatformLib::writeAvailable(m_io->device.native_handle(), bytes, length);
}

void SerialPort::dropWriteQueue()
{
    for (const auto& chunk : m_writeQueue)
        m_queuedBytes -= chunk.size();
    m_writeQueue.clear();
}

void SerialPort::startNextWrite()
{
    if (m_writeQueue.empty() || !m_deviceOpen.load())
        return;
    asio::async_write(m_io->device, asio::buffer(m_writeQueue.front()),
        asio::bind_executor(m_io->strand, [this](const boost::system::error_code& error, std::size_t) {
            if (m_writeQueue.empty())
                return;
            m_queuedBytes -= m_writeQueue.front().size();
            m_writeQueue.pop_front();
            if (error) {
                // The link is gone or closing; the read side reports it.
                dropWriteQueue();
                return;
            }
            startNextWrite();
        }));
}

int SerialPort::getReceiveLoad(char* percent)
{
    if (percent == nullptr)
        return 0;
    const std::uint64_t now = m_clock();
    const std::uint64_t elapsed = now - m_lastMeasurementMs.load();
    if (elapsed <= kLoadIntervalMs)
        return 0;
    const double baud = m_baudRate.load();
    const std::uint64_t bits = m_receivedBits.exchange(0);
    int load = 0;
    if (baud > 0.0)
        load = static_cast<int>(static_cast<double>(bits) / (baud * static_cast<double>(elapsed) / 1000.0) * 100.0);
    // Only a pty, which ignores the line speed, can carry more than the line holds.
    *percent = static_cast<char>(std::clamp(load, 0, 100));
    m_lastMeasurementMs.store(now);
    return 0;
}

int SerialPort::addDeserialiser(CommonLib::IDeserialiser* deserialiser)
{
    return m_consumers.add(deserialiser);
}

int SerialPort::removeDeserialiser(CommonLib::IDeserialiser* deserialiser)
{
    m_consumers.remove(deserialiser);
    return 0;
}

} // namespace QCCompLib
