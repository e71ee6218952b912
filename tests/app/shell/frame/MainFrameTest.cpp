#include "app/shell/frame/MainFrame.h"

#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/panes/PropertyGridCtrlMFC.h"
#include "app/gui/panes/PropertyPaneMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/controllers/AppDataController.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/controllers/IController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/frame/IDocumentWindows.h"
#include "app/shell/frame/LayoutStore.h"
#include "app/shell/frame/ReplyParsers.h"
#include "app/shell/frame/StatusTexts.h"
#include "app/shell/frame/WindowsDlg.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/support/ChoosingARow.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/support/SimulatorProgram.h"
#include "common/errors/QuorErr.h"
#include "common/logging/Logger.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"
#include "common/net/NetworkAdapters.h"
#include "runtime/core/IRuntime.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"
#include "support/N2KLogReader.h"

#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <wx/aui/framemanager.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace main_frame_test_cases {

namespace {

using Shell::MainFrame;

// An AppData controller whose polls fail while failing is set.
class PolledAppData : public IController {
public:
    using IController::IController;
    void get(std::string& result) override
    {
        if (failing)
            throw std::runtime_error("the port is gone");
        if (!m_parameters.empty() && m_parameters[0] == "log_status")
            result = logBudgetSpent ? R"({"LOG_BUDGET_SPENT":"true"})" : R"({"LOG_BUDGET_SPENT":"false"})";
        else
            result = R"({"PC_RECEIVE_LOAD_VALUE":"5","LOCAL_TIMEOUT_VALUE":"50","REMOTE_TIMEOUT_VALUE":"1500"})";
    }
    // The body form: the start-up lists ("all_data").
    void get() override
    {
        if (refuseLists)
            throw CommonLib::QuorErr(-7);
    }
    std::atomic<bool> failing { true };
    std::atomic<bool> logBudgetSpent { false };
    bool refuseLists = false;
};

// The program's controllers, with AppData replaced and the named ones left out.
class ShapedRouteHandler : public ToolkitRouteHandler {
public:
    explicit ShapedRouteHandler(std::vector<std::string> missing)
        : m_missing(std::move(missing))
    {
    }
    std::shared_ptr<PolledAppData> appData;

protected:
    void makeControllers(ControllerMap& controllers) override
    {
        ToolkitRouteHandler::makeControllers(controllers);
        m_kept = controllers; // the originals stay alive: controllers point at each other
        appData = std::make_shared<PolledAppData>(getRuntimeManager(), shared_from_this());
        controllers["AppData"] = appData;
        for (const std::string& name : m_missing)
            controllers.erase(name);
    }

private:
    std::vector<std::string> m_missing;
    ControllerMap m_kept;
};

struct ShownBox {
    std::string caption;
    std::string text;
    std::thread::id thread;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDataViewFlag(true); // as the settings enable it; a test that wants it off says so
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        settingsFile = folder.path() + "/settings.json";
    }
    void TearDown() override
    {
        if (frame)
            closeFrame();
        setDataViewFlag(false); // the frame turns it on for the whole process
        runtimeManager->setLogger(nullptr);
    }

    void openFrame()
    {
        frame = new MainFrame(
            nullptr, routes, logger, settingsFile, [this](const std::string& caption, const std::string& text) {
                boxes.push_back({ caption, text, std::this_thread::get_id() });
            });
        frame->Show();
        GuiTest::pumpFor(100);
    }

    // Closes through the window, as the user does; answers whether the window went.
    bool closeFrame()
    {
        wxWeakRef<wxWindow> window(frame);
        frame->Close();
        frame = nullptr;
        return GuiTest::pumpUntil([&] { return !window; });
    }

    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::string settingsFile;
    MainFrame* frame = nullptr;
    std::vector<ShownBox> boxes;
};

TEST(StatusTexts, LoadsAndTimeOutsAreRightAlignedInThreePlaces)
{
    EXPECT_EQ(Shell::pcReceiveLoadText(7), "PC Receive Load (  7%)   ");
    EXPECT_EQ(Shell::busLoadText(100), "NMEA 2000 Bus Load (100%)   ");
    // A time-out wider than three places widens its field.
    EXPECT_EQ(Shell::commandTimeoutsText(50, 1500), " 50ms | 1500ms   ");
}

TEST(LayoutStore, KeepsThePerspectiveBesideTheOtherSettings)
{
    TempFolder folder;
    const std::string file = folder.path() + "/settings.json";
    {
        std::ofstream out(file);
        out << R"({"app_settings":{"com_port":"/dev/ttyUSB0"}})";
    }
    // The file is read once, when first used.
    Shell::LayoutStore store(file);
    EXPECT_FALSE(store.load());
    EXPECT_FALSE(store.loadWidth());
    ASSERT_EQ(store.save("layout2|name=deviceList;dir=4|", 1022), 0);
    EXPECT_EQ(store.load().value_or(""), "layout2|name=deviceList;dir=4|");
    EXPECT_EQ(store.loadWidth().value_or(0), 1022);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ttyUSB0"), std::string::npos);
}

