#include <utility>

#include "runtime/core/mdns/MulticastSocket_Boost.h"

#include "common/errors/QVNErrorCode.h"
#include "common/threads/ThreadFunctions.h"
#include "platform/net/CloseOnExecSocket.h"
#include "platform/net/OnLinkAddress.h"

#include <boost/asio.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>

namespace DeviceLib {

namespace asio = boost::asio;
using asio::ip::udp;

// A receive failure is retried after this pause, so a lasting fault cannot spin the thread.
constexpr auto kReceiveRetry = std::chrono::milliseconds(20);

struct MulticastSocket_Boost::Io {
    // One read of the receive thread: the group socket, or the sending socket's own port.
    struct Read {
        std::unique_ptr<udp::socket> socket;
        std::unique_ptr<asio::steady_timer> retry;
        std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kReceiveBufferSize);
        udp::endpoint sender;
    };

    explicit Io(MulticastSocket_Boost& owner)
        : owner(owner)
    {
    }

    MulticastSocket_Boost& owner;
    std::unique_ptr<asio::io_context> txContext;
    std::unique_ptr<asio::io_context::strand> txStrand;
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> txWork;
    std::unique_ptr<asio::io_context> rxContext;
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> rxWork;
    std::thread txThread;
    std::thread rxThread;
    udp::endpoint destination;
    udp::endpoint bound;
    std::unique_ptr<udp::socket> txSocket;
    Read group;
    // The sending socket read on the receive thread through a descriptor of its own: a responder
    // answers a query that left from a port other than the group's by unicast to that port
    // (RFC 6762, 6.7), so a device already on the network when the browse starts answers only
    // there.
    Read replies;
    std::deque<std::string> outgoing;
    std::atomic<bool> closing { false };
    std::atomic<unsigned> receiveErrors { 0 };

    bool bothOpen() const { return txSocket && txSocket->is_open() && group.socket && group.socket->is_open(); }

    void startReceive(Read& read)
    {
        read.socket->async_receive_from(asio::buffer(read.buffer), read.sender,
            [this, &read](const boost::system::error_code& error, std::size_t bytes) {
                onReceived(read, error, bytes);
            });
    }

    void onReceived(Read& read, const boost::system::error_code& error, std::size_t bytes)
    {
        if (closing || error == asio::error::operation_aborted)
            return;
        if (error) {
            ++receiveErrors;
            owner.notifyReceiveError(error.message());
            read.retry->expires_after(kReceiveRetry);
            read.retry->async_wait([this, &read](const boost::system::error_code& e) {
                if (!e && !closing)
                    startReceive(read);
            });
            return;
        }
        if (&read == &group || isReplyFromTheLink(read.sender))
            owner.notifyObservers(read.sender.address().to_string(), read.buffer.data(), bytes);
        startReceive(read);
    }

    // A unicast reply is taken only as a responder on the local link sends it: from the
    // group's port and from an address on one of this host's networks (RFC 6762, 6 and 11).
    // Anything else reached the port from elsewhere, where no responder answers this host's
    // link-local queries.
    bool isReplyFromTheLink(const udp::endpoint& sender) const
    {
        return sender.port() == destination.port() && sender.address().is_v4()
            && PlatformLib::isOnLink(sender.address().to_v4().to_bytes(), PlatformLib::localIpv4Networks());
    }

    void sendNext()
    {
        if (outgoing.empty() || !txSocket)
            return;
        txSocket->async_send_to(asio::buffer(outgoing.front()), destination,
            asio::bind_executor(*txStrand, [this](const boost::system::error_code&, std::size_t) {
                outgoing.pop_front();
                sendNext();
            }));
    }
};

IMulticastSocket* IMulticastSocket::create(const char* name) { return new MulticastSocket_Boost(name ? name : ""); }

MulticastSocket_Boost::MulticastSocket_Boost(std::string name)
    : m_name(std::move(name))
{
}

MulticastSocket_Boost::~MulticastSocket_Boost() { close(); }

unsigned MulticastSocket_Boost::receiveErrors() const { return m_io ? m_io->receiveErrors.load() : 0; }

