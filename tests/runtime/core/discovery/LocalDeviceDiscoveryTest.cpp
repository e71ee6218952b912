#include "runtime/core/discovery/AsynchronousFSM.h"
#include "runtime/core/discovery/DiscoveryReports.h"
#include "runtime/core/discovery/DeviceDiscoveryStrategies.h"
#include "runtime/core/discovery/LinkModeSwitch.h"
#include "runtime/core/discovery/LocalDeviceDiscovery.h"
#include "runtime/core/discovery/LocalNMEADeviceInfo.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/State.h"
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/core/network/TestRuntime.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/modes/Protocol.h"
#include "runtime/support/SimulatedGatewayTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <thread>

namespace local_device_discovery_test_cases {

using namespace QCCompLib;
using network_test::TestRuntime;
using namespace discovery_test;

namespace {

struct SilentN2kObserver : INMEA2kObserver_s {
    void onN2kMessage(const N2KMsg_s&) override { }
    void onError(int) override { }
};

} // namespace

// The simulated gateway on the far end of a pty, the runtime's link on the near end.
class LocalDeviceDiscoveryTest : public SimulatedGatewayTest {
protected:
    void SetUp() override
    {
        SimulatedGatewayTest::SetUp();
        if (!gatewayReady())
            return;
        runtime = std::make_unique<TestRuntime>(nearPath());
        ASSERT_TRUE(runtime->isOpen());
        runtime->setNetwork(&reports);
    }

    void makeDiscovery(std::uint8_t bstOnly = 0)
    {
        discovery = std::make_unique<LocalDeviceDiscovery>(runtime.get(), bstOnly);
    }

    void TearDown() override
    {
        discovery.reset();
        runtime.reset();
    }

    network_test::RecordingLogger& log() { return *runtime->logger(); }

    std::unique_ptr<TestRuntime> runtime;
    ReportCollector reports;
    std::unique_ptr<LocalDeviceDiscovery> discovery;
};

TEST_F(LocalDeviceDiscoveryTest, IdentifiesTheGatewayPreparesItAndReportsItOnce)
{
    const GatewaySimulator::Identity identity;
    makeDiscovery();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));

    const auto info = reports.reports().front();
    EXPECT_EQ(nameOf(info->canConfig()), identity.canName);
    EXPECT_EQ(info->canConfig().currentAddress, identity.sourceAddress);
    EXPECT_STREQ(info->productInfo().info.modelVersion, identity.modelVersion.c_str());
    EXPECT_STREQ(info->configInfo().installationDescription1, "Installed at the helm");
    EXPECT_EQ(info->hardwareInfo().head.header.modelId, identity.modelId);
    EXPECT_TRUE(info->isNmea2000Device());
    EXPECT_TRUE(info->isMainApplication());
    EXPECT_TRUE(info->hasNmea2000Network());

    // A gateway in mode 1 is put into 'Rx All'; the port that passes P-code only by default is
    // opened for the session.
    EXPECT_EQ(gateway->operatingMode(), 2);
    EXPECT_EQ(discovery->getLastOperatingMode(), 2u);
    const auto requests = gateway->requests();
    const bool sessionPCode = std::any_of(requests.begin(), requests.end(), [](const GatewaySimulator::Bytes& r) {
        return r.size() >= 6 && r[0] == 0xA1 && r[2] == 0x13 && r[3] == 2 && r[4] == 0xFF && r[5] == 0x02;
    });
    EXPECT_TRUE(sessionPCode);

    const std::vector<std::string> expected = {
        "<-- [L] Get Operating mode",
        "--> [L] Operating Mode response received",
        "Local: BST Stream operational",
        "<-- [L] Get Quorvelin P-Code Config",
        "--> [L] Quorvelin P-Code Config response received",
        "<-- [L] Set Quorvelin P-Code 'Session only' Config",
        "--> [L] Quorvelin P-Code Config response received",
        "<-- [L] Get Supported PGN List",
        "--> [L] Quorvelin Supported PGN List response received",
        "<-- [L] Get Rx PGN Enable List",
        "--> [L] Quorvelin Rx PGN Enable List response received",
        "<-- [L] Get Tx PGN Enable List",
        "--> [L] Quorvelin Tx PGN Enable List response received",
        "<-- [L] Set Gateway device to 'Rx All' Operating Mode",
        "--> [L] Quorvelin Operating Mode response received",
        "<-- [L] Get NMEA Name/CAN Config",
        "--> [L] NMEA Name/CAN Config response received",
        "<-- [L] Get NMEA Product Info",
        "--> [L] NMEA Product Info response received",
        "<-- [L] Get NMEA Config Info",
        "--> [L] NMEA Config Info response received",
        "<-- [L] Get Quorvelin Product/Hardware Info",
        "--> [L] Quorvelin Product/Hardware Info response received",
    };
    std::vector<std::string> logged;
    for (const auto& line : log().lines()) {
        EXPECT_EQ(line.first, 0) << line.second;
        logged.push_back(line.second);
    }
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(reports.reports().size(), 1u);

    // The P-code setting the gateway keeps is what it reported before the session state; a
    // later pass, which finds the session state, does not know it.
    EXPECT_EQ(info->storedPortPCode(), 0);
    discovery->stop();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(2));
    EXPECT_EQ(reports.reports().back()->storedPortPCode(), -1);
}

