// The tasks of a firmware run that meet the device's main application: the wait for its
// start-up status, the configuration conversion step, the version check, and the programming
// task's refusal of a file it cannot open. Against the gateway simulator through the serial
// runtime's local end point.
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/quop/QuopFixture.h"
#include "app/maintenance/firmware/BstCheckNewFirmwareTask.h"
#include "app/maintenance/firmware/BstProgramFirmwareTask.h"
#include "app/maintenance/firmware/BstWaitMainAppStartupTask.h"
#include "app/maintenance/firmware/CheckAttachedDeviceTask.h"
#include "app/maintenance/firmware/CheckUpdatedDeviceTask.h"
#include "app/maintenance/firmware/ConvertProgramDBConfigTask.h"
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/support/TaskLog.h"
#include "app/routes/support/UserFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace bootloader_tasks_test_cases {

bool logged(TaskLog& log, int code, const std::string& text)
{
    const auto rows = log.taken();
    return std::any_of(
        rows.begin(), rows.end(), [&](const auto& row) { return row.first == code && row.second == text; });
}

std::shared_ptr<QuorKitLib::NMEADeviceInfo> gatewayRecord(std::uint16_t version, const char* serial = "")
{
    auto device = std::make_shared<QuorKitLib::NMEADeviceInfo>(
        QuorKitLib::NMEAname(0xC032870022212345ull), 35, true, true, true);
    QuorKitLib::ProductInfoRecord product {};
    product.format = 17;
    std::snprintf(product.softwareVersion, sizeof product.softwareVersion, "1.000,%u.%03u", version / 1000u,
        version % 1000u);
    std::snprintf(product.modelSerialCode, sizeof product.modelSerialCode, "%s", serial);
    device->setProductInfo(product);
    return device;
}

class BootloaderTasks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        GatewaySimulator::Identity identity;
        identity.softwareVersion = "1.000,1.800";
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        gateway->start();
        runtimeManager->openComPort(pair->nearPath(), "Simulated gateway", 115200);
        ASSERT_TRUE(waitUntil([&] { return runtimeManager->getLocalEndPoint() != nullptr; }));
        endPoint = runtimeManager->getLocalEndPoint();
    }
    void TearDown() override
    {
        if (runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        gateway.reset();
        pair.reset();
    }

    UserFolders home;
    TempFolder folder;
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<GatewaySimulator> gateway;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<QCCompLib::EndPoint> endPoint;
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
};

TEST_F(BootloaderTasks, TheWaitEndsOnTheStartupStatusAndItsRepeatsAreHarmless)
{
    // The application announces itself already before the task listens, and goes on doing so:
    // the announcements nobody listened for are harmless.
    gateway->restartMainApplication("1.000,2.010", 2010);
    ASSERT_TRUE(waitUntil([&] { return gateway->startupAnnouncements() >= 3; }));
    BLLayer::BstWaitMainAppStartupTask task(endPoint, log, gatewayRecord(1800), false);
    EXPECT_EQ(task.execute(), 0);
    EXPECT_TRUE(logged(*log, 0, "Detected Main Application restart"));
    // The announcements go on; a second run waits anew and hears the next.
    EXPECT_EQ(task.execute(), 0);
    // The task left the end point's observers: it can be added again.
    EXPECT_EQ(endPoint->addUnsolicitedObserver(&task), 0);
    endPoint->removeUnsolicitedObserver(&task);
}

TEST_F(BootloaderTasks, TheWaitFailsWithoutAStartupStatusOrAnObserverPlace)
{
    BLLayer::BstWaitMainAppStartupTask task(endPoint, log, gatewayRecord(1800), false);
    EXPECT_EQ(task.execute(), QVN_ERR_CMD_TIMEOUT);
    EXPECT_TRUE(logged(*log, QVN_ERR_CMD_TIMEOUT, "Main Application restart detection timed-out"));

    // Already registered: the registration's code, and the task is gone from the list afterwards.
    ASSERT_EQ(endPoint->addUnsolicitedObserver(&task), 0);
    EXPECT_EQ(task.execute(), QVN_ERR_OBSERVER_REGISTERED);
    EXPECT_EQ(endPoint->addUnsolicitedObserver(&task), 0);
    endPoint->removeUnsolicitedObserver(&task);
}

