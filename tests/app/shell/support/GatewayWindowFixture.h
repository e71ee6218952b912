#pragma once
// The program's main window with its configuration documents on the gateway simulator, as an
// installer meets it: the simulator on a socat pty (with its bootloader simulator keeping the
// configuration database, and an engine monitor behind it where a test asks), the window with
// the ribbon, the panes and the tab area, the port opened and the device to configure known.
// The helpers read and change a document's page as the user does.
#include "app/firmware/quop/QuopFixture.h"
#include "app/gauges/selection/GaugeCatalogueSource.h"
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/ChoicePicking.h"
#include "app/gui/support/KeyTyping.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/RouteTestSupport.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/LeadBackToTheGateway.h"
#include "app/routes/support/UserFolders.h"
#include "app/config/documents/DocumentControls.h"
#include "app/config/files/ConfigFile.h"
#include "app/shell/app/ConfigCommandHost.h"
#include "app/shell/app/ConfigDocuments.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/config/DeviceConfigPage.h"
#include "app/shell/config/DeviceConfigProgressDlg.h"
#include "app/shell/config/NewConfigWizard.h"
#include "app/shell/config/SendToDeviceDlg.h"
#include "app/shell/documents/CChildFrame.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/support/ChoosingARow.h"
#include "app/shell/support/ClosingTheWindow.h"
#include "app/shell/support/FailedTransfers.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/views/CQuorvelinToolkitView.h"
#include "app/shell/views/KTRDeviceView.h"
#include "app/shell/views/ToolkitConfigView.h"
#include "app/shell/views/ZAVDeviceView.h"
#include "common/logging/Logger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/ipnet/IEthernetNetwork.h"
#include "runtime/core/network/INetworkObserver_s.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/BusDevice.h"
#include "runtime/support/BusDeviceSimulator.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "runtime/support/PtyPair.h"
#include "standards/database/DBBuilder.h"

#include <boost/property_tree/json_parser.hpp>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace ShellTest {

using namespace Shell;

inline constexpr const char* kPgn = "127251";
inline constexpr const char* kSentenceTable = "DBN183SentencesGridTableAdaptor";

// What a document's page shows of the values the scenario changes.
// The sentence list names the table it shows: each list keeps its own table however the document
// came to be (made, read from the device or opened from a file).
struct Shown_s {
    std::string baudRate;
    int pgnTx = -1;
    std::string sentenceTable = kSentenceTable;
    bool operator==(const Shown_s& other) const
    {
        return baudRate == other.baudRate && pgnTx == other.pgnTx && sentenceTable == other.sentenceTable;
    }
};

inline void PrintTo(const Shown_s& shown, std::ostream* out)
{
    *out << "baud '" << shown.baudRate << "' Tx " << shown.pgnTx << ", sentence list shows " << shown.sentenceTable;
}

