#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "app/config/ports/OnKTRBaudRateChangeEvent.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/controllers/IController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/frame/AboutDlg.h"
#include "app/shell/frame/IDocumentWindows.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/frame/StatusTexts.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/ribbon/PortStateComboBox.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "common/logging/Logger.h"
#include "common/net/NetworkAdapters.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"
#include "support/N2KLogReader.h"
#include "app/shell/support/RibbonBars.h"
#include "app/shell/support/ShownBoxes.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/choice.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ribbon_frame_test_cases {

namespace {

using namespace Shell;
using ShellTest::barWithButton;

auto& g_boxes = ShellTest::shownBoxes();
int& g_answer = ShellTest::boxAnswer();

// The main window with its ribbon on a real UI facade, the gateway simulator on a pty behind it.
class RibbonFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        ShellTest::keepBoxes(wxNO);
        setDataViewFlag(true); // the settings enable the live data view
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        GatewaySimulator::Identity identity;
        identity.modelId = 61; // a gateway with every operating mode
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        gateway->start();
        for (const auto& m : n2klog::readLog(QUOR_DATA_DIR "/logs/n2k/candumpSample1.txt")) {
            if (traffic.size() == 300)
                break;
            traffic.push_back({ m.pgn, m.priority, m.source, m.destination, m.data });
        }

        settings = std::make_shared<FileAppSettings>(folder.path() + "/settings.json");
        ui = std::make_unique<UIManager>(routes, settings);
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        chooseSavedSettings();
        RibbonOptions options = makeRibbonOptions(*facade, "");
        options.keptPorts.push_back({ pair->nearPath(), "Simulated gateway" });
        options.chooseFolder = [this](const std::string& initial) {
            pickerStart = initial;
            if (whilePicking)
                whilePicking();
            return pickedFolder;
        };
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json",
            [](const std::string& caption, const std::string& text) {
                g_boxes.push_back({ caption, text });
            },
            options);
        frame->Show();
        ribbon = frame->ribbon();
        GuiTest::pumpFor(100);
    }
    void TearDown() override
    {
        if (frame) {
            wxWeakRef<wxWindow> window(frame);
            frame->Close();
            GuiTest::pumpUntil([&] { return !window; });
        }
        if (gateway)
            gateway->stop();
        std::string body;
        routes->dispatch("api/DeviceMap", "get", body, { "Offline", "Offline", "0" });
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
        setDataViewFlag(false);
    }

    // Closes the window as the user does; false when it stayed.
    bool closeFrame()
    {
        wxWeakRef<wxWindow> window(frame);
        frame->Close();
        frame = nullptr;
        return GuiTest::pumpUntil([&] { return !window; });
    }

    // What the settings held when the program started.
    virtual void chooseSavedSettings() { }

    template <class Control> void choose(Control* combo, int index, wxEventType type)
    {
        combo->SetSelection(index);
        wxCommandEvent event(type, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(index);
        combo->GetEventHandler()->ProcessEvent(event);
    }
    void choosePort(const std::string& port)
    {
        const int index = ribbon->comPorts().indexOfPort(port);
        ASSERT_GE(index, 0) << port;
        choose(ribbon->comPortCombo(), index, wxEVT_COMBOBOX);
    }
    void chooseText(wxChoice* combo, const std::string& text)
    {
        const int index = combo->FindString(wxString::FromUTF8(text), true);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        choose(combo, index, wxEVT_CHOICE);
    }

    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<GatewaySimulator> gateway;
    std::vector<GatewaySimulator::N2kMessage> traffic;
    std::shared_ptr<FileAppSettings> settings;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    MainFrame* frame = nullptr;
    Ribbon* ribbon = nullptr;
    std::string pickerStart;
    std::string pickedFolder; // empty: the user cancels
    std::function<void()> whilePicking; // what happens while the folder dialog is open
};

