/*
 * Pins down how long three timeout policies wait for a command, using a table of baud rates and
 * bus loads. Local time grows as the line gets slower, remote time adds an allowance for load on
 * top, and IP time is the same in every row.
 */
#include "runtime/protocol/timeouts/CommandTimeout.h"

#include <gtest/gtest.h>

namespace command_timeout_test_cases {

using namespace QCCompLib;

namespace {

struct Row {
    std::uint32_t baud;
    std::uint32_t load;
    std::uint32_t local, remote, ip;
};

} // namespace

// What each policy gives a 300 ms command.
TEST(CommandTimeout, StretchesByLineSpeedAndBusLoad)
{
    // The local factor runs 1, 2, 3, 6, 12 as the rate falls. Remote adds 300, 900, 1500 or 2400
    // ms for loads 0, 50, 80 and 81 or 85, so 19200 baud at load 85 gives 900 + 2400 = 3300. The
    // pairs 57601/57600 and 80/81 lie on either side of a step.
    const Row rows[] = {
        { 115200, 0, 300, 600, 1000 },
        { 115200, 50, 300, 1200, 1000 },
        { 115200, 80, 300, 1800, 1000 },
        { 115200, 81, 300, 2700, 1000 },
        { 115200, 85, 300, 2700, 1000 },
        { 57601, 0, 300, 600, 1000 },
        { 57600, 0, 600, 900, 1000 },
        { 38400, 50, 600, 1500, 1000 },
        { 19200, 85, 900, 3300, 1000 },
        { 9600, 0, 1800, 2100, 1000 },
        { 4800, 50, 3600, 4500, 1000 },
        { 0, 85, 300, 2700, 1000 },
    };
    for (const Row& r : rows) {
        LocalCommandTimeout local;
        RemoteCommandTimeout remote;
        IpCommandTimeout ip;
        local.setBaudRate(r.baud);
        remote.setBaudRate(r.baud);
        ip.setBaudRate(r.baud);
        remote.setLoad(r.load);
        EXPECT_EQ(local.timeoutFor(300), r.local) << r.baud;
        EXPECT_EQ(remote.timeoutFor(300), r.remote) << r.baud << " " << r.load;
        EXPECT_EQ(ip.timeoutFor(300), r.ip);
    }
}

TEST(CommandTimeout, StartsAt4800BaudAndRelaxesWhenThePortCloses)
{
    LocalCommandTimeout local;
    RemoteCommandTimeout remote;
    EXPECT_EQ(local.timeoutFor(300), 3600u);
    // 3600 + 300: a load that was never set counts like load 0.
    EXPECT_EQ(remote.timeoutFor(300), 3900u);
    local.setBaudRate(115200);
    local.setBaudRate(0);
    // Rate 0 is treated like a fast line, not like the slowest one.
    EXPECT_EQ(local.timeoutFor(300), 300u);
    EXPECT_EQ(CommandTimeout().timeoutFor(300), 0u);
}

} // namespace command_timeout_test_cases
