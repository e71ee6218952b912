// Firmware runs as the GUI starts them: put "api/FirmwarePatch" against the gateway simulator
// with its bootloader simulator, the programming files written by the program's own writer into
// the catalogue folder the route handler loads.
#include "app/firmware/quop/ProgrammingFile.h"
#include "app/firmware/quop/QuopFixture.h"
#include "app/maintenance/patch/FirmwarePatchController.h"
#include "app/maintenance/support/AttachedInBootloader.h"
#include "app/maintenance/support/LiveRig.h"
#include "app/maintenance/support/RunWatcher.h"
#include "app/routes/support/TaskLog.h"
#include "common/errors/QVNErrorCode.h"
#include "common/support/DayNumber.h"
#include "runtime/support/BusDeviceSimulator.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <utility>

namespace firmware_patch_route_test_cases {

using Bytes = BootloaderSimulator::Bytes;

constexpr std::uint32_t kMainInformation = 0x8008200;
constexpr std::uint16_t kOlder = 1500;
constexpr std::uint16_t kNewer = 2010;
constexpr std::uint16_t kDamaged = 2500;

quopfixture::Header gatewayFile() { return quopfixture::Header().withModels("<model_id>7</model_id>"); }

std::string versionText(std::uint16_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%03u", code / 1000u, code % 1000u);
    return text;
}

class FirmwarePatchRoute : public LiveRig {
protected:
    bool withBootloader() const override { return true; }

    void fillCatalogue(const std::string& folder) override
    {
        quopfixture::writeProductFirmware(folder + "gateway-1500.quop", kOlder, gatewayFile());
        quopfixture::writeProductFirmware(folder + "gateway-2010.quop", kNewer, gatewayFile());
        // A newer file whose bytes were damaged on the way: never offered.
        quopfixture::writeProductFirmware(folder + "gateway-2500.quop", kDamaged, gatewayFile());
        Bytes bytes = quopfixture::readBytes(folder + "gateway-2500.quop");
        bytes[bytes.size() / 2] ^= 0x40;
        quopfixture::writeBytes(folder + "gateway-2500.quop", bytes);
    }

    void SetUp() override
    {
        LiveRig::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        runsWhatIsWritten();
        programDb = Bytes(bootloader->config().programDbSize, 0xFF);
        for (std::size_t i = 0; i < 300; ++i)
            programDb[i] = static_cast<std::uint8_t>(i * 13);
        bootloader->setProgramDb(programDb);
        handler->setFsmObserver("FirmwarePatch", &watcher);
        handler->setProgressCtrl("FirmwarePatch", &watcher);
        handler->setLogger("FirmwarePatch", log);
        handler->addObserver("FirmwarePatch", &replies);
        handler->addObserver("DeviceMenu", &menus);
    }

    void TearDown() override
    {
        if (handler->hasController("FirmwarePatch")) {
            handler->setFsmObserver("FirmwarePatch", nullptr);
            handler->setProgressCtrl("FirmwarePatch", nullptr);
            handler->removeObserver("FirmwarePatch", &replies);
            handler->removeObserver("DeviceMenu", &menus);
        }
        LiveRig::TearDown();
    }

    void put(const std::vector<std::string>& parameters)
    {
        std::string body;
        handler->dispatch("api/FirmwarePatch", "put", body, parameters);
    }
    void putVersion(std::uint16_t version, const std::string& advanced = "0")
    {
        put({ std::to_string(identity.canName), std::to_string(version), advanced, "Toolkit 1.0 / pack 7", "" });
    }

    boost::property_tree::ptree menu()
    {
        std::string body;
        handler->dispatch("api/DeviceMenu", "get", body, { std::to_string(identity.canName) + ",N2K" });
        const auto data = menus.taken(menus.data);
        return parseJson(data.back());
    }

    static const boost::property_tree::ptree& option(const boost::property_tree::ptree& reply, int resourceId)
    {
        for (const auto& [key, item] : reply.get_child("menus_options"))
            if (item.get<int>("resource_id") == resourceId)
                return item;
        throw std::runtime_error("no menu entry " + std::to_string(resourceId));
    }