TEST_F(RibbonFrameTest, StartsOfflineWithTheAppDataListsAndTheMenu)
{
    // The first run puts every pane in place; nothing saved names a port, so none is open.
    EXPECT_TRUE(ui->isFirstRunComplete());
    EXPECT_EQ(ui->getComPort(), "Offline");
    EXPECT_EQ(ribbon->comPortCombo()->GetString(ribbon->comPortCombo()->GetSelection()), "Offline");
    EXPECT_EQ(ribbon->baudRateCombo()->GetCount(), 7u);
    EXPECT_EQ(ui->getBaudRate(), ribbon->baudRateCombo()->GetStringSelection().utf8_string());
    EXPECT_EQ(ribbon->adapterCombo()->GetString(ribbon->adapterCombo()->GetCount() - 1), "None");
    // The IP Network box chooses an adapter through which IP devices can be found (the loopback
    // at least): the first of them, which the list puts before the others.
    const std::vector<DeviceLib::NetworkAdapter> adapters = DeviceLib::localAddresses();
    const auto chosen = std::find_if(adapters.begin(), adapters.end(), [&](const DeviceLib::NetworkAdapter& a) {
        return a.name == ribbon->adapterCombo()->GetStringSelection().utf8_string();
    });
    ASSERT_NE(chosen, adapters.end()) << ribbon->adapterCombo()->GetStringSelection();
    EXPECT_TRUE(DeviceLib::reachesIpDevices(*chosen)) << chosen->name;
    EXPECT_EQ(chosen->name, std::find_if(adapters.begin(), adapters.end(), DeviceLib::reachesIpDevices)->name);
    EXPECT_EQ(ui->getAdapter(), chosen->name);
    EXPECT_EQ(ribbon->menus().panels().size(), 3u);
    // The device lists offer the application commands on a right click.
    EXPECT_EQ(frame->deviceListPane()->list().ownMenu().GetMenuItemCount(), 6u);
    EXPECT_EQ(frame->ipDeviceListPane()->list().ownMenu().GetMenuItemCount(), 6u);
    // Controls nothing handles yet are disabled; so are the configuration commands of a window
    // without the program's documents.
    for (int id : { int(CMD_STATUS), int(CMD_ADD_NETWORK), int(CMD_NETWORKS), 10000 })
        EXPECT_FALSE(ribbon->isCommandEnabled(id)) << id;
    EXPECT_FALSE(ribbon->networksCombo()->IsEnabled());
    EXPECT_TRUE(ribbon->isCommandEnabled(CMD_RESET_VIEWS));
    EXPECT_TRUE(ribbon->isCommandEnabled(CMD_GAUGE_MANAGER));
    EXPECT_EQ(ribbon->imageOf(CMD_STATUS_BAR), kImageSwitchOn);
    // The time-outs are shown from the start, before the poll timer's first tick.
    EXPECT_NE(frame->statusText(STATUS_TIMEOUTS).find("ms | "), std::string::npos);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;

    // Each system status of the gateway changes the Status lamp (no port is open: these are the only ones).
    const int lamp = ribbon->imageOf(CMD_STATUS);
    frame->onUpdateData(R"({"type":"system_status","N2K_BUS_LOAD_VALUE":"12"})");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->imageOf(CMD_STATUS) != lamp; }));
    frame->onUpdateData(R"({"type":"system_status","N2K_BUS_LOAD_VALUE":"13"})");
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return ribbon->imageOf(CMD_STATUS) == lamp; }));

    ribbon->runCommand(CMD_STATUS_BAR);
    EXPECT_EQ(ribbon->imageOf(CMD_STATUS_BAR), kImageSwitchOff);
    ribbon->runCommand(CMD_STATUS_BAR);
    EXPECT_EQ(ribbon->imageOf(CMD_STATUS_BAR), kImageSwitchOn);
    EXPECT_FALSE(GuiTest::saveScreenshot(*ribbon->bar(), "ribbon").empty());
    ribbon->bar()->SetActivePage(size_t(0));
    GuiTest::pumpFor(100);
    EXPECT_FALSE(GuiTest::saveScreenshot(*ribbon->bar(), "ribbon_file_page").empty());
    ribbon->bar()->SetActivePage(size_t(2));
    GuiTest::pumpFor(100);
    EXPECT_FALSE(GuiTest::saveScreenshot(*ribbon->bar(), "ribbon_data_view_page").empty());
}

