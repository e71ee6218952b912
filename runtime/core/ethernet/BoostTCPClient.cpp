#include "runtime/core/ethernet/BoostTCPClient.h"

#include "common/errors/QVNErrorCode.h"
#include "platform/net/CloseOnExecSocket.h"
#include "platform/serial/Asio.h"

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace DeviceLib {

namespace asio = boost::asio;
using asio::ip::tcp;

// Everything the reader thread touches. The thread holds it too, so that a client destroyed
// from one of its own observers leaves the thread something to wind down on.
struct BoostTCPClient::Io {
    explicit Io(BoostTCPClient* client)
        : owner(client)
        , socket(context)
    {
    }

    bool onReaderThread() const { return std::this_thread::get_id() == readerId.load(); }

    void armRead()
    {
        socket.async_read_some(asio::buffer(buffer),
            [this](const boost::system::error_code& error, std::size_t count) { onRead(error, count); });
    }

    void onRead(const boost::system::error_code& error, std::size_t count)
    {
        if (closing.load())
            return;
        if (error) {
            // An aborted read is our own close; anything else (end of stream included) is the
            // link going away under us.
            if (error != asio::error::operation_aborted)
                linkLost();
            return;
        }
        if (count > 0 && owner != nullptr) {
            try {
                owner->notifyData(remote, buffer.data(), count);
            } catch (const std::exception&) {
                // That chunk is lost to whoever failed; reading goes on.
            }
        }
        if (!closing.load())
            armRead();
    }

    void linkLost()
    {
        shutDown();
        // Last: an observer may close or destroy the client from here.
        if (owner != nullptr)
            owner->notifyDisconnect();
    }

    // On the reader thread, or on a caller's thread once the reader thread has ended. 0, or
    // QVN_ERR_MULTICAST_SOCKET when the shutdown reported an error.
    int shutDown()
    {
        closing.store(true);
        if (!open.exchange(false))
            return 0;
        int result = 0;
        boost::system::error_code error;
        socket.shutdown(tcp::socket::shutdown_both, error);
        if (error)
            result = QVN_ERR_TCP_SOCKET;
        socket.close(error);
        dropQueue();
        // With nothing left to wait for, the reader thread ends by itself.
        work.reset();
        return result;
    }

    void dropQueue()
    {
        for (const auto& chunk : writeQueue)
            queuedBytes -= chunk.size();
        writeQueue.clear();
    }

    void queue(std::vector<std::uint8_t> chunk)
    {
        writeQueue.push_back(std::move(chunk));
        // One write in flight at a time: a second one could interleave its bytes with the
        // first's, and the rest follow from its completion, in order.
        if (writeQueue.size() == 1)
            startNextWrite();
    }

    void startNextWrite()
    {
        if (!open.load()) {
            dropQueue();
            return;
        }
        if (writeQueue.empty())
            return;
        asio::async_write(socket, asio::buffer(writeQueue.front()),
            asio::bind_executor(*strand, [this](const boost::system::error_code& error, std::size_t) {
                if (writeQueue.empty())
                    return;
                queuedBytes -= writeQueue.front().size();
                writeQueue.pop_front();
                if (error) {
                    // The link is gone or closing; the read side reports it.
                    dropQueue();
                    return;
                }
                startNextWrite();
            }));
    }

    BoostTCPClient* owner; // null once the client is gone; reader thread only after the start
    asio::io_context context;
    std::unique_ptr<asio::strand<asio::io_context::executor_type>> strand;
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work;
    tcp::socket socket;
    std::array<std::uint8_t, kReadBufferSize> buffer {};
    // Chunks waiting to go, oldest first; the front one is being written. Reader thread only.
    std::deque<std::vector<std::uint8_t>> writeQueue;
    // Bytes handed to write and not yet sent or dropped, those still on their way to the
    // queue included.
    std::atomic<std::size_t> queuedBytes { 0 };
    std::string remote;
    std::atomic<bool> open { false };
    std::atomic<bool> closing { false };
    std::atomic<std::thread::id> readerId {};
};

namespace {

std::vector<tcp::endpoint> endpointsFor(
    asio::io_context& context, const std::string& host, std::uint16_t port, int family)
{
    boost::system::error_code error;
    const asio::ip::address address = asio::ip::make_address(host, error);
    if (!error) {
        // An address given as such needs no look-up; the look-up's address-configured rule
        // would even refuse loopback addresses on a machine without another interface.
        if (address.is_v4() != (family == 0))
            return {};
        return { tcp::endpoint(address, port) };
    }
    tcp::resolver resolver(context);
    const auto found = resolver.resolve(
        family == 0 ? tcp::v4() : tcp::v6(), host, std::to_string(port), tcp::resolver::address_configured);
    std::vector<tcp::endpoint> endpoints;
    for (const auto& entry : found)
        endpoints.push_back(entry.endpoint());
    return endpoints;
}

// Tries the end points in order, all within one time-out, on the calling thread.
bool connectWithin(BoostTCPClient::Io& io, const std::vector<tcp::endpoint>& endpoints, unsigned timeoutMs)
{
    boost::system::error_code result = asio::error::timed_out;
    bool timedOut = false;
    asio::steady_timer deadline(io.context, std::chrono::milliseconds(timeoutMs));
    deadline.async_wait([&](const boost::system::error_code& error) {
        if (error)
            return;
        timedOut = true;
        // A closed socket ends the attempt in progress and the ones after it.
        boost::system::error_code ignored;
        io.socket.close(ignored);
    });
    // One end point after another, each on a socket of its own made closed on exec: asio's
    // connect to a list opens its sockets itself, to be inherited by any program started meanwhile.
    std::size_t next = 0;
    std::function<void()> tryNext = [&] {
        boost::system::error_code ignored;
        io.socket.close(ignored);
        if (timedOut || next == endpoints.size()) {
            deadline.cancel();
            return;
        }
        const tcp::endpoint& endpoint = endpoints[next++];
        try {
            PlatformLib::openCloseOnExec(io.socket, endpoint.protocol());
        } catch (const boost::system::system_error& error) {
            result = error.code();
            tryNext();
            return;
        }
        io.socket.async_connect(endpoint, [&](const boost::system::error_code& error) {
            result = error;
            if (error)
                tryNext();
            else
                deadline.cancel();
        });
    };
    tryNext();
    io.context.run();
    io.context.restart();
    if (!timedOut && !result)
        return true;
    boost::system::error_code ignored;
    io.socket.close(ignored);
    return false;
}

} // namespace

BoostTCPClient::BoostTCPClient(unsigned connectTimeoutMs)
    : m_connectTimeoutMs(connectTimeoutMs)
{
}

BoostTCPClient::~BoostTCPClient()
{
    const auto io = currentIo();
    if (io != nullptr && io->onReaderThread()) {
        // Destroyed by an observer on the client's own reader thread, which cannot be joined
        // from itself: it ends once the running handler returns, holding the I/O objects.
        io->shutDown();
        io->owner = nullptr;
        io->context.stop();
        if (m_reader.joinable())
            m_reader.detach();
        return;
    }
    std::lock_guard lifecycle(m_lifecycleMutex);
    closeLink();
}

std::shared_ptr<BoostTCPClient::Io> BoostTCPClient::currentIo()
{
    std::lock_guard lock(m_ioMutex);
    return m_io;
}

int BoostTCPClient::connect(std::uint16_t port, int family, const char* host)
{
    // Connecting again means ending the reader thread, which cannot wait for itself.
    if (const auto io = currentIo(); io != nullptr && io->onReaderThread())
        return QVN_ERR_TCP_SOCKET;
    std::lock_guard lifecycle(m_lifecycleMutex);
    closeLink();
    if ((family != 0 && family != 1) || host == nullptr)
        return QVN_ERR_TCP_SOCKET;
    try {
        auto io = std::make_shared<Io>(this);
        io->remote = host;
        const auto endpoints = endpointsFor(io->context, io->remote, port, family);
        if (endpoints.empty() || !connectWithin(*io, endpoints, m_connectTimeoutMs))
            return QVN_ERR_TCP_SOCKET;
        boost::system::error_code ignored;
        io->socket.set_option(tcp::no_delay(true), ignored);
        io->strand = std::make_unique<asio::strand<asio::io_context::executor_type>>(asio::make_strand(io->context));
        io->work = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
            asio::make_work_guard(io->context));
        io->open.store(true);
        io->armRead();
        {
            std::lock_guard lock(m_ioMutex);
            m_io = io;
        }
        m_reader = std::thread([io] {
            io->readerId.store(std::this_thread::get_id());
            for (;;) {
                try {
                    io->context.run();
                    break;
                } catch (...) {
                    // Handlers catch their own failures; whatever still escapes must not end
                    // the thread while the link is up.
                }
            }
        });
    } catch (const std::exception&) {
        std::lock_guard lock(m_ioMutex);
        m_io.reset();
        return QVN_ERR_TCP_SOCKET;
    }
    return 0;
}