TEST_F(MainFrameTest, ShowsTheSevenPanesBoundToTheirControllers)
{
    openFrame();
    const char* const names[] = { "deviceList", "output", "properties", "canData", "details" };
    for (const char* name : names) {
        const wxAuiPaneInfo& pane = frame->dockManager().GetPane(name);
        EXPECT_TRUE(pane.IsOk() && pane.IsShown()) << name;
    }
    // The IP panes are made, and take room only once an IP network is in use.
    for (const char* name : { "ipDeviceList", "ipData" }) {
        const wxAuiPaneInfo& pane = frame->dockManager().GetPane(name);
        EXPECT_TRUE(pane.IsOk() && !pane.IsShown()) << name;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(frame->statusText(Shell::STATUS_BUS_LOAD), "NMEA 2000 Bus Load (  0%)   ");

    // The output pane shows the program logger's lines.
    logger->logText("frame test line");
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return frame->outputPane()->list().GetNumberRows() > 0; }));

    frame->pollStatus();
    EXPECT_EQ(frame->statusText(Shell::STATUS_PC_LOAD), "PC Receive Load (  0%)   ");
    EXPECT_NE(frame->statusText(Shell::STATUS_TIMEOUTS).find("ms | "), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

// Texts from outside (a port holder's process name, a port's path, a reason the system gave) are
// shown in Output and in the status bar with their control characters, line breaks, direction
// controls and bytes of no character written out; a line break never makes a line of its own.
TEST_F(MainFrameTest, TextsFromOutsideAreShownWrittenOutInOutputAndTheStatusBar)
{
    openFrame();
    logger->logFailure(-98, "The port is held by evil\x1B[2J\n(process 1)", "\xE2\x80\xAE" "desu\xE9");
    GuiLib::GridTableListCtrlMFC& output = frame->outputPane()->list();
    std::map<std::string, int> columns;
    for (int column = 0; column < output.GetNumberCols(); ++column)
        columns[output.GetColLabelValue(column).utf8_string()] = column;
    ASSERT_TRUE(columns.count("Result") != 0 && columns.count("Error") != 0);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return output.GetNumberRows() > 0; }));
    const int row = output.GetNumberRows() - 1;
    EXPECT_EQ(output.GetCellValue(row, columns["Result"]).utf8_string(),
        "The port is held by evil\\x1B[2J\\n(process 1)");
    EXPECT_EQ(output.GetCellValue(row, columns["Error"]).utf8_string(), "\\u202Edesu\\xE9");

    struct Case {
        std::string port;
        std::string shown;
    };
    const Case ports[] = {
        { "/dev/serial/by-id/usb-Gateway\x07\nPort", "/dev/serial/by-id/usb-Gateway\\x07\\nPort" },
        { "/dev/tty\xE9", "/dev/tty\\xE9" },
        { "/dev/ttyUSB0", "/dev/ttyUSB0" },
    };
    for (const Case& c : ports) {
        frame->showPortStatus(c.port, "115200", true);
        EXPECT_EQ(frame->statusText(Shell::STATUS_COM_PORT), c.shown);
    }
    GuiTest::saveScreenshot(*frame, "main_frame_texts_from_outside");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainFrameTest, NoticesFromOtherThreadsAreShownInOrderOnTheGuiThread)
{
    openFrame();
    std::thread worker([&] {
        frame->onError(R"({"error_caption":"First","error_description":"one"})");
        frame->onError(R"({"error_caption":"Second","error_description":"two"})");
        frame->onUpdateData("not json");
        frame->onUpdateData(R"({"type":"system_status","N2K_BUS_LOAD_VALUE":"42"})");
        frame->onUpdateData(R"({"type":"add_device"})");
    });
    worker.join();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return boxes.size() == 4; }));
    EXPECT_EQ(boxes[0].caption, "First");
    EXPECT_EQ(boxes[1].caption, "Second");
    EXPECT_EQ(boxes[2].caption, "Quorvelin Toolkit");
    EXPECT_EQ(boxes[3].caption, "Quorvelin Toolkit"); // add_device without "com_port"
    for (const ShownBox& box : boxes)
        EXPECT_EQ(box.thread, std::this_thread::get_id());
    EXPECT_EQ(frame->statusText(Shell::STATUS_BUS_LOAD), "NMEA 2000 Bus Load ( 42%)   ");
    EXPECT_EQ(frame->busLoadBar()->GetValue(), 42);
}

TEST(ReplyParsers, ReadBothMembersOrThrowAndLeaveNothing)
{
    struct Case {
        const char* reply;
        bool error; // parsed as an error reply, else as a success reply
        bool parses;
        const char* caption;
        const char* description;
    };
    const Case cases[] = {
        { R"({"error_caption":"Programming Error","error_description":"Cannot find"})", true, true, "Programming Error",
            "Cannot find" },
        { R"({"success_caption":"Done","success_description":""})", false, true, "Done", "" },
        { R"({"error_caption":"Only the caption"})", true, false, "", "" },
        { R"({"error_caption":"An error","error_description":"read as success"})", false, false, "", "" },
        { "not json", true, false, "", "" },
    };
    for (const Case& c : cases) {
        std::string caption = "old";
        std::string description = "old";
        const auto parse = [&] {
            if (c.error)
                Shell::parseErrorReply(c.reply, caption, description);
            else
                Shell::parseSuccessReply(c.reply, caption, description);
        };
        if (c.parses)
            EXPECT_NO_THROW(parse()) << c.reply;
        else
            EXPECT_ANY_THROW(parse()) << c.reply;
        EXPECT_EQ(caption, c.caption) << c.reply;
        EXPECT_EQ(description, c.description) << c.reply;
    }
}