    // The flash holds the file's image as the programmer characterised it for this gateway:
    // every byte, the creation date and time being today's as the run wrote them.
    void expectFlashHoldsCharacterised(const std::string& path)
    {
        QuorKitLib::ProgrammingFile file;
        file.open(path, nullptr);
        file.characteriseMainApplication({ 1, 1, 2000 }, { 0, 0, 0, 0, 0 }, 7, 1, nullptr);
        QuorKitLib::MemBlocks& expected = *file.image();
        const Bytes stamp = bootloader->flash(kMainInformation + 10, 4);
        const std::uint16_t day = static_cast<std::uint16_t>(stamp[0] | stamp[1] << 8);
        const std::time_t now = std::time(nullptr);
        std::tm utc {};
        gmtime_r(&now, &utc);
        const CalendarDate today { utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900 };
        EXPECT_LE(std::abs(static_cast<int>(day) - static_cast<int>(dateToDayNumber(&today))), 1);
        expected.write_u16(kMainInformation + 10, day);
        expected.write_u16(kMainInformation + 12, static_cast<std::uint16_t>(stamp[2] | stamp[3] << 8));
        std::vector<QuorKitLib::AddressRange> ranges;
        expected.blockRanges(ranges);
        for (const auto& range : ranges) {
            Bytes bytes(range.size());
            expected.read_u8Array(range.start, bytes.data(), range.size());
            EXPECT_EQ(bootloader->flash(range.start, range.size()), bytes) << std::hex << range.start;
        }
    }

    std::string softwareListed() { return listed(identity.canName, "Software Id"); }

    // Another unit on the port in the gateway's place, one that never reports its status (so
    // nothing tells the program of it before it is asked), with the gateway's bootloader and way
    // back to its application.
    void putOnThePort(const GatewaySimulator::Identity& unit)
    {
        bootloader.reset();
        gateway.reset();
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), unit);
        gateway->setStatusPeriod(std::chrono::milliseconds(0));
        BootloaderSimulator::Config config = bootloaderConfig();
        config.serialId = unit.serialId;
        bootloader = std::make_unique<BootloaderSimulator>(*gateway, config);
        runsWhatIsWritten();
        gateway->start();
    }

    // Back in its main application the gateway runs what was written into flash.
    void runsWhatIsWritten()
    {
        bootloader->setFinaliseAction([this] {
            const Bytes version = bootloader->flash(kMainInformation + 8, 2);
            const auto code = static_cast<std::uint16_t>(version[0] | version[1] << 8);
            gateway->restartMainApplication("1.000," + versionText(code), code);
        });
    }

    // The run put ends with code before anything reached the bootloader (no configuration read,
    // no erase, no block); the text of the one error reply that says why.
    std::string refusedWithNothingWritten(int code)
    {
        EXPECT_EQ(watcher.waitForComplete(), code);
        for (const std::uint16_t request : { 0xA400, 0xA404, 0xA800, 0xA802 })
            EXPECT_EQ(bootloader->requestCount(request), 0) << std::hex << request;
        const auto errors = replies.taken(replies.errors);
        EXPECT_EQ(errors.size(), 1u);
        return errors.empty() ? std::string() : parseJson(errors.back()).get<std::string>("error_description");
    }

    // The gateway as its discovery reports a gateway found running its bootloader: what it
    // answers of itself, with the main application flag clear.
    void reportGatewayInItsBootloader()
    {
        ASSERT_TRUE(reportAttachedInItsBootloader(*runtimeManager, true));
        ASSERT_TRUE(waitUntil([&] {
            const auto record = gatewayRecord();
            return record && !record->isConfigurable() && record->hardwareInfo().modelId() == 7;
        })) << "the gateway is not known to run its bootloader";
    }

    RunWatcher watcher;
    RecordingAppDataObserver replies;
    RecordingAppDataObserver menus;
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
    Bytes programDb;
};

