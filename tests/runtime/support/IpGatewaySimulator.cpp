/*
 * Bridges TCP links to a GatewaySimulator that runs behind a pseudo-terminal. One thread polls a
 * wake pipe, the listening socket, the terminal's master and the links. What a link sends passes
 * through that link's own deserialiser and is framed again for the master; what the master yields
 * is deserialised and written to every open link. The link list, the count of accepted links and
 * the raw bytes are shared with the calling threads under m_mutex, and m_changed is notified after
 * each change so that the waiting methods can look again.
 */
#include "runtime/support/IpGatewaySimulator.h"

#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/protocol/framing/ip/IPDeserialiser.h"
#include "runtime/protocol/framing/ip/IPSerialiser.h"
#include "runtime/protocol/framing/ISerialiserObserver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Bytes = IpGatewaySimulator::Bytes;

// Hands each complete message a deserialiser finds to a function.
class MessageRelay : public CommonLib::IDeserialiserObserver {
public:
    explicit MessageRelay(std::function<void(const Bytes&)> deliver)
        : m_deliver(std::move(deliver))
    {
    }
    void onDeserialiseError(int) override { }
    void onMessage(ByteZoz* message, std::uint8_t, bool) override
    {
        m_deliver(Bytes(message->data, message->data + message->length));
    }
    void onRaw(const ByteZoz*) override { }

private:
    std::function<void(const Bytes&)> m_deliver;
};

// Appends instead of assigning, so a frame handed over in several pieces still ends up whole.
struct Capture : CommonLib::ISerialiserObserver {
    int onSerialised(const std::uint8_t* data, std::size_t length) override
    {
        bytes.insert(bytes.end(), data, data + length);
        return 0;
    }
    void onSerialiseError(int) override { }
    Bytes bytes;
};

// send may take fewer bytes than offered: if 6 of 10 go, the next round offers the 4 from offset
// 6. MSG_NOSIGNAL turns a write to a closed peer into an error, where SIGPIPE would end the test
// process. Any error but EINTR gives up silently; readLink is what drops a link.
void writeAll(int fd, const Bytes& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

// The master is no socket, so send would fail on it and write is needed.
void writeAllToFile(int fd, const Bytes& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

} // namespace

// One device link: its socket and the reader of its framing, which hands each request on.
struct IpGatewaySimulator::Link {
    // Link has no destructor to close this; whoever takes the link out of m_links closes it first.
    int fd = -1;
    std::unique_ptr<CommonLib::IDeserialiser> reader;
    // The reader knows it only by plain pointer, so the Link owns both.
    std::unique_ptr<MessageRelay> relay;
};

// Each early return leaves m_thread unstarted, which is how ready() reports a failed setup. The
// descriptors start at -1, so the destructor can clean up after any of these returns.
IpGatewaySimulator::IpGatewaySimulator(
    Framing framing, GatewaySimulator::Identity identity, const std::string& host, std::uint16_t port)
    : m_framing(framing)
    , m_host(host)
{
    // The gateway behind a pseudo-terminal; this side keeps the master.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char farPath[128] = {};
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0
        || ::ptsname_r(m_master, farPath, sizeof farPath) != 0)
        return;
    m_gateway = std::make_unique<GatewaySimulator>(farPath, std::move(identity));
    if (!m_gateway->isOpen())
        return;
    m_fromGateway = std::make_unique<CommonLib::BDTPDeserialiser>();
    m_gatewayRelay = std::make_unique<MessageRelay>([this](const Bytes& message) { toLinks(message); });
    m_fromGateway->addObserver(m_gatewayRelay.get());

    // Non-blocking, since accept() loops until no link is waiting and would otherwise hang the
    // only thread there.
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    const int reuse = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    // getsockname comes after bind because with port 0 the system has only then picked the number
    // that port() returns.
    if (m_listen < 0 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1
        || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 16) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    // The thread comes last: run() uses the descriptors, the gateway's deserialiser and the wake
    // pipe without a lock, so they must be in place before it starts.
    m_gateway->start();
    m_thread = std::thread([this] { run(); });
}

IpGatewaySimulator::~IpGatewaySimulator()
{
    if (m_thread.joinable()) {
        // The byte makes the endless poll return. Joining must come before any close, as the
        // thread still uses these descriptors and links.
        const char byte = 0;
        (void)::write(m_wake[1], &byte, 1);
        m_thread.join();
    }
    {
        std::lock_guard lock(m_mutex);
        for (const auto& link : m_links)
            ::close(link->fd);
        m_links.clear();
    }
    for (int fd : { m_listen, m_wake[0], m_wake[1] })
        if (fd >= 0)
            ::close(fd);
    // The gateway lets go of its end before the master goes.
    m_gateway.reset();
    if (m_master >= 0)
        ::close(m_master);
}

