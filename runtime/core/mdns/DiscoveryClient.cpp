/*
 * Sends multicast DNS queries for one service type and sorts the answers to its observer. Queries
 * are built from the full service name set by start and pass through send, while incoming
 * datagrams arrive at onDatagram through the socket's observer interface. The mutex guards the
 * socket pointer, which start replaces and stop takes away.
 */
#include "runtime/core/mdns/DiscoveryClient.h"

#include "runtime/core/mdns/DnsMessage.h"

namespace Discovery {

namespace {

std::string upToFirstDot(const std::string& text) { return text.substr(0, text.find('.')); }

std::string afterFirstDot(const std::string& text)
{
    const auto dot = text.find('.');
    return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

} // namespace

Client::Client(Observer* observer, std::uint16_t queryId)
    : m_queryId(queryId)
    , m_observer(observer)
    , m_factory([] { return DeviceLib::IMulticastSocket::create("mdns"); })
{
}

Client::~Client() { stop(); }

bool Client::start(const ServiceBrowse& browse, std::string interfaceAddress)
{
    m_fullServiceName = browse.serviceType + kDomain;
    m_family = browse.family;
    std::unique_ptr<DeviceLib::IMulticastSocket> old;
    {
        std::lock_guard<std::mutex> lock(m_clientMutex);
        // These are the standard mDNS groups for IPv6 and IPv4, used with port 5353 below.
        const std::string group = m_family == 1 ? "ff02::fb" : "224.0.0.251";
        std::unique_ptr<DeviceLib::IMulticastSocket> socket(m_factory());
        if (!socket) {
            // The empty name makes start return false; the previous socket is still taken out and
            // closed.
            m_fullServiceName.clear();
            old = std::move(m_socket);
        } else {
            socket->open(5353, m_family, group, interfaceAddress);
            socket->addObserver(this);
            old = std::move(m_socket);
            m_socket = std::move(socket);
        }
    }
    // Closing joins the old socket's receive thread, which may be waiting for the mutex.
    if (old)
        old->close();
    return !m_fullServiceName.empty();
}

void Client::stop()
{
    std::unique_ptr<DeviceLib::IMulticastSocket> socket;
    {
        std::lock_guard<std::mutex> lock(m_clientMutex);
        // Once moved out, send finds no socket and drops its data. The close runs without the
        // mutex for the reason given in start, and a second stop does nothing.
        socket = std::move(m_socket);
    }
    if (socket)
        socket->close();
}

void Client::queryService() { query(m_fullServiceName, DnsMessage::TypePTR); }

// For the type "_x._tcp" and the instance "unit1" this asks for "unit1._x._tcp.local".
void Client::queryInstance(const std::string& instance) { query(instance + "." + m_fullServiceName, DnsMessage::TypeSRV); }

void Client::queryHost(const std::string& host)
{
    query(host + kDomain, m_family == 1 ? DnsMessage::TypeAAAA : DnsMessage::TypeA);
}

void Client::query(const std::string& name, int type)
{
    const std::vector<std::uint8_t> message = DnsMessage::makeQuery(m_queryId, name, type);
    send(message.data(), message.size());
}

void Client::send(const void* data, std::size_t length)
{
    std::lock_guard<std::mutex> lock(m_clientMutex);
    if (m_socket)
        m_socket->send(data, length);
}

void Client::onReceiveError(const std::string&) { ++m_receiveErrors; }

void Client::onDatagram(std::string sender, const void* data, std::size_t length)
{
    DnsMessage message;
    message.read(data, length);
    // Queries from other hosts reach the same group and port, and are dropped here.
    if (!message.isResponse())
        return;
    // A record with a TTL of 0 is a goodbye (RFC 6762, 10.1): the responder is withdrawing it,
    // so it finds nothing. Taken as an answer, the goodbye of a service that had gone made the
    // sender's instance under the gone name, and the service the sender announced next was
    // never found while that instance lived.
    bool answered = false;
    for (const DnsMessage::Answer& answer : message.answers()) {
        if (answer.ttl == 0)
            continue;
        answered = true;
        const std::string owner = upToFirstDot(answer.name);
        switch (answer.type) {
        case DnsMessage::TypeA:
            if (m_family == 0)
                m_observer->onAddressRecord(sender, owner, answer.data);
            break;
        case DnsMessage::TypeAAAA:
            if (m_family == 1)
                m_observer->onAddressRecord(sender, owner, answer.data);
            break;
        case DnsMessage::TypePTR:
            // "unit1._x._tcp.local" splits into "unit1" and the service name; pointers to other
            // service types are ignored.
            if (afterFirstDot(answer.data) == m_fullServiceName)
                m_observer->onPtrRecord(sender, upToFirstDot(answer.data));
            break;
        case DnsMessage::TypeTXT:
            if (answer.data == "BST")
                m_observer->onTxtRecord(sender, answer.strings);
            break;
        case DnsMessage::TypeSRV:
            // Data such as "unit1.local:2000" yields the host "unit1" and the port "2000", taken
            // after the last colon.
            if (answer.data.find(".local") != std::string::npos)
                m_observer->onSrvRecord(
                    sender, owner, upToFirstDot(answer.data), answer.data.substr(answer.data.rfind(':') + 1));
            break;
        default:
            break;
        }
    }
    // Sent once, after all records of the datagram, even if the live ones were of types skipped
    // above; a message of goodbyes alone does not trigger it.
    if (answered)
        m_observer->onMessageDone(sender);
}

} // namespace Discovery