TEST_F(FirmwarePatchRoute, UpgradeAndDowngradeProgramTheCataloguedFilesAndTheListShowsEachVersion)
{
    // The damaged file is told as a failure and never offered.
    const auto failures = handler->catalogue().failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, quopFolder() + "gateway-2500.quop");
    boost::property_tree::ptree reply = menu();
    EXPECT_EQ(option(reply, 10005).get<std::string>("menu_show"), "true");
    EXPECT_EQ(option(reply, 10005).get<int>("latest_version"), kNewer);
    EXPECT_EQ(option(reply, 10005).get<int>("current_version"), 1800);

    putVersion(kNewer, "1");
    ASSERT_EQ(watcher.waitForComplete(), 0);
    // The completion comes last: the run's log is whole and the controller free by then.
    EXPECT_TRUE(log->has(0, "Programming operation completed with no errors"));
    EXPECT_FALSE(std::dynamic_pointer_cast<FirmwarePatchController>(handler->getController("FirmwarePatch"))->isBusy());
    EXPECT_TRUE(replies.taken(replies.errors).empty());
    EXPECT_EQ(watcher.named("OnComplete").size(), 1u);
    EXPECT_GT(watcher.progressReports(), 5) << "the programming reported no progress";
    EXPECT_FALSE(watcher.named("OnProgress").empty()) << "the configuration transfer reported no progress";
    expectFlashHoldsCharacterised(quopFolder() + "gateway-2010.quop");
    // The configuration database was saved before and written back after.
    EXPECT_EQ(bootloader->requestCount(0xA404), 64);
    EXPECT_EQ(bootloader->requestCount(0xA401), 1);
    EXPECT_EQ(bootloader->programDb(), programDb);
    ASSERT_TRUE(waitUntil([&] { return softwareListed() == " \"1.000,2.010\""; }, 15000)) << softwareListed();
    EXPECT_EQ(gatewayRecord()->productInfo().firmwareVersionCode(), kNewer);

    // The newest file is what the gateway runs now: it is offered again (to reinstall it), and
    // there is one way back.
    reply = menu();
    EXPECT_EQ(option(reply, 10005).get<std::string>("menu_show"), "true");
    EXPECT_EQ(option(reply, 10005).get<int>("latest_version"), kNewer);
    EXPECT_EQ(option(reply, 10005).get<int>("current_version"), kNewer);
    const auto& back = option(reply, 10006);
    ASSERT_EQ(back.get<std::string>("menu_show"), "true");
    const auto& previous = back.get_child("previous_versions");
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_EQ(previous.front().second.get<int>("resource_id"), 10007);
    EXPECT_EQ(previous.front().second.get<std::string>("name"), "1.500");
    EXPECT_EQ(previous.front().second.get<int>("previous_version"), kOlder);

    watcher.clear();
    putVersion(kOlder);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    EXPECT_EQ(watcher.named("OnComplete").size(), 1u);
    expectFlashHoldsCharacterised(quopFolder() + "gateway-1500.quop");
    ASSERT_TRUE(waitUntil([&] { return softwareListed() == " \"1.000,1.500\""; }, 15000)) << softwareListed();
    EXPECT_TRUE(waitUntil([&] { return log->has(0, "Programming operation completed with no errors"); }));
}

