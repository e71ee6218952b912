#include "runtime/core/ethernet/EthernetPort.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/ethernet/BoostTCPClient.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "support/InheritableDescriptors.h"
#include "support/LoopbackPorts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ethernet_port_test_cases {

using namespace QCCompLib;
using Bytes = IpGatewaySimulator::Bytes;

namespace {

// What a port told its observer, in order.
class RecordingObserver : public IDeviceObserver_s {
public:
    void onError(int code) override { record("error " + std::to_string(code)); }
    void onRxData(std::string, const void*, std::size_t) override { }
    void onConnect() override { record("connect"); }
    void onDisconnect() override { record("disconnect"); }

    bool waitForEvents(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return events.size() >= count; });
    }
    std::vector<std::string> eventsSoFar()
    {
        std::lock_guard lock(m_mutex);
        return events;
    }

private:
    void record(std::string event)
    {
        std::lock_guard lock(m_mutex);
        events.push_back(std::move(event));
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> events;
};

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listener that never accepts, with its backlog filled: the system drops further connection
// requests, so a connect to it neither succeeds nor fails until somebody gives up.
class FullListener {
public:
    FullListener()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 0) != 0
            || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // The first request fills the queue; the probe shows whether the next one hangs.
        const int first = connectNonBlocking();
        m_clients.push_back(first);
        pollfd linked { first, POLLOUT, 0 };
        ::poll(&linked, 1, 1000);
        const int probe = connectNonBlocking();
        m_clients.push_back(probe);
        pollfd wait { probe, POLLOUT, 0 };
        m_full = ::poll(&wait, 1, 300) == 0;
    }
    ~FullListener()
    {
        for (int fd : m_clients)
            ::close(fd);
        if (m_listen >= 0)
            ::close(m_listen);
    }

    // Whether a connect request to it now goes unanswered.
    bool full() const { return m_full; }
    std::uint16_t port() const { return m_port; }

private:
    int connectNonBlocking() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const sockaddr_in address = loopback(m_port);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return fd;
    }

    int m_listen = -1;
    std::uint16_t m_port = 0;
    bool m_full = false;
    std::vector<int> m_clients;
};

} // namespace

TEST(EthernetPortOpen, PortsThatCannotLinkSayWhy)
{
    struct Case {
        const char* name;
        const char* protocol;
        const char* mode;
        int open;
    };
    const Case cases[] = {
        { "TCP client, nobody listening", "tcp", "client", QVN_ERR_TCP_SOCKET },
        { "not TCP", "udp", "client", QVN_ERR_PORT_NOT_SUPPORTED },
        { "not a client", "tcp", "server", QVN_ERR_PORT_NOT_SUPPORTED },
    };
    const std::uint16_t nobody = closedLoopbackPort();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EthernetPort port(c.protocol, c.mode);
        EXPECT_EQ(port.openClient("127.0.0.1", nobody), c.open);
        EXPECT_FALSE(port.isOpen());
        const Bytes bytes { 1, 2, 3 };
        EXPECT_EQ(port.write(bytes.data(), bytes.size()), QVN_ERR_TCP_SOCKET);
    }
}

// Without a time-out of its own a connect to a device that does not answer waits for the
// system's, which is minutes.
TEST(EthernetPortOpen, ConnectGivesUpAtItsOwnTimeOut)
{
    FullListener listener;
    if (!listener.full())
        GTEST_SKIP() << "this system answers connection requests beyond a listener's backlog";
    EthernetPort port("tcp", "client", 200);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(port.openClient("127.0.0.1", listener.port()), QVN_ERR_TCP_SOCKET);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(port.isOpen());
}

// A device that closes the link must not leave a port that looks open and swallows writes.
TEST(EthernetPortLink, PeerCloseClosesThePortAndTellsObserversInOrder)
{
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    EthernetPort port("tcp", "client");
    auto observer = std::make_shared<RecordingObserver>();
    port.addObserver(observer);
    ASSERT_EQ(port.openClient(device.host().c_str(), device.port()), 0);
    ASSERT_TRUE(device.waitForAccepted(1));

    device.dropLinks();
    ASSERT_TRUE(observer->waitForEvents(2));
    EXPECT_EQ(observer->eventsSoFar(),
        (std::vector<std::string> { "error " + std::to_string(QVN_ERR_PORT_SYSTEM_ERROR), "disconnect" }));
    EXPECT_FALSE(port.isOpen());
    const Bytes bytes { 1, 2, 3 };
    EXPECT_EQ(port.write(bytes.data(), bytes.size()), QVN_ERR_TCP_SOCKET);
    EXPECT_EQ(port.close(), 0);

    // The same port links again.
    ASSERT_EQ(port.openClient(device.host().c_str(), device.port()), 0);
    EXPECT_TRUE(port.isOpen());
    ASSERT_TRUE(device.waitForAccepted(2));
}

