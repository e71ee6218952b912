// The firmware update as an installer runs it in the program's window: the gateway simulator
// with its bootloader simulator on a socat pty, a catalogue folder of programming files written
// by the program's own writer, the gateway selected in the device list and Upgrade (or a
// Downgrade version) chosen from its menu; the modal firmware patch dialog is clicked through.
#include "app/firmware/quop/ProgrammingFile.h"
#include "app/firmware/quop/QuopFixture.h"
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/panes/PropertyGridCtrlMFC.h"
#include "app/gui/panes/PropertyPaneMFC.h"
#include "app/gui/progress/QuorProgressCtrl.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/DeviceMapController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/firmware/FirmwarePatchDlg.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/support/ChoosingARow.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/support/SimulatorProgram.h"
#include "common/logging/Logger.h"
#include "common/logging/LoggerAdvanced.h"
#include "common/support/DayNumber.h"
#include "model/devices/DeviceListTable.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <filesystem>

namespace firmware_update_from_menu_test_cases {

using namespace Shell;
using Bytes = BootloaderSimulator::Bytes;

auto& g_boxes = ShellTest::shownBoxes();

constexpr std::uint32_t kMainInformation = 0x8008200;
constexpr std::uint16_t kOlder = 1500;
constexpr std::uint16_t kNewer = 2010;
constexpr std::uint16_t kDamaged = 2500;

std::string versionText(std::uint16_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%03u", code / 1000u, code % 1000u);
    return text;
}

// Clicks the modal firmware patch dialog through: Program once it is up, Close once the run
// has ended, and keeps what it showed. Polls from inside the dialog's own event loop.
class DialogDriver : public wxTimer {
public:
    explicit DialogDriver(std::string screenshot)
        : m_screenshot(std::move(screenshot))
    {
    }
    void Notify() override
    {
        if (onTick)
            onTick();
        if (++m_ticks > 3600) { // three minutes: end a stuck dialog rather than hang the test
            if (auto* dialog = findDialog(); dialog && dialog->IsModal()) {
                // What it showed, for the failure that follows to tell where the run stood.
                std::ostringstream state;
                state << "program pressed " << programmed << ", close mode " << dialog->closeMode() << ", run ended "
                      << dialog->runEnded() << ", rows " << dialog->logList()->GetNumberRows() << " of "
                      << dialog->log()->rowCount() << ", message '" << dialog->messageLabel()->GetLabel().utf8_string()
                      << "'";
                std::vector<std::string> shown;
                dialog->log()->collectTexts(0xFFFFFFFFu, shown);
                for (const std::string& line : shown)
                    state << "\n  " << line;
                stuck = state.str();
                dialog->EndModal(wxID_ABORT);
            }
            return;
        }
        FirmwarePatchDlg* dialog = findDialog();
        if (dialog == nullptr)
            return;
        // Asked once: what the run told the dialog before the moment looked for is taken in first.
        const bool looking = programmed && !cancelPressed && (!lookAtCancel || lookAtCancel());
        if (looking && lookAtCancel)
            wxTheApp->ProcessPendingEvents();
        if (looking && !dialog->closeMode() && dialog->cancelButton()->IsEnabled()) {
            cancelOffered = true;
            if (pressCancel) {
                cancelPressed = true;
                pressedAt = std::chrono::steady_clock::now();
                wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
                cancel.SetEventObject(dialog->cancelButton());
                dialog->cancelButton()->GetEventHandler()->ProcessEvent(cancel);
                return;
            }
        }
        if (!programmed) {
            message = dialog->messageText();
            programmed = true;
            dialog->onProgramClicked();
        } else if (dialog->closeMode() && dialog->programButton()->IsEnabled() && dialog->runEnded()
            && dialog->logList()->GetNumberRows() == static_cast<int>(dialog->log()->rowCount())) {
            dialog->log()->collectTexts(0xFFFFFFFFu, lines);
            for (std::size_t row = 0; row < dialog->log()->rowCount(); ++row)
                if (std::string error = dialog->log()->cellText(row, "Error"); !error.empty())
                    errors.push_back(error);
            progress = dialog->progressBar()->GetValue();
            failureShown = dialog->showsFailure();
            shownMessage = dialog->messageLabel()->GetLabel().utf8_string();
            GuiTest::saveScreenshot(*dialog, m_screenshot);
            closed = true;
            closedAt = std::chrono::steady_clock::now();
            dialog->onProgramClicked();
        }
    }
    // The run's log holds a row with the text.
    static bool logShows(const std::string& text)
    {
        FirmwarePatchDlg* dialog = findDialog();
        if (dialog == nullptr)
            return false;
        std::vector<std::string> shown;
        dialog->log()->collectTexts(0xFFFFFFFFu, shown);
        return std::any_of(
            shown.begin(), shown.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    static FirmwarePatchDlg* findDialog()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<FirmwarePatchDlg*>(window); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }

    std::function<void()> onTick;
    // From when Cancel is looked at (from Program on when unset): cancelOffered tells whether it
    // was enabled then, while the run went on, and pressCancel presses it as soon as it is.
    std::function<bool()> lookAtCancel;
    bool pressCancel = false;
    bool cancelOffered = false;
    bool cancelPressed = false;
    std::chrono::steady_clock::time_point pressedAt;
    std::chrono::steady_clock::time_point closedAt;
    bool programmed = false;
    bool closed = false;
    int progress = 0;
    bool failureShown = false;
    std::string message;
    std::string shownMessage; // the dialog's message when it ended
    std::vector<std::string> lines;
    std::vector<std::string> errors; // the Error column's texts
    std::string stuck; // the state of a dialog that was ended after three minutes

private:
    std::string m_screenshot;
    int m_ticks = 0;
};

// Hears a controller's replies for as long as it lives.
class Observing {
public:
    Observing(RouteHandler& routes, std::string controller, CommonLib::IAppDataObserver& observer)
        : m_routes(routes)
        , m_controller(std::move(controller))
        , m_observer(observer)
    {
        m_routes.addObserver(m_controller, &m_observer);
    }
    ~Observing() { m_routes.removeObserver(m_controller, &m_observer); }
    Observing(const Observing&) = delete;
    Observing& operator=(const Observing&) = delete;

private:
    RouteHandler& m_routes;
    std::string m_controller;
    CommonLib::IAppDataObserver& m_observer;
};

class FirmwareUpdateFromMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        ShellTest::keepBoxes(wxYES);
        const std::string quop = home.path("data/Quorvelin/Shared/quop") + "/";
        std::filesystem::create_directories(quop);
        std::filesystem::create_directories(home.path("data/Quorvelin/Shared/web"));
        const auto header = quopfixture::Header().withModels("<model_id>7</model_id>");
        quopfixture::writeProductFirmware(quop + "gateway-1500.quop", kOlder, header);
        quopfixture::writeProductFirmware(quop + "gateway-2010.quop", kNewer, header);
        quopfixture::writeProductFirmware(quop + "gateway-2500.quop", kDamaged, header);
        Bytes bytes = quopfixture::readBytes(quop + "gateway-2500.quop");
        bytes[bytes.size() / 2] ^= 0x40; // damaged on the way: listed as a failure, never offered
        quopfixture::writeBytes(quop + "gateway-2500.quop", bytes);
        quopFolder = quop;

        routes->init(runtimeManager, true);
        runtimeManager->setLogger(logger);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        identity.modelId = 7;
        identity.subModelId = 1;
        identity.softwareVersion = startVersion();
        identity.canName = gatewayName();
        startGateway();