// The settings leave the data view off: the frame keeps it off and makes none of its panes.
TEST_F(MainFrameTest, WithoutTheDataViewTheLiveDataPanesAreNotMade)
{
    setDataViewFlag(false);
    openFrame();
    EXPECT_FALSE(dataViewFlag());
    EXPECT_EQ(frame->canDataPane(), nullptr);
    EXPECT_EQ(frame->ipDataPane(), nullptr);
    EXPECT_EQ(frame->detailsPane(), nullptr);
    for (const char* name : { "canData", "ipData", "details" })
        EXPECT_FALSE(frame->dockManager().GetPane(name).IsOk()) << name;
    EXPECT_TRUE(frame->dockManager().GetPane("deviceList").IsShown());
    EXPECT_TRUE(boxes.empty());
}

// The device lists and Properties stand in one column on the left, in that order; the live data
// view fills the middle, with Output and Details side by side below it.
TEST_F(MainFrameTest, TheDeviceListsAndPropertiesStandLeftOfTheDataView)
{
    openFrame();
    wxAuiManager& dock = frame->dockManager();
    const wxAuiPaneInfo& head = dock.GetPane("deviceList");
    EXPECT_EQ(head.dock_direction, wxAUI_DOCK_LEFT);
    for (const char* name : { "ipDeviceList", "properties" }) {
        const wxAuiPaneInfo& pane = dock.GetPane(name);
        EXPECT_EQ(pane.dock_direction, head.dock_direction) << name;
        EXPECT_EQ(pane.dock_layer, head.dock_layer) << name;
        EXPECT_EQ(pane.dock_row, head.dock_row) << name;
        EXPECT_GT(pane.dock_pos, head.dock_pos) << name;
    }
    EXPECT_EQ(dock.GetPane("canData").dock_direction, wxAUI_DOCK_CENTER);
    for (const char* name : { "output", "details" }) {
        EXPECT_EQ(dock.GetPane(name).dock_direction, wxAUI_DOCK_BOTTOM) << name;
        // Below the data view only: the left column runs the window's full height.
        EXPECT_LT(dock.GetPane(name).dock_layer, head.dock_layer) << name;
    }
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "main_frame_pane_group").empty());
}

// Three document windows as the document code would list them.
class ThreeDocuments : public Shell::IDocumentWindows {
public:
    explicit ThreeDocuments(wxWindow* parent)
    {
        for (const char* title : { "Boat (Offline)", "Mast (SID 12)", "Engine (SID 7)" }) {
            panels.push_back(new wxPanel(parent));
            titles.emplace_back(title);
        }
        open = panels;
        active = panels[0];
    }
    std::vector<wxWindow*> windows() const override { return open; }
    wxWindow* activeWindow() const override { return active; }
    std::string titleOf(wxWindow* window) const override
    {
        for (std::size_t i = 0; i < panels.size(); ++i)
            if (panels[i] == window)
                return titles[i];
        return {};
    }
    void activate(wxWindow* window) override { active = window; }
    bool close(wxWindow* window) override
    {
        closed.push_back(window);
        if (window == keptOpen)
            return false;
        open.erase(std::find(open.begin(), open.end(), window));
        return true;
    }

    std::vector<wxWindow*> panels;
    std::vector<std::string> titles;
    std::vector<wxWindow*> open;
    wxWindow* active = nullptr;
    wxWindow* keptOpen = nullptr; // its document refuses to close
    std::vector<wxWindow*> closed;
};

TEST_F(MainFrameTest, TheDocumentWalkVisitsEachWindowOnceAndEndsWhereItsWindowWent)
{
    openFrame();
    EXPECT_EQ(frame->getNextMdiChild(), nullptr); // no documents
    ThreeDocuments documents(frame);
    frame->setDocumentWindows(&documents);
    std::vector<wxWindow*> visited;
    while (wxWindow* window = frame->getNextMdiChild())
        visited.push_back(window);
    EXPECT_EQ(visited, documents.panels);

    frame->resetMdiChildWalk();
    EXPECT_EQ(frame->getNextMdiChild(), documents.panels[0]);
    documents.open.erase(documents.open.begin());
    EXPECT_EQ(frame->getNextMdiChild(), nullptr); // the window the walk stood on has gone
    frame->resetMdiChildWalk();
    EXPECT_EQ(frame->getNextMdiChild(), documents.panels[1]);
    frame->setDocumentWindows(nullptr);
}

TEST_F(MainFrameTest, TheWindowsDialogActivatesOneAndClosesTheChosen)
{
    openFrame();
    ThreeDocuments documents(frame);
    documents.keptOpen = documents.panels[2];
    frame->setDocumentWindows(&documents);

    std::vector<std::string> listed;
    int selectedAtStart = -1;
    ModalScript script;
    script.then<Shell::WindowsDlg>([&](Shell::WindowsDlg& dialog) {
        for (const wxString& item : dialog.list().GetStrings())
            listed.push_back(item.utf8_string());
        wxArrayInt chosen;
        dialog.list().GetSelections(chosen);
        selectedAtStart = chosen.size() == 1 ? chosen[0] : -1;
        GuiTest::saveScreenshot(dialog, "windows_dialog");
        // Close the first and the third; the third's document keeps it open.
        dialog.list().DeselectAll();
        dialog.list().SetSelection(0);
        dialog.list().SetSelection(2);
        wxCommandEvent click(wxEVT_BUTTON, Shell::WindowsDlg::kCloseId);
        dialog.ProcessWindowEvent(click);
        // What is left: the second and the third; activate the second.
        ASSERT_EQ(dialog.list().GetCount(), 2u);
        dialog.list().DeselectAll();
        dialog.list().SetSelection(0);
        wxCommandEvent activate(wxEVT_BUTTON, Shell::WindowsDlg::kActivateId);
        dialog.ProcessWindowEvent(activate);
    });
    frame->showWindowsDialog();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(listed, documents.titles);
    EXPECT_EQ(selectedAtStart, 0); // the active window
    EXPECT_EQ(documents.closed, (std::vector<wxWindow*> { documents.panels[0], documents.panels[2] }));
    EXPECT_EQ(documents.active, documents.panels[1]);
    frame->setDocumentWindows(nullptr);
}

