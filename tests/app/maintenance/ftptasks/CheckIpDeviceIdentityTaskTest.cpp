// The identity check against an IP gateway on loopback, reached through a real IP runtime: the
// host answering to the name must report the serial number the name was made of.
#include "app/maintenance/ftptasks/CheckIpDeviceIdentityTask.h"
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "app/routes/support/TaskLog.h"
#include "common/errors/QVNErrorCode.h"
#include "runtime/core/runtime/Runtime.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "support/LoopbackPorts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace check_ip_device_identity_task_test_cases {

using QuorKitLib::CheckIpDeviceIdentityTask;

constexpr std::uint32_t kAsked = 1234567;

// The host must report the serial number the name was made of; once the run has checked the new
// firmware (2.010 here), it must go on running it too, and the words name what it runs.
TEST(CheckIpDeviceIdentityTask, OnlyTheHostReportingTheNamesSerialNumberPasses)
{
    struct Case {
        const char* reported;
        int expected;
        const char* software = "1.000,2.010";
        int written = 0; // the version checked before; 0: none
    };
    const Case cases[] = {
        { "1234567", 0 },
        { "1234567   ", 0 }, // a blank-padded text field
        { "7654321", QVN_ERR_FW_WRONG_IP_DEVICE },
        { "12345678", QVN_ERR_FW_WRONG_IP_DEVICE }, // a longer number that starts the same
        { "1234567x", QVN_ERR_FW_WRONG_IP_DEVICE },
        { "", QVN_ERR_FW_WRONG_IP_DEVICE },
        { "4296202263", QVN_ERR_FW_WRONG_IP_DEVICE }, // 2^32 + 1234567: no wrap-around
        { "1234567", 0, "1.000,2.010", 2010 },
        { "1234567", QVN_ERR_FW_VERSION_UNEXPECTED, "1.000,1.800", 2010 },
        { "1234567", QVN_ERR_FW_VERSION_UNEXPECTED, "1.000", 2010 }, // names no version
        { "7654321", QVN_ERR_FW_WRONG_IP_DEVICE, "1.000,1.800", 2010 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("reported '") + c.reported + "' running " + c.software);
        GatewaySimulator::Identity identity;
        identity.serialCode = c.reported;
        identity.softwareVersion = c.software;
        IpGatewaySimulator device(IpGatewaySimulator::Framing::Ip, identity);
        ASSERT_TRUE(device.ready());
        QCCompLib::Runtime runtime("IPv4", QCCompLib::Runtime::kIp, 0);
        ASSERT_EQ(runtime.setRemoteIpMode(), 0);
        auto log = std::make_shared<TaskLog>();
        const auto control = std::make_shared<BLLayer::ProgrammingControl>();
        CheckIpDeviceIdentityTask task(log, kAsked, "localhost", &runtime, device.port());
        if (c.written != 0)
            task.expectVersion(c.written, control);
        EXPECT_EQ(task.execute(), c.expected);
        const auto rows = log->taken();
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                      [&](const auto& row) { return row.first == c.expected && c.expected != 0; }),
            c.expected != 0 ? 1 : 0);
        EXPECT_EQ(control->refusal().rfind("Version 2.010 was written, but the device runs version", 0) == 0,
            c.expected == QVN_ERR_FW_VERSION_UNEXPECTED)
            << control->refusal();
    }
}

TEST(CheckIpDeviceIdentityTask, AHostThatCannotBeAskedFailsWithItsOwnCode)
{
    QCCompLib::Runtime runtime("IPv4", QCCompLib::Runtime::kIp, 0);
    ASSERT_EQ(runtime.setRemoteIpMode(), 0);
    auto log = std::make_shared<TaskLog>();
    EXPECT_EQ(CheckIpDeviceIdentityTask(log, kAsked, "localhost", &runtime, closedLoopbackPort()).execute(),
        QVN_ERR_FW_IP_DEVICE_NO_LINK);
    EXPECT_EQ(CheckIpDeviceIdentityTask(log, kAsked, "no-such-device.invalid", &runtime, closedLoopbackPort()).execute(),
        QVN_ERR_HOST_NOT_RESOLVED);
    // A runtime that is not an IP runtime makes no link either.
    QCCompLib::Runtime serial("Serial", QCCompLib::Runtime::kSerial, 0);
    EXPECT_EQ(CheckIpDeviceIdentityTask(log, kAsked, "localhost", &serial, closedLoopbackPort()).execute(),
        QVN_ERR_FW_IP_DEVICE_NO_LINK);
}

} // namespace check_ip_device_identity_task_test_cases
