#pragma once
#include <cstdint>

namespace DeviceLib {

// Sends one ICMP echo request (payload 2A 00) to a dotted IPv4 address and waits up to 950 ms
// for the answer. source is the local IPv4 address to send from, in network byte order (first
// octet in the low byte), or 0 for any. Blocks the calling thread.
//
// 0 when the host answered; QVN_ERR_PING_TIMED_OUT when it did not answer in time;
// QVN_ERR_PING_NOT_IPV4 for a text that is not a dotted IPv4 address (nothing is sent);
// QVN_ERR_PING_NO_HANDLE when no ICMP socket may be opened (an unprivileged one needs
// net.ipv4.ping_group_range, a raw one root); QVN_ERR_PING_INVALID_PARAMETER (e.g. a source
// address that is not local), QVN_ERR_PING_OUT_OF_MEMORY, QVN_ERR_PING_NOT_SUPPORTED,
// QVN_ERR_PING_HOST_NOT_FOUND (no route to the host) by the system's refusal.
// Throws QuorErr QVN_ERR_PING_ECHO_ERROR "ICMP Echo Reply Error" when an ICMP error came back
// (its type << 8 | code as the secondary number), and QuorErr QVN_ERR_PING_ECHO_ERROR with the
// system's text and errno for any other system failure.
int ping(const char* host, std::uint32_t source);

} // namespace DeviceLib