TEST_F(MainFrameTest, APropertyEditTheDeviceRefusedIsShownInAnErrorBox)
{
    openFrame();
    // The update tasks tell a refusal or a time-out from their own thread.
    std::thread worker([&] {
        routes->getController("DeviceProperties")->notifyError("DevicePropertiesController::put", "Device Instance refused");
    });
    worker.join();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return boxes.size() == 1; }));
    EXPECT_EQ(boxes[0].caption, "DevicePropertiesController::put");
    EXPECT_EQ(boxes[0].text, "Device Instance refused");
    EXPECT_EQ(boxes[0].thread, std::this_thread::get_id());
    ASSERT_TRUE(closeFrame());
    // The closed window no longer hears the controller.
    EXPECT_FALSE(routes->getController("DeviceProperties")->hasObservers());
}

TEST_F(MainFrameTest, AnAdapterNobodyHasStartsNoDiscovery)
{
    openFrame();
    EXPECT_FALSE(frame->startIpDiscovery("None"));
    EXPECT_FALSE(frame->startIpDiscovery("no such adapter"));
}

// The adapter the user picks reaches the application data as the number the firmware road's
// pings are sent from, not as a text the route refuses with an error box.
TEST_F(MainFrameTest, AnAdaptersAddressIsKeptAsTheNumberItsPingsAreSentFrom)
{
    openFrame();
    EXPECT_TRUE(frame->startIpDiscovery("Loopback"));
    std::string body;
    routes->dispatch("api/IPDeviceMap/stop", "put", body, {});
    const auto appData = std::dynamic_pointer_cast<AppDataController>(routes->getController("AppData"));
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(appData->getAdapterIndex(), DeviceLib::ipv4SourceNumber("127.0.0.1"));
    EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
}

TEST_F(MainFrameTest, ListsKeepTheirColumnsInTheSettingsFileTheProgramWasStartedWith)
{
    openFrame();
    GuiLib::GridTableListCtrlMFC& list = frame->outputPane()->list();
    ASSERT_GT(list.GetNumberCols(), 1);
    list.SetColSize(1, 173);
    wxGridSizeEvent resized(list.GetId(), wxEVT_GRID_COL_SIZE, &list, 1);
    list.GetEventHandler()->ProcessEvent(resized);

    boost::property_tree::ptree stored;
    boost::property_tree::read_json(settingsFile, stored);
    const auto columns = stored.get_child_optional(
        boost::property_tree::ptree::path_type("list_views|Grid Log-Output|Default|columns", '|'));
    ASSERT_TRUE(columns) << "the columns went to another file";
    std::vector<int> widths;
    for (const auto& [key, column] : *columns)
        widths.push_back(column.get<int>("width"));
    EXPECT_NE(std::find(widths.begin(), widths.end(), 173), widths.end());
}

TEST_F(MainFrameTest, ClosingLeavesTheControllersAndKeepsTheLayout)
{
    openFrame();
    frame->dockManager().GetPane("details").Hide();
    frame->dockManager().Update();
    ASSERT_TRUE(closeFrame());
    // Replies after the close reach no frame (the sanitizer build sees any that would).
    std::string body;
    routes->dispatch("api/DeviceMap", "get", body, { "Offline", "Offline", "0" });
    logger->logText("after close");

    const auto perspective = Shell::LayoutStore(settingsFile).load();
    ASSERT_TRUE(perspective);
    EXPECT_NE(perspective->find("name=details"), std::string::npos);

    // The next frame comes back with the details pane hidden.
    openFrame();
    EXPECT_FALSE(frame->dockManager().GetPane("details").IsShown());
    EXPECT_TRUE(frame->dockManager().GetPane("deviceList").IsShown());
}

class ShapedFrameTest : public MainFrameTest {
protected:
    std::shared_ptr<ShapedRouteHandler> shaped
        = std::make_shared<ShapedRouteHandler>(std::vector<std::string> { "IPDeviceData" });
    void SetUp() override
    {
        routes = shaped;
        MainFrameTest::SetUp();
    }
};

