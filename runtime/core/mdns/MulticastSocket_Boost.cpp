#include <utility>

#include "runtime/core/mdns/MulticastSocket_Boost.h"

#include "common/errors/QVNErrorCode.h"
#include "common/threads/ThreadFunctions.h"
#include "platform/net/CloseOnExecSocket.h"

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
    std::vector<std::uint8_t> rxBuffer = std::vector<std::uint8_t>(kReceiveBufferSize);
    udp::endpoint destination;
    udp::endpoint sender;
    udp::endpoint bound;
    std::unique_ptr<udp::socket> txSocket;
    std::unique_ptr<udp::socket> rxSocket;
    std::unique_ptr<asio::steady_timer> rxRetry;
    std::deque<std::string> outgoing;
    std::atomic<bool> closing { false };
    std::atomic<unsigned> receiveErrors { 0 };

    void startReceive()
    {
        rxSocket->async_receive_from(asio::buffer(rxBuffer), sender,
            [this](const boost::system::error_code& error, std::size_t bytes) { onReceived(error, bytes); });
    }

    void onReceived(const boost::system::error_code& error, std::size_t bytes)
    {
        if (closing || error == asio::error::operation_aborted)
            return;
        if (error) {
            ++receiveErrors;
            owner.notifyReceiveError(error.message());
            rxRetry->expires_after(kReceiveRetry);
            rxRetry->async_wait([this](const boost::system::error_code& e) {
                if (!e && !closing)
                    startReceive();
            });
            return;
        }
        owner.notifyObservers(sender.address().to_string(), rxBuffer.data(), bytes);
        startReceive();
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
        io.rxSocket = std::make_unique<udp::socket>(*io.rxContext);
        PlatformLib::openCloseOnExec(*io.rxSocket, udp::v4());
        io.rxSocket->set_option(asio::socket_base::reuse_address(true));
        // Bound to the any-address: on Linux a socket bound to the interface's own address
        // receives nothing sent to the group.
        io.rxSocket->bind(udp::endpoint(asio::ip::address_v4::any(), port));
        io.rxSocket->set_option(asio::ip::multicast::join_group(groupAddress.to_v4(), local.to_v4()));
        io.rxRetry = std::make_unique<asio::steady_timer>(*io.rxContext);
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
        io.txWork = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
            io.txContext->get_executor());
        io.txThread = std::thread([context = io.txContext.get()] { context->run(); });
        setThreadName(io.txThread.get_id(), m_name + "_tx");

        asio::post(*io.rxContext, [&io] { io.startReceive(); });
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
    return m_io && m_io->txSocket && m_io->txSocket->is_open() && m_io->rxSocket && m_io->rxSocket->is_open();
}

int MulticastSocket_Boost::send(const void* data, std::size_t length)
{
    std::lock_guard<std::mutex> lock(m_ioMutex);
    if (!m_io || !m_io->txSocket || !m_io->txSocket->is_open() || !m_io->rxSocket || !m_io->rxSocket->is_open())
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
        if (io->rxSocket) {
            boost::system::error_code ignored;
            io->rxSocket->shutdown(asio::socket_base::shutdown_receive, ignored);
            io->rxSocket->close(error);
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
