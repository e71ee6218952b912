/*
 * Builds one ICMP echo request, sends it and waits until a matching answer, an error or the
 * deadline ends the wait. An unprivileged datagram socket is tried first and a raw one second, and
 * that choice steers the rest: on a datagram socket ICMP errors come through the socket's error
 * queue, while a raw socket receives them as ordinary packets, IP header included, that must be
 * parsed. Calls share only the two atomic counters behind the sequence number and the identifier.
 */
#include "platform/net/IcmpEcho.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PlatformLib {

namespace {

constexpr std::uint8_t kEchoReply = 0;
constexpr std::uint8_t kEchoRequest = 8;
constexpr std::size_t kIcmpHeaderSize = 8;

// Closes the socket on each return path of sendIcmpEcho. Copying is barred because two owners
// would close the same descriptor twice.
class SocketHandle {
public:
    explicit SocketHandle(int fd)
        : m_fd(fd)
    {
    }
    ~SocketHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Sums the data as big-endian 16-bit words, an odd last byte counting as the high half of a word,
// folds the carries back in and inverts. For 08 00 00 00 12 34 00 01 the sum is 0x1A35 and the
// checksum 0xE5CA.
std::uint16_t internetChecksum(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2 != 0)
        sum += static_cast<std::uint32_t>(data[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::uint16_t readBigEndian16(const std::uint8_t* data)
{
    return static_cast<std::uint16_t>(data[0] << 8 | data[1]);
}

void writeBigEndian16(std::uint8_t* data, std::uint16_t value)
{
    data[0] = static_cast<std::uint8_t>(value >> 8);
    data[1] = static_cast<std::uint8_t>(value);
}

// Starts from the low 16 bits of the process id, so that processes tend to begin apart, and wraps
// from 65535 to 0. The atomic keeps concurrent calls on different numbers.
std::uint16_t nextSequenceNumber()
{
    static std::atomic<std::uint16_t> sequence { static_cast<std::uint16_t>(::getpid()) };
    return sequence.fetch_add(1);
}

// With process id 1000 the shift gives 16000, and successive calls yield 16000, 16001, 16002.
std::uint16_t nextIdentifier()
{
    static std::atomic<std::uint16_t> counter { 0 };
    return static_cast<std::uint16_t>((::getpid() << 4) ^ counter.fetch_add(1));
}

// Reads one entry of a datagram socket's error queue. True, with result filled, when it is an
// error about our request; false when it is about something else and the wait goes on.
bool readErrorQueue(int fd, std::uint16_t sequence, IcmpEchoResult& result)
{
    std::uint8_t data[576];
    char control[512];
    sockaddr_in offender {};
    iovec vector { data, sizeof data };
    msghdr message {};
    message.msg_name = &offender;
    message.msg_namelen = sizeof offender;
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t length = ::recvmsg(fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
    if (length < 0)
        return false;
    // The queue returns the packet that failed, here our ICMP message, whose bytes 6 and 7 hold
    // the sequence number. Less than a full header cannot be checked and is taken as ours.
    if (static_cast<std::size_t>(length) >= kIcmpHeaderSize && readBigEndian16(data + 6) != sequence)
        return false;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_IP || header->cmsg_type != IP_RECVERR)
            continue;
        sock_extended_err error {};
        std::memcpy(&error, CMSG_DATA(header), sizeof error);
        if (error.ee_origin == SO_EE_ORIGIN_ICMP) {
            result.outcome = IcmpEchoOutcome_e::ErrorReply;
            // Destination unreachable (3) with host unreachable (1) gives 3 << 8 | 1 = 769.
            result.icmpStatus = error.ee_type << 8 | error.ee_code;
        } else {
            result.outcome = IcmpEchoOutcome_e::SystemError;
            result.systemError = static_cast<int>(error.ee_errno);
        }
        return true;
    }
    return false;
}

// An ICMP error message (unreachable, time exceeded, ...) on a raw socket that quotes our request.
bool quotesOurRequest(const std::uint8_t* icmp, std::size_t length, std::uint32_t destination, std::uint16_t identifier,
    std::uint16_t sequence)
{
    // An ICMP error carries its own 8-byte header, then the IP header of the packet it is about
    // and the start of that packet's content. This test makes the fixed 20 bytes of the inner IP
    // header readable; the next one, once its real length is known, covers the 8 bytes of the
    // quoted echo header.
    if (length < kIcmpHeaderSize + 20)
        return false;
    const std::uint8_t* inner = icmp + kIcmpHeaderSize;
    const std::size_t innerLength = length - kIcmpHeaderSize;
    const std::size_t innerHeader = static_cast<std::size_t>(inner[0] & 0x0F) * 4;
    if (innerHeader < 20 || innerLength < innerHeader + kIcmpHeaderSize || inner[9] != IPPROTO_ICMP)
        return false;
    std::uint32_t innerDestination = 0;
    std::memcpy(&innerDestination, inner + 16, sizeof innerDestination);
    const std::uint8_t* original = inner + innerHeader;
    return innerDestination == destination && original[0] == kEchoRequest && readBigEndian16(original + 4) == identifier
        && readBigEndian16(original + 6) == sequence;
}

} // namespace

IcmpEchoResult sendIcmpEcho(
    std::uint32_t destination, std::uint32_t source, const std::vector<std::uint8_t>& payload, std::uint32_t timeoutMs)
{
    IcmpEchoResult result;

    bool raw = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        // Kept before the raw attempt overwrites errno: when both fail, the caller gets the reason
        // the unprivileged socket was refused.
        const int datagramError = errno;
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0) {
            result.outcome = IcmpEchoOutcome_e::NoSocket;
            result.systemError = datagramError;
            return result;
        }
        raw = true;
    }
    const SocketHandle socketHandle(fd);

