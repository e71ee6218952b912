// The local device discovery when a USB-serial lead is moved from one unit to another while the
// port stays open: two simulated gateways share the far end of the pty, and only the one whose
// simulator runs hears the runtime and is heard.
#include "common/errors/QVNErrorCode.h"
#include "runtime/core/discovery/DiscoveryReports.h"
#include "runtime/core/discovery/LocalDeviceDiscovery.h"
#include "runtime/core/network/TestRuntime.h"
#include "runtime/support/SimulatedGatewayTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace local_device_discovery_lead_moved_test_cases {

using namespace QCCompLib;
using namespace discovery_test;
using network_test::TestRuntime;

namespace {

// The unit found first: another gateway of the same model, serial 3000000000.
GatewaySimulator::Identity firstUnit()
{
    GatewaySimulator::Identity identity;
    identity.serialId = 3000000000u;
    identity.serialCode = "3000000000";
    identity.canName = 0xC032870022305E00ull;
    return identity;
}

// The unit the lead is moved to: the simulator's own gateway, serial 1234567.
const GatewaySimulator::Identity kSecondUnit;

int requestsOf(const GatewaySimulator& unit, std::uint16_t requestId)
{
    const auto requests = unit.requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const GatewaySimulator::Bytes& r) {
        return r.size() >= 3 && r[0] == requestId >> 8 && r[2] == (requestId & 0xFF);
    }));
}

} // namespace

class LeadMovedOnTheWatchedPort : public SimulatedGatewayTest {
protected:
    GatewaySimulator::Identity gatewayIdentity() const override { return firstUnit(); }

    void SetUp() override
    {
        SimulatedGatewayTest::SetUp();
        if (!gatewayReady())
            return;
        other = std::make_unique<GatewaySimulator>(pair->farPath(), kSecondUnit);
        runtime = std::make_unique<TestRuntime>(nearPath());
        ASSERT_TRUE(runtime->isOpen());
        runtime->setNetwork(&reports);
        discovery = std::make_unique<LocalDeviceDiscovery>(runtime.get(), 0);
    }
    void TearDown() override
    {
        discovery.reset();
        runtime.reset();
        other.reset();
    }

    void moveTheLead()
    {
        gateway->stop();
        other->start();
    }
    // The first unit found and watched.
    void findTheFirstUnit()
    {
        discovery->start();
        ASSERT_TRUE(reports.waitForReports(1));
        ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
        ASSERT_EQ(discovery->lastSerialId(), firstUnit().serialId);
    }
    network_test::RecordingLogger& log() { return *runtime->logger(); }

    std::unique_ptr<GatewaySimulator> other;
    std::unique_ptr<TestRuntime> runtime;
    ReportCollector reports;
    std::unique_ptr<LocalDeviceDiscovery> discovery;
};

// The lead is moved while a pass reads the first unit: the question the first unit left
// unanswered, and those after it, reach the second. The pass stops at the first answer of
// another unit and the next reads the unit on the port whole: what the discovery reports, and
// the unit it takes for the port's, are one unit's (the NAME, the product and hardware
// information and the serial number), never the first unit's NAME or preparation with the
// second's product information.
struct Step {
    const char* name;
    std::uint16_t request; // the question the first unit leaves unanswered
};

void PrintTo(const Step& step, std::ostream* out)
{
    *out << step.name;
}

class APassTheLeadMovedIn : public LeadMovedOnTheWatchedPort, public ::testing::WithParamInterface<Step> { };

TEST_P(APassTheLeadMovedIn, ReportsOnlyTheUnitOnThePort)
{
    gateway->setSilent(GetParam().request, true);
    discovery->start();
    ASSERT_TRUE(waitUntil([&] { return requestsOf(*gateway, GetParam().request) > 0; }));
    moveTheLead();

    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    EXPECT_EQ(discovery->lastSerialId(), kSecondUnit.serialId);
    discovery->stop();
    const auto reported = reports.reports();
    ASSERT_EQ(reported.size(), 1u);
    const LocalNMEADeviceInfo& info = *reported.front();
    EXPECT_EQ(nameOf(info.canConfig()), kSecondUnit.canName);
    EXPECT_STREQ(info.productInfo().info.modelSerialCode, kSecondUnit.serialCode.c_str());
    EXPECT_EQ(info.hardwareInfo().head.header.serialId, kSecondUnit.serialId);
    const std::string told = "--- Another device answered while the device on the port was read: it is read anew";
    EXPECT_EQ(log().count(told), 1u);
    const auto lines = log().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
        [&](const auto& line) { return line.second == told && line.first == QVN_ERR_LOCAL_DEVICE_CHANGED; }));
}

INSTANTIATE_TEST_SUITE_P(Steps, APassTheLeadMovedIn,
    ::testing::Values(Step { "preparing_the_port", 0xA113 }, Step { "reading_the_name", 0xA142 },
        Step { "reading_the_product_information", 0xA141 }, Step { "reading_the_hardware_information", 0xA110 }),
    [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

// The first unit, reporting its status every second, is found; then the lead goes to a unit that
// reports nothing (one left in its bootloader, say). Its silence is not waited out: once the
// reports have stopped the unit on the port is asked which it is, and read.
TEST_F(LeadMovedOnTheWatchedPort, AUnitThatReportsNothingIsReadOnceTheReportsHaveStopped)
{
    findTheFirstUnit();
    other->setStatusPeriod(std::chrono::milliseconds(0));
    const auto moved = std::chrono::steady_clock::now();
    moveTheLead();
    ASSERT_TRUE(reports.waitForReports(2, static_cast<int>(LocalDeviceDiscovery::kReportsMissingMs) + 4000))
        << "nothing read after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - moved).count()
        << " ms";
    discovery->stop();
    EXPECT_EQ(nameOf(reports.reports()[1]->canConfig()), kSecondUnit.canName);
    EXPECT_EQ(log().count("--- Another device answers on the port (serial 1234567, model 27): it is read anew"), 1u);
    EXPECT_EQ(log().count("--- System status is not received"), 0u);
}

// The unit found stops reporting and stays on the port: it is asked once which it is, quietly,
// and nothing more happens (its silence, if it goes on, is the link watch's to find).
TEST_F(LeadMovedOnTheWatchedPort, AUnitThatStopsReportingIsAskedOnceAndKept)
{
    findTheFirstUnit();
    const int asked = requestsOf(*gateway, 0xA111);
    gateway->setStatusPeriod(std::chrono::milliseconds(0));
    ASSERT_TRUE(waitUntil([&] { return requestsOf(*gateway, 0xA111) > asked; },
        static_cast<int>(LocalDeviceDiscovery::kReportsMissingMs) + 4000));
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * LocalDeviceDiscovery::kReportsMissingMs));
    EXPECT_EQ(discovery->lastSerialId(), firstUnit().serialId);
    discovery->stop();
    EXPECT_EQ(requestsOf(*gateway, 0xA111), asked + 1);
    EXPECT_EQ(reports.reports().size(), 1u);
    EXPECT_EQ(log().count("<-- [L] Get Operating mode"), 1u);
}

} // namespace local_device_discovery_lead_moved_test_cases