// The ribbon's New Config with the wizard clicked through: the type chosen, the name typed.
inline void runNewConfig(Ribbon& ribbon, const std::string& type, const std::string& name)
{
    ModalScript script;
    script.then<NewConfigWizard>([&](NewConfigWizard& wizard) {
        GuiTest::pickChoice(*wizard.page().typeList(), type);
        GuiTest::typeText(*wizard.page().nameBox(), name);
        GuiTest::saveScreenshot(wizard, "config_commands_wizard_" + name);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(wizard.FindWindow(wxID_OK));
        wizard.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    ribbon.runCommand(10000);
    EXPECT_TRUE(script.finished());
}

// Chooses an entry of a page's combo as the user does, by its value as the data gives it (the list
// shows a value with characters written out where ShownText writes them so).
inline bool choose(CQuorvelinToolkitView& page, const std::string& control, const std::string& entry)
{
    auto* combo = dynamic_cast<QuorComboBoxMFC*>(page.controls().findControl(control));
    if (combo == nullptr)
        return false;
    const std::vector<std::string>& values = combo->values();
    const auto found = std::find(values.begin(), values.end(), entry);
    if (found == values.end())
        return false;
    combo->SetSelection(static_cast<int>(found - values.begin()));
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    chosen.SetInt(combo->GetSelection());
    combo->GetEventHandler()->ProcessEvent(chosen);
    return true;
}

// The value of the entry a page's combo shows, as the data gives it; the text it shows where it
// shows none of its entries.
inline std::string selectedIn(CQuorvelinToolkitView& page, const std::string& control)
{
    auto* combo = dynamic_cast<QuorComboBoxMFC*>(page.controls().findControl(control));
    if (combo == nullptr)
        return {};
    if (combo->GetSelection() == wxNOT_FOUND)
        return combo->GetValue().utf8_string();
    return combo->selectedValue();
}

class GatewayWindowTest : public ::testing::Test {
protected:
    // With an engine monitor the gateway is a PC interface and the device configured is the
    // engine monitor behind it, whose flash the bootloader simulator keeps.
    virtual bool engineMonitorOnTheBus() const { return false; }
    // Puts further devices on the bus behind the gateway, before it starts.
    virtual void prepareBus() { }
    // The engine-monitor pages list the program's gauges, installed as the program does when it
    // starts; otherwise the gauge lists are empty.
    virtual bool offersTheProgramsGauges() const { return false; }
    // The program's catalogue holds programming files of the gateway's model, versions 1.500
    // and 2.010 (older than the 2.700 it runs); otherwise the program has no catalogue.
    virtual bool offersFirmware() const { return false; }

    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        if (offersTheProgramsGauges())
            StandardsLib::installGaugeCatalogueSource(std::make_shared<QuorKitLib::GaugeCatalogueSource>());
        keepBoxes(wxOK);
        if (offersFirmware()) {
            const std::string quop = home.path("data/Quorvelin/Shared/quop") + "/";
            std::filesystem::create_directories(quop);
            std::filesystem::create_directories(home.path("data/Quorvelin/Shared/web"));
            for (const std::uint16_t version : { 1500, 2010 })
                quopfixture::writeProductFirmware(quop + "gateway-" + std::to_string(version) + ".quop", version,
                    quopfixture::Header().withModels("<model_id>7</model_id>"));
        }
        routes->init(runtimeManager, offersFirmware());
        runtimeManager->setLogger(logger);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        BootloaderSimulator::Config config;
        if (!engineMonitorOnTheBus()) {
            identity.modelId = 7;
            identity.modelIdText = "KTR-1";
            identity.softwareVersion = "1.000,2.700"; // a firmware that can be configured
            config.modelId = identity.modelId;
        } else {
            config.modelId = 24;
            config.programDbSectorId = 0x100002;
        }
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        prepareBus();
        bootloader = std::make_unique<BootloaderSimulator>(*gateway, config);
        if (engineMonitorOnTheBus())
            engineMonitor = std::make_unique<BusDeviceSimulator>(*gateway, BusDeviceSimulator::Identity(), *bootloader);
        gateway->start();
        if (engineMonitor)
            engineMonitor->announce();
        configured = engineMonitor ? engineMonitor->identity().canName : identity.canName;

        ui = std::make_unique<UIManager>(routes, std::make_shared<FileAppSettings>(folder.path() + "/settings.json"));
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        host = std::make_unique<ConfigCommandHost>(*ui, routes);
        RibbonOptions options = makeRibbonOptions(*facade, "");
        options.keptPorts.push_back({ pair->nearPath(), "Simulated gateway" });
        options.configHost = host.get();
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json",
            [](const std::string& caption, const std::string& text) {
                shownBoxes().push_back({ caption, text });
            },
            options);
        ConfigDocuments_s documents = makeConfigDocuments(*frame, routes, *ui, *host);
        area = std::move(documents.area);
        manager = std::move(documents.manager);
        manager->setFilePrompt([this](std::string& path, bool) {
            path = savedPath;
            return true;
        });
        frame->SetSize(1280, 800);
        frame->Show();
        ribbon = frame->ribbon();
        ui->setComPort(pair->nearPath(), "Simulated gateway");
        ASSERT_TRUE(ui->openPort());
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000))
            << "the identity of the device to configure did not arrive";
    }
    // Back on the gateway after a lead was moved to another unit: the device to configure is
    // known with its identity, and the gateway answers the discovery and the port's watch. Until
    // a pass after the move has found the gateway answering, the watch may still say it is not
    // (and forget the devices heard, the device to configure among them), so the identity alone
    // may be one that is about to go.
    bool backOnTheGateway() const
    {
        QCCompLib::INetwork_s* network = runtimeManager->getN2kNetwork();
        return identified() && network != nullptr
            && network->getLocalDeviceState() == QCCompLib::INetwork_s::kLocalDeviceAnswering
            && frame->statusText(Shell::STATUS_PORT_STATE) != "not answering";
    }
    // The lead moved back to the gateway from the unit it went to, the program settled on the
    // gateway (leadBackToTheGateway); whenBack runs as the gateway takes the lead again.
    void leadBackToTheGatewayFrom(GatewaySimulator& other, const std::function<void()>& whenBack = {})
    {
        const std::string missed = leadBackToTheGateway(
            *runtimeManager, other, *gateway,
            [](const std::function<bool()>& done) { return GuiTest::pumpUntil(done, 30000); }, whenBack);
        ASSERT_EQ(missed, "") << whereTheProgramStands();
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return backOnTheGateway(); }, 30000)) << whereTheProgramStands();
    }
    // What backOnTheGateway looks at, and Output's last rows: told where the program did not come back.
    std::string whereTheProgramStands() const
    {
        QCCompLib::INetwork_s* network = runtimeManager->getN2kNetwork();
        std::string text = std::string("identified: ") + (identified() ? "yes" : "no") + "; local device state: "
            + (network ? std::to_string(network->getLocalDeviceState()) : std::string("no network"))
            + "; port state: " + frame->statusText(Shell::STATUS_PORT_STATE) + "\n";
        return text + lastOutputRows(30);
    }
    std::string lastOutputRows(std::size_t count) const
    {
        std::string text;
        const std::size_t rows = logger->rowCount();
        for (std::size_t row = rows > count ? rows - count : 0; row < rows; ++row)
            text += "Output: " + logger->cellText(row, "Result") + "\n";
        return text;
    }
    // The runtime knows the device to configure with its identity.
    bool identified() const
    {
        const int model = engineMonitor ? 24 : identity.modelId;
        const int firmware = engineMonitor ? 1100 : 2700;
        const auto device = runtimeManager->findDevice(configured, false);
        return device && device->productInfo().firmwareVersionCode() == firmware
            && device->hardwareInfo().modelId() == model;
    }

    void TearDown() override
    {
        closeWindowAndDocuments(frame, manager, area);
        if (runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        engineMonitor.reset();
        bootloader.reset();
        gateway.reset();
        runtimeManager->setLogger(nullptr);
        showBoxesAgain();
        if (offersTheProgramsGauges())
            StandardsLib::installGaugeCatalogueSource(nullptr);
    }

    // The device to configure holds the database that builder makes, named so, for Load from
    // Device to read.
    void holdOnTheDevice(StandardsLib::IDBBuilder& builder, const std::string& name)
    {
        builder.setName(name);
        builder.buildImage();
        std::vector<std::uint8_t> image;
        ASSERT_EQ(builder.serialiseImage(0, image), 0);
        bootloader->preloadProgramDb(image);
    }

    void selectDevice()
    {
        ASSERT_TRUE(chooseListedRow(*frame->deviceListPane(), configured)) << "the device is not shown";
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->deviceMenus().selectedDevice() == configured; }));
    }
    // The rows of Output (the program's log) that hold the text.
    std::size_t outputRows(const std::string& text) const
    {
        std::size_t rows = 0;
        for (std::size_t row = 0; row < logger->rowCount(); ++row)
            rows += logger->cellText(row, "Result").find(text) != std::string::npos ? 1 : 0;
        return rows;
    }
    // A send stopped at another unit's first message: one box and one row of Output told it, no row
    // says it was sent, and the document is not synchronised with the device.
    void expectSendToldStopped(const std::string& told, CQuorvelinToolkitDoc& document, const std::string& picture)
    {
        ASSERT_EQ(shownBoxes().size(), 1u);
        EXPECT_EQ(shownBoxes()[0].caption, "Send To Device");
        EXPECT_EQ(shownBoxes()[0].text, told);
        EXPECT_EQ(outputRows(told), 1u);
        EXPECT_EQ(outputRows("Sent config"), 0u);
        EXPECT_FALSE(document.getControls()->isSynchronised());
        GuiTest::pumpFor(200);
        GuiTest::saveScreenshot(*frame, picture + "_told");
    }
    // Load from Device of the device chosen, with the lead set to move to another unit (whose
    // configuration sector other keeps) mid-read: the read stopped at that unit's first block,
    // after the device's own blocks; no tab opened, and one box and one row of Output told it.
    void expectReadStoppedAtTheOtherUnit(
        BootloaderSimulator& other, int ownBlocks, const std::string& told, const std::string& picture)
    {
        FailedTransferCloser closer;
        closer.start(picture);
        shownBoxes().clear();
        ribbon->runCommand(10001);
        closer.stop();
        ASSERT_TRUE(gateway->leadMoved());
        EXPECT_EQ(bootloader->requestCount(0xA404), ownBlocks);
        EXPECT_EQ(other.programDbRequestCounts(), (std::map<std::uint16_t, int> { { 0xA404, 1 } }));
        EXPECT_EQ(manager->findDocumentForDevice(configured), nullptr) << "a tab was opened";
        ASSERT_EQ(shownBoxes().size(), 1u);
        EXPECT_EQ(shownBoxes()[0].caption, "Load from Device");
        EXPECT_EQ(shownBoxes()[0].text, told);
        EXPECT_EQ(outputRows(told), 1u);
        EXPECT_EQ(outputRows("Load config"), 0u);
        GuiTest::pumpFor(200);
        GuiTest::saveScreenshot(*frame, picture + "_told");
    }
    // Send to Device with the device chosen in the dialog, the transfer pictured under way;
    // inDialog, where given, is what the user does in the dialog before OK.
    void sendToDevice(const std::string& picture, const std::function<void(SendToDeviceDlg&)>& inDialog = nullptr)
    {
        bool progressSeen = false;
        ModalScript script;
        script.then<SendToDeviceDlg>([&](SendToDeviceDlg& dialog) {
            if (inDialog)
                inDialog(dialog);
            GuiTest::saveScreenshot(dialog, "config_commands_send_to_device_" + picture);
            dialog.onOk();
        });
        // The dialog is pictured once it has drawn itself with the transfer under way: the
        // bootloader holds the transfer's requests until then, or a quick transfer could end
        // before the dialog's first ticks.
        int ticksShown = 0;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<DeviceConfigProgressDlg*>(window);
                    dialog && dialog->IsShown() && !progressSeen && ++ticksShown >= 3) {
                    progressSeen = true;
                    GuiTest::saveScreenshot(*dialog, "config_commands_transfer_" + picture);
                    bootloader->holdRequests(false);
                }
        });
        watch.Start(50);
        bootloader->holdRequests(true);
        ribbon->runCommand(10002);
        bootloader->holdRequests(false);
        watch.Stop();
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(progressSeen);
    }
    // Send to Device of the active tab with the device chosen in the dialog, where the send is
    // refused before anything reaches the device: the last box shown, which says why; empty when
    // none was.
    std::string refusedSend()
    {
        shownBoxes().clear();
        ModalScript script;
        script.then<SendToDeviceDlg>([](SendToDeviceDlg& dialog) { dialog.onOk(); });
        ribbon->runCommand(10002);
        EXPECT_TRUE(script.finished());
        return shownBoxes().empty() ? std::string() : shownBoxes().back().text;
    }
    // The same with the device chosen in its list, then the document's tab clicked: the
    // engine monitor or gateway keeps what it held.
    std::string refusedSendOf(CQuorvelinToolkitDoc* sent)
    {
        selectDevice();
        for (std::size_t i = 0; i < area->childCount(); ++i)
            if (area->childAt(i)->document() == sent)
                area->activate(*area->childAt(i));
        EXPECT_EQ(manager->activeDocument(), sent);
        const std::vector<std::uint8_t> held = bootloader->programDb();
        refusedSend();
        GuiTest::pumpFor(200);
        EXPECT_EQ(bootloader->programDb(), held) << "the configuration was written";
        return shownBoxes().empty() ? std::string() : shownBoxes().back().text;
    }
    // Closes the device's document and reads the device into a new one.
    CQuorvelinToolkitDoc* loadFromDevice()
    {
        CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
        EXPECT_FALSE(ribbon->isCommandEnabled(10001)) << "the device's document is open";
        if (own == nullptr || !manager->CloseDocument(own, true)) {
            ADD_FAILURE() << "the device's document could not be closed";
            return nullptr;
        }
        GuiTest::pumpFor(200);
        return readDevice();
    }
    // Load from Device, with no document of the device open: the document the read made.
    CQuorvelinToolkitDoc* readDevice()
    {
        selectDevice();
        if (!GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000)) {
            ADD_FAILURE() << "Load from Device stays disabled: " << ribbon->unavailableReason(10001);
            return nullptr;
        }
        ribbon->runCommand(10001);
        CQuorvelinToolkitDoc* read = manager->findDocumentForDevice(configured);
        if (read == nullptr) {
            std::string output;
            auto table = frame->outputPane()->list().table();
            for (std::size_t row = 0; row < table->rowCount(); ++row) {
                for (std::size_t column = 0; column < table->columnCount(); ++column)
                    output += table->cellText(row, table->columnName(column)) + " | ";
                output += "\n";
            }
            ADD_FAILURE() << "Load from Device opened no document"
                          << (shownBoxes().empty()
                                     ? std::string()
                                     : ": " + shownBoxes().back().caption + ": " + shownBoxes().back().text)
                          << "\nOutput:\n"
                          << output;
        }
        return read;
    }
    // The value the active document's file holds for the control, once saved.
    std::string savedValue(const std::string& control)
    {
        return savedMember(control, [](const boost::property_tree::ptree& entry) {
            return entry.get<std::string>("cur_selection", entry.get<std::string>("value", ""));
        });
    }
    // What the active document's file, once saved, holds for the control, as read from its entry.
    std::string savedMember(
        const std::string& control, const std::function<std::string(const boost::property_tree::ptree&)>& read)
    {
        savedPath = folder.path() + "/saved.quoc";
        std::filesystem::remove(savedPath);
        ribbon->runCommand(10004);
        if (!std::filesystem::exists(savedPath))
            return "(not saved)";
        const boost::property_tree::ptree file = readFile(savedPath);
        for (const auto& [unnamed, entry] : file.get_child("controls_selected_data"))
            if (entry.get<std::string>("control_name") == control)
                return read(entry);
        return "(none)";
    }
    // Saves the active document under the name, closes it and opens the file again.
    CQuorvelinToolkitDoc* saveCloseAndReopen(const std::string& name)
    {
        savedPath = folder.path() + "/" + name + ".quoc";
        CQuorvelinToolkitDoc* active = manager->activeDocument();
        ribbon->runCommand(10004);
        if (!std::filesystem::exists(savedPath) || !manager->CloseDocument(active, true))
            return nullptr;
        GuiTest::pumpFor(200);
        return manager->openDocument(savedPath);
    }

    static CQuorvelinToolkitView* pageOf(CQuorvelinToolkitDoc* document)
    {
        auto* view = document ? dynamic_cast<ToolkitConfigView*>(document->GetFirstView()) : nullptr;
        return view ? view->page() : nullptr;
    }
    static KTRDeviceView* gatewayViewOf(CQuorvelinToolkitDoc* document)
    {
        CQuorvelinToolkitView* page = pageOf(document);
        return page ? dynamic_cast<KTRDeviceView*>(page->deviceView()) : nullptr;
    }
    // Waits for the document's page (of any family) to have its controls and first data; null
    // when it never does.
    static CQuorvelinToolkitView* readyPage(CQuorvelinToolkitDoc* document)
    {
        CQuorvelinToolkitView* page = nullptr;
        GuiTest::pumpUntil(
            [&] {
                page = pageOf(document);
                return page && !page->isInitialising() && page->deviceView() != nullptr;
            },
            30000);
        return page;
    }
    // The JSON a configuration file holds.
    static boost::property_tree::ptree readFile(const std::string& path)
    {
        std::string text;
        EXPECT_EQ(readConfigFile(path, text), 0) << path;
        std::istringstream in(text);
        boost::property_tree::ptree file;
        boost::property_tree::read_json(in, file);
        return file;
    }
    // Waits for the document's gateway page to have its controls and tables, then reads them.
    static Shown_s shownBy(CQuorvelinToolkitDoc* document)
    {
        Shown_s shown;
        KTRDeviceView* view = nullptr;
        if (!GuiTest::pumpUntil(
                [&] {
                    view = gatewayViewOf(document);
                    return view && !pageOf(document)->isInitialising() && view->pgnGrid() && view->pgnGrid()->table();
                },
                30000)) {
            CQuorvelinToolkitView* page = pageOf(document);
            ADD_FAILURE() << "the gateway page is not ready: page " << (page != nullptr) << ", initialising "
                          << (page && page->isInitialising()) << ", gateway view " << (view != nullptr)
                          << ", PGN table " << (view && view->pgnGrid() && view->pgnGrid()->table());
            return shown;
        }
        shown.baudRate = selectedIn(*pageOf(document), "Serial Baud Rate");
        const auto table = view->pgnGrid()->table();
        table->cellCheck(table->rowIndexOf(kPgn), "Tx", shown.pgnTx);
        const auto sentences = view->sentenceGrid() ? view->sentenceGrid()->table() : nullptr;
        shown.sentenceTable = sentences ? sentences->name() : std::string("no table");
        return shown;
    }

    UserFolders home;
    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<PtyPair> pair;
    GatewaySimulator::Identity identity;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<BootloaderSimulator> bootloader;
    std::unique_ptr<BusDeviceSimulator> engineMonitor;
    std::uint64_t configured = 0; // the device the commands configure
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    std::unique_ptr<ConfigCommandHost> host;
    MainFrame* frame = nullptr;
    Ribbon* ribbon = nullptr;
    std::unique_ptr<DocumentArea> area;
    std::unique_ptr<ConfigDocManager> manager;
    std::string savedPath;
};

// The size of the program's window a test runs at, named for the test and its pictures.
struct Screen_s {
    const char* name;
    wxSize frame;
};

inline void PrintTo(const Screen_s& screen, std::ostream* out)
{
    *out << screen.name;
}

inline const Screen_s kAt1280x800 { "1280x800", { 1280, 800 } };
inline const Screen_s kAt1024x700 { "1024x700", { 1024, 700 } };

// The window at the size the test is given (ctest gives the suite a screen of that size).
class GatewayWindowAtScreenTest : public GatewayWindowTest, public ::testing::WithParamInterface<Screen_s> {
protected:
    void SetUp() override
    {
        GatewayWindowTest::SetUp();
        if (frame != nullptr)
            frame->SetSize(GetParam().frame);
    }
};

} // namespace ShellTest
