#include "common/errors/QVNErrorCode.h"
#include "common/net/IsolatedNetwork.h"
#include "common/net/Ping.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace ping_test_cases {

using DeviceLib::ping;

namespace {

std::uint32_t address(const char* dotted)
{
    return ::inet_addr(dotted);
}

TEST(Ping, LoopbackAnswersFromAnyAndFromItsOwnAddress)
{
    const int rc = ping("127.0.0.1", 0);
    if (rc == QVN_ERR_PING_NO_HANDLE)
        GTEST_SKIP() << "no ICMP socket allowed here (needs ping_group_range or root)";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ping("127.0.0.1", address("127.0.0.1")), 0);
}

TEST(Ping, TextsThatAreNotDottedIPv4AddressesAreRefusedWithoutSending)
{
    for (const char* host : { "localhost", "1.2.3", "", "::1", "127.0.0.1 ", "300.1.1.1" })
        EXPECT_EQ(ping(host, 0), QVN_ERR_PING_NOT_IPV4) << '"' << host << '"';
    EXPECT_EQ(ping(nullptr, 0), QVN_ERR_PING_NOT_IPV4);
}

TEST(Ping, ASourceAddressThatIsNotLocalIsAnInvalidParameter)
{
    // The socket cannot be bound to it, so nothing is sent.
    const int rc = ping("127.0.0.1", address("203.0.113.77"));
    if (rc == QVN_ERR_PING_NO_HANDLE)
        GTEST_SKIP() << "no ICMP socket allowed here";
    EXPECT_EQ(rc, QVN_ERR_PING_INVALID_PARAMETER);
}

// Both kinds of ICMP socket: the raw one (as root) and the unprivileged datagram one where the
// system allows it, which is chosen first.
TEST(Ping, AnsweredAndUnansweredThroughEitherKindOfSocket)
{
    struct Case {
        const char* title;
        TestSupport::IsolatedNetwork network;
        const char* host;
        int expected;
    };
    // The isolated namespace has nothing but its loopback, so no echo can leave the machine.
    const std::vector<Case> cases = {
        { "raw socket, answered", { false, false }, "127.0.0.1", 0 },
        { "raw socket, not answered", { true, false }, "127.0.0.1", QVN_ERR_PING_TIMED_OUT },
        { "raw socket, no route", { false, false }, "10.1.2.3", QVN_ERR_PING_HOST_NOT_FOUND },
        { "datagram socket, answered", { false, true }, "127.0.0.1", 0 },
        { "datagram socket, not answered", { true, true }, "127.0.0.1", QVN_ERR_PING_TIMED_OUT },
        { "datagram socket, no route", { false, true }, "10.1.2.3", QVN_ERR_PING_HOST_NOT_FOUND },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        int rc = 1;
        if (!TestSupport::runInIsolatedNetwork(c.network, [&] { rc = ping(c.host, 0); }))
            GTEST_SKIP() << "cannot make an isolated network namespace here";
        if (rc == QVN_ERR_PING_NO_HANDLE)
            continue; // this kind of socket is not allowed here
        EXPECT_EQ(rc, c.expected);
    }
}

} // namespace

} // namespace ping_test_cases
