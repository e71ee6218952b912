/*
 * Sends one echo request through the platform layer and translates its outcome into the program's
 * error codes. Expected failures are returned as codes; an ICMP error reply and system errors
 * without a code of their own are thrown as QuorErr, so callers must handle both ways.
 */
#include "common/net/Ping.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "platform/net/IcmpEcho.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace DeviceLib {

namespace {

constexpr std::uint32_t kPingTimeoutMs = 950;
const char* const kOperation = "NetUtils_Impl::ping";

// Returns a code for the errno values listed and throws for others that have a system text.
// ETIMEDOUT shares its code with an echo that got no answer.
int systemErrorCode(int error)
{
    switch (error) {
    case ENOMEM:
    case ENOBUFS:
        return QVN_ERR_PING_OUT_OF_MEMORY;
    case EOPNOTSUPP:
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT:
        return QVN_ERR_PING_NOT_SUPPORTED;
    case EINVAL:
    case EADDRNOTAVAIL:
        return QVN_ERR_PING_INVALID_PARAMETER;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
        return QVN_ERR_PING_HOST_NOT_FOUND;
    case ETIMEDOUT:
        return QVN_ERR_PING_TIMED_OUT;
    default:
        break;
    }
    char buffer[256] = {};
    // This form of strerror_r returns the text, which need not be in buffer, so only the returned
    // pointer is used.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    if (text == nullptr || *text == '\0')
        return QVN_ERR_PING_ECHO_ERROR;
    throw CommonLib::QuorErr(QVN_ERR_PING_ECHO_ERROR, text, kOperation, error);
}

} // namespace

int ping(const char* host, std::uint32_t source)
{
    in_addr destination {};
    if (host == nullptr || ::inet_pton(AF_INET, host, &destination) != 1)
        return QVN_ERR_PING_NOT_IPV4;

    PlatformLib::IcmpEchoResult result;
    // Running out of memory while building the payload or inside the echo call becomes a return
    // code; other exceptions pass through to the caller.
    try {
        const std::vector<std::uint8_t> payload = { 0x2A, 0x00 };
        result = PlatformLib::sendIcmpEcho(destination.s_addr, source, payload, kPingTimeoutMs);
    } catch (const std::bad_alloc&) {
        return QVN_ERR_PING_NO_REPLY_BUFFER;
    }

    using PlatformLib::IcmpEchoOutcome_e;
    switch (result.outcome) {
    case IcmpEchoOutcome_e::Replied:
        return QVN_SUCCESS;
    case IcmpEchoOutcome_e::TimedOut:
        return QVN_ERR_PING_TIMED_OUT;
    case IcmpEchoOutcome_e::NoSocket:
        return QVN_ERR_PING_NO_HANDLE;
    case IcmpEchoOutcome_e::ErrorReply:
        throw CommonLib::QuorErr(QVN_ERR_PING_ECHO_ERROR, "ICMP Echo Reply Error", kOperation, result.icmpStatus);
    case IcmpEchoOutcome_e::SystemError:
        // Leaves the switch so that the errno in the result is translated below.
        break;
    }
    return systemErrorCode(result.systemError);
}

} // namespace DeviceLib