int MulticastSocket_Boost::open(std::uint16_t port, int family, std::string group, std::string interfaceAddress)
{
    if (family != 0)
        return QVN_ERR_MULTICAST_SOCKET;
    boost::system::error_code parseError;
    asio::ip::address local = asio::ip::make_address(interfaceAddress, parseError);
    if (interfaceAddress.empty() || parseError)
        local = asio::ip::address_v4::any();
    if (!local.is_v4())
        return QVN_ERR_MULTICAST_SOCKET;

    std::lock_guard<std::mutex> lock(m_ioMutex);
    // Reopening is done by a close first; replacing live threads here would end the process.
    if (m_io)
        return QVN_ERR_MULTICAST_SOCKET;
    m_io = std::make_unique<Io>(*this);
    Io& io = *m_io;
    try {
        const asio::ip::address groupAddress = asio::ip::make_address(group);

        io.bound = udp::endpoint(local, port);
        io.rxContext = std::make_unique<asio::io_context>();
        io.group.socket = std::make_unique<udp::socket>(*io.rxContext);
        PlatformLib::openCloseOnExec(*io.group.socket, udp::v4());
        io.group.socket->set_option(asio::socket_base::reuse_address(true));
        // Bound to the group's address: on Linux a socket bound to the interface's own address
        // receives nothing sent to the group, and one bound to the any-address also takes
        // unicast datagrams sent to the port from anywhere, off the link included.
        io.group.socket->bind(udp::endpoint(groupAddress, port));
        io.group.socket->set_option(asio::ip::multicast::join_group(groupAddress.to_v4(), local.to_v4()));
        io.group.retry = std::make_unique<asio::steady_timer>(*io.rxContext);
        io.rxWork = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
            io.rxContext->get_executor());
        io.rxThread = std::thread([context = io.rxContext.get()] { context->run(); });
        setThreadName(io.rxThread.get_id(), m_name + "_rx");

        io.destination = udp::endpoint(groupAddress, port);
        io.txContext = std::make_unique<asio::io_context>();
        io.txStrand = std::make_unique<asio::io_context::strand>(*io.txContext);
        io.txSocket = std::make_unique<udp::socket>(*io.txContext);
        PlatformLib::openCloseOnExec(*io.txSocket, udp::v4());
        io.txSocket->set_option(asio::socket_base::reuse_address(true));
        io.txSocket->set_option(asio::ip::multicast::enable_loopback(false));
        io.txSocket->set_option(asio::ip::multicast::outbound_interface(local.to_v4()));
        io.replies.socket = std::make_unique<udp::socket>(*io.rxContext);
        PlatformLib::assignDuplicateCloseOnExec(*io.replies.socket, udp::v4(), io.txSocket->native_handle());
        io.replies.retry = std::make_unique<asio::steady_timer>(*io.rxContext);
        io.txWork = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
            io.txContext->get_executor());
        io.txThread = std::thread([context = io.txContext.get()] { context->run(); });
        setThreadName(io.txThread.get_id(), m_name + "_tx");

        asio::post(*io.rxContext, [&io] {
            io.startReceive(io.group);
            io.startReceive(io.replies);
        });
    } catch (const boost::system::system_error&) {
        return QVN_ERR_MULTICAST_SOCKET;
    } catch (const std::bad_cast&) {
        return QVN_ERR_MULTICAST_SOCKET;
    }
    return 0;
}

bool MulticastSocket_Boost::isOpen()
{
    std::lock_guard<std::mutex> lock(m_ioMutex);
    return m_io && m_io->bothOpen();
}

int MulticastSocket_Boost::send(const void* data, std::size_t length)
{
    std::lock_guard<std::mutex> lock(m_ioMutex);
    if (!m_io || !m_io->bothOpen())
        return QVN_ERR_MULTICAST_SOCKET;
    Io& io = *m_io;
    std::string bytes(static_cast<const char*>(data), length);
    asio::post(*io.txStrand, [&io, bytes = std::move(bytes)]() mutable {
        const bool idle = io.outgoing.empty();
        io.outgoing.push_back(std::move(bytes));
        if (idle)
            io.sendNext();
    });
    return 0;
}

int MulticastSocket_Boost::close()
{
    m_observers.clear();
    std::unique_ptr<Io> io;
    {
        std::lock_guard<std::mutex> lock(m_ioMutex);
        io = std::move(m_io);
    }
    if (!io)
        return 0;
    io->closing = true;
    // Each thread is stopped and joined before its socket is touched: asio sockets are not
    // safe to use from two threads at once.
    int result = 0;
    boost::system::error_code error;
    if (io->txContext) {
        io->txWork.reset();
        io->txContext->stop();
        if (io->txThread.joinable())
            io->txThread.join();
        if (io->txSocket) {
            // Shutting down an unconnected UDP socket reports ENOTCONN, which says nothing.
            boost::system::error_code ignored;
            io->txSocket->shutdown(asio::socket_base::shutdown_send, ignored);
            io->txSocket->close(error);
            if (error)
                result = QVN_ERR_MULTICAST_SOCKET;
        }
    }
    if (io->rxContext) {
        io->rxWork.reset();
        io->rxContext->stop();
        if (io->rxThread.joinable())
            io->rxThread.join();
        for (Io::Read* read : { &io->group, &io->replies }) {
            if (!read->socket)
                continue;
            boost::system::error_code ignored;
            read->socket->shutdown(asio::socket_base::shutdown_receive, ignored);
            read->socket->close(error);
            if (error)
                result = QVN_ERR_MULTICAST_SOCKET;
        }
    }
    return result;
}

int MulticastSocket_Boost::addObserver(IMulticastSocketObserver* observer)
{
    return m_observers.add(observer);
}

void MulticastSocket_Boost::notifyObservers(std::string sender, const void* data, std::size_t length)
{
    m_observers.forEach([&](IMulticastSocketObserver& observer) { observer.onDatagram(sender, data, length); });
}

void MulticastSocket_Boost::notifyReceiveError(const std::string& message)
{
    m_observers.forEach([&](IMulticastSocketObserver& observer) { observer.onReceiveError(message); });
}

} // namespace DeviceLib