TEST_F(ShapedFrameTest, APollThatKeepsFailingIsReportedOnceUntilItSucceeds)
{
    openFrame();
    for (int tick = 0; tick < 3; ++tick)
        frame->pollStatus();
    const auto pollBoxes = [&] {
        return std::count_if(
            boxes.begin(), boxes.end(), [](const ShownBox& box) { return box.caption.rfind("api/AppData/", 0) == 0; });
    };
    EXPECT_EQ(pollBoxes(), 1);
    EXPECT_EQ(frame->statusText(Shell::STATUS_PC_LOAD), "PC Receive Load (  0%)   ");

    shaped->appData->failing = false;
    frame->pollStatus();
    EXPECT_EQ(frame->statusText(Shell::STATUS_PC_LOAD), "PC Receive Load (  5%)   ");
    EXPECT_EQ(frame->pcLoadBar()->GetValue(), 5);
    EXPECT_EQ(frame->statusText(Shell::STATUS_TIMEOUTS), " 50ms | 1500ms   ");

    shaped->appData->failing = true;
    frame->pollStatus();
    frame->pollStatus();
    EXPECT_EQ(pollBoxes(), 2);
}

TEST_F(ShapedFrameTest, ALogSessionThatSpentItsBudgetIsShownAsStopped)
{
    openFrame();
    shaped->appData->failing = false;
    frame->SetStatusText(Shell::kLoggingText, Shell::STATUS_LOGGING);
    frame->pollStatus();
    EXPECT_EQ(frame->statusText(Shell::STATUS_LOGGING), "Logging");

    shaped->appData->logBudgetSpent = true;
    frame->pollStatus();
    EXPECT_EQ(frame->statusText(Shell::STATUS_LOGGING), "Logging stopped: size limit");
    // The whole text shows in its field, inside the field's frame and padding.
    wxRect field;
    ASSERT_TRUE(frame->GetStatusBar()->GetFieldRect(Shell::STATUS_LOGGING, field));
    EXPECT_GE(field.width, frame->GetStatusBar()->GetTextExtent(Shell::kLoggingStoppedText).GetWidth() + 24);
    GuiTest::pumpFor(100);
    GuiTest::saveScreenshot(*frame, "main_frame_log_budget_spent");

    // A new session logs again.
    shaped->appData->logBudgetSpent = false;
    frame->pollStatus();
    EXPECT_EQ(frame->statusText(Shell::STATUS_LOGGING), "Logging");
}

// Without the AppData controller's port and baud-rate lists the window is not made: the refusal
// is shown once, under the route, with the error's whole text, and no controller keeps the frame.
TEST_F(ShapedFrameTest, RefusedStartUpListsEndTheWindowsStart)
{
    ShellTest::keepBoxes();
    shaped->appData->refuseLists = true;
    UIManager ui(routes, std::make_shared<FileAppSettings>(settingsFile));
    UIManagerRibbonFacade facade(ui);
    wxWeakRef<wxWindow> window(new MainFrame(
        nullptr, routes, logger, settingsFile,
        [this](const std::string& caption, const std::string& text) {
            boxes.push_back({ caption, text, std::this_thread::get_id() });
        },
        makeRibbonOptions(facade, "")));
    auto* made = static_cast<MainFrame*>(window.get());
    EXPECT_FALSE(made->isCreated());
    const auto& shown = ShellTest::shownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Quorvelin Toolkit");
    EXPECT_EQ(shown[0].text, CommonLib::QuorErr(-7).getMessage());
    made->Destroy();
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return !window; }));
    EXPECT_FALSE(shaped->appData->hasObservers());
    EXPECT_EQ(shaped->appData->getFsmObserver(), nullptr);
    ShellTest::showBoxesAgain();
}

TEST_F(ShapedFrameTest, APaneWithoutItsControllerIsReportedAndLeftUnbound)
{
    openFrame();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().caption, "IP Data View");
    EXPECT_FALSE(frame->dockManager().GetPane("ipData").IsShown());
    EXPECT_TRUE(frame->dockManager().GetPane("canData").IsShown());
}

// The whole window against the simulated gateway on a pty: the device list and the live
// NMEA 2000 view fill from the bus. Nothing but opening the port starts the live view: the
// frame has turned the data view on.
TEST_F(MainFrameTest, FillsTheDeviceListAndTheLiveViewFromAGateway)
{
    if (!PtyPair::socatAvailable())
        GTEST_SKIP() << "socat is not installed";
    PtyPair pair(folder.path());
    ASSERT_TRUE(pair.ready());
    GatewaySimulator::Identity identity;
    identity.sourceAddress = 200;
    GatewaySimulator gateway(pair.farPath(), identity);
    gateway.start();
    std::vector<GatewaySimulator::N2kMessage> traffic;
    for (const auto& m : n2klog::readLog(QUOR_DATA_DIR "/logs/n2k/candumpSample1.txt")) {
        if (traffic.size() == 600)
            break;
        traffic.push_back({ m.pgn, m.priority, m.source, m.destination, m.data });
    }

    openFrame();
    std::string body;
    routes->dispatch("api/DeviceMap", "get", body, { pair.nearPath(), "Simulated gateway", "115200" });
    frame->showPortStatus(pair.nearPath(), "115200", runtimeManager->isComPortOpen());

    const auto filled = [&] {
        return frame->deviceListPane()->list().GetNumberRows() > 1 && frame->canDataPane()->list().GetNumberRows() > 5;
    };
    bool shown = false;
    for (int round = 0; round < 20 && !shown; ++round) {
        gateway.streamN2k(traffic);
        shown = GuiTest::pumpUntil(filled, std::chrono::milliseconds(1000));
    }
    EXPECT_TRUE(shown) << frame->deviceListPane()->list().GetNumberRows() << " device rows, "
                       << frame->canDataPane()->list().GetNumberRows() << " message rows";
    EXPECT_EQ(frame->statusText(Shell::STATUS_PORT_STATE), "Open");
    const std::string picture = GuiTest::saveScreenshot(*frame, "main_frame_live");
    EXPECT_FALSE(picture.empty());

    // A document of a listed device brings its row forward: the list finds it by its id.
    GuiLib::GridTableListCtrlMFC& list = frame->deviceListPane()->list();
    const int row = list.GetNumberRows() - 1;
    const std::string id = list.table()->cellMetaData(static_cast<std::size_t>(row), 0); // the device id
    frame->selectDeviceInList(std::stoull(id));
    EXPECT_TRUE(list.IsInSelection(row, 0)) << id;
    EXPECT_EQ(list.GetGridCursorRow(), row);

    EXPECT_TRUE(closeFrame());
    setDataViewFlag(false);
    std::string offline;
    routes->dispatch("api/DeviceMap", "get", offline, { "Offline", "Offline", "0" });
    EXPECT_FALSE(runtimeManager->isComPortOpen());
}