// The poll set is rebuilt each round, so new links join it and dropped ones leave. The first three
// entries are fixed and link i sits at 3 + i: with two links there are five entries, and polled[1]
// belongs to fds[4].
void IpGatewaySimulator::run()
{
    std::vector<pollfd> fds;
    // Plain pointers stay good when accept() grows m_links, because the vector moves its
    // unique_ptrs and not the Links themselves.
    std::vector<Link*> polled;
    for (;;) {
        fds = { { m_wake[0], POLLIN, 0 }, { m_listen, POLLIN, 0 }, { m_master, POLLIN, 0 } };
        polled.clear();
        {
            // Released before poll, which may wait forever; holding it would block every sender
            // and waiter.
            std::lock_guard lock(m_mutex);
            for (const auto& link : m_links) {
                fds.push_back({ link->fd, POLLIN, 0 });
                polled.push_back(link.get());
            }
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked first, so that destruction is not held up by traffic still pending.
        if (fds[0].revents != 0)
            return;
        if (fds[1].revents & POLLIN)
            accept();
        if (fds[2].revents & POLLIN)
            readGateway();
        // Links are only ever dropped on this thread, so the ones polled are still there.
        for (std::size_t i = 0; i < polled.size(); ++i)
            if (fds[3 + i].revents != 0)
                readLink(*polled[i]);
    }
}

void IpGatewaySimulator::accept()
{
    // Every link waiting is taken at once, so that links made before a request that the
    // simulator has answered are all counted by then.
    for (;;) {
        // On Linux the new socket does not inherit the listener's non-blocking mode, so writes to
        // a link wait for room. Any failure ends the loop, including the usual one that nobody is
        // waiting.
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto link = std::make_unique<Link>();
        link->fd = fd;
        // Each link has its own reader, so that partial frames from two links cannot mix.
        if (m_framing == Framing::Ip)
            link->reader = std::make_unique<CommonLib::IPDeserialiser>();
        else
            link->reader = std::make_unique<CommonLib::IPLegacyDeserialiser>();
        link->relay = std::make_unique<MessageRelay>([this](const Bytes& message) { toGateway(message); });
        link->reader->addObserver(link->relay.get());
        {
            std::lock_guard lock(m_mutex);
            m_links.push_back(std::move(link));
            // Only ever goes up; dropLink leaves it alone.
            ++m_accepted;
        }
        m_changed.notify_all();
    }
}

void IpGatewaySimulator::readLink(Link& link)
{
    std::uint8_t buffer[4096];
    const ssize_t count = ::recv(link.fd, buffer, sizeof buffer, 0);
    if (count < 0 && errno == EINTR)
        return;
    // 0 means the peer closed its side. dropLink destroys the Link that this reference names, so
    // nothing may touch it afterwards.
    if (count <= 0) {
        dropLink(link.fd);
        return;
    }
    {
        // The bytes are recorded and announced before they are deserialised, so waitForBytes can
        // return before the gateway has been given the request.
        std::lock_guard lock(m_mutex);
        m_raw.insert(m_raw.end(), buffer, buffer + count);
    }
    m_changed.notify_all();
    link.reader->deserialise(buffer, static_cast<std::size_t>(count));
}

// Takes m_mutex itself, so it must be called without it. Closing under the lock keeps toLinks from
// writing to a descriptor number that is already closed or reused.
void IpGatewaySimulator::dropLink(int fd)
{
    {
        std::lock_guard lock(m_mutex);
        const auto found = std::find_if(
            m_links.begin(), m_links.end(), [fd](const std::unique_ptr<Link>& link) { return link->fd == fd; });
        if (found == m_links.end())
            return;
        ::close(fd);
        m_links.erase(found);
    }
    m_changed.notify_all();
}

void IpGatewaySimulator::readGateway()
{
    std::uint8_t buffer[512];
    const ssize_t count = ::read(m_master, buffer, sizeof buffer);
    if (count > 0)
        m_fromGateway->deserialise(buffer, static_cast<std::size_t>(count));
}

// Reached only through the links' relays on the simulator's thread, so the master has a single
// writer and frames do not interleave.
void IpGatewaySimulator::toGateway(const Bytes& message)
{
    writeAllToFile(m_master, GatewaySimulator::frame(message));
}

// Legacy links get the message as it is. The serialiser and the capture are local, so the
// simulator's thread and a caller of sendMessage can both be in here at once.
Bytes IpGatewaySimulator::framed(const Bytes& message) const
{
    if (m_framing == Framing::Legacy)
        return message;
    CommonLib::IPSerialiser serialiser;
    Capture capture;
    serialiser.addObserver(&capture);
    ByteZoz view {};
    byteZozInitView(&view, message.data(), message.size());
    serialiser.serialise(&view);
    return capture.bytes;
}

void IpGatewaySimulator::toLinks(const Bytes& message)
{
    const Bytes bytes = framed(message);
    // Held across the writes, so that messages from two threads go out whole, one after the other,
    // and no link is closed midway.
    std::lock_guard lock(m_mutex);
    for (const auto& link : m_links)
        writeAll(link->fd, bytes);
}

// Goes straight to the links; the gateway behind the terminal does not see it.
void IpGatewaySimulator::sendMessage(const Bytes& message)
{
    toLinks(message);
}

// Returns before the links are gone; waitForOpen(0) waits for that.
void IpGatewaySimulator::dropLinks()
{
    // This thread only shuts the links down; the simulator's thread sees them end and drops them.
    std::lock_guard lock(m_mutex);
    for (const auto& link : m_links)
        ::shutdown(link->fd, SHUT_RDWR);
}

std::size_t IpGatewaySimulator::linksAccepted() const
{
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

std::size_t IpGatewaySimulator::linksOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_links.size();
}

bool IpGatewaySimulator::waitForAccepted(std::size_t count, int limitMs) const
{
    std::unique_lock lock(m_mutex);
    // The count never falls, so "at least" cannot miss it. On a timeout the result is the
    // condition's value at that moment.
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return m_accepted >= count; });
}

bool IpGatewaySimulator::waitForOpen(std::size_t count, int limitMs) const
{
    std::unique_lock lock(m_mutex);
    // Links come and go, so this asks for an exact number, and one held only briefly can be
    // missed.
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return m_links.size() == count; });
}

// A copy in order of arrival, with the bytes of several links mixed together.
Bytes IpGatewaySimulator::rawReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_raw;
}

bool IpGatewaySimulator::waitForBytes(std::size_t count, int limitMs) const
{
    std::unique_lock lock(m_mutex);
    // Counts from the start, as m_raw is never cleared: after 20 bytes, waiting for 10 more takes
    // a count of 30.
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return m_raw.size() >= count; });
}
