// The main window's lists (sorting, looking back through a live list, their menus) and its
// keyboard, on the gateway simulator's traffic.
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/listview/UnseenCellTexts.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/PointerClicks.h"
#include "app/gui/support/ShownPopups.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/ribbon/PortStateComboBox.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/support/ShownBoxes.h"
#include "common/logging/Logger.h"
#include "common/tables/IGridTable.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"
#include "support/CsvReader.h"
#include "support/N2KLogReader.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/choice.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lists_and_keys_test_cases {

namespace {

using namespace Shell;
using GuiLib::GridTableListCtrlMFC;

auto& g_boxes = ShellTest::shownBoxes();

// Where the window of a shown pop-up menu is on the screen; the toolkit's functions are looked
// up in the process, which has loaded them.
wxPoint shownMenuOrigin(wxMenu& menu)
{
    using Toplevel = void* (*)(void*);
    using Window = void* (*)(void*);
    using Origin = int (*)(void*, int*, int*);
    auto toplevel = reinterpret_cast<Toplevel>(dlsym(RTLD_DEFAULT, "gtk_widget_get_toplevel"));
    auto window = reinterpret_cast<Window>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto origin = reinterpret_cast<Origin>(dlsym(RTLD_DEFAULT, "gdk_window_get_origin"));
    if (!toplevel || !window || !origin || menu.m_menu == nullptr)
        return wxDefaultPosition;
    void* shown = window(toplevel(menu.m_menu));
    if (shown == nullptr)
        return wxDefaultPosition;
    wxPoint at;
    origin(shown, &at.x, &at.y);
    return at;
}

// A key as the window system hands it to the frame first.
void pressKey(wxWindow& frame, int keyCode, int modifiers = wxMOD_NONE)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = keyCode;
    key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    key.SetEventObject(&frame);
    frame.GetEventHandler()->ProcessEvent(key);
}

// A key that reaches a list's grid, as when it has the keyboard.
void pressKeyIn(GridTableListCtrlMFC& list, int keyCode, int modifiers = wxMOD_NONE)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = keyCode;
    key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    key.SetEventObject(list.GetGridWindow());
    list.GetGridWindow()->GetEventHandler()->ProcessEvent(key);
}

std::vector<std::string> menuTexts(wxMenu& menu)
{
    std::vector<std::string> texts;
    for (const wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator())
            texts.push_back(item->GetItemLabelText().utf8_string());
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The main window with its ribbon on a real UI facade, the gateway simulator on a pty behind it.
class ListsAndKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        ShellTest::keepBoxes(wxNO);
        setDataViewFlag(true);
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        gateway->start();
        for (const auto& m : n2klog::readLog(QUOR_DATA_DIR "/logs/n2k/candumpSample1.txt")) {
            if (traffic.size() == 600)
                break;
            traffic.push_back({ m.pgn, m.priority, m.source, m.destination, m.data });
        }
        settings = std::make_shared<FileAppSettings>(folder.path() + "/settings.json");
        ui = std::make_unique<UIManager>(routes, settings);
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        RibbonOptions options = makeRibbonOptions(*facade, "");
        options.keptPorts.push_back({ pair->nearPath(), "Simulated gateway" });
        options.chooseFolder = [this](const std::string& initial) {
            folderAsked = initial;
            return std::string();
        };
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json",
            [](const std::string& caption, const std::string& text) {
                g_boxes.push_back({ caption, text });
            },
            options);
        frame->SetPosition(wxPoint(0, 0));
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

    void openGateway()
    {
        const int index = ribbon->comPorts().indexOfPort(pair->nearPath());
        ASSERT_GE(index, 0);
        ribbon->comPortCombo()->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, ribbon->comPortCombo()->GetId());
        event.SetEventObject(ribbon->comPortCombo());
        event.SetInt(index);
        ribbon->comPortCombo()->GetEventHandler()->ProcessEvent(event);
        ASSERT_TRUE(runtimeManager->isComPortOpen());
    }
    // Streams traffic until the data view has more rows than it shows at once. The traffic goes
    // once the program has identified the gateway on the port: the program forgets the devices
    // it heard before then (they were of no gateway it knew), and the traffic's address claims
    // are what lists the devices of its bus.
    void fillDataView()
    {
        openGateway();
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return runtimeManager->findDevice(identity.canName, false) != nullptr; },
            std::chrono::seconds(20)))
            << "the gateway on the port was not identified";
        GridTableListCtrlMFC& list = frame->canDataPane()->list();
        const auto scrollable = [&] {
            const int shown = list.GetGridWindow()->GetClientSize().y / std::max(1, list.GetDefaultRowSize());
            return list.GetNumberRows() > shown + 2;
        };
        bool filled = false;
        for (int round = 0; round < 20 && !filled; ++round) {
            gateway->streamN2k(traffic);
            filled = GuiTest::pumpUntil(scrollable, std::chrono::milliseconds(1000));
        }
        ASSERT_TRUE(filled) << list.GetNumberRows() << " rows";
    }
    int columnOf(GridTableListCtrlMFC& list, const std::string& name)
    {
        const auto& names = list.columnNames();
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    void clickHeader(GridTableListCtrlMFC& list, int column)
    {
        wxGridEvent click(list.GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, &list, -1, column);
        list.GetEventHandler()->ProcessEvent(click);
    }
    bool lastRowInSight(GridTableListCtrlMFC& list) { return list.IsVisible(list.GetNumberRows() - 1, 0, false); }
    // Every list of the main window, by name.
    std::vector<std::pair<const char*, GuiLib::GridPaneMFC*>> listPanes() const
    {
        return { { "device list", frame->deviceListPane() }, { "IP device list", frame->ipDeviceListPane() },
            { "output", frame->outputPane() }, { "data view", frame->canDataPane() },
            { "IP data view", frame->ipDataPane() }, { "details", frame->detailsPane() } };
    }

    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<PtyPair> pair;
    GatewaySimulator::Identity identity;
    std::unique_ptr<GatewaySimulator> gateway;
    std::vector<GatewaySimulator::N2kMessage> traffic;
    std::shared_ptr<FileAppSettings> settings;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    MainFrame* frame = nullptr;
    Ribbon* ribbon = nullptr;
    std::string folderAsked;
};