        settings = std::make_shared<FileAppSettings>(folder.path() + "/settings.json");
        ui = std::make_unique<UIManager>(routes, settings);
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        RibbonOptions options = makeRibbonOptions(*facade, "");
        options.keptPorts.push_back({ pair->nearPath(), "Simulated gateway" });
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json",
            [](const std::string& caption, const std::string& text) {
                g_boxes.push_back({ caption, text });
            },
            options);
        frame->Show();
        ribbon = frame->ribbon();
        ui->setComPort(pair->nearPath(), "Simulated gateway");
        ASSERT_TRUE(ui->openPort());
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return listed("Software Id") == " \"" + startVersion() + "\""; }, 20000))
            << listed("Software Id");
    }

    // The software the gateway runs when the test starts, and its NAME.
    virtual std::string startVersion() const { return "1.000,1.800"; }
    virtual std::uint64_t gatewayName() const { return GatewaySimulator::Identity().canName; }

    void TearDown() override
    {
        if (frame) {
            wxWeakRef<wxWindow> window(frame);
            frame->Close();
            GuiTest::pumpUntil([&] { return !window; });
        }
        if (runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        bootloader.reset();
        gateway.reset();
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
    }

    // The gateway with its bootloader on the far end of the pty, running the identity's version;
    // with reportsStatus false, one that never reports its status.
    void startGateway(bool reportsStatus = true)
    {
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        if (!reportsStatus)
            gateway->setStatusPeriod(std::chrono::milliseconds(0));
        BootloaderSimulator::Config config;
        config.hardwareId = 0x00050001;
        config.architectureId = 9;
        config.serialId = identity.serialId;
        config.modelId = identity.modelId;
        bootloader = std::make_unique<BootloaderSimulator>(*gateway, config);
        // Back in its main application the gateway runs what was written into flash.
        bootloader->setFinaliseAction([this] {
            const Bytes version = bootloader->flash(kMainInformation + 8, 2);
            const auto code = static_cast<std::uint16_t>(version[0] | version[1] << 8);
            gateway->restartMainApplication("1.000," + versionText(code), code);
        });
        gateway->start();
    }
    // The gateway goes away as a pulled cable takes it: nothing answers on the port.
    void gatewayGoesAway()
    {
        gateway->stop();
        bootloader.reset();
        gateway.reset();
    }

    GuiLib::GridTableListCtrlMFC& deviceList() { return frame->deviceListPane()->list(); }

    // Chooses an update command of the gateway's menu and cancels its dialog: the dialog's message.
    std::string messageOfUpdate(int id)
    {
        std::string message;
        ModalScript script;
        script.then<FirmwarePatchDlg>([&](FirmwarePatchDlg& dialog) {
            message = dialog.messageText();
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            dialog.cancelButton()->GetEventHandler()->ProcessEvent(cancel);
        });
        choose(id);
        EXPECT_TRUE(script.finished());
        return message;
    }

    // Whatever row of the device list shows chosen is the device the commands act on, and
    // Properties shows it; with none chosen, the commands have no device.
    void expectTheChosenRowIsTheDeviceActedOn()
    {
        const wxArrayInt rows = deviceList().GetSelectedRows();
        const std::uint64_t selected = ribbon->deviceMenus().selectedDevice();
        if (rows.empty()) {
            EXPECT_EQ(selected, 0u);
            return;
        }
        const std::size_t row = deviceList().tableRow(rows[0]);
        EXPECT_EQ(std::stoull(deviceList().table()->cellMetaData(row, 0)), selected);
        EXPECT_TRUE(ribbon->isCommandEnabled(10005) || !ribbon->deviceMenus().ribbonEntries(10006).empty());
        EXPECT_GT(frame->propertiesPane()->propertyGrid()->GetGrid()->GetRoot()->GetChildCount(), 0u);
    }

    // The device list's text of a column in the gateway's row, as the window's list shows it.
    std::string listed(const std::string& column)
    {
        const auto map = std::dynamic_pointer_cast<DeviceMapController>(routes->getController("DeviceMap"));
        const auto list = map->deviceList();
        list->refresh();
        const std::size_t row = list->rowIndexOf(std::to_string(identity.canName));
        return row < list->rowCount() ? list->cellText(row, column) : std::string();
    }

    // The NAME of the row that shows that serial number and software; 0 when none does.
    std::uint64_t listedUnit(const std::string& serial, const std::string& software)
    {
        const auto map = std::dynamic_pointer_cast<DeviceMapController>(routes->getController("DeviceMap"));
        const auto list = map->deviceList();
        list->refresh();
        for (std::size_t row = 0; row < list->rowCount(); ++row)
            if (list->cellText(row, "Serial Id") == serial
                && list->cellText(row, "Software Id") == " \"" + software + "\"")
                return std::stoull(list->cellMetaData(row, 0));
        return 0;
    }

    // Selects the gateway's row as a click does: the list asks for its device menu.
    void selectGateway()
    {
        ASSERT_TRUE(ShellTest::chooseListedRow(*frame->deviceListPane(), identity.canName)) << "the gateway is not shown";
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->deviceMenus().selectedDevice() == identity.canName; }));
    }

    // The gateway keeps a configuration (its first 300 bytes made of the factor), which a run reads
    // before the programming and writes back after it.
    void gatewayKeepsAConfiguration(std::uint8_t factor)
    {
        Bytes configuration(bootloader->config().programDbSize, 0xFF);
        for (std::size_t i = 0; i < 300; ++i)
            configuration[i] = static_cast<std::uint8_t>(i * factor);
        bootloader->setProgramDb(configuration);
    }

    // Chooses an entry of the device list's right-click menu (or of the Downgrade drop-down):
    // the command goes up from the list to the window, as the popup menu sends it.
    void choose(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(&deviceList());
        deviceList().GetEventHandler()->ProcessEvent(command);
    }

    // The gateway on the port again after a run that failed: the same upgrade, chosen again from
    // its menu, runs to its end with Cancel closed from its first erase on.
    void upgradeRunsAgain(const std::string& screenshot)
    {
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return listed("Software Id") == " \"1.000,1.800\""; }, 30000))
            << listed("Software Id");
        selectGateway();
        DialogDriver retry(screenshot);
        // Looked at from the run's first erase, as its log tells it (the gateway's own count of
        // requests would not do: the writes the run before sent while the gateway was away wait
        // in the pty, as they would not on a line, and may reach it only once this run has begun,
        // while Cancel is rightly offered).
        retry.lookAtCancel = [] { return DialogDriver::logShows("Flash Erase has started"); };
        retry.Start(50);
        choose(10005);
        retry.Stop();
        ASSERT_TRUE(retry.closed) << "the second run did not reach its end: " << retry.stuck;
        EXPECT_FALSE(retry.failureShown);
        // Cancel comes back only while a command goes unanswered.
        const bool retried = std::any_of(retry.lines.begin(), retry.lines.end(),
            [](const std::string& line) { return line.find("Retrying command") != std::string::npos; });
        EXPECT_FALSE(retry.cancelOffered && !retried)
            << "Cancel was offered once the run wrote, in a run that never retried: "
            << ::testing::PrintToString(retry.lines);
        expectFlashHoldsCharacterised(quopFolder + "gateway-2010.quop");
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return listed("Software Id") == " \"1.000,2.010\""; }, 15000))
            << listed("Software Id");
    }

    void expectFlashHoldsCharacterised(const std::string& path)
    {
        QuorKitLib::ProgrammingFile file;
        file.open(path, nullptr);
        file.characteriseMainApplication({ 1, 1, 2000 }, { 0, 0, 0, 0, 0 }, 7, 1, nullptr);
        QuorKitLib::MemBlocks& expected = *file.image();
        const Bytes stamp = bootloader->flash(kMainInformation + 10, 4);
        expected.write_u16(kMainInformation + 10, static_cast<std::uint16_t>(stamp[0] | stamp[1] << 8));
        expected.write_u16(kMainInformation + 12, static_cast<std::uint16_t>(stamp[2] | stamp[3] << 8));
        std::vector<QuorKitLib::AddressRange> ranges;
        expected.blockRanges(ranges);
        ASSERT_FALSE(ranges.empty());
        for (const auto& range : ranges) {
            Bytes bytes(range.size());
            expected.read_u8Array(range.start, bytes.data(), range.size());
            EXPECT_EQ(bootloader->flash(range.start, range.size()), bytes) << std::hex << range.start;
        }
    }

    UserFolders home; // first: the folders are looked up from its variables
    TempFolder folder;
    std::string quopFolder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<PtyPair> pair;
    GatewaySimulator::Identity identity;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<BootloaderSimulator> bootloader;
    std::shared_ptr<FileAppSettings> settings;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    MainFrame* frame = nullptr;
    Ribbon* ribbon = nullptr;
};

TEST_F(FirmwareUpdateFromMenu, UpgradeFromTheContextMenuProgramsTheGatewayAndTheListShowsTheNewVersion)
{
    // The damaged file is a failure of the catalogue and no version of the menus.
    ASSERT_EQ(routes->catalogue().failures().size(), 1u);
    selectGateway();
    EXPECT_TRUE(ribbon->isCommandEnabled(10005));
    // The right-click menu shows Upgrade enabled and the configuration commands disabled.
    for (const auto& [id, enabled] : { std::pair { 10005, true }, std::pair { 10001, false } }) {
        wxUpdateUIEvent update(id);
        update.SetEventObject(&deviceList());
        deviceList().GetEventHandler()->ProcessEvent(update);
        EXPECT_EQ(update.GetEnabled(), enabled) << id;
    }
    EXPECT_EQ(
        ribbon->deviceMenus().ribbonEntries(10006), (std::vector<std::pair<int, std::string>> { { 10007, "1.500" } }));

    // The device menu replies from here on: after the run they follow the new version.
    RecordingAppDataObserver menus;
    const Observing observing(*routes, "DeviceMenu", menus);
    DialogDriver driver("firmware_patch_upgrade_done");
    driver.Start(50);
    choose(10005); // returns when the modal dialog has closed
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_NE(driver.message.find("to version '2.010'"), std::string::npos) << driver.message;
    EXPECT_GT(driver.progress, 0);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    bool completed = false;
    for (const std::string& line : driver.lines)
        completed = completed || line.find("Programming operation completed") != std::string::npos;
    EXPECT_TRUE(completed) << "the log shows no end of the run: " << ::testing::PrintToString(driver.lines);
    // The message says so in words, whatever the log's columns show of its last row.
    EXPECT_NE(driver.shownMessage.find("\nCOMPLETED - the update completed; version 2.010 was written to the device."),
        std::string::npos)
        << driver.shownMessage;
    expectFlashHoldsCharacterised(quopFolder + "gateway-2010.quop");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return listed("Software Id") == " \"1.000,2.010\""; }, 15000))
        << listed("Software Id");

    // The gateway runs the newest file now: Upgrade offers to install it again, Downgrade offers
    // 1.500, and its question names the version the gateway runs now. Nobody chooses the row
    // again: the menus follow the version the device list shows.
    const auto upgradeOfNow = [&]() -> std::optional<boost::property_tree::ptree> {
        const auto replies = menus.taken(menus.data);
        for (auto reply = replies.rbegin(); reply != replies.rend(); ++reply) {
            if (reply->empty())
                continue;
            const auto tree = parseJson(*reply);
            for (const auto& [key, entry] : tree.get_child("menus_options"))
                if (entry.get<int>("resource_id") == 10005 && entry.get<int>("current_version", 0) == 2010)
                    return entry;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return upgradeOfNow().has_value(); }, 15000))
        << "the menus do not follow the version the gateway runs";
    const boost::property_tree::ptree upgrade = *upgradeOfNow();
    EXPECT_TRUE(upgrade.get<bool>("menu_show"));
    EXPECT_EQ(upgrade.get<int>("latest_version"), 2010);
    EXPECT_TRUE(ribbon->isCommandEnabled(10005));
    ASSERT_EQ(
        ribbon->deviceMenus().ribbonEntries(10006), (std::vector<std::pair<int, std::string>> { { 10007, "1.500" } }));
    std::string question;
    ModalScript script;
    script.then<FirmwarePatchDlg>([&](FirmwarePatchDlg& dialog) {
        question = dialog.messageText();
        GuiTest::saveScreenshot(dialog, "firmware_patch_downgrade_question_after_upgrade");
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dialog.cancelButton()->GetEventHandler()->ProcessEvent(cancel);
    });
    choose(10007); // the question whether to downgrade at all is answered Yes
    EXPECT_TRUE(script.finished());
    EXPECT_NE(question.find("from version '2.010' to version '1.500'"), std::string::npos) << question;
    GuiTest::saveScreenshot(*frame, "firmware_updated_device_list");
}