// Each NMEA 2000 gateway family the program serves: whether its bus is followed, and the
// operating mode it is left in (only family 2 is put into 'Rx All').
struct GatewayFamily {
    std::uint16_t modelId;
    std::uint16_t modeAfter;
};

class LocalDeviceDiscoveryFamilies : public LocalDeviceDiscoveryTest,
                                     public ::testing::WithParamInterface<GatewayFamily> {
protected:
    GatewaySimulator::Identity gatewayIdentity() const override
    {
        GatewaySimulator::Identity identity;
        identity.modelId = GetParam().modelId;
        return identity;
    }
};

TEST_P(LocalDeviceDiscoveryFamilies, EveryGatewayFamilyHasTheBusBehindItFollowed)
{
    makeDiscovery();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    const auto info = reports.reports().front();
    EXPECT_EQ(info->hardwareInfo().head.header.modelId, GetParam().modelId);
    EXPECT_TRUE(info->hasNmea2000Network());
    EXPECT_EQ(gateway->operatingMode(), GetParam().modeAfter);
}

INSTANTIATE_TEST_SUITE_P(Models, LocalDeviceDiscoveryFamilies,
    ::testing::Values(GatewayFamily { 7, 1 }, // family 1: the model 7 converters
        GatewayFamily { 27, 2 }, GatewayFamily { 59, 1 }, GatewayFamily { 61, 1 }),
    [](const ::testing::TestParamInfo<GatewayFamily>& info) { return "Model" + std::to_string(info.param.modelId); });

// The watch reads the end point's activity age off the runtime's millisecond clock, which the
// test moves on instead of waiting 19.9 s.
TEST_F(LocalDeviceDiscoveryTest, ASilentDeviceStartsANewPassThatFindsItKnown)
{
    const TickSimulation time;
    gateway->setStatusPeriod(std::chrono::milliseconds(0)); // a gateway that reports nothing
    setSystemTicks(1000);
    makeDiscovery();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));

    setSystemTicks(1000 + LocalDeviceDiscovery::kSilenceLimitMs - 1);
    setSystemTicks(1000 + LocalDeviceDiscovery::kSilenceLimitMs + 50);
    ASSERT_TRUE(log().waitFor("--- System status is not received"));
    ASSERT_TRUE(log().waitFor("Local: BST Stream operational", 2));
    // The answer made the link young again: the watch goes on quietly.
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    discovery->stop();

    const auto lines = log().lines();
    const auto lost = std::find_if(lines.begin(), lines.end(),
        [](const auto& line) { return line.second == "--- System status is not received"; });
    ASSERT_NE(lost, lines.end());
    EXPECT_EQ(lost->first, 3);
    EXPECT_EQ(log().count("--- System status is not received"), 1u);
    // The same device again: nothing gathered, nothing reported.
    EXPECT_EQ(log().count("<-- [L] Get NMEA Name/CAN Config"), 1u);
    EXPECT_EQ(reports.reports().size(), 1u);
}

