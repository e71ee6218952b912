#include <utility>

#include "MdnsTestSupport.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/mdns/DiscoveryExplorer.h"
#include "runtime/core/mdns/IMulticastSocket.h"
#include "runtime/support/MdnsPublisher.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <set>
#include <thread>

namespace multicast_socket_test_cases {

using namespace mdns_test;
using DeviceLib::IMulticastSocket;


namespace {

// Multicast delivery needs a network where it is routed; run_mdns_test.sh makes one (a private
// namespace with loopback only) and sets this variable.
bool inTestNetwork() { return std::getenv("QUOR_MDNS_TEST_NETWORK") != nullptr; }

struct Collector : DeviceLib::IMulticastSocketObserver {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<std::string, std::size_t>> datagrams;
    std::set<std::string> threads; // the names of the threads the datagrams came on

    void onDatagram(std::string sender, const void*, std::size_t length) override
    {
        char name[16] {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(mutex);
        datagrams.emplace_back(sender, length);
        threads.insert(name);
        arrived.notify_all();
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(5), [&] { return datagrams.size() >= count; });
    }
};

using boost::asio::ip::udp;

// A datagram from a plain socket of the test bound at (address, port; 0 for one the system
// picks) to the destination; sent to the group, it loops back to this host.
void sendFrom(const std::string& address, std::uint16_t port, const udp::endpoint& destination, const Bytes& datagram)
{
    boost::asio::io_context context;
    udp::socket socket(context, udp::v4());
    socket.set_option(boost::asio::socket_base::reuse_address(true));
    socket.set_option(boost::asio::ip::multicast::enable_loopback(true));
    socket.set_option(boost::asio::ip::multicast::outbound_interface(boost::asio::ip::make_address_v4("127.0.0.1")));
    socket.bind(udp::endpoint(boost::asio::ip::make_address(address), port));
    socket.send_to(boost::asio::buffer(datagram), destination);
}

udp::endpoint groupAt(std::uint16_t port) { return udp::endpoint(boost::asio::ip::make_address("224.0.0.251"), port); }

constexpr std::uint16_t kTestPort = 45353; // clear of a real responder's 5353

// What avahi multicasts from this host as it withdraws a "_bst._tcp" service: its records with
// a TTL of 0, from port 5353.
void sendGoodbye(const std::string& instance)
{
    const std::string service = "_bst._tcp.local";
    const Bytes datagram = response({ goodbye(ptr(service, instance + "." + service)),
        goodbye(srv(instance + "." + service, "vm.local", 50153)), goodbye(txt(instance + "." + service, { {} })) });
    sendFrom("127.0.0.1", 5353, groupAt(5353), datagram);
}

} // namespace

TEST(MulticastSocketTest, RefusesWhatItCannotDo)
{
    std::unique_ptr<IMulticastSocket> socket(IMulticastSocket::create("mdns"));
    const char data[] = "q";
    EXPECT_EQ(socket->send(data, 1), -3598);
    EXPECT_EQ(socket->open(5353, 1, "ff02::fb", ""), -3598);
    EXPECT_FALSE(socket->isOpen());
    EXPECT_EQ(socket->open(kTestPort, 0, "224.0.0.251", "::1"), -3598);
    Collector collector;
    EXPECT_EQ(socket->addObserver(&collector), 0);
    EXPECT_EQ(socket->addObserver(&collector), -2997);
    EXPECT_EQ(socket->close(), 0);
}

TEST(MulticastSocketTest, TwoSocketsShareThePort)
{
    std::unique_ptr<IMulticastSocket> first(IMulticastSocket::create("mdns"));
    std::unique_ptr<IMulticastSocket> second(IMulticastSocket::create("mdns"));
    const int a = first->open(kTestPort, 0, "224.0.0.251", "");
    if (a != 0 && !inTestNetwork())
        GTEST_SKIP() << "no multicast-capable interface here";
    ASSERT_EQ(a, 0);
    ASSERT_EQ(second->open(kTestPort, 0, "224.0.0.251", ""), 0);
    EXPECT_TRUE(first->isOpen());
    EXPECT_EQ(first->open(kTestPort, 0, "224.0.0.251", ""), -3598); // open twice
    EXPECT_EQ(first->send("q", 1), 0);
    EXPECT_EQ(first->close(), 0);
    EXPECT_FALSE(first->isOpen());
    EXPECT_EQ(first->send("q", 1), -3598);
    EXPECT_EQ(second->close(), 0);
}

TEST(MulticastSocketTest, DeliversJumboDatagramsWholeAndOnce)
{
    if (!inTestNetwork())
        GTEST_SKIP() << "run through run_mdns_test.sh";
    std::unique_ptr<IMulticastSocket> socket(IMulticastSocket::create("mdns"));
    Collector collector;
    ASSERT_EQ(socket->open(kTestPort, 0, "224.0.0.251", "127.0.0.1"), 0);
    socket->addObserver(&collector);
    EXPECT_EQ(socket->addObserver(&collector), -2997);
    sendFrom("127.0.0.1", 0, groupAt(kTestPort), Bytes(1600, 'x'));
    sendFrom("127.0.0.1", 0, groupAt(kTestPort), Bytes(9000, 'x'));
    sendFrom("127.0.0.1", 0, groupAt(kTestPort), Bytes(9100, 'x'));
    ASSERT_TRUE(collector.waitFor(3));
    socket->close();
    ASSERT_EQ(collector.datagrams.size(), 3u);
    EXPECT_EQ(collector.datagrams[0], std::make_pair(std::string("127.0.0.1"), std::size_t { 1600 }));
    EXPECT_EQ(collector.datagrams[1].second, 9000u);
    EXPECT_EQ(collector.datagrams[2].second, 9000u); // cut to the buffer
}

namespace {

// Where the next datagram that reaches socket came from; empty after two seconds without one.
std::optional<udp::endpoint> sourceOfNext(udp::socket& socket)
{
    pollfd ready { socket.native_handle(), POLLIN, 0 };
    if (::poll(&ready, 1, 2000) != 1)
        return std::nullopt;
    char byte = 0;
    udp::endpoint source;
    socket.receive_from(boost::asio::buffer(&byte, 1), source);
    return source;
}

} // namespace

// A responder answers a query that left from a port other than the group's by unicast to that
// port (a device powered before the browse began speaks no other way). The socket reads its
// sending port on the receive thread, as it reads the group: a reply from the group's port, from
// an address on the local link, reaches the observers in the order it came; one from another port
// does not, and a unicast datagram to the group's port is not taken for one sent to the group.
TEST(MulticastSocketTest, RepliesToTheSendingPortReachTheObservers)
{
    if (!inTestNetwork())
        GTEST_SKIP() << "run through run_mdns_test.sh";
    // The test's ear on the group: where the socket's datagrams leave from.
    boost::asio::io_context context;
    udp::socket ear(context, udp::v4());
    ear.set_option(boost::asio::socket_base::reuse_address(true));
    ear.bind(udp::endpoint(boost::asio::ip::make_address("224.0.0.251"), kTestPort));
    ear.set_option(boost::asio::ip::multicast::join_group(
        boost::asio::ip::make_address_v4("224.0.0.251"), boost::asio::ip::make_address_v4("127.0.0.1")));

    std::unique_ptr<IMulticastSocket> socket(IMulticastSocket::create("mdns"));
    Collector collector;
    ASSERT_EQ(socket->open(kTestPort, 0, "224.0.0.251", "127.0.0.1"), 0);
    socket->addObserver(&collector);
    const std::size_t queryLength = 7;
    ASSERT_EQ(socket->send("query..", queryLength), 0);
    const std::optional<udp::endpoint> queryFrom = sourceOfNext(ear);
    ASSERT_TRUE(queryFrom) << "the query did not reach the group";
    ASSERT_NE(queryFrom->port(), kTestPort);
    const udp::endpoint sendingPort(boost::asio::ip::make_address("127.0.0.1"), queryFrom->port());
    const udp::endpoint groupPortUnicast(boost::asio::ip::make_address("127.0.0.1"), kTestPort);

    struct Case {
        const char* what;
        const char* from;
        std::uint16_t fromPort;
        udp::endpoint to;
        std::size_t length;
        bool taken;
    };
    const Case cases[] = {
        { "a reply from the group's port", "127.0.0.1", kTestPort, sendingPort, 101, true },
        { "a reply from another port", "127.0.0.1", 0, sendingPort, 102, false },
        { "a reply from another address on the link", "127.0.0.2", kTestPort, sendingPort, 103, true },
        { "a unicast datagram to the group's port", "127.0.0.1", 0, groupPortUnicast, 104, false },
        { "a reply after them", "127.0.0.1", kTestPort, sendingPort, 105, true },
    };
    std::vector<std::pair<std::string, std::size_t>> expected;
    std::string sent;
    for (const Case& c : cases) {
        sendFrom(c.from, c.fromPort, c.to, Bytes(c.length, 'r'));
        sent += std::string("\n  ") + c.what + " (" + std::to_string(c.length) + " bytes): " + (c.taken ? "taken" : "dropped");
        if (c.taken)
            expected.emplace_back(c.from, c.length);
    }
    // On loopback the query itself comes back to the group socket as well.
    const auto taken = [&] {
        std::vector<std::pair<std::string, std::size_t>> replies;
        std::lock_guard<std::mutex> lock(collector.mutex);
        for (const auto& datagram : collector.datagrams)
            if (datagram.second != queryLength)
                replies.push_back(datagram);
        return replies;
    };
    for (int i = 0; i < 500 && taken().size() < expected.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    socket->close();
    EXPECT_EQ(taken(), expected) << "sent:" << sent;
    EXPECT_EQ(collector.threads, std::set<std::string> { "mdns_rx" });
}

namespace {

struct WaitingObserver : Discovery::IMdnsServiceObserver {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::tuple<std::string, std::uint16_t, std::string>> found;

    void onServiceFound(const std::string& sender, std::uint16_t port, const std::string& instance) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        found.emplace_back(sender, port, instance);
        changed.notify_all();
    }
    void onServiceText(const std::string&, const QuorKitLib::NMEADeviceInfo&) override { }
};

} // namespace

// A real responder: avahi in the test network publishes a "_bst._tcp" service; its
// announcements reach the explorer's group socket on port 5353. Before it, the goodbye of
// another service of this host reaches the browse, as the previous test's does when avahi
// withdraws its service late on a loaded machine: the withdrawn service is never found, and
// hides nothing.
TEST(MdnsResponderTest, FindsAServicePublishedByAvahi)
{
    if (!std::getenv("QUOR_MDNS_RESPONDER"))
        GTEST_SKIP() << "run through run_mdns_test.sh (needs avahi in a private network)";
    WaitingObserver observer;
    Discovery::Explorer explorer(&observer, ServiceBrowse { "_bst._tcp", 0 }, 0x5151);
    explorer.setInterfaceAddress("127.0.0.1");
    ASSERT_TRUE(explorer.start());
    explorer.tick();
    sendGoodbye("QuorGoneGw");

    auto publisher = std::make_unique<MdnsPublisher>("QuorTestGw", "_bst._tcp", 50152);
    ASSERT_TRUE(publisher->running());
    const auto ours = [&] {
        return std::find_if(observer.found.begin(), observer.found.end(),
            [](const auto& service) { return std::get<2>(service) == "QuorTestGw"; });
    };
    bool seen = false;
    {
        std::unique_lock<std::mutex> lock(observer.mutex);
        seen = observer.changed.wait_for(lock, std::chrono::seconds(15), [&] { return ours() != observer.found.end(); });
    }
    publisher.reset();
    explorer.stop();
    EXPECT_TRUE(seen);
    std::lock_guard<std::mutex> lock(observer.mutex);
    for (const auto& service : observer.found)
        EXPECT_EQ(service, std::make_tuple(std::string("127.0.0.1"), std::uint16_t { 50152 }, std::string("QuorTestGw")));
}

namespace {

// The browse's own socket, counted: the datagrams it hands over from addresses other than the
// responder's (avahi multicasts from 127.0.0.1 on its own schedule) and the queries it sends.
struct CountedSocket : DeviceLib::IMulticastSocket, DeviceLib::IMulticastSocketObserver {
    std::unique_ptr<IMulticastSocket> real { IMulticastSocket::create("mdns") };
    DeviceLib::IMulticastSocketObserver* observer = nullptr;
    std::atomic<std::size_t> received { 0 };
    std::atomic<std::size_t> sent { 0 };