// A run cut off by the gateway going away (once the first block of the new firmware is in its
// flash: silent from that answer on, the simulator itself ending soon after) retries while it
// waits for the gateway, with Cancel open. Waited for, it ends when the gateway has been silent
// for half a minute; cancelled, once the command under way has been given up. Either way it is
// told as a failure with its reason, and runs again once the gateway is back.
struct CutOffEnding {
    const char* name;
    bool cancel;
    const char* reason; // the Error column's text
    const char* told; // the end of the dialog's message
};

void PrintTo(const CutOffEnding& ending, std::ostream* out)
{
    *out << ending.name;
}

class AGatewayGoneMidRun : public FirmwareUpdateFromMenu, public ::testing::WithParamInterface<CutOffEnding> { };

TEST_P(AGatewayGoneMidRun, IsToldAsAFailureWithItsReasonAndRunsAgainOnceItIsBack)
{
    selectGateway();
    DialogDriver driver(std::string("firmware_patch_cut_off_") + GetParam().name);
    bootloader->dropRepliesAfter(0xA802, 0, 1 << 30);
    std::chrono::steady_clock::time_point goneAt;
    driver.onTick = [&] {
        if (gateway && bootloader->requestCount(0xA802) > 0) {
            gatewayGoesAway();
            goneAt = std::chrono::steady_clock::now();
        }
    };
    driver.pressCancel = GetParam().cancel;
    driver.lookAtCancel = [&] { return !gateway; };
    driver.Start(50);
    choose(10005);
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    ASSERT_FALSE(gateway) << "the run ended before the gateway went away";
    EXPECT_TRUE(driver.cancelOffered) << "Cancel stayed disabled while the run retried";
    if (GetParam().cancel) {
        // Not later than the first command the gateway left unanswered took to be given up (the
        // gateway had been silent that long when Cancel came).
        ASSERT_TRUE(driver.cancelPressed);
        EXPECT_LT(driver.closedAt - driver.pressedAt, driver.pressedAt - goneAt + std::chrono::seconds(2));
    }

    // The dialog says the run failed, and why: its bar and message, the reason in the Error column.
    EXPECT_TRUE(driver.failureShown);
    EXPECT_EQ(driver.progress, 0);
    EXPECT_NE(driver.shownMessage.find(GetParam().told), std::string::npos) << driver.shownMessage;
    EXPECT_EQ(driver.shownMessage.find("COMPLETED"), std::string::npos) << driver.shownMessage;
    EXPECT_EQ(driver.errors, std::vector<std::string> { GetParam().reason }) << ::testing::PrintToString(driver.lines);
    for (const std::string& line : driver.lines)
        for (const char* internal : { "onGroupError", "OnComplete", "completed with" })
            EXPECT_EQ(line.find(internal), std::string::npos) << line;
    // One box tells what the device may be left in and what the user can do.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Programming Error");
    EXPECT_NE(g_boxes[0].text.find("may be left in its bootloader"), std::string::npos) << g_boxes[0].text;
    EXPECT_NE(g_boxes[0].text.find("Program"), std::string::npos) << g_boxes[0].text;
    // What the run's record holds: the gateway erased and the one block it acknowledged.
    EXPECT_NE(g_boxes[0].text.find("The device the update was chosen for (SID 1234567) was erased; it took 1 of the 9 "
                                   "blocks of the new firmware and was not finalised"),
        std::string::npos)
        << g_boxes[0].text;

    // The gateway is back: the same upgrade runs to its end.
    startGateway();
    upgradeRunsAgain(std::string("firmware_patch_done_after_cut_off_") + GetParam().name);
    EXPECT_EQ(g_boxes.size(), 1u) << g_boxes.back().caption << ": " << g_boxes.back().text;
}

INSTANTIATE_TEST_SUITE_P(Endings, AGatewayGoneMidRun,
    ::testing::Values(CutOffEnding { "waited_for", false, "The device stopped answering",
                          "\nFAILED - the device stopped answering." },
        CutOffEnding { "cancelled", true, "The update was cancelled", "\nFAILED - the update was cancelled." }),
    [](const ::testing::TestParamInfo<CutOffEnding>& info) { return std::string(info.param.name); });

// The gateway answers everything but its product information, which the run asks for first: the
// run sends the request again while the gateway stays silent, with Cancel offered; pressed, it
// ends the run once the request under way has been given up, rather than after all of them (24 s
// at this port's rate), with nothing written.
TEST_F(FirmwareUpdateFromMenu, ARunWhoseDeviceDoesNotSayWhichDeviceItIsMayBeCancelledThere)
{
    selectGateway();
    gateway->setSilent(0xA141, true);
    DialogDriver driver("firmware_patch_cancelled_at_first_step");
    driver.pressCancel = true;
    driver.Start(50);
    choose(10005);
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_TRUE(driver.cancelOffered) << "Cancel stayed disabled while the run asked again: "
                                      << ::testing::PrintToString(driver.lines);
    ASSERT_TRUE(driver.cancelPressed);
    EXPECT_LT(driver.closedAt - driver.pressedAt, std::chrono::seconds(7));
    EXPECT_EQ(driver.errors, std::vector<std::string> { "The update was cancelled" })
        << ::testing::PrintToString(driver.lines);
    EXPECT_EQ(bootloader->requestCount(0xA600), 0);
    EXPECT_EQ(bootloader->requestCount(0xA404), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].text.find("Nothing was written to the device"), std::string::npos) << g_boxes[0].text;
}

// Cancel is offered at every step before the run first erases or writes the gateway, as at the
// first: pressed while the gateway's configuration is read (its first block held there, or every
// block left unanswered so that the run reads again and again), it ends the run once the block
// under way has been answered or given up, with nothing written.
enum class ConfigurationRead { Held, Unanswered };

struct CancelledRead {
    const char* name;
    ConfigurationRead read;
};

void PrintTo(const CancelledRead& read, std::ostream* out)
{
    *out << read.name;
}

class ARunCancelledWhileTheConfigurationIsRead : public FirmwareUpdateFromMenu,
                                                 public ::testing::WithParamInterface<CancelledRead> { };

TEST_P(ARunCancelledWhileTheConfigurationIsRead, EndsWithNothingWritten)
{
    selectGateway();
    const bool held = GetParam().read == ConfigurationRead::Held;
    if (held)
        bootloader->holdRequestsFrom(0xA404, 1);
    else
        bootloader->silenceProgramDbReadsFrom(0);
    DialogDriver driver(std::string("firmware_patch_cancelled_reading_configuration_") + GetParam().name);
    driver.pressCancel = true;
    driver.lookAtCancel
        = [&] { return held ? bootloader->isHolding() : DialogDriver::logShows("Read retry (ProgramDB)"); };
    int heldTicks = 0;
    driver.onTick = [&] {
        // Released once Cancel is pressed; a run that never offers it goes on after a while (and
        // fails the test) rather than waiting for good.
        if (held && bootloader->isHolding() && (driver.cancelPressed || ++heldTicks > 40))
            bootloader->holdRequests(false);
    };
    driver.Start(50);
    choose(10005);
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_TRUE(driver.cancelOffered) << "Cancel stayed grey while the configuration was read: "
                                      << ::testing::PrintToString(driver.lines);
    ASSERT_TRUE(driver.cancelPressed);
    // A read left unanswered is given up after about 4 s at this port's rate; the five more the run
    // would make take another 20 s.
    EXPECT_LT(driver.closedAt - driver.pressedAt, std::chrono::seconds(10));
    EXPECT_EQ(driver.errors, std::vector<std::string> { "The update was cancelled" })
        << ::testing::PrintToString(driver.lines);
    EXPECT_NE(driver.shownMessage.find("\nFAILED - the update was cancelled."), std::string::npos)
        << driver.shownMessage;
    // No bootloader connection, no erase or write of the flash or of the configuration.
    for (const std::uint16_t request : { 0xA600, 0xA801, 0xA802, 0xA803, 0xA401, 0xA402 })
        EXPECT_EQ(bootloader->requestCount(request), 0) << std::hex << request;
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].text.find("Nothing was written to the device"), std::string::npos) << g_boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(Reads, ARunCancelledWhileTheConfigurationIsRead,
    ::testing::Values(CancelledRead { "held", ConfigurationRead::Held },
        CancelledRead { "unanswered", ConfigurationRead::Unanswered }),
    [](const ::testing::TestParamInfo<CancelledRead>& info) { return std::string(info.param.name); });

// The port itself goes in the middle of the programming (socat ends, as a USB-serial adapter
// pulled out), a few blocks of the new firmware written: the run ends as soon as its commands
// find the port closed and says so, rather than sending them again to a port that is not there;
// the bar stays where the programming stood. Once the adapter is back the run goes through.
// The gateway keeps a configuration, which the run reads first, but never answers the connect to
// its configuration sector: the run fails with nothing written, and its bar stays where the run
// stopped, with nothing done.
TEST_F(FirmwareUpdateFromMenu, ARunWhoseConfigurationReadIsNotAnsweredEndsWithAnEmptyBar)
{
    selectGateway();
    gatewayKeepsAConfiguration(13);
    bootloader->dropReplies(0xA400, 1 << 30);
    DialogDriver driver("firmware_patch_configuration_read_not_answered");
    driver.Start(50);
    choose(10005);
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_TRUE(driver.failureShown) << driver.shownMessage;
    EXPECT_EQ(driver.progress, 0);
    for (const std::uint16_t request : { 0xA401, 0xA402, 0xA404, 0xA801, 0xA802 })
        EXPECT_EQ(bootloader->requestCount(request), 0) << std::hex << request;
}