// A gateway left alone once found is asked nothing more: only its status reports keep its link
// young, so the watch must count them.
TEST_F(LocalDeviceDiscoveryTest, TheGatewaysStatusReportsKeepItsLinkYoung)
{
    makeDiscovery();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    const auto found = std::chrono::steady_clock::now();
    const std::shared_ptr<EndPoint> endPoint = runtime->getEndPoint();
    const auto sinceFound = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - found).count();
    };
    // The link's last sign of life came well after the last answer the discovery had.
    ASSERT_TRUE(waitUntil([&] { return sinceFound() > 1500 && endPoint->getActivityAge() + 1000 < sinceFound(); }))
        << "activity age " << endPoint->getActivityAge() << " ms, " << sinceFound() << " ms after the device was found";
    EXPECT_LT(endPoint->getUnsolicitedAge(), sinceFound());
    discovery->stop();
    EXPECT_EQ(log().count("--- System status is not received"), 0u);
    EXPECT_EQ(log().count("<-- [L] Get Operating mode"), 1u);
}

// However many passes the silence starts, the missing reports are told once; a report that
// comes back is told once too, and a new silence after it is told again.
TEST_F(LocalDeviceDiscoveryTest, MissingStatusReportsAreToldOnceAndTheirReturnOnce)
{
    const TickSimulation time;
    gateway->setStatusPeriod(std::chrono::milliseconds(0)); // a gateway that reports nothing
    std::uint32_t now = 1000;
    setSystemTicks(now);
    makeDiscovery();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    const auto silence = [&](std::size_t passes) {
        now += LocalDeviceDiscovery::kSilenceLimitMs + 50;
        setSystemTicks(now);
        ASSERT_TRUE(log().waitFor("Local: BST Stream operational", passes));
        ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    };
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    for (std::size_t pass = 2; pass <= 4; ++pass)
        silence(pass);
    EXPECT_EQ(log().count("--- System status is not received"), 1u);
    EXPECT_EQ(log().count("--- System status is received again"), 0u);

    const GatewaySimulator::Bytes status { 1, 0, 1, 2, 3, 4, 5, 1, 0, 1, 2, 3 };
    gateway->sendMessage(GatewaySimulator::response(GatewaySimulator::Identity(), { 0xA0F2, status }));
    ASSERT_TRUE(log().waitFor("--- System status is received again"));
    silence(5);
    discovery->stop();
    EXPECT_EQ(log().count("--- System status is not received"), 2u);
    EXPECT_EQ(log().count("--- System status is received again"), 1u);
}

// A gateway that did not answer is asked again without waiting for a report of its own (it may
// never send one), and is found as soon as it answers.
TEST_F(LocalDeviceDiscoveryTest, AGatewayThatDidNotAnswerIsAskedAgainUntilItDoes)
{
    gateway->stop(); // nothing answers on the far end
    makeDiscovery();
    EXPECT_EQ(discovery->localDeviceState(), INetwork_s::kLocalDeviceUnknown);
    discovery->start();
    ASSERT_TRUE(log().waitFor("Local: Failed to Get Operating mode", 1, 30000));
    EXPECT_EQ(discovery->localDeviceState(), INetwork_s::kLocalDeviceSilent);
    // The passes go on (each switches the link to BST and back to NMEA 0183 to ask), but only
    // the first that failed says so.
    const int switched = runtime->modeSwitches();
    ASSERT_TRUE(waitUntil([&] { return runtime->modeSwitches() >= switched + 2; }, 30000));
    EXPECT_TRUE(reports.reports().empty());

    gateway->start();
    ASSERT_TRUE(log().waitFor("Local: BST Stream operational", 1, 30000));
    ASSERT_TRUE(reports.waitForReports(1));
    EXPECT_EQ(log().count("<-- [L] Get Operating mode"), 1u); // the quiet passes' asks are not told
    EXPECT_EQ(log().count("Local: Failed to Get Operating mode"), 1u);
    EXPECT_EQ(discovery->localDeviceState(), INetwork_s::kLocalDeviceAnswering);
    discovery->stop();
    EXPECT_EQ(discovery->localDeviceState(), INetwork_s::kLocalDeviceUnknown);
}