// The owner may let go of the port from the observer that hears the link went: the port and
// its client must come apart on their own reader thread without touching freed memory.
TEST(EthernetPortLink, PortReleasedByItsObserverWhenTheLinkGoes)
{
    struct Releaser : RecordingObserver {
        void onDisconnect() override
        {
            owner.reset();
            RecordingObserver::onDisconnect();
        }
        std::shared_ptr<EthernetPort> owner;
    };
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    auto port = std::make_shared<EthernetPort>("tcp", "client");
    auto observer = std::make_shared<Releaser>();
    port->addObserver(observer);
    ASSERT_EQ(port->openClient(device.host().c_str(), device.port()), 0);
    ASSERT_TRUE(device.waitForAccepted(1));
    std::weak_ptr<EthernetPort> watch = port;
    observer->owner = std::move(port);

    device.dropLinks();
    ASSERT_TRUE(observer->waitForEvents(2));
    // The last owner goes when the port's own call returns, on the reader thread.
    for (int i = 0; i < 5000 && !watch.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(watch.expired());
}

// Chunks larger than the socket takes at once need several system writes each; two writes in
// flight at a time interleave them on the link.
TEST(EthernetPortLink, WritesGoWholeAndInCallOrder)
{
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    EthernetPort port("tcp", "client");
    ASSERT_EQ(port.openClient(device.host().c_str(), device.port()), 0);

    constexpr std::size_t kChunk = 256 * 1024;
    constexpr int kChunksPerWriter = 8;
    // Writer w sends chunks filled with the bytes 1 + w * kChunksPerWriter + k, k counting up.
    auto writer = [&](int w) {
        for (int k = 0; k < kChunksPerWriter; ++k) {
            const Bytes chunk(kChunk, static_cast<std::uint8_t>(1 + w * kChunksPerWriter + k));
            ASSERT_EQ(port.write(chunk.data(), chunk.size()), 0);
        }
    };
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    first.join();
    second.join();

    ASSERT_TRUE(device.waitForBytes(2 * kChunksPerWriter * kChunk, 20000));
    const Bytes received = device.rawReceived();
    ASSERT_EQ(received.size(), 2 * kChunksPerWriter * kChunk);
    int next[2] = { 1, 1 + kChunksPerWriter };
    for (std::size_t offset = 0; offset < received.size(); offset += kChunk) {
        const std::uint8_t id = received[offset];
        ASSERT_EQ(std::count(received.begin() + static_cast<std::ptrdiff_t>(offset),
                      received.begin() + static_cast<std::ptrdiff_t>(offset + kChunk), id),
            static_cast<std::ptrdiff_t>(kChunk))
            << "chunk at " << offset << " is not whole";
        const int w = id <= kChunksPerWriter ? 0 : 1;
        EXPECT_EQ(id, next[w]) << "writer " << w << "'s chunks out of order";
        next[w] = id + 1;
    }
}

// A peer that stops reading: the queue of bytes waiting for it stops at its limit, and the
// refusal is told to the port's observers as well as returned.
TEST(EthernetPortLink, APeerThatDoesNotReadIsReportedOnceTheQueueIsFull)
{
    // Linked through the listener's backlog and never accepted, so never read.
    std::uint16_t listening = 0;
    const int listener = neverAcceptingListener(listening);
    ASSERT_GE(listener, 0);

    EthernetPort port("tcp", "client");
    auto observer = std::make_shared<RecordingObserver>();
    port.addObserver(observer);
    ASSERT_EQ(port.openClient("127.0.0.1", listening), 0);
    const Bytes chunk(64 * 1024, 0x5A);
    std::size_t accepted = 0;
    int result = 0;
    // Far more than the queue and the socket buffers of a loopback link hold together.
    while (accepted < 256u * 1024 * 1024 && (result = port.write(chunk.data(), chunk.size())) == 0)
        accepted += chunk.size();
    EXPECT_EQ(result, QVN_ERR_PORT_WRITE_BACKLOG);
    EXPECT_GE(accepted, DeviceLib::BoostTCPClient::kWriteQueueLimit - chunk.size());
    ASSERT_TRUE(observer->waitForEvents(1));
    EXPECT_EQ(observer->eventsSoFar().front(), "error " + std::to_string(QVN_ERR_PORT_WRITE_BACKLOG));
    EXPECT_EQ(port.close(), 0);
    ::close(listener);
}

// The link's socket is closed on exec: a program started while it is up (a browser, a mail
// client) does not hold it. The peer's listener never accepts, so no socket of the test's own
// comes meanwhile.
TEST(EthernetPortLink, TheLinkIsNotInheritedByAProgramStarted)
{
    std::uint16_t listening = 0;
    const int listener = neverAcceptingListener(listening);
    ASSERT_GE(listener, 0);

    const std::set<int> before = inheritableDescriptors();
    EthernetPort port("tcp", "client");
    ASSERT_EQ(port.openClient("127.0.0.1", listening), 0);
    EXPECT_EQ(inheritableDescriptors(), before);
    EXPECT_EQ(port.close(), 0);
    ::close(listener);
}

} // namespace ethernet_port_test_cases