// Every answer to a read of the configuration the run keeps comes twice, the second late, so that
// each block's read takes an answer for another block: the run stops with nothing written, and the
// box and the log say what went wrong with the read, not a bare code.
TEST_F(FirmwareUpdateFromMenu, ARunWhoseConfigurationReadIsAnsweredTwiceSaysWhatHappened)
{
    selectGateway();
    gatewayKeepsAConfiguration(13);
    bootloader->duplicateReplies(0xA404, 1 << 20, std::chrono::milliseconds(50));
    DialogDriver driver("firmware_patch_configuration_read_answered_twice");
    driver.Start(50);
    choose(10005);
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_TRUE(driver.failureShown) << driver.shownMessage;
    for (const std::uint16_t request : { 0xA401, 0xA402, 0xA801, 0xA802 })
        EXPECT_EQ(bootloader->requestCount(request), 0) << std::hex << request;
    ASSERT_FALSE(g_boxes.empty());
    const std::string& told = g_boxes.back().text;
    EXPECT_EQ(told.find("error -1156"), std::string::npos) << told;
    EXPECT_NE(told.find("failed: The device answered reads with other blocks than those asked for (answers that "
                        "came late or twice)."),
        std::string::npos)
        << told;
    EXPECT_NE(driver.shownMessage.find("FAILED - the device answered reads with other blocks than those asked for"),
        std::string::npos)
        << driver.shownMessage;
    EXPECT_TRUE(std::any_of(driver.lines.begin(), driver.lines.end(), [](const std::string& line) {
        return line.find("the device answered with other blocks than those asked for") != std::string::npos;
    })) << ::testing::PrintToString(driver.lines);
}

TEST_F(FirmwareUpdateFromMenu, APortGoneMidRunEndsTheRunAtOnceSayingSo)
{
    selectGateway();
    // At the pace of a slow line, so that the port goes while blocks are still being written.
    bootloader->setLineRate(9600);
    DialogDriver driver("firmware_patch_port_gone");
    std::optional<std::chrono::steady_clock::time_point> goneAt;
    driver.onTick = [&] {
        if (!goneAt && bootloader->requestCount(0xA802) >= 3) {
            pair->end();
            goneAt = std::chrono::steady_clock::now();
        }
    };
    driver.Start(50);
    choose(10005);
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    ASSERT_TRUE(goneAt) << "the run ended before the port went";
    EXPECT_LT(driver.closedAt - *goneAt, std::chrono::seconds(5)) << ::testing::PrintToString(driver.lines);
    EXPECT_TRUE(driver.failureShown);
    EXPECT_GT(driver.progress, 0);
    EXPECT_LT(driver.progress, 100);
    EXPECT_NE(driver.shownMessage.find("\nFAILED - the device's port went away."), std::string::npos)
        << driver.shownMessage;
    EXPECT_EQ(driver.errors, std::vector<std::string> { "The device's port went away" })
        << ::testing::PrintToString(driver.lines);
    // No command was sent again to the port that went.
    EXPECT_EQ(std::count_if(driver.lines.begin(), driver.lines.end(),
                  [](const std::string& line) { return line.find("Command Error") != std::string::npos; }),
        0)
        << ::testing::PrintToString(driver.lines);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Programming Error");
    EXPECT_NE(g_boxes[0].text.find("may be left in its bootloader"), std::string::npos) << g_boxes[0].text;

    // The adapter is back: the port is opened again by its name.
    const auto portState = [&] { return frame->statusText(Shell::STATUS_PORT_STATE); };
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return portState() == "Closed"; }, 15000)) << portState();
    gatewayGoesAway();
    pair = std::make_unique<PtyPair>(folder.path());
    ASSERT_TRUE(pair->ready());
    startGateway();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return portState() == "Open"; }, 30000)) << portState();
    upgradeRunsAgain("firmware_patch_done_after_port_gone");
    EXPECT_EQ(g_boxes.size(), 1u) << g_boxes.back().caption << ": " << g_boxes.back().text;
}

TEST_F(FirmwareUpdateFromMenu, ADowngradeVersionFromTheDropDownProgramsTheOlderFile)
{
    selectGateway();
    DialogDriver driver("firmware_patch_downgrade_done");
    driver.Start(50);
    choose(10007); // the "1.500" item of the Downgrade drop-down; the question is answered Yes
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_NE(driver.shownMessage.find("COMPLETED - the update completed; version 1.500 was written to the device."),
        std::string::npos)
        << driver.shownMessage;
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes.front().caption, "Downgrading Firmware");
    expectFlashHoldsCharacterised(quopFolder + "gateway-1500.quop");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return listed("Software Id") == " \"1.000,1.500\""; }, 15000))
        << listed("Software Id");
}

// A gateway unplugged and plugged back after an update elsewhere: the one on the port ran 1.800,
// stopped answering, and answers again with the same serial running 2.700.
using GatewayBackWithOtherFirmware = FirmwareUpdateFromMenu;

TEST_F(GatewayBackWithOtherFirmware, IsReadAgainAndNeverTakesAnUpgradeChosenFromItsOldVersion)
{
    selectGateway();
    ASSERT_TRUE(ribbon->isCommandEnabled(10005));
    gatewayGoesAway();
    ASSERT_TRUE(GuiTest::pumpUntil(
        [&] { return frame->statusText(Shell::STATUS_PORT_STATE) == "not answering"; }, std::chrono::seconds(60)));

    // The Upgrade its menu still offered is open when it comes back; Program is pressed once the
    // list shows what it runs now.
    std::string message;
    bool readAgain = false;
    bool ranToItsEnd = false;
    ModalScript script;
    script.then<FirmwarePatchDlg>([&](FirmwarePatchDlg& dialog) {
        message = dialog.messageText();
        identity.softwareVersion = "1.000,2.700";
        startGateway();
        readAgain = GuiTest::pumpUntil([&] { return listed("Software Id") == " \"1.000,2.700\""; }, 30000);
        dialog.onProgramClicked();
        // Refused at once, or by the run, which then ends.
        ranToItsEnd = GuiTest::pumpUntil([&] { return dialog.closeMode(); }, 50000);
        GuiTest::pumpFor(300);
        GuiTest::saveScreenshot(dialog, "firmware_patch_refused_gateway_back_with_2700");
        dialog.onProgramClicked(); // Close
    });
    choose(10005);
    EXPECT_TRUE(script.finished());
    EXPECT_NE(message.find("from version '1.800' to version '2.010'"), std::string::npos) << message;
    EXPECT_TRUE(readAgain) << "the list still shows " << listed("Software Id");
    EXPECT_TRUE(ranToItsEnd);
    // Nothing reached its bootloader; one box says why.
    EXPECT_EQ(bootloader->requestCount(0xA800), 0);
    EXPECT_EQ(bootloader->requestCount(0xA802), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].text.find("2.700"), std::string::npos) << g_boxes[0].text;
    EXPECT_EQ(listed("Software Id"), " \"1.000,2.700\"");

    // Its menus follow the version it runs: no upgrade to an older file, the older files offered
    // as downgrades, after their question, from 2.700.
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !ribbon->isCommandEnabled(10005); }, 15000));
    EXPECT_EQ(ribbon->deviceMenus().ribbonEntries(10006),
        (std::vector<std::pair<int, std::string>> { { 10007, "2.010" }, { 10008, "1.500" } }));
    g_boxes.clear();
    message = messageOfUpdate(10007);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Downgrading Firmware");
    EXPECT_NE(message.find("from version '2.700' to version '2.010'"), std::string::npos) << message;
    EXPECT_TRUE(GuiTest::pumpUntil(
        [&] { return frame->statusText(Shell::STATUS_PORT_STATE) == "Open"; }, std::chrono::seconds(15)));
    GuiTest::saveScreenshot(*frame, "gateway_back_with_2700");
}

// After a run the gateway's new application reports its status as before: the program, which
// takes the reports for the gateway's signs of life, never finds it silent.
using StatusAfterFirmwareRun = FirmwareUpdateFromMenu;

TEST_F(StatusAfterFirmwareRun, TheGatewayGoesOnReportingItsStatusAndIsNeverFoundSilent)
{
    // When the program heard the gateway's system status, from the runtime's thread.
    struct StatusTimes : CommonLib::IAppDataObserver {
        void onUpdateData(const std::string& json) override
        {
            if (json.find("\"system_status\"") == std::string::npos)
                return;
            std::lock_guard lock(mutex);
            heard.push_back(std::chrono::steady_clock::now());
        }
        void onError(const std::string&) override { }
        void onSuccess(const std::string&) override { }
        // The longest time without a report from since to now.
        std::chrono::steady_clock::duration longestSilence(std::chrono::steady_clock::time_point since)
        {
            std::lock_guard lock(mutex);
            std::chrono::steady_clock::duration longest {};
            for (const auto& time : heard)
                if (time > since)
                    longest = std::max(longest, time - std::exchange(since, time));
            return std::max(longest, std::chrono::steady_clock::now() - since);
        }
        std::mutex mutex;
        std::vector<std::chrono::steady_clock::time_point> heard;
    } status;
    const Observing observing(*routes, "AppData", status);

    selectGateway();
    DialogDriver driver("firmware_patch_done_before_status_watch");
    driver.Start(50);
    choose(10005);
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    const auto ended = std::chrono::steady_clock::now();
    const auto silentRows = [&] {
        int rows = 0;
        for (std::size_t row = 0; row < logger->rowCount(); ++row)
            rows += logger->cellText(row, "Result") == "--- System status is not received" ? 1 : 0;
        return rows;
    };
    EXPECT_FALSE(GuiTest::pumpUntil([&] { return silentRows() > 0; }, std::chrono::seconds(60)))
        << "the program found the gateway silent after the run";
    // A few seconds' pause at most, while the bootloader the program left waits before it starts
    // the application again.
    EXPECT_LT(status.longestSilence(ended), std::chrono::seconds(10));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return listed("Software Id") == " \"1.000,2.010\""; }, 15000))
        << listed("Software Id");
    GuiTest::saveScreenshot(*frame, "status_a_minute_after_firmware_run");
}

// Another unit put on the port in place of the gateway (serial 1234567, listed at 2.700) while
// the port stays open, as a USB-serial lead moved from one gateway to another: the gateway
// simulator program ended and another started on the same pty within a moment.
class AnotherUnitOnThePort : public FirmwareUpdateFromMenu {
protected:
    std::string startVersion() const override { return "1.000,2.700"; }