// The lamp beats with every system status, also one that cannot be read (which is then told);
// the bus load's text and bar follow the readable ones.
TEST_F(RibbonFrameTest, TheStatusLampBeatsForEveryReplyReadableOrNot)
{
    const int lamp = ribbon->imageOf(CMD_STATUS);
    ASSERT_EQ(lamp, kImageLampDark);
    frame->onUpdateData(R"({"type":"system_status","N2K_BUS_LOAD_VALUE":"77"})");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->imageOf(CMD_STATUS) == kImageLampLight; }));
    EXPECT_EQ(frame->busLoadBar()->GetValue(), 77);
    EXPECT_EQ(frame->statusText(STATUS_BUS_LOAD), "NMEA 2000 Bus Load ( 77%)   ");

    frame->onUpdateData(R"({"type":"system_status"})");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return g_boxes.size() == 1; }));
    EXPECT_EQ(g_boxes[0].caption, "Quorvelin Toolkit");
    EXPECT_EQ(g_boxes[0].text.rfind("invalid JSON with Error: '", 0), 0u) << g_boxes[0].text;
    EXPECT_EQ(ribbon->imageOf(CMD_STATUS), kImageLampDark);
    EXPECT_EQ(frame->busLoadBar()->GetValue(), 77);
    EXPECT_EQ(frame->statusText(STATUS_BUS_LOAD), "NMEA 2000 Bus Load ( 77%)   ");
}

// What the window shows of what is heard on the port: the device list, the live data view, the
// bus load's text and bar, the Status lamp and the PC's receive load.
class HeardOnThePort : public RibbonFrameTest {
protected:
    GuiLib::GridTableListCtrlMFC& deviceList() { return frame->deviceListPane()->list(); }
    GuiLib::GridTableListCtrlMFC& dataView() { return frame->canDataPane()->list(); }
    // The gateway and the devices of the bus behind it are listed, their messages shown, and the
    // gateway reports the bus's load; the lamp beats once more. reopen chooses the port anew.
    bool hearTheBus(bool reopen)
    {
        if (reopen)
            choosePort(pair->nearPath());
        const int lamp = ribbon->imageOf(CMD_STATUS);
        for (int round = 0; round < 40; ++round) {
            gateway->streamN2k(traffic);
            if (GuiTest::pumpUntil(
                    [&] {
                        return deviceList().GetNumberRows() > 1 && dataView().GetNumberRows() > 0
                            && frame->busLoadBar()->GetValue() > 0 && ribbon->imageOf(CMD_STATUS) != lamp;
                    },
                    1000))
                return true;
        }
        return false;
    }
    bool nothingHeard()
    {
        return deviceList().GetNumberRows() == 0 && dataView().GetNumberRows() == 0
            && frame->statusText(STATUS_BUS_LOAD) == busLoadText(0) && frame->busLoadBar()->GetValue() == 0
            && ribbon->imageOf(CMD_STATUS) == kImageLampDark && frame->statusText(STATUS_PC_LOAD) == pcReceiveLoadText(0);
    }
    std::string shown()
    {
        return frame->statusText(STATUS_PORT_STATE) + ", " + std::to_string(deviceList().GetNumberRows())
            + " devices listed, " + std::to_string(dataView().GetNumberRows()) + " messages shown, \""
            + frame->statusText(STATUS_BUS_LOAD) + "\", bar at " + std::to_string(frame->busLoadBar()->GetValue())
            + ", lamp " + std::to_string(ribbon->imageOf(CMD_STATUS)) + ", \"" + frame->statusText(STATUS_PC_LOAD)
            + "\"";
    }
};

// Once the port is closed the window says that nothing is heard, whether Offline was chosen or
// the port went away (an adapter unplugged): the devices were listed as present, the load stood
// at what the gateway last reported and the data view kept the messages heard before.
TEST_F(HeardOnThePort, OnceThePortIsClosedNothingIsShownAsHeard)
{
    ASSERT_TRUE(hearTheBus(true)) << shown();
    choosePort("Offline");
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return nothingHeard(); }, 5000)) << "Offline chosen: " << shown();
    GuiTest::saveScreenshot(*frame, "port_closed_offline");

    ASSERT_TRUE(hearTheBus(true)) << shown();
    gateway.reset();
    pair->end();
    EXPECT_TRUE(GuiTest::pumpUntil(
        [&] { return frame->statusText(STATUS_PORT_STATE) == "Closed" && nothingHeard(); }, 10000))
        << "the port gone: " << shown();
    GuiTest::saveScreenshot(*frame, "port_closed_gone");
}