TEST_F(ListsAndKeysTest, TheLiveDataViewSortsByAnyColumnAndTheRowsStayWhole)
{
    fillDataView();
    GridTableListCtrlMFC& list = frame->canDataPane()->list();
    const int pgn = columnOf(list, "PGN");
    const int source = columnOf(list, "Src");
    ASSERT_GE(pgn, 0);
    ASSERT_GE(source, 0);
    const auto shownColumn = [&](int column) {
        std::vector<long> values;
        for (int row = 0; row < list.GetNumberRows(); ++row)
            values.push_back(std::stol(list.GetCellValue(row, column).utf8_string()));
        return values;
    };
    // The table keeps its rows in key order; the list shows them in the clicked column's.
    clickHeader(list, pgn);
    std::vector<long> shown = shownColumn(pgn);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    clickHeader(list, pgn);
    shown = shownColumn(pgn);
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
    EXPECT_GT(shown.front(), shown.back());

    // A shown row is one table row throughout: its cells, and the row a click hands on.
    clickHeader(list, source);
    gateway->streamN2k(traffic);
    GuiTest::pumpFor(400);
    shown = shownColumn(source);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    std::shared_ptr<CommonLib::IGridTable> table = list.table();
    for (int row = 0; row < list.GetNumberRows(); ++row) {
        const std::size_t at = list.tableRow(row);
        ASSERT_EQ(list.GetCellValue(row, pgn).utf8_string(), table->cellText(at, "PGN")) << row;
        ASSERT_EQ(list.GetCellValue(row, source).utf8_string(), table->cellText(at, "Src")) << row;
        EXPECT_EQ(list.viewRow(at), row);
    }
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame->canDataPane(), "data_view_sorted").empty());

    // The device list too, by serial number and back.
    // The devices of the streamed traffic are listed as the runtime identifies them, which may
    // come after their messages have reached the data view.
    GridTableListCtrlMFC& devices = frame->deviceListPane()->list();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return devices.GetNumberRows() > 1; }, 10000)) << devices.GetNumberRows();
    clickHeader(devices, 0);
    clickHeader(devices, 0);
    EXPECT_EQ(devices.sortColumn(), 0);
    EXPECT_FALSE(devices.sortAscending());
}