    // The gateway goes, and a gateway of serial 3000000000 (of the same model, running what the
    // identity holds) starts on the port in its place.
    void anotherUnitStarts(bool reportsStatus = true)
    {
        gatewayGoesAway();
        identity.serialId = 3000000000u;
        identity.serialCode = "3000000000";
        identity.canName = 0xC032870022305E00ull; // its NAME carries its serial's unique number
        startGateway(reportsStatus);
    }
};

struct PutOnThePort {
    const char* name;
    std::vector<const char*> options; // the simulator program's
    const char* serial; // of the unit listed in the gateway's place
    const char* software;
};

void PrintTo(const PutOnThePort& unit, std::ostream* out)
{
    *out << unit.name;
}

class AnotherUnitListed : public AnotherUnitOnThePort, public ::testing::WithParamInterface<PutOnThePort> { };

// The unit on the port answers as another (its reports carry another serial or model): it is
// read again at once, though it never falls silent, and listed in the gateway's place.
TEST_P(AnotherUnitListed, InPlaceOfTheGatewayWithinSeconds)
{
    gatewayGoesAway();
    std::vector<std::string> arguments(GetParam().options.begin(), GetParam().options.end());
    arguments.push_back(pair->farPath());
    const auto swapped = std::chrono::steady_clock::now();
    ShellTest::SimulatorProgram other(arguments);
    ASSERT_TRUE(other.started());
    // Well within the 19.9 s of silence after which any unit on the port is read again.
    EXPECT_TRUE(GuiTest::pumpUntil(
        [&] { return listedUnit(GetParam().serial, GetParam().software) != 0 && listed("Software Id").empty(); },
        std::chrono::seconds(12)))
        << "after "
        << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - swapped).count()
        << " s the list still shows the gateway at " << listed("Software Id");
    GuiTest::saveScreenshot(*frame, std::string("another_unit_listed_") + GetParam().name);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(Units, AnotherUnitListed,
    ::testing::Values(PutOnThePort { "gateway_of_another_serial", { "--serial", "3000000000", "--bootloader" },
                          "3000000000", "1.000,1.800" },
        // The engine monitor's PC interface: the same serial number, another model.
        PutOnThePort { "engine_monitor_interface", { "--engine-monitor" }, "1234567", "1.000" }),
    [](const ::testing::TestParamInfo<PutOnThePort>& info) { return std::string(info.param.name); });

// The update's dialog is open for the gateway when another unit takes its place on the port and is
// listed instead: Program starts nothing, and the box names both units as the run's own check does.
// Closed, the dialog leaves the list's choice as the list made it (the unit that took the gateway's
// place): its row shows chosen, Properties shows it and the firmware commands act on it.
TEST_F(AnotherUnitOnThePort, ListedInTheGatewaysPlaceBeforeProgramIsToldByNameAndStaysTheChosenDevice)
{
    selectGateway();
    const std::string chosen = identity.serialCode;
    bool refused = false;
    ModalScript script;
    script.then<FirmwarePatchDlg>([&](FirmwarePatchDlg& dialog) {
        anotherUnitStarts();
        EXPECT_TRUE(GuiTest::pumpUntil(
            [&] { return listedUnit("3000000000", "1.000,2.700") != 0 && listedUnit(chosen, "1.000,2.700") == 0; },
            20000));
        dialog.onProgramClicked();
        refused = GuiTest::pumpUntil([&] { return dialog.closeMode(); }, 20000);
        GuiTest::pumpFor(300);
        GuiTest::saveScreenshot(dialog, "firmware_patch_refused_gateway_no_longer_listed");
        dialog.onProgramClicked(); // Close
    });
    choose(10008); // the "1.500" item of the Downgrade drop-down; the question is answered Yes
    EXPECT_TRUE(script.finished());
    ASSERT_TRUE(refused);
    for (const std::uint16_t request : { 0xA400, 0xA404, 0xA600, 0xA802 })
        EXPECT_EQ(bootloader->requestCount(request), 0) << std::hex << request;
    ASSERT_EQ(g_boxes.size(), 2u); // the downgrade's question, then the refusal
    EXPECT_NE(g_boxes[1].text.find("SID " + chosen), std::string::npos) << g_boxes[1].text;
    EXPECT_NE(g_boxes[1].text.find("SID 3000000000"), std::string::npos) << g_boxes[1].text;

    GuiTest::pumpFor(1500);
    GuiTest::saveScreenshot(*frame, "gateway_no_longer_listed_after_the_dialog");
    expectTheChosenRowIsTheDeviceActedOn();
}

// The gateway listed at 2.700 is taken off the port and a unit of the same serial and model that
// runs 1.800 (updated elsewhere) is started there at once, the simulator program as an installer
// starts it: its start-up report has it read again within seconds, though it never falls silent,
// and the list and the menus follow what it runs; the question of an update chosen from the list
// names that version.
class AUnitOfTheSameSerial : public AnotherUnitOnThePort {
protected:
    // The NAME the simulator program gives a gateway of serial 1234567: its unique number is the
    // serial's low 21 bits.
    std::uint64_t gatewayName() const override { return 0xC03287002232D687ull; }
};

TEST_F(AUnitOfTheSameSerial, RunningOtherFirmwareIsListedWithThatVersionWithinSeconds)
{
    gatewayGoesAway();
    const auto swapped = std::chrono::steady_clock::now();
    ShellTest::SimulatorProgram other({ "--bootloader", pair->farPath() });
    ASSERT_TRUE(other.started());
    // Well within the 19.9 s of silence after which any unit on the port is read again.
    EXPECT_TRUE(
        GuiTest::pumpUntil([&] { return listed("Software Id") == " \"1.000,1.800\""; }, std::chrono::seconds(8)))
        << "after "
        << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - swapped).count()
        << " s the list still shows the gateway at " << listed("Software Id");
    selectGateway();
    EXPECT_TRUE(ribbon->isCommandEnabled(10005));
    EXPECT_EQ(
        ribbon->deviceMenus().ribbonEntries(10006), (std::vector<std::pair<int, std::string>> { { 10007, "1.500" } }));
    const std::string message = messageOfUpdate(10005);
    EXPECT_NE(message.find("from version '1.800' to version '2.010'"), std::string::npos) << message;
    GuiTest::saveScreenshot(*frame, "same_serial_other_firmware_listed");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// A downgrade chosen for the gateway, and another unit on the port when Program is pressed (one
// that never reports its status, so nothing told the program of it before): the run asks the
// unit who it is and writes nothing to it; the box names both.
TEST_F(AnotherUnitOnThePort, AnUpdateChosenForTheGatewayWritesNothingToIt)
{
    selectGateway();
    const std::string chosen = identity.serialCode;
    std::string message;
    bool ended = false;
    ModalScript script;
    script.then<FirmwarePatchDlg>([&](FirmwarePatchDlg& dialog) {
        message = dialog.messageText();
        identity.softwareVersion = "1.000,1.800";
        anotherUnitStarts(false);
        dialog.onProgramClicked();
        ended = GuiTest::pumpUntil([&] { return dialog.closeMode() && dialog.runEnded(); }, 50000);
        GuiTest::pumpFor(300);
        GuiTest::saveScreenshot(dialog, "firmware_patch_refused_another_unit");
        EXPECT_TRUE(dialog.showsFailure());
        EXPECT_EQ(dialog.messageLabel()->GetLabel().utf8_string().find("COMPLETED"), std::string::npos);
        dialog.onProgramClicked(); // Close
    });
    choose(10008); // the "1.500" item of the Downgrade drop-down; the question is answered Yes
    EXPECT_TRUE(script.finished());
    EXPECT_NE(message.find("from version '2.700' to version '1.500'"), std::string::npos) << message;
    ASSERT_TRUE(ended);
    // Nothing reached the bootloader of the unit on the port.
    for (const std::uint16_t request : { 0xA400, 0xA404, 0xA800, 0xA802 })
        EXPECT_EQ(bootloader->requestCount(request), 0) << std::hex << request;
    ASSERT_EQ(g_boxes.size(), 2u); // the downgrade's question, then the run's end
    EXPECT_EQ(g_boxes[0].caption, "Downgrading Firmware");
    EXPECT_NE(g_boxes[1].text.find(chosen), std::string::npos) << g_boxes[1].text;
    EXPECT_NE(g_boxes[1].text.find("3000000000"), std::string::npos) << g_boxes[1].text;
    EXPECT_NE(g_boxes[1].text.find("Nothing was written"), std::string::npos) << g_boxes[1].text;
    // The run over, the unit on the port is listed as what it is, and the window's choice follows.
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return listedUnit("3000000000", "1.000,1.800") != 0; }, 20000));
    GuiTest::pumpFor(1500);
    expectTheChosenRowIsTheDeviceActedOn();
}

// A downgrade to 1.500 chosen for the gateway at 2.700 is written, and then the gateway does not
// run 1.500: its application restarts on 2.700 still (the written firmware did not take), a unit of
// the same serial and model running 1.800 answers in its place, or is put on the port once the
// finalise was taken, or the gateway's restart on 2.700 was announced before the run waited for
// it. The run never says that it completed: it fails, saying what the unit runs now and that the
// update did not take, and writes it no configuration.
enum class AfterTheFinalise { RestartsOn, PutOnThePort, RestartsUnheardOn };

struct NotTaken {
    const char* name;
    AfterTheFinalise then;
    const char* software; // what the unit on the port runs then
    std::uint16_t runs;
};

void PrintTo(const NotTaken& unit, std::ostream* out)
{
    *out << unit.name;
}

class AnUpdateThatDidNotTake : public AnotherUnitOnThePort, public ::testing::WithParamInterface<NotTaken> { };

