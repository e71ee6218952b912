/*
 * Runs a network client that turns a TCP or UDP byte stream into NMEA messages for a table.
 * Activation chooses the stream, opens the socket, queues the first receive and starts the I/O
 * thread; received bytes go through the deserialiser to onMessage, which hands message objects to
 * the container, and the timer has the container update. One stop routine serves deactivation,
 * destruction and reconnection. One mutex orders these life-cycle calls, another guards the
 * setting texts, and the flags and counters read across threads are atomic.
 */
#include "app/routes/controllers/IPDeviceDataController.h"

#include "app/routes/controllers/IPDeviceMapController.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/support/ByteZoz.h"
#include "common/support/CanId.h"
#include "model/devices/DeviceListTable.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/messages/MessageContainer.h"
#include "model/messages/N183Msg.h"
#include "model/messages/N2KMsg.h"
#include "platform/net/CloseOnExecSocket.h"
#include "runtime/protocol/framing/ip/IPDeserialiser.h"

#include <boost/asio.hpp>

#include <array>
#include <cstring>
#include <optional>
#include <thread>

// Everything of one activation that lives on the I/O thread: the I/O context, the socket of the
// chosen transport and the stream deserialiser.
struct IPDeviceDataClient_pimpl {
    // Declared first and so destroyed last: the work guard and sockets below refer to it.
    boost::asio::io_context io;
    // Keeps run() from returning while no operation is pending; resetting it lets the thread end.
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    std::unique_ptr<boost::asio::ip::tcp::socket> tcp;
    std::unique_ptr<boost::asio::ip::udp::socket> udp;
    // Written by the pending receive, so like rxBuffer it must live as long as that operation.
    boost::asio::ip::udp::endpoint sender;
    boost::asio::ip::address allowedSender;
    std::array<std::uint8_t, IPDeviceDataController::kReceiveBufferSize> rxBuffer {};
    CommonLib::IPLegacyDeserialiser deserialiser;
    std::thread thread;

    // On the I/O thread, or once it has ended.
    void closeSockets()
    {
        // Closing has to go through whatever state the peer is in, so errors, such as a shutdown
        // on a lost connection, are dropped. The is_open tests make a second call do nothing.
        boost::system::error_code ignored;
        if (tcp && tcp->is_open()) {
            tcp->cancel(ignored);
            tcp->shutdown(boost::asio::socket_base::shutdown_both, ignored);
            tcp->close(ignored);
        }
        if (udp && udp->is_open()) {
            udp->cancel(ignored);
            udp->close(ignored);
        }
    }
};