// A gateway that stopped answering and answers again under the same serial and model may have
// been updated elsewhere meanwhile: it is read anew and reported with what it runs now.
TEST_F(LocalDeviceDiscoveryTest, AGatewayThatAnswersAgainAfterItWasSilentIsReadAnew)
{
    const TickSimulation time;
    setSystemTicks(1000);
    makeDiscovery();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));

    gateway->stop();
    setSystemTicks(1000 + LocalDeviceDiscovery::kSilenceLimitMs + 50);
    ASSERT_TRUE(log().waitFor("Local: Failed to Get Operating mode", 1, 30000));
    EXPECT_EQ(discovery->localDeviceState(), INetwork_s::kLocalDeviceSilent);

    gateway->restartMainApplication("1.000,2.700", 2700);
    gateway->start();
    ASSERT_TRUE(reports.waitForReports(2, 30000));
    discovery->stop();
    const auto again = reports.reports()[1];
    EXPECT_EQ(nameOf(again->canConfig()), nameOf(reports.reports()[0]->canConfig()));
    // What the program knew of it before may no longer hold.
    EXPECT_FALSE(reports.reports()[0]->foundAfterSilence());
    EXPECT_TRUE(again->foundAfterSilence());
    EXPECT_EQ(std::string(again->productInfo().info.softwareVersion), "1.000,2.700");
    EXPECT_EQ(log().count("<-- [L] Get NMEA Product Info"), 2u);
}

// A report on the watched link under another serial or model than the device found (another
// unit put on the port that stays open) starts a pass at once, which reads the device anew. When
// the pass finds the same device, and a second look at the next such report finds it again, the
// identity of that report is taken for its own: the same reports start no further passes.
TEST_F(LocalDeviceDiscoveryTest, AReportUnderAnotherIdentityHasTheDeviceReadAgainOnce)
{
    makeDiscovery();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    GatewaySimulator::Identity other;
    other.serialId = 3000000000u;
    const GatewaySimulator::Bytes status { 1, 0, 1, 2, 3, 4, 5, 1, 0, 1, 2, 3 };
    const auto reportAs = [&](const GatewaySimulator::Identity& identity) {
        gateway->sendMessage(GatewaySimulator::response(identity, { 0xA0F2, status }));
    };

    const auto sent = std::chrono::steady_clock::now();
    reportAs(other);
    ASSERT_TRUE(reports.waitForReports(2));
    // Well before the link watch's silence could have started a pass.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(5));
    EXPECT_EQ(log().count("--- Another device answers on the port (serial 3000000000, model 27): it is read anew"), 1u);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));

    reportAs(other);
    ASSERT_TRUE(log().waitFor("Local: BST Stream operational", 3));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    for (int i = 0; i < 3; ++i) {
        reportAs(other);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(log().count("Local: BST Stream operational"), 3u);
    EXPECT_EQ(log().count("--- Another device answers on the port (serial 3000000000, model 27): it is read anew"), 1u);
    // A report of yet another model is a sign of another device again.
    other.modelId = 7;
    reportAs(other);
    ASSERT_TRUE(reports.waitForReports(3));
    discovery->stop();
    EXPECT_EQ(log().count("<-- [L] Get NMEA Name/CAN Config"), 3u);
    EXPECT_EQ(reports.reports().size(), 3u);
}

// The gateway found, and another unit (serial 3000000000) that a report under its identity made the
// passes look for: the lead touched that unit for a moment, and the gateway answered the look the
// report started (once, or once more at a second such report, which takes the identity for the
// gateway's own reports). The unit then put on the port for good is read from its reports all
// the same: at its next status report when the gateway was found only once in its place, at its
// start-up report, and at any report once discovery has been stopped and started again.
struct AnotherUnitHeardBefore {
    const char* name;
    bool foundTwice; // the gateway answered a second look as well
    bool restarted; // discovery was stopped and started before the unit came for good
    bool announces; // the unit announces its start when it comes
};