// The gateway on the open port stops answering (its program ended, the port stays): once the
// program finds it silent the window says that nothing is heard, as for a closed port, where the
// status bar said "not answering" beside the bus load the gateway last reported. Once it answers
// again everything is shown again.
TEST_F(HeardOnThePort, OnceTheGatewayStopsAnsweringNothingIsShownAsHeardUntilItAnswers)
{
    ASSERT_TRUE(hearTheBus(true)) << shown();
    gateway.reset();
    // The runtime takes a gateway for silent after 19.9 s without a reply or a report.
    EXPECT_TRUE(GuiTest::pumpUntil(
        [&] { return frame->statusText(STATUS_PORT_STATE) == "not answering" && nothingHeard(); },
        std::chrono::seconds(60)))
        << shown();
    GuiTest::saveScreenshot(*frame, "gateway_not_answering");

    GatewaySimulator::Identity identity;
    identity.modelId = 61;
    gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
    gateway->start();
    EXPECT_TRUE(hearTheBus(false)) << "the gateway answers again: " << shown();
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return frame->statusText(STATUS_PORT_STATE) == "Open"; }, 5000)) << shown();
    GuiTest::saveScreenshot(*frame, "gateway_answering_again");
}

// A gateway whose configuration changed its serial baud rate tells the AppData controller's task
// observer, the frame; the frame follows with its combo and reopens the port at the new rate.
TEST_F(RibbonFrameTest, AGatewaysNewBaudRateIsFollowedUnlessItIsTheChosenOne)
{
    // The test gives the gateway's status itself: a report of the simulator's own, with the load
    // of its quiet bus, would take the place of the one given.
    gateway->setStatusPeriod(std::chrono::milliseconds(0));
    choosePort(pair->nearPath());
    ASSERT_TRUE(runtimeManager->isComPortOpen());
    CommonLib::IFSMEventObserver* observer = routes->getController("AppData")->getFsmObserver();
    ASSERT_EQ(observer, static_cast<CommonLib::IFSMEventObserver*>(frame));
    const auto report = [&](int baudRate) {
        std::thread task([&] { observer->onEvent(std::make_shared<QuorKitLib::OnKTRBaudRateChangeEvent>(baudRate)); });
        task.join();
    };
    // A reopened port starts its bus load text again from 0; 55 shows that it was not.
    frame->onUpdateData(R"({"type":"system_status","N2K_BUS_LOAD_VALUE":"55"})");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return frame->statusText(STATUS_BUS_LOAD).find("55") != std::string::npos; }));

    const std::string chosen = ui->getBaudRate();
    report(std::stoi(chosen));
    // Notices are handled in order: once the box of the one after it shows, the change was handled.
    frame->onError(R"({"error_caption":"After","error_description":"the change"})");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); }));
    EXPECT_EQ(frame->getPendingBaudRate(), std::stoi(chosen));
    EXPECT_EQ(ui->getBaudRate(), chosen);
    EXPECT_NE(frame->statusText(STATUS_BUS_LOAD).find("55"), std::string::npos);

    report(38400);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ui->getBaudRate() == "38400"; }));
    EXPECT_EQ(frame->getPendingBaudRate(), 38400);
    EXPECT_EQ(ribbon->baudRateCombo()->GetStringSelection(), "38400");
    EXPECT_EQ(frame->statusText(STATUS_BAUD_RATE), "38400");
    EXPECT_EQ(frame->statusText(STATUS_BUS_LOAD), "NMEA 2000 Bus Load (  0%)   ");
    EXPECT_TRUE(runtimeManager->isComPortOpen());

    ASSERT_TRUE(closeFrame());
    EXPECT_EQ(routes->getController("AppData")->getFsmObserver(), nullptr);
}

TEST_F(RibbonFrameTest, AboutShowsTheProgramsAndTheRuntimeLibrarysVersions)
{
    std::string program = "none";
    std::string runtime = "none";
    ModalScript script;
    script.then<AboutDlg>([&](AboutDlg& dialog) {
        program = dialog.programVersionText();
        runtime = dialog.runtimeVersionText();
        GuiTest::saveScreenshot(dialog, "about_box");
        dialog.EndModal(wxID_OK);
    });
    EXPECT_TRUE(ribbon->isCommandEnabled(CMD_ABOUT));
    ribbon->runCommand(CMD_ABOUT);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(program, ui->getProgramVersion());
    // The test program runs with the runtime library, as the program does.
    EXPECT_FALSE(runtime.empty());
    EXPECT_EQ(runtime, linkedRuntimeVersion());
}