namespace {

constexpr const char* kIpDataTitle = "IP Data View";

std::uint32_t littleEndian32(const std::uint8_t* p)
{
    // Each byte is widened before its shift. The bytes 78 56 34 12 (hex) give 0x12345678.
    return std::uint32_t { p[0] } | std::uint32_t { p[1] } << 8 | std::uint32_t { p[2] } << 16
        | std::uint32_t { p[3] } << 24;
}

// A port text of decimal digits only, 1 to 65535.
std::optional<std::uint16_t> portNumber(const std::string& text)
{
    // The digit test refuses signs and blanks, which stoul would accept, and the limit of five
    // characters keeps it from overflowing.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long value = std::stoul(text);
    // Five digits still reach 99999: "65535" passes, "65536" and "0" do not, and "00080" gives 80.
    if (value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

} // namespace

IPDeviceDataController::IPDeviceDataController(const std::string& displayName,
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
    , m_container(std::make_shared<MessageContainer>(displayName, displayName, kHistoryLimit))
{
}

IPDeviceDataController::~IPDeviceDataController()
{
    // A std::thread destroyed while joinable ends the program, and the I/O handlers use this
    // object, so the client must be stopped first.
    std::lock_guard<std::mutex> lock(m_lifeLock);
    stop();
}

void IPDeviceDataController::setAdapter(const std::string& adapter)
{
    std::lock_guard<std::mutex> lock(m_settingsLock);
    m_adapter = adapter;
}

std::string IPDeviceDataController::adapter()
{
    std::lock_guard<std::mutex> lock(m_settingsLock);
    return m_adapter;
}

void IPDeviceDataController::setDataServer(
    const std::string& transport, const std::string& host, const std::string& port)
{
    std::lock_guard<std::mutex> lock(m_settingsLock);
    // The three texts change under one lock, so an activation cannot read a mixture of old and new
    // settings.
    m_transport = transport;
    m_host = host;
    m_port = port;
}

bool IPDeviceDataController::streamSettings(Stream& stream, std::string& reason)
{
    {
        // Held only while the texts are copied, not while the route handler and runtime manager
        // are asked below.
        std::lock_guard<std::mutex> lock(m_settingsLock);
        if (!m_host.empty()) {
            // The match is exact: "udp" in small letters gives TCP.
            stream = { m_transport == "UDP", m_host, m_port };
            return true;
        }
    }
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    std::shared_ptr<IPDeviceMapController> map;
    if (routeHandler && routeHandler->hasController("IPDeviceMap"))
        map = std::dynamic_pointer_cast<IPDeviceMapController>(routeHandler->getController("IPDeviceMap"));
    const std::string key = map ? map->deviceList()->selectedKey() : std::string();
    if (key.empty() || !runtimeManager) {
        reason = "no data server and no IP device selected";
        return false;
    }
    // The part of the key before the first comma is the device id in decimal: "1234,7" gives 1234.
    // Without a comma find returns npos and the whole key is taken.
    const std::uint64_t id = std::stoull(key.substr(0, key.find(',')), nullptr, 10);
    const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = runtimeManager->findIpDevice(id, false);
    if (!device || device->ipAddress().empty()) {
        reason = "the selected IP device has no address: " + key;
        return false;
    }
    stream = { false, device->ipAddress(), std::to_string(RuntimeManager::kIpDevicePort) };
    return true;
}

CommonLib::IGridObserver* IPDeviceDataController::detailsObserver()
{
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    // A null result tells activate and stop to leave out the detail observer.
    if (!routeHandler || !routeHandler->hasController("DeviceDataDetails"))
        return nullptr;
    return routeHandler->getGridObserver("DeviceDataDetails");
}

void IPDeviceDataController::activate()
{
    std::lock_guard<std::mutex> lock(m_lifeLock);
    // On a live stream this changes nothing, so new settings wait for a deactivate or a lost link.
    if (m_running && m_linkUp)
        return;
    // A client whose TCP link ended is taken down before it connects again.
    stop();

    Stream stream;
    std::string reason;
    if (!streamSettings(stream, reason)) {
        notifyError(kIpDataTitle, reason);
        return;
    }
    // Stays local until the socket is ready, so a failure in the block below leaves m_client null
    // and the next stop has nothing to undo.
    auto client = std::make_unique<IPDeviceDataClient_pimpl>();
    try {
        const std::optional<std::uint16_t> port = portNumber(stream.port);
        // Applies to TCP as well, where the resolver would also take a service name.
        if (!port)
            throw std::invalid_argument("the port is not a number from 1 to 65535: " + stream.port);
        if (stream.udp) {
            // Datagrams are taken from the data server's address only.
            boost::asio::ip::udp::resolver resolver(client->io);
            const auto found = resolver.resolve(boost::asio::ip::udp::v4(), stream.host, stream.port);
            // resolve throws rather than return an empty list, so a first entry exists. If the
            // host has several IPv4 addresses, only this one is accepted.
            client->allowedSender = found.begin()->endpoint().address();
            client->udp = std::make_unique<boost::asio::ip::udp::socket>(client->io);
            PlatformLib::openCloseOnExec(*client->udp, boost::asio::ip::udp::v4());
            // Must come between open and bind, because bind is what it affects.
            client->udp->set_option(boost::asio::socket_base::reuse_address(true));
            client->udp->bind(boost::asio::ip::udp::endpoint(boost::asio::ip::udp::v4(), *port));
        } else {
            boost::asio::ip::tcp::resolver resolver(client->io);
            const auto found
                = resolver.resolve(stream.host, stream.port, boost::asio::ip::resolver_base::address_configured);
            client->tcp = std::make_unique<boost::asio::ip::tcp::socket>(client->io);
            // Each address on a socket of its own made closed on exec, as asio's connect to a
            // list would not.
            boost::system::error_code refused = boost::asio::error::not_found;
            // refused starts as not_found, so an empty list fails too. Each attempt overwrites it:
            // a success clears it and ends the loop, otherwise the last address's error is thrown.
            for (const auto& entry : found) {
                boost::system::error_code ignored;
                // Drops the socket of the failed attempt before; on the first pass there is
                // nothing to close.
                client->tcp->close(ignored);
                PlatformLib::openCloseOnExec(*client->tcp, entry.endpoint().protocol());
                if (!client->tcp->connect(entry.endpoint(), refused))
                    break;
            }
            if (refused)
                throw boost::system::system_error(refused, "connect");
        }
    } catch (const std::exception& error) {
        // The I/O thread has not started yet, so the sockets may be closed from here.
        client->closeSockets();
        notifyError(kIpDataTitle, error.what());
        return;
    }

    // Everything that receives data is connected before the first receive is queued.
    client->deserialiser.addObserver(this);
    m_container->addObserver(getGridObserver());
    if (CommonLib::IGridObserver* details = detailsObserver())
        m_container->addDetailObserver(details);
    client->work.emplace(client->io.get_executor());
    // Must precede the first receive, since readTcp and receiveUdp take the client from m_client.
    m_client = std::move(client);
    // This only queues the operation. Its handler runs inside run(), so none can come before the
    // flags below are set.
    if (m_client->udp)
        receiveUdp();
    else
        readTcp();
    m_pump = std::make_unique<CommonLib::Timer>("Data_pump", kPumpPeriodMs, this);
    // Set before the thread starts, so that a deactivate at once after this finds it to join.
    m_running = true;
    m_linkUp = true;
    // The raw pointer stays valid because stop joins the thread before it resets m_client.
    m_client->thread = std::thread([client = m_client.get()] { client->io.run(); });
}

void IPDeviceDataController::readTcp()
{
    IPDeviceDataClient_pimpl& client = *m_client;
    // One read is pending at a time: the handler passes the bytes on before it queues the next
    // read, which overwrites the buffer. The lambda may hold a reference to the client because the
    // client outlives the thread.
    client.tcp->async_read_some(boost::asio::buffer(client.rxBuffer),
        [this, &client](const boost::system::error_code& error, std::size_t count) {
            if (error) {
                // An aborted read comes from closing the socket here and is not reported. Any
                // other error, the peer's end of file included, marks the link down, and no
                // further read is queued.
                if (error != boost::asio::error::operation_aborted) {
                    m_linkUp = false;
                    notifyError(kIpDataTitle, error.message());
                }
                return;
            }
            client.deserialiser.deserialise(client.rxBuffer.data(), count);
            readTcp();
        });
}

void IPDeviceDataController::receiveUdp()
{
    IPDeviceDataClient_pimpl& client = *m_client;
    client.udp->async_receive_from(boost::asio::buffer(client.rxBuffer), client.sender,
        [this, &client](const boost::system::error_code& error, std::size_t count) {
            // The is_open test catches a receive that had completed before the socket was closed,
            // which would otherwise be queued again on a closed socket.
            if (error == boost::asio::error::operation_aborted || !client.udp->is_open())
                return;
            // Unlike TCP, an error does not end the loop: the receive is queued again. Empty
            // datagrams are passed over without being counted.
            if (!error && count != 0) {
                // Compares the address only; the sender may use any port.
                if (client.sender.address() == client.allowedSender)
                    client.deserialiser.deserialise(client.rxBuffer.data(), count);
                else
                    ++m_refusedDatagrams;
            }
            receiveUdp();
        });
}

void IPDeviceDataController::deactivate()
{
    std::lock_guard<std::mutex> lock(m_lifeLock);
    stop();
}

void IPDeviceDataController::stop()
{
    // A null client means stopped, so repeated calls do nothing.
    if (!m_client)
        return;
    // Goes first, because its callback works on the container that is cleared below.
    m_pump.reset();
    IPDeviceDataClient_pimpl& client = *m_client;
    // The sockets belong to the I/O thread while it runs; once it has ended they are closed here.
    boost::asio::post(client.io, [&client] { client.closeSockets(); });
    // After a lost TCP link no read is pending and only the guard keeps run() going. Dropped after
    // the post, it lets the thread close the sockets, finish the cancelled handlers and return.
    client.work.reset();
    if (client.thread.joinable())
        client.thread.join();
    client.closeSockets();
    client.deserialiser.removeObserver(this);
    m_container->removeObserver(getGridObserver());
    if (CommonLib::IGridObserver* details = detailsObserver())
        m_container->removeDetailObserver(details);
    m_client.reset();
    m_container->clearMessages();
    m_linkUp = false;
    m_running = false;
}

// Called from deserialise on the I/O thread. The kind is read from the first byte, not from the
// other arguments; a message of any other kind is ignored without being counted.
void IPDeviceDataController::onMessage(ByteZoz* message, std::uint8_t, bool)
{
    if (message == nullptr || message->data == nullptr || message->length == 0)
        return;
    const std::uint8_t* bytes = message->data;
    const std::size_t length = message->length;
    if (bytes[0] == kN183Kind) {
        // Tested before subtracting, since the unsigned difference would wrap: 10 bytes give 8 of
        // text, 2 or fewer give 0.
        const std::size_t textLength = length > kN183HeaderSize ? length - kN183HeaderSize : 0;
        if (textLength == 0) {
            ++m_refusedFrames;
            return;
        }
        // The view points into the message behind its header. No terminator is added, so the
        // length goes with it.
        N183SentenceView view { message->stamp, textLength, textLength,
            const_cast<char*>(reinterpret_cast<const char*>(bytes + kN183HeaderSize)) };
        m_container->onMessageObject(std::make_shared<N183Msg>(view));
    } else if (bytes[0] == kN2kKind) {
        // The first test keeps the subtraction in the second from wrapping. Exactly 13 bytes pass,
        // as a message with no data.
        if (length < kN2kHeaderSize || length - kN2kHeaderSize > kN2KMsgCapacity - 1) {
            ++m_refusedFrames;
            return;
        }
        // Zeroed, so data bytes past the payload are not left undefined.
        N2KMsg_s frame {};
        // Bytes 9 to 12, the last four of the 13-byte header.
        frame.timestamp = littleEndian32(bytes + 9);
        frame.PGN = canIdPgn(bytes);
        frame.priority = canIdPriority(bytes);
        frame.source = canIdSource(bytes);
        frame.destination = canIdDestination(bytes);
        frame.length = static_cast<std::uint32_t>(length - kN2kHeaderSize);
        std::memcpy(frame.data, bytes + kN2kHeaderSize, frame.length);
        m_container->onMessageObject(std::make_shared<N2KMsg>(frame));
    }
}

void IPDeviceDataController::onTimer()
{
    // With a tick every 500 ms, a stream of 200 messages a second reaches the table in batches of
    // about 100.
    m_container->update();
}