TEST_F(BootloaderTasks, TheConversionStepSaysThatNoConversionIsNeededAndLeavesTheConfiguration)
{
    QuorKitLib::MemBlocks saved;
    const std::vector<std::uint8_t> bytes(64, 0x5A);
    saved.addBlock(0, 64, bytes.data());
    BLLayer::ConvertProgramDBConfigTask task(endPoint, log, gatewayRecord(1800), &saved, false);
    EXPECT_EQ(task.execute(), 0);
    EXPECT_TRUE(logged(
        *log, 0, "Device Config needs no conversion for the new firmware: it is written back as it was read"));
    std::vector<std::uint8_t> after(64);
    saved.read_u8Array(0, after.data(), 64);
    EXPECT_EQ(after, bytes);
    EXPECT_TRUE(gateway->requests().empty());
}

TEST_F(BootloaderTasks, AProgrammingFileThatDoesNotOpenFailsTheTaskBeforeTheBootloaderIsAsked)
{
    BLLayer::BstProgramFirmwareTask task(
        endPoint, log, gatewayRecord(1800), nullptr, folder.path() + "/missing.quop", true);
    const int result = task.execute();
    EXPECT_LT(result, 0);
    EXPECT_TRUE(logged(*log, result, "Programming of Main Application failed"));
    for (const auto& request : gateway->requests())
        EXPECT_NE(request[0], 0xA6) << "the bootloader was asked to connect";
}

// Cancel pressed while the device answers the run's first look at it (the answer comes all the
// same): the run ends there, and its programming, were it reached, sends nothing to the bootloader.
TEST_F(BootloaderTasks, ARunCancelledBeforeItsProgrammingSendsNothingToTheBootloader)
{
    const auto control = std::make_shared<BLLayer::ProgrammingControl>();
    gateway->setRequestHandler([&](const GatewaySimulator::Bytes& request) {
        if (request.size() > 2 && request[0] == 0xA1 && request[2] == 0x41)
            control->stop();
        return false;
    });
    BLLayer::CheckAttachedDeviceTask check(endPoint, log, gatewayRecord(1800, "1234567"), 2010, control);
    EXPECT_EQ(check.execute(), QVN_ERR_FW_RUN_CANCELLED);
    gateway->setRequestHandler({});

    const std::string file = folder.path() + "/gateway-2010.quop";
    quopfixture::writeProductFirmware(file, 2010, quopfixture::Header().withModels("<model_id>7</model_id>"));
    BLLayer::BstProgramFirmwareTask program(
        endPoint, log, gatewayRecord(1800, "1234567"), nullptr, file, true, control);
    EXPECT_EQ(program.execute(), QVN_ERR_FW_RUN_CANCELLED);
    for (const auto& request : gateway->requests())
        EXPECT_NE(request[0], 0xA6) << "the bootloader was asked to connect";
}

