#pragma once
#include <cstdint>
#include <vector>

namespace PlatformLib {

enum class IcmpEchoOutcome_e {
    Replied, // the destination answered our request
    ErrorReply, // an ICMP error came back for our request (icmpStatus = type << 8 | code)
    TimedOut, // nothing of ours came back in time
    NoSocket, // neither an unprivileged datagram ICMP socket nor a raw one could be opened
    SystemError, // the system refused a step (systemError = errno)
};

struct IcmpEchoResult {
    IcmpEchoOutcome_e outcome = IcmpEchoOutcome_e::TimedOut;
    int icmpStatus = 0;
    int systemError = 0;
};

// Sends one ICMP echo request and waits up to timeoutMs for its answer. Addresses are IPv4 in
// network byte order (as in in_addr.s_addr); a source of 0 lets the system choose. Uses an
// unprivileged datagram ICMP socket where the system allows it (net.ipv4.ping_group_range),
// else a raw socket (root). Only the answer to this very request counts: replies are matched on
// type, sender, identifier, sequence number and payload.
IcmpEchoResult sendIcmpEcho(
    std::uint32_t destination, std::uint32_t source, const std::vector<std::uint8_t>& payload, std::uint32_t timeoutMs);

} // namespace PlatformLib