TEST_P(AnUpdateThatDidNotTake, FailsSayingWhatTheGatewayRunsNow)
{
    selectGateway();
    // The gateway keeps a configuration, which the run reads before the programming.
    gatewayKeepsAConfiguration(13);
    const NotTaken unit = GetParam();
    switch (unit.then) {
    case AfterTheFinalise::RestartsOn:
        bootloader->setFinaliseAction([this, unit] { gateway->restartMainApplication(unit.software, unit.runs); });
        break;
    case AfterTheFinalise::RestartsUnheardOn:
        // Announced once, as soon as the finalise is answered: the run listens only once its
        // programming has ended. Its bootloader is not left again, so nothing more is announced.
        bootloader->setFinaliseAction([this] {
            gateway->resumeMainApplication();
            bootloader->setFinaliseAction({});
        });
        break;
    case AfterTheFinalise::PutOnThePort:
        bootloader->setFinaliseAction({});
        break;
    }
    DialogDriver driver(std::string("firmware_patch_not_taken_") + unit.name);
    bool swapped = false;
    driver.onTick = [&] {
        if (unit.then != AfterTheFinalise::PutOnThePort || swapped
            || !DialogDriver::logShows("Waiting for Main Application to restart"))
            return;
        gatewayGoesAway();
        identity.softwareVersion = unit.software;
        startGateway();
        gateway->resumeMainApplication();
        swapped = true;
    };
    driver.Start(50);
    choose(10008); // the "1.500" item of the Downgrade drop-down; the question is answered Yes
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_TRUE(driver.failureShown) << driver.shownMessage;
    EXPECT_EQ(driver.shownMessage.find("COMPLETED"), std::string::npos) << driver.shownMessage;
    ASSERT_EQ(g_boxes.size(), 2u); // the downgrade's question, then the run's end
    const std::string& told = g_boxes[1].text;
    EXPECT_NE(told.find("Version 1.500 was written, but the device runs version " + versionText(unit.runs)
                  + " now: the update did not take"),
        std::string::npos)
        << told;
    EXPECT_EQ(told.find("bootloader"), std::string::npos) << told;
    EXPECT_EQ(bootloader->requestCount(0xA401), 0) << "the saved configuration was written back";
}

INSTANTIATE_TEST_SUITE_P(Ends, AnUpdateThatDidNotTake,
    ::testing::Values(NotTaken { "restarts_on_2700", AfterTheFinalise::RestartsOn, "1.000,2.700", 2700 },
        NotTaken { "a_unit_of_its_serial_on_1800_answers", AfterTheFinalise::RestartsOn, "1.000,1.800", 1800 },
        NotTaken {
            "a_unit_of_its_serial_on_1800_put_on_the_port", AfterTheFinalise::PutOnThePort, "1.000,1.800", 1800 },
        NotTaken { "restart_on_2700_announced_unheard", AfterTheFinalise::RestartsUnheardOn, "1.000,2.700", 2700 }),
    [](const ::testing::TestParamInfo<NotTaken>& info) { return std::string(info.param.name); });

} // namespace firmware_update_from_menu_test_cases

namespace firmware_update_from_menu_test_cases {

// The gateway taken off the port in the middle of a downgrade to 1.500 chosen for it, and another
// unit (serial 3000000000, the same model and software) started there at a known step of the run:
// once the run's first look at the port has found the gateway, once the programming has written a
// few blocks into the gateway, or once the programming has ended and the run waits for the
// gateway's application to start. Nothing the run writes from then on reaches the other unit, and
// the run never says that it completed: it fails, naming both units and what the gateway was left
// with.
enum class SwapStep { AfterTheFirstCheck, MidProgramming, AfterTheProgramming };

struct Swap {
    const char* name;
    SwapStep step;
    const char* left; // what the box says the run left
    // The serial number the other unit's bootloader reports (all ones: none), and the one the box
    // names for the unit on the port.
    std::uint32_t bootloaderSerial = 3000000000u;
    const char* named = "3000000000";
};

void PrintTo(const Swap& swap, std::ostream* out)
{
    *out << swap.name;
}

class AnotherUnitSwappedIn : public AnotherUnitOnThePort, public ::testing::WithParamInterface<Swap> {
protected:
    // The unit on the port goes with what it was asked last unanswered, as a pulled lead takes it,
    // and the other is started in its place, announcing itself as a unit does when powered on.
    void swapInAnotherUnit()
    {
        bootloader->dropReplies(0, 1 << 30);
        bootloader->holdRequests(false);
        anotherUnitStarts();
        bootloader->setSerialId(GetParam().bootloaderSerial);
        gateway->resumeMainApplication();
    }
};

TEST_P(AnotherUnitSwappedIn, TakesNothingOfTheRunWhichFailsNamingBothUnits)
{
    selectGateway();
    const std::string chosen = identity.serialCode;
    // The gateway keeps a configuration, which the run reads and writes back.
    gatewayKeepsAConfiguration(13);
    const SwapStep step = GetParam().step;
    if (step == SwapStep::AfterTheFirstCheck)
        bootloader->holdRequests(true); // the configuration's read waits for the swap
    else if (step == SwapStep::MidProgramming)
        bootloader->holdRequestsFrom(0xA802, 4); // three blocks written, the fourth waits
    else
        bootloader->setFinaliseAction({}); // the gateway's application starts only once it is gone
    DialogDriver driver(std::string("firmware_patch_unit_swapped_") + GetParam().name);
    bool swapped = false;
    driver.onTick = [&] {
        if (swapped)
            return;
        if ((step == SwapStep::AfterTheFirstCheck && DialogDriver::logShows("The device runs version"))
            || (step == SwapStep::MidProgramming && bootloader->isHolding())
            || (step == SwapStep::AfterTheProgramming
                && DialogDriver::logShows("Waiting for Main Application to restart"))) {
            swapInAnotherUnit();
            swapped = true;
        }
    };
    driver.Start(50);
    choose(10008); // the "1.500" item of the Downgrade drop-down; the question is answered Yes
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    ASSERT_TRUE(swapped) << ::testing::PrintToString(driver.lines);
    EXPECT_TRUE(driver.failureShown) << driver.shownMessage;
    EXPECT_EQ(driver.shownMessage.find("COMPLETED"), std::string::npos) << driver.shownMessage;
    // Nothing was written to the other unit: no block of firmware (its bootloader, never connected,
    // refused what reached it), no finalise, no configuration.
    const BootloaderSimulator::Config& config = bootloader->config();
    EXPECT_EQ(bootloader->flash(bootloader->mainAppAddress(), config.flashSize - config.bootloaderSize),
        Bytes(config.flashSize - config.bootloaderSize, 0xFF));
    EXPECT_FALSE(bootloader->isFinalised());
    for (const std::uint16_t request : { 0xA401, 0xA402 })
        EXPECT_EQ(bootloader->requestCount(request), 0) << std::hex << request;
    ASSERT_EQ(g_boxes.size(), 2u); // the downgrade's question, then the run's end
    EXPECT_NE(g_boxes[1].text.find("SID " + chosen), std::string::npos) << g_boxes[1].text;
    EXPECT_NE(g_boxes[1].text.find(std::string("SID ") + GetParam().named), std::string::npos) << g_boxes[1].text;
    EXPECT_NE(g_boxes[1].text.find(GetParam().left), std::string::npos) << g_boxes[1].text;
    // The run over, the unit on the port is listed as what it is, and the window's choice follows.
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return listedUnit("3000000000", "1.000,2.700") != 0; }, 20000));
    GuiTest::pumpFor(1500);
    expectTheChosenRowIsTheDeviceActedOn();
}

INSTANTIATE_TEST_SUITE_P(Steps, AnotherUnitSwappedIn,
    ::testing::Values(Swap { "after_the_first_check", SwapStep::AfterTheFirstCheck, "Nothing was written" },
        Swap { "mid_programming", SwapStep::MidProgramming,
            "The device the update was chosen for (SID 1234567) was erased; it took 3 of the 9 blocks of the new "
            "firmware and was not finalised" },
        Swap { "after_the_programming", SwapStep::AfterTheProgramming,
            "Version 1.500 was written, but another device answers on its port now" },
        // Its bootloader was never given a serial number; the gateway's named 1234567 earlier in
        // the run, and nothing of the run writes it.
        Swap { "mid_programming_with_a_blank_bootloader", SwapStep::MidProgramming,
            "The device the update was chosen for (SID 1234567) was erased; it took 3 of the 9 blocks of the new "
            "firmware and was not finalised",
            0xFFFFFFFFu, "4294967295" }),
    [](const ::testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); });

} // namespace firmware_update_from_menu_test_cases

namespace firmware_update_from_menu_test_cases {

// Two gateways of the same model and firmware, each running all along, and one USB-serial lead
// between them and the program's port: the gateway (serial 1234567) and another unit (serial
// 3000000000). Only the unit on the lead hears the program and is heard, as when the lead is
// moved from one to the other.
class TheLeadMoved : public FirmwareUpdateFromMenu {
protected:
    void SetUp() override
    {
        FirmwareUpdateFromMenu::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        otherUnitIs(3000000000u, identity.modelId);
    }

    // The other unit is of that serial number and model, running its application.
    void otherUnitIs(std::uint32_t serial, std::uint16_t model)
    {
        otherBootloader.reset();
        otherUnit.reset();
        GatewaySimulator::Identity other = identity;
        other.serialId = serial;
        other.serialCode = std::to_string(serial);
        other.modelId = model;
        other.canName = 0xC032870022305E00ull; // its NAME carries the unique number of serial 3000000000
        otherUnit = std::make_unique<GatewaySimulator>(pair->farPath(), other);
        BootloaderSimulator::Config config;
        config.hardwareId = 0x00050001;
        config.architectureId = 9;
        config.serialId = serial;
        config.modelId = model;
        otherBootloader = std::make_unique<BootloaderSimulator>(*otherUnit, config);
    }

    void leadToTheOtherUnit()
    {
        gateway->stop();
        otherUnit->start();
    }
    void leadToTheGateway()
    {
        otherUnit->stop();
        gateway->stop(); // its reading ended where the lead moved during a run
        gateway->start();
    }
    // The rows of Output (the program's log) that hold the text.
    std::size_t outputRows(const std::string& text) const
    {
        std::size_t rows = 0;
        for (std::size_t row = 0; row < logger->rowCount(); ++row)
            rows += logger->cellText(row, "Result").find(text) != std::string::npos ? 1 : 0;
        return rows;
    }