TEST_F(FirmwarePatchRoute, AFailedProgrammingEndsTheRunAsAFailureAndResumesDiscovery)
{
    bootloader->refuseFinalise(true);
    putVersion(kNewer);
    ASSERT_EQ(watcher.waitForComplete(), QVN_ERR_FW_PROGRAMMING_FAILED);
    EXPECT_EQ(watcher.named("OnComplete").size(), 1u);
    // Nothing after the failed task ran: the saved configuration was not written back.
    EXPECT_EQ(bootloader->requestCount(0xA401), 0);
    EXPECT_EQ(bootloader->requestCount(0xA402), 0);
    // The run's end is logged once discovery runs again, with its reason; one error reply tells
    // the user what the device may be left in.
    EXPECT_TRUE(waitUntil([&] {
        return log->has(QVN_ERR_FW_PROGRAMMING_FAILED, "Programming operation failed: Programming did not complete");
    }));
    const auto errors = replies.taken(replies.errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(parseJson(errors[0]).get<std::string>("error_caption"), "Programming Error");
    EXPECT_NE(parseJson(errors[0]).get<std::string>("error_description").find("may be left in its bootloader"),
        std::string::npos);
    // Discovery runs again: after the bootloader's last request (discovery was paused from
    // before its first) the gateway is asked for its operating mode anew.
    EXPECT_TRUE(waitUntil([&] {
        const auto requests = gateway->requests();
        bool afterProgramming = false;
        for (auto request = requests.rbegin(); request != requests.rend(); ++request) {
            if (request->size() > 2 && (*request)[0] == 0xA1 && (*request)[2] == 0x11)
                afterProgramming = true;
            if (!request->empty() && ((*request)[0] == 0xA6 || (*request)[0] == 0xA8))
                return afterProgramming;
        }
        return false;
    }, 15000));

    // The next run is taken and succeeds.
    bootloader->refuseFinalise(false);
    watcher.clear();
    putVersion(kNewer);
    EXPECT_EQ(watcher.waitForComplete(), 0);
}

// The gateway listed at 1.800 is replaced by a unit of the same serial and model that runs other
// firmware and never announces itself (updated elsewhere; nothing told the program of it): the
// run reads what the unit runs before anything else and refuses what the choice did not ask for,
// an upgrade that would downgrade it or a downgrade that would upgrade it; nothing is written, and
// the box names the version it runs. Once discovery has read the unit, the same update, now an
// honest downgrade or upgrade from what the list shows, goes on.
struct RunsOtherFirmware {
    const char* name;
    const char* software; // what the unit on the port runs
    std::uint16_t wanted;
    int code;
    const char* told;
};

void PrintTo(const RunsOtherFirmware& unit, std::ostream* out)
{
    *out << unit.name;
}

class AUnitRunningOtherFirmware : public FirmwarePatchRoute,
                                  public ::testing::WithParamInterface<RunsOtherFirmware> { };

TEST_P(AUnitRunningOtherFirmware, TakesNoUpdateThatGoesTheOtherWayThanChosen)
{
    GatewaySimulator::Identity unit = identity;
    unit.softwareVersion = GetParam().software;
    putOnThePort(unit);
    ASSERT_EQ(gatewayRecord()->productInfo().firmwareVersionCode(), 1800);
    putVersion(GetParam().wanted);
    const std::string text = refusedWithNothingWritten(GetParam().code);
    EXPECT_NE(text.find(GetParam().told), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing was written"), std::string::npos) << text;
    // Discovery, resumed, reads the version the unit runs; its menus go from there.
    const std::string listedSoftware = std::string(" \"") + GetParam().software + "\"";
    ASSERT_TRUE(waitUntil([&] { return softwareListed() == listedSoftware; }, 15000)) << softwareListed();

    watcher.clear();
    putVersion(GetParam().wanted);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    expectFlashHoldsCharacterised(quopFolder() + "gateway-" + std::to_string(GetParam().wanted) + ".quop");
}

INSTANTIATE_TEST_SUITE_P(Versions, AUnitRunningOtherFirmware,
    ::testing::Values(RunsOtherFirmware { "newer_than_an_upgrade", "1.000,2.700", kNewer, QVN_ERR_FW_DEVICE_NEWER,
                          "runs version 2.700 now, newer than the 2.010" },
        RunsOtherFirmware { "older_than_a_downgrade", "1.000,1.200", kOlder, QVN_ERR_FW_DEVICE_OLDER,
            "runs version 1.200 now, older than the 1.500" }),
    [](const ::testing::TestParamInfo<RunsOtherFirmware>& info) { return std::string(info.param.name); });

// Another device is on the port when the update chosen for the gateway is put (a lead moved from
// one unit to another while the port stayed open; one that reports no status, so nothing told
// the program of it before): the run asks the device on the port which device it is first and
// writes nothing to another, whichever of its serial number and model differs. The box names
// both devices.
struct OtherDevice {
    const char* name;
    std::uint32_t serial;
    std::uint16_t model;
    const char* found; // as the box names the device on the port
    const char* chosen; // and the one the update was chosen for
};

void PrintTo(const OtherDevice& device, std::ostream* out)
{
    *out << device.name;
}

class AnotherDeviceOnThePort : public FirmwarePatchRoute, public ::testing::WithParamInterface<OtherDevice> { };

TEST_P(AnotherDeviceOnThePort, TakesNoUpdateChosenForTheGateway)
{
    GatewaySimulator::Identity other = identity;
    other.serialId = GetParam().serial;
    other.serialCode = std::to_string(GetParam().serial);
    other.modelId = GetParam().model;
    putOnThePort(other);

    putVersion(kNewer);
    const std::string text = refusedWithNothingWritten(QVN_ERR_FW_WRONG_DEVICE);
    EXPECT_NE(text.find(std::string("Another device answers on its port: ") + GetParam().found + ", not "
                  + GetParam().chosen),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("Nothing was written to the device the update was chosen for: it still runs its former "
                        "firmware. Nothing was written to the device on the port (SID "
            + std::to_string(GetParam().serial)),
        std::string::npos)
        << text;
}

INSTANTIATE_TEST_SUITE_P(Devices, AnotherDeviceOnThePort,
    ::testing::Values(OtherDevice { "another_serial", 3000000000u, 7, "Gateway simulator (SID 3000000000), model 7",
                          "Gateway simulator (SID 1234567), model 7" },
        // The engine monitor's PC interface: the same serial number, another model.
        OtherDevice { "another_model", 1234567u, 27, "Gateway simulator (SID 1234567), model 27",
            "Gateway simulator (SID 1234567), model 7" }),
    [](const ::testing::TestParamInfo<OtherDevice>& info) { return std::string(info.param.name); });

TEST_F(FirmwarePatchRoute, AGatewayInItsBootloaderIsProgrammedWithoutItsConfiguration)
{
    reportGatewayInItsBootloader();
    putVersion(kNewer);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    EXPECT_TRUE(replies.taken(replies.errors).empty());
    expectFlashHoldsCharacterised(quopFolder() + "gateway-2010.quop");
    // Discovery paused and the programming: its configuration is neither read nor written back.
    EXPECT_EQ(bootloader->requestCount(0xA400), 0);
    EXPECT_EQ(bootloader->requestCount(0xA404), 0);
    EXPECT_EQ(bootloader->requestCount(0xA401), 0);
    EXPECT_EQ(bootloader->programDb(), programDb);
    EXPECT_TRUE(waitUntil([&] { return log->has(0, "Programming operation completed with no errors"); }));
}

// A run may be cancelled with nothing written until it first erases or writes the device: the
// dialog is told so as the run starts, and told once when the programming begins to erase. A
// cancel while the programming connects to the gateway's bootloader ends the run there: the flash
// keeps what it held, and the box says so.
TEST_F(FirmwarePatchRoute, ARunIsCancellableUntilItsFirstEraseAndThenLeavesTheFlashAsItWas)
{
    putVersion(kNewer);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    const auto events = watcher.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, FirmwarePatchController::kCancellableEvent);
    EXPECT_EQ(watcher.named(FirmwarePatchController::kWritingEvent).size(), 1u);

    watcher.clear();
    const std::size_t errorsBefore = replies.taken(replies.errors).size();
    const int erasesBefore = bootloader->requestCount(0xA801) + bootloader->requestCount(0xA803);
    bootloader->holdRequestsFrom(0xA600, 1);
    putVersion(kOlder);
    ASSERT_TRUE(waitUntil([&] { return bootloader->isHolding(); }, 30000)) << "the programming never connected";
    std::string body;
    handler->dispatch("api/FirmwarePatch", "post", body, { "cancel" });
    bootloader->holdRequests(false);
    ASSERT_EQ(watcher.waitForComplete(), QVN_ERR_FW_RUN_CANCELLED);
    EXPECT_TRUE(watcher.named(FirmwarePatchController::kWritingEvent).empty());
    EXPECT_EQ(bootloader->requestCount(0xA801) + bootloader->requestCount(0xA803), erasesBefore);
    expectFlashHoldsCharacterised(quopFolder() + "gateway-2010.quop");
    const auto errors = replies.taken(replies.errors);
    ASSERT_EQ(errors.size(), errorsBefore + 1);
    const std::string text = parseJson(errors.back()).get<std::string>("error_description");
    EXPECT_NE(
        text.find("The update was cancelled.\n\nNothing was written to the device: its former firmware is as it was"),
        std::string::npos)
        << text;
}

// Cancel pressed as the run starts erasing the gateway, before a window could grey the button
// (here on the run's own thread, the moment the run tells that it writes): the controller refuses
// it, says so, tells again that the run writes, and the run goes on to its end. Pressed while the
// gateway no longer answers the blocks written to it, it is taken, as it always was.
enum class WhenCancelled { AtTheFirstErase, WhileTheWritesGoUnanswered };

struct Cancelled {
    const char* name;
    WhenCancelled when;
    int ended;
};

void PrintTo(const Cancelled& cancelled, std::ostream* out)
{
    *out << cancelled.name;
}

class ACancelOnceTheRunWrites : public FirmwarePatchRoute, public ::testing::WithParamInterface<Cancelled> {
protected:
    // The dialog's view of the run, pressing Cancel once on the event named.
    struct CancellingWatcher : RunWatcher {
        void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override
        {
            const bool now = event->name() == pressOn && !pressed.exchange(true);
            RunWatcher::onEvent(std::move(event));
            if (now)
                cancel();
        }
        std::string pressOn;
        std::function<void()> cancel;
        std::atomic<bool> pressed { false };
    };

    void TearDown() override
    {
        if (handler->hasController("FirmwarePatch"))
            handler->setFsmObserver("FirmwarePatch", nullptr);
        FirmwarePatchRoute::TearDown();
    }
};

TEST_P(ACancelOnceTheRunWrites, IsTakenOnlyWhileTheDeviceDoesNotAnswer)
{
    CancellingWatcher racing;
    racing.cancel = [this] {
        std::string body;
        handler->dispatch("api/FirmwarePatch", "post", body, { "cancel" });
    };
    if (GetParam().when == WhenCancelled::AtTheFirstErase) {
        racing.pressOn = FirmwarePatchController::kWritingEvent;
    } else {
        racing.pressOn = "OnRetry";
        bootloader->dropRepliesAfter(0xA802, 0xA802, 1 << 30);
    }
    handler->setFsmObserver("FirmwarePatch", &racing);
    putVersion(kNewer);
    ASSERT_EQ(racing.waitForComplete(), GetParam().ended);
    ASSERT_TRUE(racing.pressed);
    if (GetParam().ended == QVN_ERR_FW_RUN_CANCELLED) {
        EXPECT_TRUE(log->has(0, "Cancel pressed: the update stops once the device's current command has ended"));
        return;
    }
    EXPECT_TRUE(log->has(0, "Cancel refused: the update has started writing the device, which a stop now would leave "
                            "without a firmware that runs"));
    EXPECT_EQ(racing.named(FirmwarePatchController::kWritingEvent).size(), 2u);
    expectFlashHoldsCharacterised(quopFolder() + "gateway-2010.quop");
}

INSTANTIATE_TEST_SUITE_P(Moments, ACancelOnceTheRunWrites,
    ::testing::Values(Cancelled { "at_the_first_erase", WhenCancelled::AtTheFirstErase, 0 },
        Cancelled { "while_the_writes_go_unanswered", WhenCancelled::WhileTheWritesGoUnanswered,
            QVN_ERR_FW_RUN_CANCELLED }),
    [](const ::testing::TestParamInfo<Cancelled>& info) { return std::string(info.param.name); });

// The gateway restarts on the version written, but its start-up status never reaches the run: a
// look at what it runs finds nothing more to say than that the restart was not heard. The run read
// the configuration it keeps at its start, every block of the sector (a read retried on a busy
// machine asks a block twice), and writes none of it back: no erase, no page, no finalise.
TEST_F(FirmwarePatchRoute, AMainApplicationThatNeverAnnouncesItselfFailsTheRunBeforeTheConfigurationIsWritten)
{
    gateway->setAnnouncesStartup(false);
    putVersion(kNewer);
    ASSERT_EQ(watcher.waitForComplete(), QVN_ERR_CMD_TIMEOUT);
    const BootloaderSimulator::Config& config = bootloader->config();
    for (std::uint32_t block = 0; block < config.programDbSize; block += config.programDbBlockSize)
        EXPECT_GE(bootloader->programDbReadsAt(block), 1) << "the block at " << block << " was not read";
    for (const std::uint16_t write : { 0xA401, 0xA402, 0xA403 })
        EXPECT_EQ(bootloader->requestCount(write), 0) << std::hex << write;
}

TEST_F(FirmwarePatchRoute, APutWhileARunIsUnderWayIsRefusedAtOnceAndTheRunGoesOn)
{
    // The run waits for the gateway's main application, which starts only when the test says.
    std::atomic<bool> finalised { false };
    bootloader->setFinaliseAction([&] { finalised = true; });
    putVersion(kNewer);
    ASSERT_TRUE(waitUntil([&] { return finalised.load(); }, 20000));
    putVersion(kOlder);
    EXPECT_TRUE(watcher.named("OnComplete").empty());
    const auto errors = replies.taken(replies.errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(parseJson(errors[0]).get<std::string>("error_caption"), "Programming Error");
    gateway->restartMainApplication("1.000,2.010", kNewer);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    EXPECT_EQ(watcher.named("OnComplete").size(), 1u);
    expectFlashHoldsCharacterised(quopFolder() + "gateway-2010.quop");
    bootloader->setFinaliseAction({});
}

TEST_F(FirmwarePatchRoute, RequestsThatCannotStartARunAreRefusedAndStartNothing)
{
    const std::string id = std::to_string(identity.canName);
    for (const std::vector<std::string>& parameters :
        { std::vector<std::string> { id, "2010", "0", "pack" }, { id, "2010", "0", "pack", "", "x" } }) {
        try {
            put(parameters);
            ADD_FAILURE() << parameters.size() << " parameters were taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "FirmwarePatchController::put is not called with 5 parameters");
        }
    }
    EXPECT_THROW(put({ "gateway", "2010", "0", "pack", "" }), std::invalid_argument);

    struct Refusal {
        std::vector<std::string> parameters;
        const char* caption;
        const char* description;
    };
    const Refusal refusals[] = {
        { { id, "2010", "2", "pack", "" }, "Programming Error", nullptr },
        { { id, "2010", "yes", "pack", "" }, "Programming Error", nullptr },
        { { "99", "2010", "0", "pack", "" }, "Programming Error",
            "Cannot find selected device in the list. Please retry." },
        { { id, "1999", "0", "pack", "" }, "Programming error", "Failed to find new Firmware for selected Device." },
        { { id, "2500", "0", "pack", "" }, "Programming error", "Failed to find new Firmware for selected Device." },
        // 67546 would be 2010 in 16 bits.
        { { id, "67546", "0", "pack", "" }, "Programming error", nullptr },
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.parameters[0] + " " + refusal.parameters[1] + " " + refusal.parameters[2]);
        const std::size_t before = replies.taken(replies.errors).size();
        put(refusal.parameters);
        const auto errors = replies.taken(replies.errors);
        ASSERT_EQ(errors.size(), before + 1);
        const auto json = parseJson(errors.back());
        EXPECT_EQ(json.get<std::string>("error_caption"), refusal.caption);
        if (refusal.description != nullptr) {
            EXPECT_EQ(json.get<std::string>("error_description"), refusal.description);
        }
    }
    EXPECT_EQ(bootloader->requestCount(0xA600), 0);
    EXPECT_EQ(bootloader->requestCount(0xA404), 0);
    EXPECT_TRUE(watcher.events().empty());
}

// An engine monitor on the bus behind a PC interface gateway: the run reaches it through the
// gateway at its own bus address, its configuration read first.
class FirmwarePatchBusRoute : public LiveRig {
protected:
    GatewaySimulator::Identity gatewayIdentity() const override { return GatewaySimulator::Identity(); }
    bool withBootloader() const override { return true; }
    BootloaderSimulator::Config bootloaderConfig() const override
    {
        BootloaderSimulator::Config config;
        config.modelId = 24;
        config.programDbSectorId = 0x100002;
        return config;
    }
    void fillCatalogue(const std::string& folder) override
    {
        quopfixture::writeProductFirmware(folder + "monitor-1200.quop", 1200,
            quopfixture::Header().withModels("<model_id>24</model_id>").withPlatform("ZAV-1"));
    }
    void SetUp() override
    {
        LiveRig::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        monitor = std::make_unique<BusDeviceSimulator>(*gateway, BusDeviceSimulator::Identity(), *bootloader);
        monitor->announce();
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto record = runtimeManager->findN2kDevice(monitor->identity().canName, false);
                return record && record->productInfo().firmwareVersionCode() == 1100
                    && record->hardwareInfoState() == QuorKitLib::ITEM_VALID;
            },
            15000))
            << "the engine monitor was not identified";
        programDb = Bytes(bootloader->config().programDbSize, 0xFF);
        for (std::size_t i = 0; i < 200; ++i)
            programDb[i] = static_cast<std::uint8_t>(i * 7);
        bootloader->setProgramDb(programDb);
        handler->setFsmObserver("FirmwarePatch", &watcher);
        handler->setProgressCtrl("FirmwarePatch", &watcher);
        handler->setLogger("FirmwarePatch", log);
    }
    void TearDown() override
    {
        if (handler->hasController("FirmwarePatch")) {
            handler->setFsmObserver("FirmwarePatch", nullptr);
            handler->setProgressCtrl("FirmwarePatch", nullptr);
        }
        monitor.reset();
        LiveRig::TearDown();
    }
    // The BST requests the host sent through the gateway to a bus address, their ids.
    std::vector<std::uint16_t> carriedTo(std::uint8_t address)
    {
        std::vector<std::uint16_t> ids;
        for (const Bytes& request : gateway->requests())
            if (request.size() > 12 && request[0] == 0x94 && request[6] == address
                && (request[3] | request[4] << 8 | (request[5] & 3) << 16) == 0x1EF00)
                ids.push_back(static_cast<std::uint16_t>(request[10] << 8 | request[12]));
        return ids;
    }

    void putUpdate()
    {
        std::string body;
        handler->dispatch("api/FirmwarePatch", "put", body,
            { std::to_string(monitor->identity().canName), "1200", "0", "Toolkit 1.0 / pack 7", "" });
    }

    std::unique_ptr<BusDeviceSimulator> monitor;
    RunWatcher watcher;
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
    Bytes programDb;
};