void PrintTo(const AnotherUnitHeardBefore& c, std::ostream* out)
{
    *out << c.name;
}

class LocalDeviceDiscoveryOfAnotherUnit : public LocalDeviceDiscoveryTest,
                                          public ::testing::WithParamInterface<AnotherUnitHeardBefore> {
protected:
    static GatewaySimulator::Identity otherIdentity()
    {
        GatewaySimulator::Identity identity;
        identity.serialId = 3000000000u;
        identity.serialCode = "3000000000";
        identity.canName = 0xC032870022305E00ull;
        return identity;
    }
};

TEST_P(LocalDeviceDiscoveryOfAnotherUnit, IsReadOnceItIsOnThePortWhateverWasHeardOfItBefore)
{
    // Both on the far end of the link; only the unit whose simulator runs hears and is heard.
    GatewaySimulator other(pair->farPath(), otherIdentity());
    makeDiscovery();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    const GatewaySimulator::Bytes status { 1, 0, 1, 2, 3, 4, 5, 1, 0, 1, 2, 3 };
    const auto touched = [&](std::size_t looks) {
        gateway->sendMessage(GatewaySimulator::response(otherIdentity(), { 0xA0F2, status }));
        ASSERT_TRUE(log().waitFor("Local: BST Stream operational", looks));
        ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    };
    touched(2);
    if (GetParam().foundTwice)
        touched(3);
    ASSERT_EQ(reports.reports().size(), 2u); // the gateway, read again at the first look
    if (GetParam().restarted) {
        discovery->stop();
        discovery->start();
        ASSERT_TRUE(reports.waitForReports(3));
        ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    }
    const std::size_t before = reports.reports().size();

    gateway->stop();
    other.start();
    if (GetParam().announces)
        other.resumeMainApplication();
    // It reports its status every second, which keeps the link young: no silence reads it.
    ASSERT_TRUE(reports.waitForReports(before + 1));
    discovery->stop();
    EXPECT_EQ(nameOf(reports.reports()[before]->canConfig()), otherIdentity().canName);
    other.stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalDeviceDiscoveryOfAnotherUnit,
    ::testing::Values(AnotherUnitHeardBefore { "found_in_its_place_once", false, false, false },
        AnotherUnitHeardBefore { "taken_for_the_gateways_own_and_announcing_its_start", true, false, true },
        AnotherUnitHeardBefore { "taken_for_the_gateways_own_before_a_restart", true, true, false }),
    [](const ::testing::TestParamInfo<AnotherUnitHeardBefore>& info) { return std::string(info.param.name); });

// A unit of the same serial and model that runs other firmware (updated elsewhere, put on the port
// in the gateway's place) announces itself with its start-up report: a version other than the one
// the gateway was read with starts a pass at once, which reads it anew. When the pass reads the
// version it was read with before, that report's version is taken for the gateway's own: the same
// reports start no further passes. A start-up report of the version it runs changes nothing.
class LocalDeviceDiscoveryOfAVersion : public LocalDeviceDiscoveryTest {
protected:
    GatewaySimulator::Identity gatewayIdentity() const override
    {
        GatewaySimulator::Identity identity;
        identity.softwareVersion = "1.000,2.700";
        return identity;
    }
};