// One open document window as the document code lists it.
class OneDocument : public IDocumentWindows {
public:
    std::vector<wxWindow*> windows() const override
    {
        return window ? std::vector<wxWindow*> { window } : std::vector<wxWindow*> {};
    }
    wxWindow* activeWindow() const override { return window; }
    std::string titleOf(wxWindow*) const override { return "Boat (Offline)"; }
    void activate(wxWindow*) override { }
    bool close(wxWindow* closing) override
    {
        closed.push_back(closing);
        window = nullptr;
        return true;
    }
    wxWindow* window = nullptr;
    std::vector<wxWindow*> closed;
};

TEST_F(RibbonFrameTest, CloseClosesTheActiveDocumentAndIsOffWithoutOne)
{
    EXPECT_FALSE(ribbon->isCommandEnabled(CMD_CLOSE_DOCUMENT));
    ribbon->runCommand(CMD_CLOSE_DOCUMENT); // nothing to close: nothing happens
    OneDocument document;
    document.window = new wxPanel(frame);
    wxWindow* const opened = document.window;
    frame->setDocumentWindows(&document);
    EXPECT_TRUE(ribbon->isCommandEnabled(CMD_CLOSE_DOCUMENT));
    ribbon->runCommand(CMD_CLOSE_DOCUMENT);
    EXPECT_EQ(document.closed, std::vector<wxWindow*> { opened });
    EXPECT_FALSE(ribbon->isCommandEnabled(CMD_CLOSE_DOCUMENT));
    frame->setDocumentWindows(nullptr);
}

TEST_F(RibbonFrameTest, ChoosingThePortOpensItAndPaintsTheState)
{
    const std::size_t before = gateway->requests().size();
    choosePort(pair->nearPath());
    EXPECT_TRUE(runtimeManager->isComPortOpen());
    EXPECT_EQ(ui->getComPort(), pair->nearPath());
    EXPECT_EQ(ui->getComPortFriendly(), "Simulated gateway");
    EXPECT_EQ(ribbon->comPortCombo()->colour(), CMFCRibbonColorComboBox::kLightGreen);
    EXPECT_EQ(frame->statusText(STATUS_PORT_STATE), "Open");
    EXPECT_EQ(frame->statusText(STATUS_COM_PORT), "Simulated gateway");
    // The runtime talks to the gateway it opened.
    EXPECT_TRUE(gateway->waitForRequests(before + 1));
    GuiTest::pumpFor(200);
    EXPECT_FALSE(GuiTest::saveScreenshot(*ribbon->bar(), "ribbon_port_open").empty());

    choosePort("Offline");
    EXPECT_FALSE(runtimeManager->isComPortOpen());
    EXPECT_EQ(ribbon->comPortCombo()->colour(), CMFCRibbonColorComboBox::kLightYellow);
    EXPECT_EQ(frame->statusText(STATUS_PORT_STATE), "Closed");
    EXPECT_EQ(ribbon->imageOf(CMD_STATUS), kImageLampDark);
    // Opening and closing the port tell nothing that needs a row of its own: Output has no empty one.
    for (std::size_t row = 0; row < logger->rowCount(); ++row)
        EXPECT_NE(logger->cellText(row, "Result"), "") << "row " << row;

    // No selection opens nothing and leaves the choice as it was.
    choose(ribbon->comPortCombo(), wxNOT_FOUND, wxEVT_COMBOBOX);
    EXPECT_EQ(ui->getComPort(), "Offline");
    EXPECT_FALSE(runtimeManager->isComPortOpen());
}