    std::unique_ptr<GatewaySimulator> otherUnit;
    std::unique_ptr<BootloaderSimulator> otherBootloader;
};

// An upgrade of the gateway, the lead moved to the other unit right after the run's first check:
// the run is refused naming both, and the other unit is listed. The lead back on the gateway, the
// gateway's first report has it read and listed again, whatever the discovery heard before the
// run: earlier, the lead went to the other unit and, on its way back, touched the gateway for a
// moment, so that the gateway's report was heard while the other unit answered the look it
// started.
TEST_F(TheLeadMoved, AfterARefusedRunTheGatewayBackOnThePortIsListedFromItsReports)
{
    const std::string chosen = identity.serialCode;
    leadToTheOtherUnit();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return listedUnit("3000000000", "1.000,1.800") != 0; }, 20000));
    const std::size_t looks = outputRows("Local: BST Stream operational");
    gateway->setSilent(0xA111, true); // the operating mode, the first thing a look asks
    leadToTheGateway();
    ASSERT_TRUE(GuiTest::pumpUntil(
        [&] { return outputRows("Another device answers on the port (serial 1234567, model 7)") > 0; }, 20000));
    leadToTheOtherUnit();
    gateway->setSilent(0xA111, false);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return outputRows("Local: BST Stream operational") > looks; }, 20000));
    // The gateway for good, read as the port is opened again.
    leadToTheGateway();
    ribbon->runCommand(CMD_REFRESH);
    ASSERT_TRUE(GuiTest::pumpUntil(
        [&] { return listedUnit(chosen, "1.000,1.800") != 0 && listedUnit("3000000000", "1.000,1.800") == 0; },
        20000));

    selectGateway();
    // The gateway keeps a configuration, which the run reads between its two looks at the port.
    gatewayKeepsAConfiguration(7);
    bootloader->holdRequests(true); // the configuration's read waits for the lead to move
    DialogDriver driver("firmware_patch_refused_lead_moved_away");
    bool moved = false;
    driver.onTick = [&] {
        if (moved || !DialogDriver::logShows("The device runs version"))
            return;
        // What the gateway was asked last goes unanswered with the lead.
        bootloader->dropReplies(0, 1 << 30);
        bootloader->holdRequests(false);
        leadToTheOtherUnit();
        moved = true;
    };
    driver.Start(50);
    choose(10005);
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    ASSERT_TRUE(moved) << ::testing::PrintToString(driver.lines);
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_NE(g_boxes.back().text.find("SID " + chosen), std::string::npos) << g_boxes.back().text;
    EXPECT_NE(g_boxes.back().text.find("SID 3000000000"), std::string::npos) << g_boxes.back().text;
    EXPECT_EQ(otherBootloader->requestCount(0xA600), 0);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return listedUnit("3000000000", "1.000,1.800") != 0; }, 20000));

    leadToTheGateway();
    const auto back = std::chrono::steady_clock::now();
    // It reports every second, which keeps the link young: no silence has it read again.
    EXPECT_TRUE(GuiTest::pumpUntil(
        [&] { return listedUnit(chosen, "1.000,1.800") != 0 && listedUnit("3000000000", "1.000,1.800") == 0; },
        std::chrono::seconds(12)))
        << "after "
        << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - back).count()
        << " s the list shows the other unit: " << (listedUnit("3000000000", "1.000,1.800") != 0);
    GuiTest::pumpFor(300);
    GuiTest::saveScreenshot(*frame, "gateway_listed_again_after_the_lead_moved_back");
}

} // namespace firmware_update_from_menu_test_cases

namespace firmware_update_from_menu_test_cases {

// An upgrade of the gateway, and the lead moved to the other unit at a request of the programming
// (no request lost, none sent again): the keep-alive connect that follows the erase, the other
// unit's bootloader naming serial 3000000000 or 0 and taking over on that connect; or the first
// CRC check after the last block, the other unit waiting in its bootloader. The run stops at the
// first reply of the other unit: nothing of the firmware reaches it, and the box says, from the
// run's own record, which unit was erased and took how many blocks.
struct LeadMove {
    const char* name;
    std::uint16_t before;
    std::uint16_t after;
    std::uint32_t bootloaderSerial; // the other unit's
    bool waitsInBootloader;
    const char* chosenTook;
    const char* otherTook;
};

void PrintTo(const LeadMove& move, std::ostream* out)
{
    *out << move.name;
}

class TheLeadMovedMidProgramming : public TheLeadMoved, public ::testing::WithParamInterface<LeadMove> { };

TEST_P(TheLeadMovedMidProgramming, WritesNothingToTheOtherUnitAndTheBoxSaysWhatWentWhere)
{
    const LeadMove move = GetParam();
    selectGateway();
    otherBootloader->setSerialId(move.bootloaderSerial);
    if (move.waitsInBootloader)
        otherBootloader->waitInBootloader();
    gateway->moveLeadBefore(move.before, *otherUnit, move.after);
    DialogDriver driver(std::string("firmware_patch_lead_moved_") + move.name);
    driver.Start(50);
    choose(10005);
    driver.Stop();
    ASSERT_TRUE(driver.closed) << "the dialog did not reach its end: " << driver.stuck;
    ASSERT_TRUE(gateway->leadMoved()) << ::testing::PrintToString(driver.lines);
    EXPECT_TRUE(driver.failureShown) << driver.shownMessage;
    EXPECT_EQ(driver.shownMessage.find("COMPLETED"), std::string::npos) << driver.shownMessage;
    // Only the request the lead moved before reached the other unit: no erase, no block, no CRC
    // check and no finalise after it, its flash as it was.
    for (const std::uint16_t request : { 0xA801, 0xA803, 0xA802, 0xA805, 0xA603 })
        EXPECT_EQ(otherBootloader->requestCount(request), request == move.before ? 1 : 0) << std::hex << request;
    const BootloaderSimulator::Config& config = otherBootloader->config();
    EXPECT_EQ(otherBootloader->flash(otherBootloader->mainAppAddress(), config.flashSize - config.bootloaderSize),
        Bytes(config.flashSize - config.bootloaderSize, 0xFF));
    EXPECT_FALSE(otherBootloader->isFinalised());
    EXPECT_FALSE(bootloader->isFinalised());
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::string& told = g_boxes[0].text;
    EXPECT_NE(told.find("another device's"), std::string::npos) << told;
    EXPECT_NE(told.find(move.chosenTook), std::string::npos) << told;
    EXPECT_NE(told.find(move.otherTook), std::string::npos) << told;
}

INSTANTIATE_TEST_SUITE_P(Moves, TheLeadMovedMidProgramming,
    ::testing::Values(
        LeadMove { "at_the_connect_after_the_erase", 0xA600, 0xA803, 3000000000u, false,
            "The device the update was chosen for (SID 1234567) was erased; it took no block of the new firmware and "
            "was not finalised: it may be left in its bootloader, without a firmware that runs.",
            "Nothing was written to the device on the port (SID 3000000000)." },
        LeadMove { "at_the_connect_after_the_erase_to_a_bootloader_naming_serial_0", 0xA600, 0xA803, 0, false,
            "The device the update was chosen for (SID 1234567) was erased; it took no block of the new firmware and "
            "was not finalised",
            "Nothing was written to the device on the port (SID 0)." },
        LeadMove { "at_the_crc_check_after_the_last_block", 0xA805, 0, 3000000000u, true,
            "The device the update was chosen for (SID 1234567) was erased; it took all 9 blocks of the new "
            "firmware and was not finalised",
            "Nothing was written to the device on the port (SID 3000000000)." }),
    [](const ::testing::TestParamInfo<LeadMove>& info) { return std::string(info.param.name); });

} // namespace firmware_update_from_menu_test_cases

namespace firmware_update_from_menu_test_cases {

// The run is held to the gateway it was chosen for on every step, the configuration it keeps
// included: read from the gateway at the start, written back into it alone at the end.
class TheRunHeldToItsUnit : public TheLeadMoved {
protected:
    // Each unit keeps a configuration of its own: 300 bytes, the 5 pages the write-back sends.
    Bytes configurationOf(int seed) const
    {
        Bytes bytes(bootloader->config().programDbSize, 0xFF);
        for (std::size_t i = 0; i < 300; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * seed + seed);
        return bytes;
    }
    void keepConfigurations()
    {
        chosenConfiguration = configurationOf(13);
        otherConfiguration = configurationOf(29);
        bootloader->setProgramDb(chosenConfiguration);
        otherBootloader->setProgramDb(otherConfiguration);
    }
    // Runs the upgrade to 2.010 through the dialog; false when the dialog did not end.
    bool upgrade(DialogDriver& driver)
    {
        driver.Start(50);
        choose(10005);
        driver.Stop();
        return driver.closed;
    }