TEST_F(LocalDeviceDiscoveryOfAVersion, AStartUpReportOfAnotherVersionHasTheDeviceReadAgainOnce)
{
    makeDiscovery();
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    EXPECT_EQ(discovery->lastFirmwareVersion(), 2700u);
    const auto startsRunning = [&](std::uint16_t version) {
        const GatewaySimulator::Bytes startup { static_cast<std::uint8_t>(version),
            static_cast<std::uint8_t>(version >> 8), 1, 0, 0, 0 };
        gateway->sendMessage(GatewaySimulator::response(gatewayIdentity(), { 0xA0F0, startup }));
    };

    startsRunning(2700);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(reports.reports().size(), 1u);

    const auto sent = std::chrono::steady_clock::now();
    startsRunning(1800);
    ASSERT_TRUE(reports.waitForReports(2));
    // Well before the link watch's silence could have started a pass.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(5));
    EXPECT_EQ(log().count("--- The device on the port started running version 1.800: it is read anew"), 1u);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));

    for (int i = 0; i < 3; ++i) {
        startsRunning(1800);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Yet another version is a sign of other firmware again.
    startsRunning(1500);
    ASSERT_TRUE(reports.waitForReports(3));
    discovery->stop();
    EXPECT_EQ(log().count("<-- [L] Get NMEA Product Info"), 3u);
    EXPECT_EQ(reports.reports().size(), 3u);
}

// A stop while the identity is being gathered reports nothing; the next start must gather and
// report the device rather than take it for known.
TEST_F(LocalDeviceDiscoveryTest, StopMidPassThenStartReportsTheDevice)
{
    makeDiscovery();
    std::atomic<bool> holdOnce { true };
    log().setHook([&](const network_test::RecordingLogger::Line& line) {
        if (line.second == "<-- [L] Get NMEA Product Info" && holdOnce.exchange(false))
            waitUntil([&] { return !discovery->isRunning(); });
    });
    discovery->start();
    ASSERT_TRUE(log().waitFor("<-- [L] Get NMEA Product Info"));
    discovery->stop();
    EXPECT_TRUE(reports.reports().empty());

    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    EXPECT_EQ(log().count("<-- [L] Get NMEA Name/CAN Config"), 2u);
    discovery->stop();
}

// A firmware run stops discovery before it starts and starts it again at its end: neither call
// may sit out the pause before a pass, whether the worker is in it or about to enter it.
TEST_F(LocalDeviceDiscoveryTest, StartAndStopNeverWaitAPause)
{
    makeDiscovery();
    constexpr int kCycles = 10;
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < kCycles; ++i) {
        discovery->start();
        EXPECT_EQ(stateOf(*discovery), "DeviceIdle");
        discovery->stop();
    }
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_LT(took, std::chrono::milliseconds(kCycles * LocalDeviceDiscovery::kPassDelayMs / 2));
    EXPECT_TRUE(reports.reports().empty()) << "every pass was stopped before it asked the device";

    // The pause is still kept between passes: a start that is left alone finds the gateway.
    discovery->start();
    ASSERT_TRUE(reports.waitForReports(1));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*discovery) == "DeviceDiscoverSuccess"; }));
    discovery->stop();
}

TEST_F(LocalDeviceDiscoveryTest, BstOnlyDiscoveryGivesUpWithoutNmea0183)
{
    gateway->setMode(GatewaySimulator::Mode::Nmea0183); // BDTP frames go unanswered
    makeDiscovery(1);
    discovery->start();
    ASSERT_TRUE(log().waitFor("Local: Failed to Get Operating mode"));
    discovery->stop();
    EXPECT_EQ(runtime->modeSwitches(), 0);
    EXPECT_EQ(runtime->getEndPoint()->getProtocolMode(), 0);
    EXPECT_EQ(log().count("Local: Failed to Get Operating mode"), 1u);
    EXPECT_EQ(stateOf(*discovery), "DeviceGetOperatingMode");
    EXPECT_TRUE(reports.reports().empty());
}

// The fallback to NMEA 0183 replaces the link's protocol: the program's NMEA 2000 observers
// must come along to the new one.
TEST_F(LocalDeviceDiscoveryTest, Nmea0183FallbackKeepsTheProgramsTrafficObservers)
{
    gateway->setMode(GatewaySimulator::Mode::Nmea0183);
    SilentN2kObserver observer;
    ASSERT_EQ(runtime->addObserver(&observer), 0);
    makeDiscovery(0);
    discovery->start();
    ASSERT_TRUE(waitUntil([&] { return runtime->getEndPoint()->getProtocolMode() == 1; }));
    discovery->stop();

    const auto protocol = runtime->getEndPoint()->getProtocol();
    ASSERT_NE(protocol->getN2kFrontend(), nullptr);
    const auto observers = protocol->getN2kFrontend()->observers();
    EXPECT_NE(std::find(observers.begin(), observers.end(), &observer), observers.end());
    runtime->removeObserver(&observer);
}