// The gateway on the port (serial 1234567) runs 1.800 once its update ended: the read-back passes
// only the unit the run was chosen for running the version the run wrote. The same unit running
// another version did not take the update, and the words name what it runs.
TEST_F(BootloaderTasks, TheReadBackPassesOnlyTheChosenDeviceRunningTheVersionWritten)
{
    const std::string notTaken
        = "Version 1.500 was written, but the device runs version 1.800 now: the update did not take";
    struct Case {
        const char* serial;
        std::uint16_t chosenFrom;
        std::uint16_t written;
        int result;
        std::string told;
    } cases[] = {
        { "1234567", 2700, 1800, 0, "" },
        { "1234567", 1800, 1500, QVN_ERR_FW_VERSION_UNCHANGED, notTaken },
        { "1234567", 2700, 1500, QVN_ERR_FW_VERSION_UNEXPECTED, notTaken },
        { "3000000000", 2700, 1800, QVN_ERR_FW_WRONG_DEVICE,
            "Version 1.800 was written, but another device answers on its port now" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.serial) + " from " + std::to_string(c.chosenFrom) + " to " + std::to_string(c.written));
        const auto control = std::make_shared<BLLayer::ProgrammingControl>();
        BLLayer::CheckUpdatedDeviceTask task(endPoint, log, gatewayRecord(c.chosenFrom, c.serial), c.written, control);
        EXPECT_EQ(task.execute(), c.result);
        EXPECT_EQ(control->refusal().substr(0, c.told.size()), c.told);
        if (c.result == 0) {
            EXPECT_TRUE(control->refusal().empty()) << control->refusal();
        }
    }
}

// The gateway's restart was announced before the wait began, and nothing comes after: the wait
// times out, and a look at the device tells more only when it runs another version than written.
TEST_F(BootloaderTasks, AMissedRestartIsToldByTheVersionTheDeviceRunsWhenItIsNotTheOneWritten)
{
    struct Case {
        std::uint16_t written;
        int result;
    } cases[] = { { 1500, QVN_ERR_FW_VERSION_UNCHANGED }, { 1800, QVN_ERR_CMD_TIMEOUT } };
    for (const Case& c : cases) {
        const auto control = std::make_shared<BLLayer::ProgrammingControl>();
        const auto record = gatewayRecord(1800, "1234567");
        const auto look = std::make_shared<BLLayer::CheckUpdatedDeviceTask>(endPoint, log, record, c.written, control);
        BLLayer::BstWaitMainAppStartupTask wait(endPoint, log, record, false);
        wait.setMissedRestartLook([look] { return look->lookAfterMissedRestart(); });
        EXPECT_EQ(wait.execute(), c.result) << c.written;
        EXPECT_EQ(control->refusal().empty(), c.result == QVN_ERR_CMD_TIMEOUT) << control->refusal();
    }
}

TEST_F(BootloaderTasks, TheVersionCheckComparesWhatTheDeviceReportsWithTheExpectedAndTheOldVersion)
{
    struct Case {
        int expected;
        std::uint16_t held;
        int result;
        const char* line;
    } cases[] = {
        { 1800, 1500, 0, "Update success: New Main App. firmware v1.800 matches expected v1.800" },
        { 2010, 1800, QVN_ERR_FW_VERSION_UNCHANGED, "Update failure: Main App. firmware v1.800 is UNCHANGED" },
        { 2010, 1500, QVN_ERR_FW_VERSION_UNEXPECTED,
            "Unknown failure: New Main App. firmware v1.800 does NOT match expected v2.010" },
    };
    for (const Case& c : cases) {
        const auto control = std::make_shared<BLLayer::ProgrammingControl>();
        BLLayer::BstCheckNewFirmwareTask task(endPoint, log, gatewayRecord(c.held), c.expected, nullptr);
        task.setControl(control);
        EXPECT_EQ(task.execute(), c.result) << c.line;
        EXPECT_TRUE(logged(*log, c.result, c.line)) << c.line;
        // The box names the version the device runs.
        EXPECT_EQ(control->refusal().find("the device runs version 1.800 now") != std::string::npos, c.result != 0)
            << control->refusal();
    }
    const std::size_t asked = gateway->requests().size();
    BLLayer::BstCheckNewFirmwareTask zero(endPoint, log, gatewayRecord(1800), 0, nullptr);
    EXPECT_EQ(zero.execute(), QVN_ERR_FW_VERSION_ZERO);
    EXPECT_EQ(gateway->requests().size(), asked);
}

} // namespace bootloader_tasks_test_cases