    Bytes chosenConfiguration;
    Bytes otherConfiguration;
};

// The lead is moved once the gateway has taken the new firmware: just before the write-back's first
// request, or its first page. The other unit takes that one request and nothing more, whatever it
// is (another serial number, none, or the gateway's serial number and another model), and the box
// says from the run's record what each unit took, the configuration sector included.
struct WriteBackMove {
    const char* name;
    std::uint16_t before; // 0xA400 the write-back's set-sector, 0xA402 its first page
    std::uint32_t serial;
    std::uint16_t model;
    const char* chosenTook;
    const char* otherTook;
};

void PrintTo(const WriteBackMove& move, std::ostream* out)
{
    *out << move.name;
}

class TheLeadMovedAtTheWriteBack : public TheRunHeldToItsUnit, public ::testing::WithParamInterface<WriteBackMove> { };

TEST_P(TheLeadMovedAtTheWriteBack, WritesTheKeptConfigurationIntoNoOtherUnitAndTheBoxSaysWhatWentWhere)
{
    const WriteBackMove move = GetParam();
    otherUnitIs(move.serial, move.model);
    selectGateway();
    keepConfigurations();
    gateway->moveLeadBefore(move.before, *otherUnit, 0xA603); // the first of its kind after the finalise
    DialogDriver driver(std::string("firmware_patch_lead_moved_at_the_write_back_") + move.name);
    ASSERT_TRUE(upgrade(driver)) << "the dialog did not reach its end: " << driver.stuck;
    ASSERT_TRUE(gateway->leadMoved()) << ::testing::PrintToString(driver.lines);
    EXPECT_TRUE(driver.failureShown) << driver.shownMessage;
    EXPECT_EQ(driver.shownMessage.find("COMPLETED"), std::string::npos) << driver.shownMessage;

    // The gateway took the new firmware; of its configuration only what came before the move.
    EXPECT_TRUE(bootloader->isFinalised());
    expectFlashHoldsCharacterised(quopFolder + "gateway-2010.quop");
    EXPECT_EQ(bootloader->programDb(),
        move.before == 0xA402 ? Bytes(chosenConfiguration.size(), 0xFF) : chosenConfiguration);
    // The other unit took the one request the lead moved before: its sector as it was, but for the
    // erase or the page that request made.
    EXPECT_EQ(otherBootloader->programDbRequestCounts(), (std::map<std::uint16_t, int> { { move.before, 1 } }));
    Bytes otherNow = otherConfiguration;
    if (move.before == 0xA401)
        otherNow.assign(otherConfiguration.size(), 0xFF);
    if (move.before == 0xA402)
        std::copy(chosenConfiguration.begin(), chosenConfiguration.begin() + 64, otherNow.begin());
    EXPECT_EQ(otherBootloader->programDb(), otherNow);
    EXPECT_FALSE(otherBootloader->isFinalised());

    ASSERT_EQ(g_boxes.size(), 1u);
    const std::string& told = g_boxes[0].text;
    EXPECT_NE(told.find("Another device answers on its port"), std::string::npos) << told;
    EXPECT_NE(told.find(move.chosenTook), std::string::npos) << told;
    EXPECT_NE(told.find(move.otherTook), std::string::npos) << told;
}

constexpr const char* kProgrammedNotWrittenBack
    = "The device the update was chosen for (SID 1234567) was erased; it took all 9 blocks of the new firmware and "
      "was finalised. ";
constexpr const char* kProgrammedSectorErased
    = "The device the update was chosen for (SID 1234567) was erased; it took all 9 blocks of the new firmware and "
      "was finalised; its configuration sector was erased, took no page of the configuration the run kept and was "
      "not finalised: its settings may be lost.";

INSTANTIATE_TEST_SUITE_P(Moves, TheLeadMovedAtTheWriteBack,
    ::testing::Values(
        WriteBackMove { "first_request_another_serial", 0xA400, 3000000000u, 7, kProgrammedNotWrittenBack,
            "Nothing was written to the device on the port (SID 3000000000). Nothing of its configuration was written "
            "back to the device the update was chosen for." },
        WriteBackMove { "first_request_serial_0", 0xA400, 0, 7, kProgrammedNotWrittenBack,
            "Nothing was written to the device on the port (SID 0)." },
        WriteBackMove { "first_request_all_ones", 0xA400, 0xFFFFFFFFu, 7, kProgrammedNotWrittenBack,
            "Nothing was written to the device on the port (SID 4294967295)." },
        WriteBackMove { "first_request_the_same_serial_of_another_model", 0xA400, 1234567, 24,
            kProgrammedNotWrittenBack, "Nothing was written to the device on the port (SID 1234567, model 24)." },
        WriteBackMove { "erase_another_serial", 0xA401, 3000000000u, 7, kProgrammedNotWrittenBack,
            "The device on the port (SID 3000000000) took no block of the new firmware; its configuration sector was "
            "erased, took no page of the configuration the run kept and was not finalised" },
        WriteBackMove { "erase_serial_0", 0xA401, 0, 7, kProgrammedNotWrittenBack,
            "The device on the port (SID 0) took no block of the new firmware; its configuration sector was "
            "erased" },
        WriteBackMove { "erase_all_ones", 0xA401, 0xFFFFFFFFu, 7, kProgrammedNotWrittenBack,
            "The device on the port (SID 4294967295) took no block of the new firmware; its configuration sector was "
            "erased" },
        WriteBackMove { "erase_the_same_serial_of_another_model", 0xA401, 1234567, 24, kProgrammedNotWrittenBack,
            "The device on the port (SID 1234567, model 24) took no block of the new firmware; its configuration "
            "sector was erased" },
        WriteBackMove { "first_page_another_serial", 0xA402, 3000000000u, 7, kProgrammedSectorErased,
            "The device on the port (SID 3000000000) took no block of the new firmware; its configuration sector was "
            "not erased, took 1 page of the configuration the run kept and was not finalised: its settings may be "
            "lost." },
        WriteBackMove { "first_page_serial_0", 0xA402, 0, 7, kProgrammedSectorErased,
            "The device on the port (SID 0) took no block of the new firmware" },
        WriteBackMove { "first_page_all_ones", 0xA402, 0xFFFFFFFFu, 7, kProgrammedSectorErased,
            "The device on the port (SID 4294967295) took no block of the new firmware" },
        WriteBackMove { "first_page_the_same_serial_of_another_model", 0xA402, 1234567, 24, kProgrammedSectorErased,
            "The device on the port (SID 1234567, model 24) took no block of the new firmware" }),
    [](const ::testing::TestParamInfo<WriteBackMove>& info) { return std::string(info.param.name); });

// The lead is on the other unit for the configuration read's first block only, then back on the
// gateway: the block that unit answered is never written anywhere, and the run stops at it.
TEST_F(TheRunHeldToItsUnit, OneConfigurationReadAnsweredByAnotherUnitStopsTheRunWithNothingWritten)
{
    selectGateway();
    keepConfigurations();
    gateway->moveLeadBefore(0xA404, *otherUnit);
    otherUnit->moveLeadBefore(0, *gateway, 0xA404);
    DialogDriver driver("firmware_patch_configuration_read_answered_by_another_unit");
    ASSERT_TRUE(upgrade(driver)) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_EQ(otherBootloader->requestCount(0xA404), 1);
    EXPECT_TRUE(driver.failureShown) << driver.shownMessage;
    EXPECT_EQ(driver.shownMessage.find("COMPLETED"), std::string::npos) << driver.shownMessage;
    // Nothing was erased or written, on either unit.
    for (const std::uint16_t request : { 0xA801, 0xA803, 0xA802, 0xA603, 0xA401, 0xA402 }) {
        EXPECT_EQ(bootloader->requestCount(request), 0) << std::hex << request;
        EXPECT_EQ(otherBootloader->requestCount(request), 0) << std::hex << request;
    }
    EXPECT_EQ(bootloader->programDb(), chosenConfiguration);
    EXPECT_EQ(otherBootloader->programDb(), otherConfiguration);
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::string& told = g_boxes[0].text;
    EXPECT_NE(told.find("Another device answers on its port: a device of SID 3000000000, not Gateway simulator (SID "
                        "1234567)"),
        std::string::npos)
        << told;
    EXPECT_NE(told.find("Nothing was written to the device the update was chosen for: it still runs its former "
                        "firmware. Nothing was written to the device on the port (SID 3000000000)."),
        std::string::npos)
        << told;
}

// Two units on the line answer each request from the write-back's first page on, the gateway first:
// the box says what each unit's own answers acknowledged of its configuration sector, which is
// what each took.
TEST_F(TheRunHeldToItsUnit, TwoUnitsAnsweringTheWriteBackAreToldAsTheirAnswersHave)
{
    selectGateway();
    keepConfigurations();
    // The other unit's answer comes late, once the next page is on its way and waits for its
    // answer, which takes it: the gateway's answer to that page is no command's.
    otherBootloader->setReplyDelay(30);
    gateway->alsoAnsweredBy(*otherUnit, 0xA402);
    DialogDriver driver("firmware_patch_write_back_answered_by_two_units");
    ASSERT_TRUE(upgrade(driver)) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_TRUE(driver.failureShown) << driver.shownMessage;
    const int chosenPages = bootloader->requestCount(0xA402);
    const int otherPages = otherBootloader->requestCount(0xA402);
    EXPECT_GE(otherPages, 1);
    EXPECT_LE(otherPages, 2);
    EXPECT_EQ(otherBootloader->requestCount(0xA403), 0);
    const auto pages = [](int count) {
        return std::to_string(count) + (count == 1 ? " page" : " pages") + " of the configuration the run kept";
    };
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::string& told = g_boxes[0].text;
    EXPECT_NE(told.find("its configuration sector was erased, took " + pages(chosenPages) + " and was not finalised"),
        std::string::npos)
        << told;
    EXPECT_NE(told.find("The device on the port (SID 3000000000) took no block of the new firmware; its configuration "
                        "sector was not erased, took "
                  + pages(otherPages)),
        std::string::npos)
        << told;
}

// Two units on the line answer each request from the first block on, the gateway first: the other
// unit's answer, which the run does not wait for, stops the run before anything more is sent.
TEST_F(TheRunHeldToItsUnit, AReplyOfAnotherUnitThatComesSecondStopsTheRun)
{
    selectGateway();
    keepConfigurations();
    otherBootloader->waitInBootloader();
    gateway->alsoAnsweredBy(*otherUnit, 0xA802);
    DialogDriver driver("firmware_patch_another_unit_answering_second");
    ASSERT_TRUE(upgrade(driver)) << "the dialog did not reach its end: " << driver.stuck;
    EXPECT_TRUE(driver.failureShown) << driver.shownMessage;
    EXPECT_EQ(driver.shownMessage.find("COMPLETED"), std::string::npos) << driver.shownMessage;
    // The write whose second answer came, and at most the one already on its way.
    const int writes = otherBootloader->requestCount(0xA802);
    EXPECT_GE(writes, 1);
    EXPECT_LE(writes, 2);
    for (const std::uint16_t request : { 0xA805, 0xA603, 0xA400, 0xA401, 0xA402 })
        EXPECT_EQ(otherBootloader->requestCount(request), 0) << std::hex << request;
    EXPECT_FALSE(otherBootloader->isFinalised());
    EXPECT_FALSE(bootloader->isFinalised());
    EXPECT_EQ(otherBootloader->programDb(), otherConfiguration);
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::string& told = g_boxes[0].text;
    EXPECT_NE(told.find("another device's (SID 3000000000)"), std::string::npos) << told;
    EXPECT_NE(told.find("The device on the port (SID 3000000000) took " + std::to_string(writes) + " of the 9 blocks"),
        std::string::npos)
        << told;
}

} // namespace firmware_update_from_menu_test_cases