// A gateway that speaks only NMEA 0183 is still found: its operating mode comes back inside the
// proprietary sentence once the link has switched over.
TEST_F(LocalDeviceDiscoveryTest, Nmea0183GatewayAnswersAfterTheFallback)
{
    gateway->setMode(GatewaySimulator::Mode::Nmea0183);
    makeDiscovery(0);
    discovery->start();
    ASSERT_TRUE(log().waitFor("Local: N183 Stream operational"));
    discovery->stop();
    EXPECT_EQ(runtime->getEndPoint()->getProtocolMode(), 1);
    EXPECT_EQ(log().count("Local: BST Stream operational"), 0u);
}

// A command waiting for its answer keeps its link: the switch waits for it, and the command
// ends as any unanswered command does (the sanitiser build catches a freed front end).
TEST_F(LocalDeviceDiscoveryTest, ModeSwitchWaitsForAWaitingCommand)
{
    gateway->setMode(GatewaySimulator::Mode::Nmea0183);
    const auto endPoint = runtime->getEndPoint();
    auto waiting = std::async(std::launch::async, [&] {
        OperatingModeResult result;
        return endPoint->getOperatingMode(&result, 1);
    });
    ASSERT_TRUE(gateway->waitForBytes(1));
    EXPECT_EQ(switchLocalLinkMode(runtime.get(), 1), 0);
    EXPECT_EQ(runtime->modeSwitches(), 1);
    EXPECT_EQ(runtime->waitingAtSwitch(), 0u) << "the switch went ahead while the command was waiting";
    EXPECT_EQ(waiting.get(), -2990);
    EXPECT_EQ(endPoint->getProtocolMode(), 1);
}

TEST(LocalDeviceDiscoveryStrategy, ModelIdsChooseTheirStrategy)
{
    struct Case {
        std::uint32_t modelId;
        int key;
    };
    const Case cases[] = {
        { 40, 3 },
        { 41, 3 }, // before the category: no gateway preparation, no hardware query
        { 27, 0 },
        { 7, 0 },
        { 59, 0 },
        { 61, 0 }, // NMEA 2000 gateways and devices
        { 11, 2 },
        { 43, 2 }, // other main applications
        { 1, LocalDeviceDiscovery::kNoStrategy },
        { 24, LocalDeviceDiscovery::kNoStrategy },
        { 50, LocalDeviceDiscovery::kNoStrategy },
        { 10, LocalDeviceDiscovery::kNoStrategy },
        { 0xFFFF, LocalDeviceDiscovery::kNoStrategy },
    };
    LocalDeviceDiscovery discovery(nullptr, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modelId);
        EXPECT_EQ(LocalDeviceDiscovery::strategyKey(c.modelId), c.key);
    }
    struct Kind {
        int key;
        bool nmea2000;
        bool mainApplication;
    };
    for (const Kind& k :
        { Kind { 0, true, true }, Kind { 1, true, false }, Kind { 2, false, true }, Kind { 3, false, false } }) {
        const auto strategy = discovery.strategy(k.key);
        ASSERT_NE(strategy, nullptr);
        EXPECT_EQ(strategy->isNmea2000Device(), k.nmea2000);
        EXPECT_EQ(strategy->isMainApplication(), k.mainApplication);
        EXPECT_FALSE(strategy->hasNmea2000Network());
    }
    EXPECT_EQ(discovery.strategy(LocalDeviceDiscovery::kNoStrategy), nullptr);
}