// Counts the NMEA 2000 messages the runtime decodes.
struct DecodedCount : QCCompLib::INMEA2kObserver_s {
    void onN2kMessage(const N2KMsg_s&) override { ++count; }
    void onError(int) override { }
    std::atomic<int> count { 0 };
};

// The frame's port status and Output pane against a gateway that goes and comes back: first its
// program ends (the pty stays), then the pty itself goes. Each change shows in the status bar and
// gives one Output line; the port is watched all along and opened again by its name, and the
// data is decoded again soon after the gateway is back.
class GatewayLostAndFoundTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        identity.sourceAddress = 200;
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        startGateway();
        for (const auto& m : n2klog::readLog(QUOR_DATA_DIR "/logs/n2k/candumpSample1.txt")) {
            if (traffic.size() == 200)
                break;
            traffic.push_back({ m.pgn, m.priority, m.source, m.destination, m.data });
        }
        ASSERT_EQ(n2k().addObserver(&decoded), 0);
    }
    void TearDown() override
    {
        if (frame)
            closeFrame();
        std::string offline;
        routes->dispatch("api/DeviceMap", "get", offline, { "Offline", "Offline", "0" });
        n2k().removeObserver(&decoded);
        gateway.reset();
        MainFrameTest::TearDown();
    }

    QCCompLib::INMEA2k& n2k() { return *runtimeManager->getSerialRuntime(); }
    void startGateway()
    {
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        ASSERT_TRUE(gateway->isOpen());
        gateway->start();
    }
    // Streams the bus until the runtime has decoded more messages; false when nothing came
    // within the limit.
    bool decodesAgain(std::chrono::seconds limit)
    {
        const int before = decoded.count.load();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            gateway->streamN2k(traffic);
            if (GuiTest::pumpUntil([&] { return decoded.count.load() > before; }, 300))
                return true;
        }
        return false;
    }
    bool statusBecomes(const std::string& text)
    {
        // The runtime takes a gateway for silent after 19.9 s without a reply or a report.
        return GuiTest::pumpUntil(
            [&] { return frame->statusText(Shell::STATUS_PORT_STATE) == text; }, std::chrono::seconds(60));
    }
    int outputLines(const std::string& part)
    {
        int lines = 0;
        for (std::size_t row = 0; row < logger->rowCount(); ++row)
            lines += logger->cellText(row, "Result").find(part) != std::string::npos ? 1 : 0;
        return lines;
    }
    void picture(const char* name)
    {
        GuiTest::pumpFor(100);
        EXPECT_FALSE(GuiTest::saveScreenshot(*frame->GetStatusBar(), name).empty());
    }
    // The status bar's port state field is wide enough for the text it shows.
    void expectPortStateWhole()
    {
        wxStatusBar* bar = frame->GetStatusBar();
        wxRect field;
        ASSERT_TRUE(bar->GetFieldRect(Shell::STATUS_PORT_STATE, field));
        const wxString text = bar->GetStatusText(Shell::STATUS_PORT_STATE);
        EXPECT_GE(field.width, bar->GetTextExtent(text).x + 8) << text;
    }
    // The Output pane's row holding part of its Result text.
    int outputRow(const std::string& part)
    {
        GuiLib::GridTableListCtrlMFC& list = frame->outputPane()->list();
        for (int row = 0; row < list.GetNumberRows(); ++row)
            if (list.GetCellValue(row, resultColumn()).utf8_string().find(part) != std::string::npos)
                return row;
        return -1;
    }
    int resultColumn()
    {
        GuiLib::GridTableListCtrlMFC& list = frame->outputPane()->list();
        for (int column = 0; column < list.GetNumberCols(); ++column)
            if (list.GetColLabelValue(column) == "Result")
                return column;
        return -1;
    }
    // The name of the device whose properties the Properties pane shows; 0 for none.
    std::uint64_t propertiesDevice()
    {
        const auto grid = frame->propertiesPane()->grid();
        if (!grid || grid->tableCount() == 0)
            return 0;
        const std::string name = grid->tableAt(0u)->cellText(0, "Value");
        return name.empty() ? 0 : std::stoull(name, nullptr, 16);
    }
    bool listed(std::uint64_t device)
    {
        GuiLib::GridTableListCtrlMFC& list = frame->deviceListPane()->list();
        return list.table()
            && list.table()->rowIndexOf(std::to_string(device)) < static_cast<std::size_t>(list.GetNumberRows());
    }

    GatewaySimulator::Identity identity;
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<GatewaySimulator> gateway;
    std::vector<GatewaySimulator::N2kMessage> traffic;
    DecodedCount decoded;
};