int BoostTCPClient::write(const void* data, std::size_t length)
{
    std::lock_guard lock(m_ioMutex);
    if (m_io == nullptr || !m_io->open.load() || m_io->closing.load())
        return QVN_ERR_TCP_SOCKET;
    if (data == nullptr || length == 0)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Io* io = m_io.get();
    if (io->queuedBytes.load() + length > kWriteQueueLimit)
        return QVN_ERR_PORT_WRITE_BACKLOG;
    io->queuedBytes += length;
    try {
        asio::post(*io->strand,
            [io, chunk = std::vector<std::uint8_t>(bytes, bytes + length)]() mutable { io->queue(std::move(chunk)); });
    } catch (const std::exception&) {
        io->queuedBytes -= length;
        return QVN_ERR_TCP_WRITE;
    }
    return 0;
}

int BoostTCPClient::close()
{
    // From an observer on the reader thread only the socket is closed; the thread is joined by
    // the next close or connect from elsewhere, or by the destructor.
    if (const auto io = currentIo(); io != nullptr && io->onReaderThread())
        return io->shutDown();
    std::lock_guard lifecycle(m_lifecycleMutex);
    return closeLink();
}

int BoostTCPClient::closeLink()
{
    const auto io = currentIo();
    if (io != nullptr) {
        io->closing.store(true);
        // The running handler finishes, nothing further runs, and the socket is then this
        // thread's alone.
        io->context.stop();
    }
    if (m_reader.joinable())
        m_reader.join();
    {
        std::lock_guard lock(m_ioMutex);
        m_io.reset();
    }
    return io != nullptr ? io->shutDown() : 0;
}

bool BoostTCPClient::isOpen()
{
    const auto io = currentIo();
    return io != nullptr && io->open.load();
}

} // namespace DeviceLib