TEST_F(ListsAndKeysTest, ScrollingBackPausesTheLiveUpdateUntilTheBottomOrResume)
{
    fillDataView();
    GuiLib::GridPaneMFC& pane = *frame->canDataPane();
    GridTableListCtrlMFC& list = pane.list();
    ASSERT_TRUE(lastRowInSight(list)) << "a live list follows its newest rows";
    EXPECT_FALSE(pane.pausedBanner().IsShown());

    struct Way {
        const char* name;
        std::function<void()> scrollBack;
        std::function<void()> resume;
    };
    const std::vector<Way> ways {
        { "Ctrl+Home, then Ctrl+End", [&] { pressKeyIn(list, WXK_HOME, wxMOD_CONTROL); },
            [&] { pressKeyIn(list, WXK_END, wxMOD_CONTROL); } },
        { "Page Up, then the menu's resume",
            [&] {
                for (int page = 0; page < 3; ++page)
                    pressKeyIn(list, WXK_PAGEUP);
            },
            [&] { list.handleMenuCommand(GridTableListCtrlMFC::CommandResumeLive); } },
        { "the scroll bar, then a click on the banner",
            [&] {
                wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEUP, 0, wxVERTICAL);
                page.SetEventObject(&list);
                for (int times = 0; times < 3; ++times)
                    list.GetEventHandler()->ProcessEvent(page);
            },
            [&] {
                wxMouseEvent click(wxEVT_LEFT_UP);
                click.SetEventObject(&pane.pausedBanner());
                pane.pausedBanner().GetEventHandler()->ProcessEvent(click);
            } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.scrollBack();
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return list.isLivePaused(); }, 2000));
        EXPECT_TRUE(pane.pausedBanner().IsShown());
        EXPECT_FALSE(lastRowInSight(list));
        // New traffic neither pulls the list back down nor moves the rows under the user.
        const wxPoint looking = list.CalcUnscrolledPosition(wxPoint(0, 0));
        gateway->streamN2k(traffic);
        GuiTest::pumpFor(500);
        EXPECT_EQ(list.CalcUnscrolledPosition(wxPoint(0, 0)), looking);
        EXPECT_TRUE(list.isLivePaused());
        if (&way == &ways.front()) {
            EXPECT_FALSE(GuiTest::saveScreenshot(pane, "data_view_paused").empty());
        }

        way.resume();
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return !list.isLivePaused(); }, 2000));
        EXPECT_FALSE(pane.pausedBanner().IsShown());
        gateway->streamN2k(traffic);
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return lastRowInSight(list); }, 2000));
    }
}

// The tooltip on the screen tells the texts of the row the pointer stops on, in every list that
// has rows: moved down, the pointer reaches the tooltip standing under it, which hides, and comes
// back into the list over another row without a move in it; and the toolkit hands on the
// pointer's last move only with a later event, while it shows its tooltip where the pointer is.
TEST_F(ListsAndKeysTest, EveryListsShownTooltipTellsTheRowThePointerStopsOn)
{
    fillDataView();
    int looked = 0;
    for (const auto& [name, pane] : listPanes()) {
        GridTableListCtrlMFC& list = pane->list();
        if (!pane->IsShownOnScreen() || list.GetNumberRows() < 4)
            continue;
        SCOPED_TRACE(name);
        ++looked;
        // Every text is cut: each column is narrower than its texts.
        for (int column = 0; column < list.GetNumberCols(); ++column)
            if (list.IsColShown(column))
                list.SetColSize(column, 24);
        GuiTest::pumpFor(100);
        wxWindow* grid = list.GetGridWindow();
        const int height = list.GetDefaultRowSize();
        const auto over = [&](int slot) { return grid->ClientToScreen(wxPoint(12, slot * height + height / 2)); };
        // The texts of the row under the pointer now (a live list's rows move on meanwhile).
        const auto underPointer = [&] {
            const wxPoint at = grid->ScreenToClient(wxGetMousePosition());
            return GuiLib::unseenCellTexts(list, list.YToRow(list.CalcUnscrolledPosition(at).y));
        };
        ASSERT_TRUE(GuiTest::movePointer(over(0)));
        GuiTest::pumpFor(50);
        for (const int slot : { 1, 3 }) {
            GuiTest::movePointer(over(slot));
            EXPECT_TRUE(GuiTest::pumpUntil(
                [&] { return !underPointer().empty() && GuiTest::shownTooltip() == underPointer(); }, 4000))
                << "the screen shows \"" << GuiTest::shownTooltip() << "\" over \"" << underPointer() << "\"";
        }
        GuiTest::movePointer(frame->GetScreenPosition() - wxPoint(0, 40));
        GuiTest::pumpFor(100);
    }
    EXPECT_GE(looked, 2) << "the output and the data view have rows";
}

