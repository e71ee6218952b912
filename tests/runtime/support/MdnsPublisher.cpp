/*
 * Runs avahi-publish as a child process and listens to the multicast DNS group to learn when its
 * announcements are over. The listener is opened before the child is spawned, so the first
 * announcement cannot be missed. The destructor ends and reaps the child, then closes the
 * listener.
 */
#include "runtime/support/MdnsPublisher.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A socket that hears what is multicast to the group's port 5353 on loopback, where the
// responder of the private network speaks.
int openGroupListener()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Lets this socket share port 5353 with a responder already bound to it.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in group {};
    group.sin_family = AF_INET;
    group.sin_port = htons(5353);
    ::inet_pton(AF_INET, "224.0.0.251", &group.sin_addr);
    ip_mreq membership {};
    membership.imr_multiaddr = group.sin_addr;
    ::inet_pton(AF_INET, "127.0.0.1", &membership.imr_interface);
    // Bound to the group's address and not to any address, so unicast datagrams to the port stay
    // out.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&group), sizeof group) != 0
        || ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

MdnsPublisher::MdnsPublisher(const std::string& instance, const std::string& type, std::uint16_t port)
    : m_listener(openGroupListener())
{
    const std::string portText = std::to_string(port);
    const char* argv[] = { "avahi-publish", "-s", instance.c_str(), type.c_str(), portText.c_str(), nullptr };
    if (posix_spawnp(&m_pid, "avahi-publish", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        m_pid = 0;
}

MdnsPublisher::~MdnsPublisher()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_listener >= 0)
        ::close(m_listener);
}

// With quietMs 3000 and responses at 1 s and 2 s, it returns true at about 5 s. Names are not
// read, so a response about any service restarts the quiet time.
bool MdnsPublisher::waitUntilAnnounced(int quietMs, int limitMs)
{
    if (m_listener < 0 || m_pid <= 0)
        return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    bool announced = false;
    auto lastResponse = Clock::now();
    while (Clock::now() < deadline) {
        if (announced && Clock::now() - lastResponse >= std::chrono::milliseconds(quietMs))
            return true;
        pollfd ready { m_listener, POLLIN, 0 };
        // Wakes at least every 100 ms, so that silence and the deadline are noticed without
        // traffic.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        // Room for the DNS header only; recv discards the rest of the datagram.
        unsigned char header[12] {};
        const ssize_t got = ::recv(m_listener, header, sizeof header, 0);
        // Only responses (QR set) count: the probes before them and the queries of whoever
        // browses are questions.
        if (got >= 3 && (header[2] & 0x80) != 0) {
            announced = true;
            lastResponse = Clock::now();
        }
    }
    return false;
}