    // Asks for the error queue that readErrorQueue reads; a raw socket gets ICMP errors as packets
    // instead.
    if (!raw) {
        const int on = 1;
        ::setsockopt(fd, SOL_IP, IP_RECVERR, &on, sizeof on);
    }
    if (source != 0) {
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = source;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            result.outcome = IcmpEchoOutcome_e::SystemError;
            result.systemError = errno;
            return result;
        }
    }

    // A datagram ICMP socket replaces the identifier with its own and only hands us replies
    // carrying it; on a raw socket we choose it and filter on it ourselves.
    const std::uint16_t identifier = nextIdentifier();
    const std::uint16_t sequence = nextSequenceNumber();
    std::vector<std::uint8_t> request(kIcmpHeaderSize + payload.size(), 0);
    request[0] = kEchoRequest;
    writeBigEndian16(&request[4], identifier);
    writeBigEndian16(&request[6], sequence);
    std::copy(payload.begin(), payload.end(), request.begin() + kIcmpHeaderSize);
    // Comes last, over header and payload, while the checksum field is still zero as the sum
    // requires.
    writeBigEndian16(&request[2], internetChecksum(request.data(), request.size()));

    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = destination;
    if (::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target)
        < 0) {
        result.outcome = IcmpEchoOutcome_e::SystemError;
        result.systemError = errno;
        return result;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        // Taken anew on each round, so unrelated packets cannot stretch the wait. Less than one
        // millisecond rounds down to 0 and ends it.
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0)
            break;
        pollfd waiting { fd, POLLIN, 0 };
        const int ready = ::poll(&waiting, 1, static_cast<int>(remaining));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            result.outcome = IcmpEchoOutcome_e::SystemError;
            result.systemError = errno;
            return result;
        }
        if (ready == 0)
            break;
        if (!raw && (waiting.revents & POLLERR) != 0) {
            if (readErrorQueue(fd, sequence, result))
                return result;
            continue;
        }

        sockaddr_in sender {};
        socklen_t senderLength = sizeof sender;
        const ssize_t length = ::recvfrom(
            fd, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (length < 0) {
            // The datagram may be gone between poll and this read; the wait then goes on within
            // the same deadline.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            result.outcome = IcmpEchoOutcome_e::SystemError;
            result.systemError = errno;
            return result;
        }

        const std::uint8_t* icmp = buffer.data();
        std::size_t icmpLength = static_cast<std::size_t>(length);
        if (raw) {
            // Raw sockets deliver the IP header too.
            if (icmpLength < 20)
                continue;
            const std::size_t ipHeader = static_cast<std::size_t>(icmp[0] & 0x0F) * 4;
            if (ipHeader < 20 || icmpLength < ipHeader)
                continue;
            icmp += ipHeader;
            icmpLength -= ipHeader;
        }
        if (icmpLength < kIcmpHeaderSize)
            continue;

        if (icmp[0] == kEchoReply) {
            // The identifier is compared on raw sockets only, since a datagram socket has sent
            // another one than ours. The length test comes before std::equal, which would
            // otherwise read past a shorter reply.
            const bool ours = sender.sin_addr.s_addr == destination && readBigEndian16(icmp + 6) == sequence
                && (!raw || readBigEndian16(icmp + 4) == identifier) && icmpLength - kIcmpHeaderSize == payload.size()
                && std::equal(payload.begin(), payload.end(), icmp + kIcmpHeaderSize);
            if (ours) {
                result.outcome = IcmpEchoOutcome_e::Replied;
                return result;
            }
        } else if (raw && icmp[0] != kEchoRequest
            && quotesOurRequest(icmp, icmpLength, destination, identifier, sequence)) {
            // The sender is not compared with the destination, as a router on the way may have
            // sent the error.
            result.outcome = IcmpEchoOutcome_e::ErrorReply;
            result.icmpStatus = icmp[0] << 8 | icmp[1];
            return result;
        }
    }
    result.outcome = IcmpEchoOutcome_e::TimedOut;
    return result;
}

} // namespace PlatformLib