TEST_F(ListsAndKeysTest, EveryListsMenuOpensAtThePointerAndOffersTheCsvExport)
{
    fillDataView();
    wxUIActionSimulator pointer;
    const std::vector<std::pair<const char*, GuiLib::GridPaneMFC*>> panes = listPanes();
    for (const auto& [name, pane] : panes) {
        SCOPED_TRACE(name);
        ASSERT_NE(pane, nullptr);
        // Each list in turn fills the window: the IP panes are too small to click at 1280x800.
        wxAuiPaneInfo& info = frame->dockManager().GetPane(pane);
        frame->dockManager().MaximizePane(info);
        frame->dockManager().Update();
        frame->showAndFocusPane(info.name.utf8_string());
        GuiTest::pumpFor(100);
        GridTableListCtrlMFC& list = pane->list();
        std::vector<std::string> texts;
        wxPoint opened = wxDefaultPosition;
        list.setMenuRunner([&](wxMenu& menu, const wxPoint& at) {
            texts = menuTexts(menu);
            opened = at;
            return wxID_NONE;
        });
        // A right click in the list, well below its top, where a scrolled list's menu opened
        // far above.
        // Within the screen: a pane may reach below it.
        const wxRect area = list.GetGridWindow()->GetScreenRect().Intersect(wxRect(wxGetDisplaySize()));
        ASSERT_FALSE(area.IsEmpty());
        const wxPoint click(area.x + area.width / 3, area.y + area.height * 2 / 3);
        pointer.MouseMove(click);
        GuiTest::pumpUntil([&] { return wxGetMousePosition() == click; }, 1000);
        wxGridEvent right(list.GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, &list, -1, -1);
        list.GetEventHandler()->ProcessEvent(right);
        const bool logList = pane == frame->outputPane();
        EXPECT_TRUE(contains(texts, logList ? "Export log to File" : "Export to CSV file...")) << texts.size();
        EXPECT_EQ(list.GetParent()->ClientToScreen(opened), click);
        EXPECT_EQ(list.lastMenuPosition(), click);

        // The menu key gives no position: the menu opens by the current row, not in a corner.
        opened = wxDefaultPosition;
        wxContextMenuEvent key(wxEVT_CONTEXT_MENU, list.GetId(), wxDefaultPosition);
        key.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(key);
        const wxPoint inList = list.ScreenToClient(list.GetParent()->ClientToScreen(opened));
        EXPECT_GE(inList.y, list.GetGridWindow()->GetPosition().y) << "below the column headers";
        EXPECT_GE(inList.x, 0);
        list.setMenuRunner({});
        frame->dockManager().RestoreMaximizedPane();
        frame->dockManager().Update();
    }
    // The device lists keep the application commands the frame handles.
    std::vector<std::string> deviceTexts;
    frame->deviceListPane()->list().setMenuRunner([&](wxMenu& menu, const wxPoint&) {
        deviceTexts = menuTexts(menu);
        return wxID_NONE;
    });
    frame->deviceListPane()->list().showContextMenu(wxPoint(10, 40));
    EXPECT_EQ(deviceTexts.size(), frame->deviceListPane()->list().ownMenu().GetMenuItemCount() + 1);

    // The data view's menu as the user sees it, opened for real and closed by the test.
    GridTableListCtrlMFC& list = frame->canDataPane()->list();
    const wxRect area = list.GetGridWindow()->GetScreenRect();
    const wxPoint click(area.x + area.width / 2, area.y + area.height / 2);
    pointer.MouseMove(click);
    GuiTest::pumpUntil([&] { return wxGetMousePosition() == click; }, 1000);
    // The list is scrolled down to its newest rows, as a live list is, once it has taken its
    // place again after the other panes were shown whole (the window lays it out when idle).
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return list.CalcUnscrolledPosition(wxPoint(0, 0)).y > 0; }, 5000))
        << "the live list is not at its newest rows";
    std::string picture;
    wxPoint menuOrigin = wxDefaultPosition;
    list.setMenuRunner([&](wxMenu& menu, const wxPoint& at) {
        wxTimer close;
        close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            menuOrigin = shownMenuOrigin(menu);
            picture = GuiTest::saveScreenArea(
                frame->GetScreenRect().Intersect(wxRect(wxGetDisplaySize())), "data_view_menu");
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        close.StartOnce(600);
        return list.GetParent()->GetPopupMenuSelectionFromUser(menu, at);
    });
    wxGridEvent right(list.GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, &list, -1, -1);
    list.GetEventHandler()->ProcessEvent(right);
    EXPECT_FALSE(picture.empty());
    EXPECT_NEAR(menuOrigin.x, click.x, 6);
    EXPECT_NEAR(menuOrigin.y, click.y, 6) << "the menu opened away from the pointer";
    list.setMenuRunner({});
}

