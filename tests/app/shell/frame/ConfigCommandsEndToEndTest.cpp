// The configuration commands as an installer runs them in the program's window, against the
// gateway simulator on a socat pty with its bootloader simulator keeping the configuration
// database: New Config through the wizard, an edit in the gateway view, Send to Device with
// its progress dialog, Load from Device into a second document, then Save, close and open the
// file again. Each step's dialogs are clicked through as the user would.
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/KeyTyping.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/config/documents/DocumentControls.h"
#include "app/shell/app/ConfigCommandHost.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/config/DeviceConfigPage.h"
#include "app/shell/config/DeviceConfigProgressDlg.h"
#include "app/shell/config/NewConfigWizard.h"
#include "app/shell/config/RunConfigWizard.h"
#include "app/shell/config/SendToDeviceDlg.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/QuorvelinToolkitDoc.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/views/CQuorvelinToolkitView.h"
#include "app/shell/views/KTRDeviceView.h"
#include "app/shell/views/ToolkitConfigView.h"
#include "common/logging/Logger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/weakref.h>

#include <filesystem>

namespace config_commands_end_to_end_test_cases {

using namespace Shell;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kPgn = "127251";

// What a document's page shows of the values the scenario changes.
struct Shown_s {
    std::string baudRate;
    int pgnTx = -1;
    bool operator==(const Shown_s& other) const { return baudRate == other.baudRate && pgnTx == other.pgnTx; }
};

void PrintTo(const Shown_s& shown, std::ostream* out) { *out << "baud '" << shown.baudRate << "' Tx " << shown.pgnTx; }

class ConfigCommandsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        ShellTest::keepBoxes(wxOK);
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        identity.modelId = 7;
        identity.modelIdText = "KTR-1";
        identity.softwareVersion = "1.000,2.700"; // a firmware that can be configured
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        BootloaderSimulator::Config config;
        config.modelId = identity.modelId;
        bootloader = std::make_unique<BootloaderSimulator>(*gateway, config);
        gateway->start();

        ui = std::make_unique<UIManager>(routes, std::make_shared<FileAppSettings>(folder.path() + "/settings.json"));
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        host = std::make_unique<ConfigCommandHost>(*ui, routes);
        RibbonOptions options = makeRibbonOptions(*facade, "");
        options.keptPorts.push_back({ pair->nearPath(), "Simulated gateway" });
        options.configHost = host.get();
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json",
            [](const std::string& caption, const std::string& text) { g_boxes.push_back({ caption, text }); },
            options);
        area = std::make_unique<DocumentArea>(*frame, frame->dockManager());
        DocumentServices services;
        services.routes = routes;
        services.ui = ui.get();
        services.errorSink = frame;
        services.runWizard = [this](ConfigWizardRequest& request) { return runConfigWizard(*ui, request); };
        manager = std::make_unique<ConfigDocManager>(std::move(services), *area);
        manager->setViewFactory(&makeToolkitConfigView);
        manager->setFilePrompt([this](std::string& path, bool) {
            path = savedPath;
            return true;
        });
        host->attach(frame, manager.get(), area.get());
        frame->SetSize(1280, 800);
        frame->Show();
        ribbon = frame->ribbon();
        ui->setComPort(pair->nearPath(), "Simulated gateway");
        ASSERT_TRUE(ui->openPort());
        ASSERT_TRUE(GuiTest::pumpUntil(
            [&] {
                const auto device = runtimeManager->findDevice(identity.canName, false);
                return device && device->productInfo().firmwareVersionCode() == 2700
                    && device->hardwareInfo().modelId() == identity.modelId;
            },
            20000))
            << "the gateway's identity did not arrive";
    }

    void TearDown() override
    {
        if (manager)
            manager->CloseDocuments(true);
        manager.reset();
        if (frame) {
            wxWeakRef<wxWindow> window(frame);
            frame->Close();
            GuiTest::pumpUntil([&] { return !window; });
        }
        area.reset();
        if (runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        bootloader.reset();
        gateway.reset();
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
    }

    void selectGateway()
    {
        frame->deviceListPane()->selectRowById(std::to_string(identity.canName));
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->deviceMenus().selectedDevice() == identity.canName; }));
    }

    static CQuorvelinToolkitView* pageOf(QuorvelinToolkitDoc* document)
    {
        auto* view = document ? dynamic_cast<ToolkitConfigView*>(document->GetFirstView()) : nullptr;
        return view ? view->page() : nullptr;
    }
    static KTRDeviceView* gatewayViewOf(QuorvelinToolkitDoc* document)
    {
        CQuorvelinToolkitView* page = pageOf(document);
        return page ? dynamic_cast<KTRDeviceView*>(page->deviceView()) : nullptr;
    }
    // Waits for the document's gateway page to have its controls and tables, then reads them.
    static Shown_s shownBy(QuorvelinToolkitDoc* document)
    {
        Shown_s shown;
        KTRDeviceView* view = nullptr;
        if (!GuiTest::pumpUntil(
                [&] {
                    view = gatewayViewOf(document);
                    return view && !pageOf(document)->isInitialising() && view->pgnGrid()
                        && view->pgnGrid()->table();
                },
                10000)) {
            CQuorvelinToolkitView* page = pageOf(document);
            ADD_FAILURE() << "the gateway page is not ready: page " << (page != nullptr) << ", initialising "
                          << (page && page->isInitialising()) << ", gateway view " << (view != nullptr)
                          << ", PGN table " << (view && view->pgnGrid() && view->pgnGrid()->table());
            return shown;
        }
        auto* combo = dynamic_cast<QuorComboBoxMFC*>(pageOf(document)->controls().findControl("Serial Baud Rate"));
        if (combo != nullptr && combo->GetSelection() != wxNOT_FOUND)
            shown.baudRate = combo->GetString(static_cast<unsigned>(combo->GetSelection())).utf8_string();
        const auto table = view->pgnGrid()->table();
        table->cellCheck(table->rowIndexOf(kPgn), "Tx", shown.pgnTx);
        return shown;
    }

    UserFolders home;
    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<RouteHandler>();
    std::unique_ptr<PtyPair> pair;
    GatewaySimulator::Identity identity;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<BootloaderSimulator> bootloader;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    std::unique_ptr<ConfigCommandHost> host;
    MainFrame* frame = nullptr;
    Ribbon* ribbon = nullptr;
    std::unique_ptr<DocumentArea> area;
    std::unique_ptr<ConfigDocManager> manager;
    std::string savedPath;
};