    int send(const void* data, std::size_t length) override
    {
        ++sent;
        return real->send(data, length);
    }
    int close() override { return real->close(); }
    int open(std::uint16_t port, int family, std::string group, std::string address) override
    {
        return real->open(port, family, group, address);
    }
    bool isOpen() override { return real->isOpen(); }
    int addObserver(DeviceLib::IMulticastSocketObserver* o) override
    {
        observer = o;
        return real->addObserver(this);
    }
    void notifyObservers(std::string, const void*, std::size_t) override { }
    void onDatagram(std::string sender, const void* data, std::size_t length) override
    {
        const bool counted = sender != "127.0.0.1";
        observer->onDatagram(std::move(sender), data, length);
        if (counted)
            ++received;
    }
};

// A datagram to the group from that loopback address, as a responder there would send it.
void announceFrom(const std::string& address, const Bytes& datagram)
{
    sendFrom(address, 5353, groupAt(5353), datagram);
}

} // namespace

// A thousand addresses of the network announce an instance each, one datagram apiece (loopback
// has every 127.x address, as a forged sender would use any). The browse walks no more of them
// than it keeps instances, and the device that announced before them is still found.
TEST(MulticastSocketTest, AnnouncementsFromManyAddressesAreHeldToTheBound)
{
    if (!inTestNetwork())
        GTEST_SKIP() << "run through run_mdns_test.sh";
    const std::string service = "_bst._tcp.local";
    WaitingObserver observer;
    Discovery::Explorer explorer(&observer, ServiceBrowse { "_bst._tcp", 0 }, 0x5152);
    CountedSocket* socket = nullptr;
    explorer.client().setSocketFactory([&socket] { return socket = new CountedSocket; });
    explorer.setInterfaceAddress("127.0.0.1");
    ASSERT_TRUE(explorer.start());
    std::size_t announced = 0;
    const auto announce = [&](const std::string& address, const Bytes& datagram) {
        announceFrom(address, datagram);
        ++announced;
        // One at a time: none is lost to a full receive queue.
        for (int i = 0; i < 5000 && socket->received < announced; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(socket->received, announced);
    };
    announce("127.0.0.2", response({ ptr(service, "Gw1." + service) }));
    for (int i = 0; i < 1000; ++i)
        announce("127.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1),
            response({ ptr(service, "Spoof" + std::to_string(i) + "." + service) }));
    EXPECT_EQ(explorer.instanceCount(), Discovery::Explorer::kMaxInstances);
    EXPECT_EQ(socket->sent, Discovery::Explorer::kMaxInstances); // one SRV query for each
    announce("127.0.0.2", response({ srv("Gw1." + service, "gw1.local", 50152), a("gw1.local", { 127, 0, 0, 2 }) }));
    explorer.stop();
    std::lock_guard<std::mutex> lock(observer.mutex);
    EXPECT_EQ(observer.found,
        (std::vector<std::tuple<std::string, std::uint16_t, std::string>> { { "127.0.0.2", 50152, "Gw1" } }));
}

} // namespace multicast_socket_test_cases