TEST_F(RibbonFrameTest, BaudAndModeChangesReachTheGateway)
{
    choosePort(pair->nearPath());
    ASSERT_TRUE(runtimeManager->isComPortOpen());

    // A new baud rate reopens the port at that rate: the runtime greets the gateway again.
    ASSERT_TRUE(gateway->waitForRequests(1));
    GuiTest::pumpFor(300);
    const std::size_t before = gateway->requests().size();
    chooseText(ribbon->baudRateCombo(), "38400");
    EXPECT_EQ(ui->getBaudRate(), "38400");
    EXPECT_EQ(frame->statusText(STATUS_BAUD_RATE), "38400");
    EXPECT_TRUE(runtimeManager->isComPortOpen());
    EXPECT_TRUE(gateway->waitForRequests(before + 1));

    // The gateway's mode notice fills the Mode combo; choosing a mode switches the gateway.
    frame->onUpdateData(R"({"type":"operating_mode","operating_mode":"1","model_id":"61"})");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->modeCombo()->GetCount() == 8; }));
    EXPECT_EQ(ribbon->modeCombo()->GetStringSelection(), "Transfer rx normal");
    chooseText(ribbon->modeCombo(), "User 3");
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return gateway->operatingMode() == 50002; }));
    EXPECT_EQ(ribbon->modeCombo()->GetToolTipText(), "Operating mode from Local COM device");
    // A model without modes leaves the box empty, and its tooltip says why.
    ribbon->showOperatingMode(0, 1);
    EXPECT_EQ(ribbon->modeCombo()->GetCount(), 0u);
    EXPECT_EQ(ribbon->modeCombo()->GetToolTipText(),
        "Operating mode from Local COM device: this gateway model has no operating modes");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

TEST_F(RibbonFrameTest, ResetViewsAsksFirst)
{
    wxAuiManager& dock = frame->dockManager();
    dock.GetPane("details").Hide();
    dock.GetPane("output").Float();
    dock.Update();

    g_answer = wxNO;
    ribbon->runCommand(CMD_RESET_VIEWS);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Reset views");
    EXPECT_EQ(g_boxes[0].text, "Are you sure you want to reset all views ?");
    EXPECT_FALSE(dock.GetPane("details").IsShown());
    EXPECT_TRUE(dock.GetPane("output").IsFloating());

    g_answer = wxYES;
    ribbon->runCommand(CMD_RESET_VIEWS);
    EXPECT_EQ(g_boxes.size(), 2u);
    EXPECT_TRUE(dock.GetPane("details").IsShown());
    EXPECT_TRUE(dock.GetPane("output").IsDocked());
    EXPECT_TRUE(dock.GetPane("ribbon").IsShown());
}

std::uintmax_t logBytes(const std::string& folder, std::size_t& files)
{
    std::uintmax_t bytes = 0;
    files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".ebl") {
            ++files;
            bytes += entry.file_size();
        }
    }
    return bytes;
}