TEST_F(ConfigCommandsEndToEnd, AGatewayConfigurationIsMadeSentReadBackSavedAndOpenedAgain)
{
    // New Config: the wizard names a KTR-1 configuration; the gateway view opens offline.
    EXPECT_TRUE(ribbon->isCommandEnabled(10000));
    EXPECT_FALSE(ribbon->isCommandEnabled(10004)) << "nothing to save yet";
    {
        ModalScript script;
        script.then<NewConfigWizard>([](NewConfigWizard& wizard) {
            GuiTest::typeText(*wizard.page().nameBox(), "Harbour");
            GuiTest::saveScreenshot(wizard, "config_commands_wizard");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(wizard.FindWindow(wxID_OK));
            wizard.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        });
        ribbon->runCommand(10000);
        EXPECT_TRUE(script.finished());
    }
    QuorvelinToolkitDoc* made = manager->activeDocument();
    ASSERT_NE(made, nullptr);
    const Shown_s fresh = shownBy(made);
    ASSERT_NE(fresh.pgnTx, -1) << "the gateway view has no PGN table";
    EXPECT_TRUE(ribbon->isCommandEnabled(10004));

    // The edit: the baud rate in its combo, the PGN's Tx in the table.
    KTRDeviceView* view = gatewayViewOf(made);
    auto* baud = dynamic_cast<QuorComboBoxMFC*>(pageOf(made)->controls().findControl("Serial Baud Rate"));
    ASSERT_NE(baud, nullptr);
    baud->SetStringSelection(" 38400");
    wxCommandEvent chosen(wxEVT_COMBOBOX, baud->GetId());
    chosen.SetEventObject(baud);
    chosen.SetInt(baud->GetSelection());
    baud->GetEventHandler()->ProcessEvent(chosen);
    const auto pgns = view->pgnGrid()->table();
    pgns->setCellText(pgns->rowIndexOf(kPgn), "Tx", fresh.pgnTx != 0 ? "0" : "1");
    pageOf(made)->reflectGridChange();
    const Shown_s edited { " 38400", fresh.pgnTx != 0 ? 0 : 1 };
    ASSERT_EQ(shownBy(made), edited);
    GuiTest::saveScreenshot(*frame, "config_commands_gateway_view");

    // Send to Device: the gateway is offered, the transfer runs to its end.
    selectGateway();
    ASSERT_TRUE(ribbon->isCommandEnabled(10002));
    {
        bool progressSeen = false;
        ModalScript script;
        script.then<SendToDeviceDlg>([](SendToDeviceDlg& dialog) {
            GuiTest::saveScreenshot(dialog, "config_commands_send_to_device");
            dialog.onOk();
        });
        // The dialog is pictured once it has drawn itself and the transfer is under way.
        int ticksShown = 0;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<DeviceConfigProgressDlg*>(window);
                    dialog && dialog->IsShown() && !progressSeen && ++ticksShown >= 3) {
                    progressSeen = true;
                    GuiTest::saveScreenshot(*dialog, "config_commands_transfer");
                }
        });
        watch.Start(50);
        ribbon->runCommand(10002);
        watch.Stop();
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(progressSeen);
    }
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    // The simulator holds the database and the port settings that were sent.
    EXPECT_FALSE(bootloader->programDb().empty());
    EXPECT_EQ(gateway->storedBaudRate(), 38400u);
    QuorvelinToolkitDoc* sent = manager->findDocumentForDevice(identity.canName);
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->getControls()->isSynchronised());
    EXPECT_EQ(manager->activeDocument(), sent) << "the device's document comes forward";

    // Load from Device: once the device's own document is closed, a read opens a second
    // document showing what was sent.
    ASSERT_FALSE(ribbon->isCommandEnabled(10001)) << "the device's document is open";
    ASSERT_TRUE(manager->CloseDocument(sent, true));
    GuiTest::pumpFor(200);
    selectGateway();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000));
    ribbon->runCommand(10001);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    QuorvelinToolkitDoc* read = manager->findDocumentForDevice(identity.canName);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, made);
    EXPECT_EQ(shownBy(read), edited);
    GuiTest::saveScreenshot(*frame, "config_commands_read_back");

    // Save to File, close, open the file again: the same values.
    savedPath = folder.path() + "/Harbour read back.quoc";
    ASSERT_EQ(manager->activeDocument(), read);
    ribbon->runCommand(10004);
    ASSERT_TRUE(std::filesystem::exists(savedPath));
    ASSERT_TRUE(manager->CloseDocument(read, true));
    GuiTest::pumpFor(200);
    QuorvelinToolkitDoc* reopened = manager->openDocument(savedPath);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(shownBy(reopened), edited);
    GuiTest::saveScreenshot(*frame, "config_commands_reopened");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

} // namespace config_commands_end_to_end_test_cases