TEST_F(GatewayLostAndFoundTest, AQuietGatewayAndARemovedPortAreToldOnceAndFoundAgain)
{
    openFrame();
    std::string body;
    routes->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Simulated gateway", "115200" });
    frame->showPortStatus("Simulated gateway", "115200", runtimeManager->isComPortOpen());
    ASSERT_TRUE(decodesAgain(std::chrono::seconds(20)));
    // The gateway is known (its identity gathered) before it goes.
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return outputLines("Hardware Info response received") > 0; }, 20000));
    EXPECT_EQ(frame->statusText(Shell::STATUS_PORT_STATE), "Open");
    picture("status_gateway_answering");

    // The simulator's program ends; socat keeps the pty, so the port stays open.
    gateway.reset();
    ASSERT_TRUE(statusBecomes("not answering"));
    EXPECT_TRUE(runtimeManager->isComPortOpen());
    expectPortStateWhole();
    picture("status_gateway_not_answering");
    GuiTest::pumpFor(1500); // a few more looks at the port change nothing
    EXPECT_EQ(outputLines("is not answering"), 1);
    // Output's row is read whole from the pointer resting on it, however narrow its column.
    const std::string silent = "The gateway on 'Simulated gateway' is not answering";
    GuiLib::GridTableListCtrlMFC& output = frame->outputPane()->list();
    ASSERT_GE(resultColumn(), 0);
    output.SetColSize(resultColumn(), 120);
    int row = -1;
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return (row = outputRow("is not ans")) >= 0; }));
    output.MakeCellVisible(row, resultColumn());
    GuiTest::pumpFor(100);
    const wxRect cell = output.CellToRect(row, resultColumn());
    const wxPoint over = output.GetGridWindow()->ClientToScreen(
        output.CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2));
    wxUIActionSimulator pointer;
    pointer.MouseMove(over - wxPoint(3, 0));
    GuiTest::pumpFor(50);
    pointer.MouseMove(over);
    EXPECT_TRUE(
        GuiTest::pumpUntil([&] { return output.GetGridWindow()->GetToolTipText() == "Result: " + silent; }, 2000))
        << output.GetGridWindow()->GetToolTipText();
    GuiTest::pumpFor(1200);
    EXPECT_FALSE(
        GuiTest::saveScreenArea(wxRect(over - wxPoint(200, 60), wxSize(640, 140)), "output_row_not_answering_tooltip")
            .empty());

    // It comes back: the runtime still asks it, finds it and decodes its data again.
    const auto returned = std::chrono::steady_clock::now();
    startGateway();
    ASSERT_TRUE(statusBecomes("Open"));
    EXPECT_TRUE(decodesAgain(std::chrono::seconds(15)));
    EXPECT_LT(std::chrono::steady_clock::now() - returned, std::chrono::seconds(30));
    EXPECT_EQ(outputLines("is answering again"), 1);

    // The pty goes, as an unplugged adapter does: the port is closed, then opened again by its
    // name once a pty of that name is back.
    gateway.reset();
    pair->end();
    ASSERT_TRUE(statusBecomes("Closed"));
    picture("status_port_gone");
    GuiTest::pumpFor(1500); // the watch keeps trying without saying it again
    EXPECT_EQ(outputLines("is gone"), 1);
    pair = std::make_unique<PtyPair>(folder.path());
    ASSERT_TRUE(pair->ready());
    startGateway();
    ASSERT_TRUE(statusBecomes("Open"));
    EXPECT_TRUE(runtimeManager->isComPortOpen());
    EXPECT_TRUE(decodesAgain(std::chrono::seconds(15)));
    EXPECT_EQ(outputLines("is open again"), 1);
    EXPECT_EQ(outputLines("is not answering"), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
}

// The gateway on the port is replaced by another: the device list shows the new one only, and
// Properties shows it in the place of the one that left.
TEST_F(GatewayLostAndFoundTest, PropertiesFollowTheListWhenTheGatewayOnThePortIsReplaced)
{
    openFrame();
    std::string body;
    routes->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Simulated gateway", "115200" });
    ASSERT_TRUE(ShellTest::chooseListedRow(*frame->deviceListPane(), identity.canName));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return propertiesDevice() == identity.canName; }, 20000))
        << std::hex << propertiesDevice();

    // The gateway is taken away, and another is put on the port once the program has found the
    // port silent (a gateway that reports its status keeps its link alive until then).
    gateway.reset();
    ASSERT_TRUE(statusBecomes("not answering"));
    const std::uint64_t left = identity.canName;
    identity.canName = 0xC032870022254321ull;
    identity.serialId = 7654321;
    identity.serialCode = "7654321";
    startGateway();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return listed(identity.canName) && !listed(left); }, std::chrono::seconds(60)))
        << "the new gateway listed: " << listed(identity.canName) << ", the old one: " << listed(left);
    // The chosen device was the gateway on the port: the one in its place is shown.
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return propertiesDevice() == identity.canName; }, 10000))
        << "Properties shows " << std::hex << propertiesDevice() << (propertiesDevice() == left ? ", which left" : "");
    EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
}