TEST_F(RibbonFrameTest, TheLoggingToggleStartsAndStopsTrafficLogs)
{
    const std::string logs = folder.path() + "/logs";
    std::filesystem::create_directories(logs);
    ui->setLoggingPath(logs);
    ui->setLoggingEnabled(false);
    choosePort(pair->nearPath());

    std::size_t files = 0;
    ribbon->runCommand(CMD_ENABLE_LOGGING);
    EXPECT_TRUE(ui->isLoggingEnabled());
    EXPECT_EQ(ribbon->imageOf(CMD_ENABLE_LOGGING), kImageSwitchOn);
    EXPECT_EQ(frame->statusText(STATUS_LOGGING), "Logging to " + logs + "/");
    bool grew = false;
    for (int round = 0; round < 20 && !grew; ++round) {
        gateway->streamN2k(traffic);
        GuiTest::pumpFor(200);
        grew = logBytes(logs, files) > 0;
    }
    EXPECT_TRUE(grew);
    EXPECT_GE(files, 1u);

    ribbon->runCommand(CMD_ENABLE_LOGGING);
    EXPECT_FALSE(ui->isLoggingEnabled());
    EXPECT_EQ(ribbon->imageOf(CMD_ENABLE_LOGGING), kImageSwitchOff);
    EXPECT_EQ(frame->statusText(STATUS_LOGGING), "");
    GuiTest::pumpFor(300);
    const std::uintmax_t stopped = logBytes(logs, files);
    for (int round = 0; round < 3; ++round) {
        gateway->streamN2k(traffic);
        GuiTest::pumpFor(200);
    }
    EXPECT_EQ(logBytes(logs, files), stopped);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// A logging folder that is not there yet is made; one that cannot be made is told, and the
// switch and the status bar then show logging off, not on.
TEST_F(RibbonFrameTest, TheLoggingFolderIsMadeAndAFailedStartShowsLoggingOff)
{
    const std::string logs = folder.path() + "/not/there/yet";
    ui->setLoggingPath(logs);
    ui->setLoggingEnabled(false);
    ribbon->runCommand(CMD_ENABLE_LOGGING);
    GuiTest::pumpFor(200);
    EXPECT_TRUE(std::filesystem::is_directory(logs));
    EXPECT_TRUE(ui->isLoggingEnabled());
    EXPECT_EQ(ribbon->imageOf(CMD_ENABLE_LOGGING), kImageSwitchOn);
    EXPECT_EQ(frame->statusText(STATUS_LOGGING), "Logging to " + logs + "/");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame->GetStatusBar(), "status_logging_on").empty());

    // A file stands where the folder would go.
    std::ofstream(folder.path() + "/blocked") << "not a folder";
    pickedFolder = folder.path() + "/blocked/logs";
    ribbon->runCommand(CMD_LOGGING_LOCATION);
    ASSERT_TRUE(GuiTest::pumpUntil([] { return !g_boxes.empty(); }));
    EXPECT_EQ(g_boxes.front().caption, "Logging");
    EXPECT_NE(g_boxes.front().text.find("blocked/logs"), std::string::npos) << g_boxes.front().text;
    EXPECT_FALSE(ui->isLoggingEnabled());
    EXPECT_EQ(ribbon->imageOf(CMD_ENABLE_LOGGING), kImageSwitchOff);
    EXPECT_EQ(frame->statusText(STATUS_LOGGING), "");
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame->GetStatusBar(), "status_logging_failed").empty());

    // Switched on again into a folder that works, it logs.
    g_boxes.clear();
    pickedFolder = logs;
    ribbon->runCommand(CMD_LOGGING_LOCATION);
    ribbon->runCommand(CMD_ENABLE_LOGGING);
    EXPECT_TRUE(ui->isLoggingEnabled());
    EXPECT_EQ(frame->statusText(STATUS_LOGGING), "Logging to " + logs + "/");
    GuiTest::pumpFor(200);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// At 1280x800 the ribbon is too narrow for all its panels: the Logging panel shows its buttons
// in a popup, which is deleted as soon as a dialog takes the focus. The folder dialog opens after the click, with
// the popup closed, never from inside the popup's own click.
TEST_F(RibbonFrameTest, SetSaveLocationFromANarrowRibbonOpensTheDialogOnceThePopupIsClosed)
{
    frame->SetSize(1280, 800);
    GuiTest::pumpFor(200);
    wxRibbonButtonBar* bar = barWithButton(ribbon->bar(), CMD_LOGGING_LOCATION);
    ASSERT_NE(bar, nullptr);
    auto* panel = dynamic_cast<wxRibbonPanel*>(bar->GetParent());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsMinimised());
    ASSERT_TRUE(panel->ShowExpanded());
    GuiTest::pumpFor(100);
    wxRibbonButtonBar* popupBar = barWithButton(panel->GetExpandedPanel(), CMD_LOGGING_LOCATION);
    ASSERT_NE(popupBar, nullptr);

    bool popupOpen = true;
    pickedFolder = folder.path() + "/picked";
    whilePicking = [&] {
        popupOpen = panel->GetExpandedPanel() != nullptr;
        GuiTest::pumpFor(100); // the dialog's own event loop
    };
    const wxPoint middle = popupBar->GetItemRect(CMD_LOGGING_LOCATION).GetPosition() + wxPoint(8, 8);
    for (const wxEventType type : { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP }) {
        wxMouseEvent click(type);
        click.SetPosition(middle);
        click.SetEventObject(popupBar);
        popupBar->GetEventHandler()->ProcessEvent(click);
    }
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ui->getLoggingPath() == pickedFolder + "/"; }));
    EXPECT_FALSE(popupOpen);
}