TEST_F(FirmwarePatchBusRoute, AnEngineMonitorOnTheBusIsReadAndProgrammedAtItsOwnAddress)
{
    putUpdate();
    // The simulated engine monitor keeps its configuration but has no bootloader to program:
    // the run fails in the programming, after its configuration was read through the gateway.
    const std::optional<int> code = watcher.waitForComplete(120000);
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
    const std::vector<std::uint16_t> carried = carriedTo(monitor->identity().address);
    EXPECT_EQ(std::count(carried.begin(), carried.end(), 0xA404), 64) << "the configuration read, block by block";
    EXPECT_TRUE(std::any_of(carried.begin(), carried.end(), [](std::uint16_t id) {
        return id >> 8 == 0xA8 || id >> 8 == 0xA6;
    })) << "the programming went elsewhere";
    // Nothing of the run reached the gateway's own bootloader, nor was the configuration written.
    for (const Bytes& request : gateway->requests())
        EXPECT_FALSE(!request.empty() && (request[0] == 0xA6 || request[0] == 0xA8));
    EXPECT_EQ(bootloader->requestCount(0xA401), 0);
    EXPECT_EQ(bootloader->programDb(), programDb);
}

TEST_F(FirmwarePatchBusRoute, AnEngineMonitorWhoseProductInformationIsStaleIsProgrammedWithoutSavingItsConfiguration)
{
    // The engine monitor stops answering for its product information; the network asks again.
    monitor->answerProductInformation(false);
    runtimeManager->getN2kNetwork()->invalidateDevice(monitor->identity().canName);
    ASSERT_TRUE(waitUntil([&] {
        const auto record = runtimeManager->findN2kDevice(monitor->identity().canName, false);
        return record && record->productInfo().storedState() <= QuorKitLib::ITEM_STALE;
    })) << "the product information did not turn stale";
    putUpdate();
    const std::optional<int> code = watcher.waitForComplete(120000);
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0) << "the simulated engine monitor cannot be programmed";
    const std::vector<std::uint16_t> carried = carriedTo(monitor->identity().address);
    EXPECT_EQ(std::count_if(carried.begin(), carried.end(), [](std::uint16_t id) { return id >> 8 == 0xA4; }), 0)
        << "its configuration was read";
    EXPECT_TRUE(std::any_of(
        carried.begin(), carried.end(), [](std::uint16_t id) { return id >> 8 == 0xA8 || id >> 8 == 0xA6; }));
}

// An IP product's firmware goes over FTP with the web pages made for it: without them in the
// catalogue the run is refused before anything reaches the device, never taken for done.
class FirmwarePatchIpRoute : public FirmwarePatchRoute {
protected:
    GatewaySimulator::Identity gatewayIdentity() const override
    {
        GatewaySimulator::Identity identity = FirmwarePatchRoute::gatewayIdentity();
        identity.modelId = 43;
        return identity;
    }
    void fillCatalogue(const std::string& folder) override
    {
        quopfixture::writeProductFirmware(folder + "buffer-2010.quop", kNewer);
    }
};

TEST_F(FirmwarePatchIpRoute, AnIpProductWithoutItsWebPagesIsRefusedAndLeftAlone)
{
    try {
        putVersion(kNewer);
        ADD_FAILURE() << "the run was started";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
            "Failed to find matching Web Files for firmware '" + quopFolder()
                + "buffer-2010.quop'. Please contact Quorvelin Technical Support");
    }
    const auto completions = watcher.named("OnComplete");
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].code, QVN_ERR_FILE_CANNOT_OPEN);
    EXPECT_EQ(bootloader->requestCount(0xA600), 0);
}

} // namespace firmware_patch_route_test_cases