TEST_F(ListsAndKeysTest, KeysReachThePanesTheCommandsAndTheCommandMenu)
{
    openGateway();
    wxAuiManager& dock = frame->dockManager();
    // Ctrl+digit shows a pane and puts the keyboard in it, a hidden one included.
    dock.GetPane("output").Hide();
    dock.Update();
    const std::vector<std::pair<int, const char*>> paneKeys { { '1', "deviceList" }, { '3', "properties" },
        { '4', "output" }, { '5', "canData" }, { '7', "details" } };
    for (const auto& [digit, pane] : paneKeys) {
        pressKey(*frame, digit, wxMOD_CONTROL);
        GuiTest::pumpFor(50);
        EXPECT_TRUE(dock.GetPane(pane).IsShown()) << pane;
        EXPECT_EQ(frame->focusedPane(), pane);
    }

    // F6 and Ctrl+Tab walk the shown panes, past the IP devices' list that no IP device has
    // brought up yet; Shift goes back.
    ASSERT_FALSE(dock.GetPane("ipDeviceList").IsShown());
    pressKey(*frame, '1', wxMOD_CONTROL);
    const std::vector<std::pair<std::pair<int, int>, const char*>> walk { { { WXK_F6, wxMOD_NONE }, "properties" },
        { { WXK_TAB, wxMOD_CONTROL }, "output" }, { { WXK_F6, wxMOD_SHIFT }, "properties" },
        { { WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT }, "deviceList" },
        { { WXK_F6, wxMOD_SHIFT }, "details" } }; // from the first pane round to the last
    for (const auto& [key, pane] : walk) {
        pressKey(*frame, key.first, key.second);
        GuiTest::pumpFor(50);
        EXPECT_EQ(frame->focusedPane(), pane) << key.first << "+" << key.second;
    }

    // Tab leaves a list for the next control instead of walking its cells.
    pressKey(*frame, '1', wxMOD_CONTROL);
    GuiTest::pumpFor(50);
    GridTableListCtrlMFC& list = frame->deviceListPane()->list();
    const auto inList = [&] {
        for (wxWindow* window = wxWindow::FindFocus(); window != nullptr; window = window->GetParent())
            if (window == &list)
                return true;
        return false;
    };
    ASSERT_TRUE(inList());
    pressKey(*frame, WXK_TAB);
    GuiTest::pumpFor(50);
    EXPECT_FALSE(inList());
    EXPECT_EQ(frame->focusedPane(), "properties");
    // Shift+Tab leaves it backwards, round to the last pane.
    pressKey(*frame, '1', wxMOD_CONTROL);
    GuiTest::pumpFor(50);
    ASSERT_TRUE(inList());
    pressKey(*frame, WXK_TAB, wxMOD_SHIFT);
    GuiTest::pumpFor(50);
    EXPECT_FALSE(inList());
    EXPECT_EQ(frame->focusedPane(), "details");

    // Logging on and off, its folder, and Refresh (which asks the gateway again).
    const bool logging = ui->isLoggingEnabled();
    pressKey(*frame, 'L', wxMOD_CONTROL);
    EXPECT_NE(ui->isLoggingEnabled(), logging);
    pressKey(*frame, 'L', wxMOD_CONTROL);
    EXPECT_EQ(ui->isLoggingEnabled(), logging);
    pressKey(*frame, 'L', wxMOD_CONTROL | wxMOD_SHIFT);
    GuiTest::pumpFor(100);
    EXPECT_FALSE(folderAsked.empty());
    for (const auto& [key, modifiers] : std::vector<std::pair<int, int>> { { WXK_F5, wxMOD_NONE },
             { 'R', wxMOD_CONTROL | wxMOD_SHIFT } }) {
        const std::size_t before = gateway->requests().size();
        pressKey(*frame, key, modifiers);
        EXPECT_TRUE(gateway->waitForRequests(before + 1)) << key;
        GuiTest::pumpFor(50);
    }

    // F10 opens the command menu; what is chosen in it runs.
    std::vector<std::string> texts;
    frame->setMenuRunner([&](wxWindow&, wxMenu& menu, const wxPoint&) {
        texts = menuTexts(menu);
        const int properties = menu.FindItem("Show Properties");
        return properties == wxNOT_FOUND ? int(wxID_NONE) : properties;
    });
    pressKey(*frame, WXK_F10);
    GuiTest::pumpFor(50);
    for (const char* text : { "Show CAN Devices", "Show Details", "Refresh", "Enable/Disable Logging", "Next pane" })
        EXPECT_TRUE(contains(texts, text)) << text;
    EXPECT_EQ(frame->focusedPane(), "properties");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

TEST_F(ListsAndKeysTest, ADisabledCommandSaysWhy)
{
    // The application commands are the Menu controller's; those the program has no action for
    // are disabled whatever the selected device allows, and their buttons say why.
    std::vector<int> without;
    for (const auto& [id, command] : ribbon->menus().commandObjects()) {
        if (command->hasAction())
            continue;
        without.push_back(id);
        EXPECT_FALSE(ribbon->isCommandEnabled(id)) << id;
        const std::string tooltip = ribbon->disabledTooltip(id);
        EXPECT_NE(tooltip.find("Not available: this program has no data server"), std::string::npos) << id;
        const std::string own = ribbon->menus().buttonTooltip(id);
        if (!own.empty()) {
            EXPECT_EQ(tooltip.rfind(own, 0), 0u) << "the button's own text comes first: " << tooltip;
        }
    }
    ASSERT_FALSE(without.empty());
    EXPECT_TRUE(ribbon->unavailableReason(CMD_REFRESH).empty());
    EXPECT_TRUE(ribbon->unavailableReason(CMD_GAUGE_MANAGER).empty());
    // Ids without a command object of their own (a downgrade's versions) are their device
    // menus' to allow.
    ASSERT_EQ(ribbon->menus().commandObjects().count(kLastAppMenuCommand), 0u);
    EXPECT_TRUE(ribbon->unavailableReason(kLastAppMenuCommand).empty());

    // A bar shows no tooltip of its own over a disabled button: the pointer over one shows why
    // (here a device command, with no device chosen). The window is made wide enough for the
    // ribbon to show every panel unfolded.
    frame->SetSize(2400, 800);
    GuiTest::pumpFor(300);
    wxRibbonButtonBar* bar = nullptr;
    int shownId = 0;
    for (const auto& [id, command] : ribbon->menus().commandObjects()) {
        if (wxRibbonButtonBar* holder = command->ribbonButton(); holder != nullptr && !ribbon->isCommandEnabled(id)
            && !ribbon->disabledReason(id).empty() && holder->IsShownOnScreen() && !holder->GetItemRect(id).IsEmpty()) {
            bar = holder;
            shownId = id;
            break;
        }
    }
    ASSERT_NE(bar, nullptr) << "no disabled command is on the ribbon";
    EXPECT_EQ(ribbon->disabledReason(shownId), "Select a device in a device list first.");
    // The button is brought onto the screen, the wide window moved left as far as needed.
    const int buttonX = bar->ClientToScreen(bar->GetItemRect(shownId).GetPosition()).x;
    frame->Move(frame->GetPosition().x - std::max(0, buttonX - 600), 0);
    GuiTest::pumpFor(300);
    ribbon->updateCommandStates();
    const wxRect button = bar->GetItemRect(shownId);
    const wxPoint over = bar->ClientToScreen(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
    wxUIActionSimulator pointer;
    pointer.MouseMove(over - wxPoint(3, 0));
    GuiTest::pumpFor(50);
    pointer.MouseMove(over);
    EXPECT_TRUE(GuiTest::pumpUntil(
        [&] { return bar->GetToolTipText().utf8_string() == ribbon->disabledTooltip(shownId); }, 2000))
        << bar->GetToolTipText();
    GuiTest::pumpFor(1200);
    EXPECT_FALSE(GuiTest::saveScreenshot(*ribbon->bar(), "ribbon_disabled_commands").empty());
    EXPECT_FALSE(ribbon->networksCombo()->IsEnabled());
    EXPECT_NE(ribbon->networksCombo()->GetToolTipText().Find("Not available: this program has no data server"), wxNOT_FOUND);
}

// A gateway whose software version holds a comma, as a pair of versions does.
class ListExportTest : public ListsAndKeysTest {
protected:
    ListExportTest() { identity.softwareVersion = "1.004,1.022"; }
};

TEST_F(ListExportTest, EveryListsExportReadsBackWithTheHeadersFieldCountInEachRecord)
{
    fillDataView();
    GridTableListCtrlMFC& devices = frame->deviceListPane()->list();
    const auto softwareColumn = [&] { return columnOf(devices, "Software Id"); };
    // The list is sorted by address, and the bus devices of the traffic may sort before the
    // gateway: its row is looked for, not taken to be the first.
    const auto gatewayRowShowsItsVersions = [&] {
        if (softwareColumn() < 0)
            return false;
        for (int row = 0; row < devices.GetNumberRows(); ++row)
            if (devices.GetCellValue(row, softwareColumn()).Contains("1.004,1.022"))
                return true;
        return false;
    };
    ASSERT_TRUE(GuiTest::pumpUntil(gatewayRowShowsItsVersions, 10000));
    // A row in the data view gives the details pane its rows.
    GridTableListCtrlMFC& data = frame->canDataPane()->list();
    data.SelectRow(0);
    data.SetGridCursor(0, 0);
    wxGridEvent select(data.GetId(), wxEVT_GRID_SELECT_CELL, &data, 0, 0);
    data.GetEventHandler()->ProcessEvent(select);
    logger->logRow(-98, "Reply \"timeout\", retrying", "09:15:02");
    GuiTest::pumpFor(300);
    GuiTest::saveScreenshot(*frame, "lists_export_csv");

    const std::vector<std::pair<const char*, GuiLib::GridPaneMFC*>> panes = listPanes();
    for (const auto& [name, pane] : panes) {
        SCOPED_TRACE(name);
        GridTableListCtrlMFC& list = pane->list();
        const std::string path = folder.path() + "/" + name + ".csv";
        list.setExportPathChooser([&] { return path; });
        // The export as the user chooses it from the list's menu.
        list.setMenuRunner([](wxMenu&, const wxPoint&) { return GridTableListCtrlMFC::CommandExportCsv; });
        list.showContextMenu(wxPoint(10, 40));
        list.setMenuRunner({});
        list.setExportPathChooser({});

        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.is_open());
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        const auto records = CsvTest::readCsv(text.str(), &error);
        ASSERT_TRUE(records) << error << "\n" << text.str();
        ASSERT_GE(records->size(), 2u);
        const std::vector<std::string> header = records->front();
        const std::shared_ptr<CommonLib::IGridTable> table = list.table();
        ASSERT_EQ(header.size(), table->columnCount());
        for (std::size_t column = 0; column < header.size(); ++column)
            EXPECT_EQ(header[column], table->columnName(column));
        EXPECT_TRUE(records->back().empty()) << "the final empty line";
        for (std::size_t i = 1; i + 1 < records->size(); ++i)
            EXPECT_EQ((*records)[i].size(), header.size()) << "record " << i;
        const bool filled = pane != frame->ipDeviceListPane() && pane != frame->ipDataPane();
        if (filled) {
            EXPECT_GT(records->size(), 2u) << "rows were exported";
        }
        const auto holds = [&](std::size_t column, const std::string& value) {
            for (std::size_t i = 1; i + 1 < records->size(); ++i)
                if (column < (*records)[i].size() && (*records)[i][column] == value)
                    return true;
            return false;
        };
        if (pane == frame->deviceListPane()) {
            EXPECT_TRUE(holds(static_cast<std::size_t>(softwareColumn()), " \"1.004,1.022\"")) << text.str();
        }
        if (pane == frame->outputPane()) {
            EXPECT_TRUE(holds(2, "Reply \"timeout\", retrying")) << text.str();
        }
    }
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

} // namespace

} // namespace lists_and_keys_test_cases