namespace {

class NamedEvent : public CommonLib::FSMEvent {
public:
    explicit NamedEvent(std::string name)
        : m_name(std::move(name))
    {
    }
    std::string name() const override { return m_name; }

private:
    std::string m_name;
};

// Records what the machine does with it, on whatever thread.
class RecordingState : public CommonLib::State {
public:
    RecordingState(std::string name, std::vector<std::string>& journal, std::mutex& mutex)
        : State(std::move(name))
        , m_journal(journal)
        , m_mutex(mutex)
    {
    }
    void to(const std::string& event, const std::string& target) { addTransition(event, target); }
    void onEntry() override { note("enter"); }
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override { note("event " + event->name()); }
    bool guard(std::shared_ptr<CommonLib::FSMEvent> event) override
    {
        note("leave on " + event->name());
        return true;
    }

private:
    void note(const std::string& what)
    {
        std::lock_guard lock(m_mutex);
        m_journal.push_back(name() + ": " + what);
    }
    std::vector<std::string>& m_journal;
    std::mutex& m_mutex;
};

struct Machine : AsynchronousFSM {
    using FSM::addState;
    using FSM::setInitialState;
};

} // namespace

TEST(AsynchronousFSMTest, ServesEventsOnItsWorkerAndKeepsLeftoversForTheNextStart)
{
    std::vector<std::string> journal;
    std::mutex mutex;
    const auto snapshot = [&] {
        std::lock_guard lock(mutex);
        return journal;
    };
    Machine machine;
    auto a = std::make_shared<RecordingState>("A", journal, mutex);
    auto b = std::make_shared<RecordingState>("B", journal, mutex);
    a->to("Go", "B");
    a->to("Lost", "Nowhere");
    b->to("Back", "A");
    machine.addState(a);
    machine.addState(b);
    machine.setInitialState(a);

    machine.postEvent(std::make_shared<NamedEvent>("Go")); // not running: dropped
    machine.start("fsm test");
    machine.postEvent(std::make_shared<NamedEvent>("Lost")); // no such state: dropped
    machine.postEvent(std::make_shared<NamedEvent>("Ping")); // no transition: to the state
    machine.postEvent(std::make_shared<NamedEvent>("Go"));
    ASSERT_TRUE(waitUntil([&] { return machine.currentState() == b && machine.queuedEvents() == 0; }));
    machine.stop();
    EXPECT_EQ(machine.currentState(), b) << "stop keeps the current state";

    const std::vector<std::string> expected
        = { "A: enter", "A: event Ping", "A: leave on Go", "B: enter", "B: leave on OnRetry" };
    EXPECT_EQ(snapshot(), expected);
}

namespace {

// Pauses for a long time on each event it gets and records whether the pause ran out.
class PausingState : public CommonLib::State {
public:
    PausingState(Machine& machine, std::promise<bool>& ranOut)
        : State("Pausing")
        , m_machine(machine)
        , m_ranOut(ranOut)
    {
    }
    void onEvent(std::shared_ptr<CommonLib::FSMEvent>) override
    {
        const bool ranOut = m_machine.pauseUnlessStopped(std::chrono::seconds(20));
        if (!m_told.exchange(true))
            m_ranOut.set_value(ranOut);
    }

private:
    Machine& m_machine;
    std::promise<bool>& m_ranOut;
    std::atomic<bool> m_told { false };
};

} // namespace

TEST(AsynchronousFSMTest, StopCutsShortAPauseOfTheWorkerButPostsDoNot)
{
    Machine machine;
    std::promise<bool> ranOut;
    std::future<bool> pauseResult = ranOut.get_future();
    auto pausing = std::make_shared<PausingState>(machine, ranOut);
    machine.addState(pausing);
    machine.setInitialState(pausing);
    machine.start("fsm pause test");
    machine.postEvent(std::make_shared<NamedEvent>("Wait"));
    ASSERT_TRUE(waitUntil([&] { return machine.queuedEvents() == 0; }));
    // Posted while the worker pauses: it must not end the pause.
    machine.postEvent(std::make_shared<NamedEvent>("Later"));
    EXPECT_EQ(pauseResult.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

    const auto began = std::chrono::steady_clock::now();
    machine.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
    ASSERT_EQ(pauseResult.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(pauseResult.get()) << "the pause reports that the stop cut it short";
}

} // namespace local_device_discovery_test_cases