using ShellTest::SimulatorProgram;

// Another gateway is put on the port in place of the chosen one, once the program has found the
// port silent, as an installer swaps them. The list shows the new gateway, chosen in the place of
// the one that left, and Properties shows it: never the serial number of the gateway that left.
class GatewaySwapOnThePort : public GatewayLostAndFoundTest {
protected:
    // Chooses the gateway (serial 1234567), then takes it away and waits until the program has
    // found the port silent.
    void chooseAndTakeAway()
    {
        openFrame();
        std::string body;
        routes->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Simulated gateway", "115200" });
        ASSERT_TRUE(ShellTest::chooseListedRow(*frame->deviceListPane(), identity.canName));
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return shownSerial() == identity.serialCode; }, 20000)) << shownSerial();
        gateway.reset();
        ASSERT_TRUE(statusBecomes("not answering"));
    }
    // The NAME of the list's row with that Serial Id; 0 when none shows it.
    std::uint64_t listedWithSerial(const std::string& serial)
    {
        GuiLib::GridTableListCtrlMFC& list = frame->deviceListPane()->list();
        const auto table = list.table();
        for (int row = 0; table && row < list.GetNumberRows(); ++row)
            if (table->cellText(static_cast<std::size_t>(row), "Serial Id") == serial)
                return std::stoull(table->cellMetaData(static_cast<std::size_t>(row), 0)); // its key
        return 0;
    }
    // The serial number Properties shows; empty when it shows no device.
    std::string shownSerial()
    {
        const auto grid = frame->propertiesPane()->grid();
        if (!grid || grid->tableCount() < 2)
            return {};
        const std::string text = grid->tableAt(1u)->cellText(kSerialRow, "Value");
        return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
    }
    // Scrolls Properties to the serial number's row, for the screenshot.
    void showSerialRow()
    {
        GuiTest::pumpFor(300); // the pane fills its rows from the grid it was handed
        wxPropertyGrid* grid = frame->propertiesPane()->propertyGrid()->GetGrid();
        if (wxPGProperty* row = grid->GetPropertyByLabel("Manu Model Serial"))
            grid->EnsureVisible(row);
        GuiTest::pumpFor(300);
    }
    // The list shows the gateway of that serial, and no longer the one taken away.
    bool swapped(const std::string& serial) { return listedWithSerial(serial) != 0 && listedWithSerial(left) == 0; }

    const std::string left = identity.serialCode;

    static constexpr std::size_t kSerialRow = 5; // of the product information table
};

TEST_F(GatewaySwapOnThePort, TheSimulatorProgramOfAnotherSerialIsAnotherDevice)
{
    chooseAndTakeAway();
    SimulatorProgram other({ "--firmware", "2.700", "--serial", "3000000000", pair->farPath() });
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return swapped("3000000000"); }, std::chrono::seconds(60)))
        << "the list shows 3000000000: " << listedWithSerial("3000000000") << ", 1234567: " << listedWithSerial(left);
    const std::uint64_t arrived = listedWithSerial("3000000000");
    EXPECT_NE(arrived, identity.canName) << "the program takes both gateways for one device";
    // The chosen device was the gateway on the port: the one put in its place is chosen in the
    // list in its stead, and Properties shows its own NAME and serial, never the one that left.
    GuiLib::GridTableListCtrlMFC& list = frame->deviceListPane()->list();
    EXPECT_TRUE(GuiTest::pumpUntil(
        [&] {
            const std::size_t row = list.table()->rowIndexOf(std::to_string(arrived));
            return propertiesDevice() == arrived && shownSerial() == "3000000000"
                && row < static_cast<std::size_t>(list.GetNumberRows()) && list.IsInSelection(static_cast<int>(row), 0);
        },
        10000))
        << std::hex << propertiesDevice() << " " << shownSerial();
    ASSERT_TRUE(statusBecomes("Open"));
    showSerialRow();
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "gateway_swapped_for_another_serial").empty());
    EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
}

// A device whose product information changes under the same NAME (here a gateway of the same
// NAME reporting another serial) is shown anew, without a click.
TEST_F(GatewaySwapOnThePort, ProductInformationChangedUnderTheSameNameIsShownAnew)
{
    chooseAndTakeAway();
    identity.serialId = 3000000000u;
    identity.serialCode = "3000000000";
    startGateway();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return swapped("3000000000"); }, std::chrono::seconds(60)));
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return shownSerial() == "3000000000"; }, 3000)) << shownSerial();
    EXPECT_EQ(propertiesDevice(), identity.canName);
    ASSERT_TRUE(statusBecomes("Open"));
    showSerialRow();
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "gateway_swapped_same_name").empty());
    EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
}

// A port with nothing on its far end opens, but nobody answers there.
TEST_F(GatewayLostAndFoundTest, APortWithoutAGatewayIsNotAnswering)
{
    gateway.reset();
    openFrame();
    std::string body;
    routes->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Nothing attached", "115200" });
    frame->showPortStatus("Nothing attached", "115200", runtimeManager->isComPortOpen());
    EXPECT_EQ(frame->statusText(Shell::STATUS_PORT_STATE), "Open");
    ASSERT_TRUE(statusBecomes("not answering"));
    EXPECT_EQ(outputLines("is not answering"), 1);
}

} // namespace

} // namespace main_frame_test_cases