TEST_F(RibbonFrameTest, TheLoggingFolderChangesOnlyWhenTheUserPicksOne)
{
    ui->setLoggingPath(folder.path() + "/logs");
    ribbon->runCommand(CMD_LOGGING_LOCATION);
    EXPECT_EQ(pickerStart, folder.path() + "/logs/");
    EXPECT_EQ(ui->getLoggingPath(), folder.path() + "/logs/");

    pickedFolder = folder.path() + "/elsewhere";
    ribbon->runCommand(CMD_LOGGING_LOCATION);
    EXPECT_EQ(ui->getLoggingPath(), folder.path() + "/elsewhere/");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

TEST_F(RibbonFrameTest, TheChosenLookIsKeptForTheNextStart)
{
    const auto flat = [&] { return dynamic_cast<wxRibbonAUIArtProvider*>(ribbon->bar()->GetArtProvider()) != nullptr; };
    EXPECT_EQ(ribbon->applicationLook(), 214);
    EXPECT_TRUE(flat());
    ribbon->setApplicationLook(216);
    EXPECT_EQ(ribbon->applicationLook(), 216);
    EXPECT_FALSE(flat());
    ribbon->setApplicationLook(300); // no look
    EXPECT_EQ(ribbon->applicationLook(), 216);

    wxWeakRef<wxWindow> window(frame);
    frame->Close();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !window; }));
    frame = new MainFrame(nullptr, routes, logger, folder.path() + "/layout.json", {}, makeRibbonOptions(*facade, ""));
    EXPECT_EQ(frame->ribbon()->applicationLook(), 216);
}

TEST_F(RibbonFrameTest, AMissingManualIsToldByNameWithTheFoldersLookedIn)
{
    ribbon->runCommand(445);
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(g_boxes[0].text,
        "Cannot find help file:'KVR-1 Toolkit Manual (issue 1.0).pdf'\n\nLooked in:\n"
            + (program.parent_path() / "share" / "quorvelin-toolkit" / "doc").string() + "\n" + program.string());
}

class RibbonSavedChoicesTest : public RibbonFrameTest {
protected:
    void chooseSavedSettings() override
    {
        ui->setComPort(pair->nearPath(), "Simulated gateway");
        ui->setBaudRate("38400");
        ui->setAdapter("Loopback");
    }
};

// The port is opened as the program's start opens it, by a refresh of the saved choice; the test
// waits, with a bound, for the port to be open, and a box shown meanwhile says why it is not. A
// pty pair whose socat was ended from outside the test (a signal sent to every socat of the
// machine) leaves no port to open: the failure says so.
TEST_F(RibbonSavedChoicesTest, TheSavedPortBaudAndAdapterAreSelectedAtStart)
{
    EXPECT_EQ(ribbon->comPortCombo()->GetString(ribbon->comPortCombo()->GetSelection()), "Simulated gateway");
    EXPECT_EQ(ribbon->baudRateCombo()->GetStringSelection(), "38400");
    EXPECT_EQ(ribbon->adapterCombo()->GetStringSelection(), "Loopback");
    EXPECT_EQ(ui->getComPort(), pair->nearPath());
    frame->refreshPortStatus();
    const auto told = [&] {
        std::string text;
        for (const ShellTest::ShownBox& box : g_boxes)
            text += "\n" + box.caption + ": " + box.text;
        if (const std::string ended = pair->endedHow(); !ended.empty())
            text += "\nThe pty pair is gone: " + ended;
        return text;
    };
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return runtimeManager->isComPortOpen(); }, 20000)) << told();
    EXPECT_EQ(frame->statusText(STATUS_BAUD_RATE), "38400");
    EXPECT_TRUE(g_boxes.empty()) << told();
}

class RibbonGoneChoicesTest : public RibbonFrameTest {
protected:
    void chooseSavedSettings() override
    {
        ui->setComPort("/dev/ttyUSB7", "An adapter that was unplugged");
        ui->setBaudRate("1234");
        ui->setAdapter("no such adapter");
    }
};

TEST_F(RibbonGoneChoicesTest, ChoicesTheListsLackGiveWayToWhatTheyOffer)
{
    EXPECT_EQ(ui->getComPort(), "Offline");
    EXPECT_EQ(ui->getComPortFriendly(), "Offline");
    EXPECT_EQ(ui->getBaudRate(), "4800"); // the list's first rate
    EXPECT_EQ(ui->getAdapter(), ribbon->adapterCombo()->GetStringSelection().utf8_string());
}

} // namespace

} // namespace ribbon_frame_test_cases
