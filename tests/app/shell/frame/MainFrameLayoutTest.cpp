#include "app/shell/frame/MainFrame.h"

#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/panes/PropertyPaneMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "app/gui/support/RowsTable.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/frame/LayoutStore.h"
#include "app/shell/ribbon/PortStateComboBox.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/support/StandardError.h"
#include "common/logging/Logger.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/panel.h>
#include <wx/weakref.h>

#include <fstream>
#include <map>
#include <string>

namespace main_frame_layout_test_cases {

namespace {

using namespace Shell;

const char* const allPanes[] = { "deviceList", "ipDeviceList", "properties", "canData", "ipData", "output", "details" };

// The main window with its ribbon, offline, as the program opens it on a first run.
class MainFrameLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTest::keepBoxes(wxYES); // Reset views asks first
        setDataViewFlag(true);
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        settings = std::make_shared<FileAppSettings>(folder.path() + "/settings.json");
        ui = std::make_unique<UIManager>(routes, settings);
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
    }
    void TearDown() override
    {
        if (frame) {
            wxWeakRef<wxWindow> window(frame);
            frame->Close();
            GuiTest::pumpUntil([&] { return !window; });
        }
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
        setDataViewFlag(false);
    }

    void openFrame(const wxSize& size)
    {
        frame = new MainFrame(nullptr, routes, logger, layoutFile, {}, makeRibbonOptions(*facade, ""));
        frame->SetSize(size);
        frame->Show();
        GuiTest::pumpFor(200);
    }

    // Where each shown pane's window stands in the frame.
    std::map<std::string, wxRect> shownPanes()
    {
        std::map<std::string, wxRect> shown;
        for (const char* name : allPanes) {
            const wxAuiPaneInfo& pane = frame->dockManager().GetPane(name);
            if (pane.IsOk() && pane.IsShown())
                shown[name] = pane.window->GetRect();
        }
        return shown;
    }

    // The layout's promises at the frame's present size: every shown pane inside the room below
    // the ribbon and clear of every other, that room filled, the data view the largest pane, the
    // device list tall enough for rows, and no column header cut.
    void expectSoundLayout(int deviceRows, const std::string& where)
    {
        SCOPED_TRACE(where);
        const std::map<std::string, wxRect> panes = shownPanes();
        wxRect room(wxPoint(0, 0), frame->GetClientSize());
        const int ribbonHeight = frame->ribbon()->bar()->GetSize().GetHeight();
        room.y += ribbonHeight;
        room.height -= ribbonHeight;
        long covered = 0;
        for (const auto& [name, rect] : panes) {
            EXPECT_TRUE(room.Contains(rect))
                << name << " at " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
            const wxAuiPaneInfo& pane = frame->dockManager().GetPane(name);
            covered += static_cast<long>(pane.rect.width) * pane.rect.height;
            if (name != "canData") {
                EXPECT_LT(static_cast<long>(rect.width) * rect.height,
                    static_cast<long>(panes.at("canData").width) * panes.at("canData").height)
                    << name << " is larger than the data view";
            }
        }
        expectApart(panes);
        // Nothing but sashes between the panes: no empty stretch of the window.
        EXPECT_GT(covered, static_cast<long>(room.width) * room.height * 90 / 100);
        for (const char* hidden : { "ipDeviceList", "ipData" })
            EXPECT_FALSE(frame->dockManager().GetPane(hidden).window->IsShown()) << hidden;

        GuiLib::GridTableListCtrlMFC& devices = frame->deviceListPane()->list();
        const int rowsSeen = (devices.GetGridWindow()->GetClientSize().GetHeight()) / devices.GetDefaultRowSize();
        EXPECT_GE(rowsSeen, deviceRows);
        for (GuiLib::GridPaneMFC* pane : { frame->deviceListPane(), frame->outputPane(), frame->canDataPane() })
            expectWholeHeaders(pane->list());
    }

    static void expectApart(const std::map<std::string, wxRect>& panes)
    {
        for (const auto& [name, rect] : panes) {
            for (const auto& [other, otherRect] : panes) {
                if (other < name) {
                    EXPECT_FALSE(rect.Intersects(otherRect)) << name << " overlaps " << other;
                }
            }
        }
    }

    static void expectWholeHeaders(GuiLib::GridTableListCtrlMFC& list)
    {
        const wxFont font = list.GetLabelFont();
        for (int column = 0; column < list.GetNumberCols(); ++column) {
            if (!list.IsColShown(column))
                continue;
            int textWidth = 0;
            list.GetTextExtent(list.GetColLabelValue(column), &textWidth, nullptr, nullptr, nullptr, &font);
            EXPECT_GE(list.GetColSize(column), textWidth + 8) << list.GetColLabelValue(column);
        }
    }

    // Drags the sash at `from` (frame coordinates) by `by`, as the mouse does.
    void dragSash(const wxPoint& from, const wxPoint& by)
    {
        const auto send = [this](wxEventType type, const wxPoint& at, bool down) {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetLeftDown(down);
            event.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(event);
        };
        send(wxEVT_LEFT_DOWN, from, true);
        for (int step = 1; step <= 4; ++step)
            send(wxEVT_MOTION, from + wxPoint(by.x * step / 4, by.y * step / 4), true);
        send(wxEVT_LEFT_UP, from + by, false);
        GuiTest::pumpFor(100);
    }

    TempFolder folder;
    std::string layoutFile = folder.path() + "/layout.json";
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::shared_ptr<FileAppSettings> settings;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    MainFrame* frame = nullptr;
};

// The main window shown as the program shows it, maximised, then restored by the window manager
// (the title bar's button, a double click on the title, a pager's request all ask it alike) and
// maximised again, twice: each restore gives the window the size it was made with, within the
// screen, its panes laid out in it, and nothing is written to standard error (the drawing
// library complains of a window of a few pixels).
class MainWindowRestore : public MainFrameLayoutTest {
protected:
    void maximiseAndRestore(const std::string& picture)
    {
        const wxRect screen = wxDisplay(0u).GetClientArea();
        frame = new MainFrame(nullptr, routes, logger, layoutFile, {}, makeRibbonOptions(*facade, ""));
        wxSize restored = frame->GetSize();
        restored.DecTo(screen.GetSize());
        const auto fills
            = [&] { return frame->GetSize().x >= screen.width - 2 && frame->GetSize().y >= screen.height - 2; };
        const auto describe = [&] {
            const wxRect rect = frame->GetRect();
            return std::to_string(rect.width) + "x" + std::to_string(rect.height) + " at " + std::to_string(rect.x)
                + "," + std::to_string(rect.y);
        };
        const std::string complaints = ShellTest::standardErrorOf([&] {
            frame->showMaximised();
            for (int round = 0; round < 2; ++round) {
                const std::string where = picture + " round " + std::to_string(round);
                ASSERT_TRUE(GuiTest::pumpUntil([&] { return frame->IsMaximized() && fills(); }, 20000))
                    << where << ": not maximised but " << describe();
                if (round == 0)
                    GuiTest::saveScreenArea(screen, picture + "_maximised");
                frame->Maximize(false); // the window manager is asked, as by the title bar's button
                ASSERT_TRUE(
                    GuiTest::pumpUntil([&] { return !frame->IsMaximized() && frame->GetSize() == restored; }, 20000))
                    << where << ": restored to " << describe() << ", not " << restored.x << "x" << restored.y;
                GuiTest::pumpFor(300);
                EXPECT_EQ(frame->GetSize(), restored) << where;
                EXPECT_TRUE(screen.Contains(frame->GetRect())) << where << ": " << describe();
                expectSoundLayout(5, where);
                if (round == 0)
                    GuiTest::saveScreenArea(screen, picture + "_restored");
                frame->Maximize();
            }
        });
        EXPECT_EQ(complaints.find("pixman"), std::string::npos) << complaints;
    }
};

// The screen each suite runs on is set where ctest registers it.
class MainWindowRestoreAt1024x700 : public MainWindowRestore { };
class MainWindowRestoreAt1280x800 : public MainWindowRestore { };

// At each window size the first layout fills the window; a dragged sash moves the panes without
// one overlapping another, and Reset views brings the first layout back.
TEST_F(MainFrameLayoutTest, FillsTheWindowAndComesBackAfterASashDrag)
{
    struct Case {
        wxSize size;
        int deviceRows; // the device list shows at least this many rows
        const char* screenshot; // or null
    };
    const Case cases[] = {
        { { 1280, 800 }, 10, "main_frame_layout_1280x800" },
        { { 1920, 1080 }, 10, "main_frame_layout_1920x1080" },
        { { 1024, 700 }, 7, nullptr },
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.size.x) + "x" + std::to_string(c.size.y);
        layoutFile = folder.path() + "/layout-" + where + ".json"; // each size starts afresh
        openFrame(c.size);
        ASSERT_EQ(frame->GetSize(), c.size);
        frame->resetLayout();
        GuiTest::pumpFor(100);
        expectSoundLayout(c.deviceRows, where);
        const std::map<std::string, wxRect> first = shownPanes();
        if (c.screenshot) {
            EXPECT_FALSE(GuiTest::saveScreenshot(*frame, c.screenshot).empty());
        }

        // The sash right of the left column, far to the right; the one below the device list,
        // far down.
        const wxRect devices = frame->dockManager().GetPane("deviceList").rect;
        dragSash(wxPoint(devices.GetRight() + 2, devices.y + devices.height / 2), wxPoint(300, 0));
        EXPECT_GT(frame->deviceListPane()->GetSize().x, first.at("deviceList").width) << where;
        const wxRect moved = frame->dockManager().GetPane("deviceList").rect;
        dragSash(wxPoint(moved.x + moved.width / 2, moved.GetBottom() + 2), wxPoint(0, 400));
        {
            SCOPED_TRACE(where + " dragged");
            expectApart(shownPanes());
        }

        ASSERT_TRUE(frame->ribbon()->isCommandEnabled(CMD_RESET_VIEWS));
        frame->ribbon()->runCommand(CMD_RESET_VIEWS);
        GuiTest::pumpFor(100);
        EXPECT_EQ(shownPanes(), first) << where;
        expectSoundLayout(c.deviceRows, where + " reset");

        wxWeakRef<wxWindow> window(frame);
        frame->Close();
        frame = nullptr;
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return !window; }));
    }
}

// The window made narrower than the size its layout was made for (maximised on a smaller
// screen), or wider again: the left column keeps its share of the width, the one the user gave
// it by its sash included. Narrowed, the window shows its panes as the layout made for its size
// does: Output beside the data view shows as much of its rows.
TEST_F(MainFrameLayoutTest, TheLeftColumnKeepsItsShareAsTheWindowNarrowsAndWidens)
{
    openFrame({ 1280, 800 });
    const auto leftWidth = [this] { return frame->dockManager().GetPane("deviceList").rect.width; };
    // Characters of Output's Result column in sight.
    const auto resultSeen = [this] {
        GuiLib::GridTableListCtrlMFC& list = frame->outputPane()->list();
        int left = 0;
        for (int position = 0; position < list.GetNumberCols(); ++position) {
            const int column = list.GetColAt(position);
            if (list.GetColLabelValue(column) == "Result") {
                const int shownLeft = list.CalcScrolledPosition(wxPoint(left, 0)).x;
                const int shownRight
                    = std::min(shownLeft + list.GetColSize(column), list.GetGridWindow()->GetClientSize().x);
                return std::max(0, shownRight - std::max(0, shownLeft)) / list.GetCharWidth();
            }
            left += list.GetColSize(column);
        }
        return 0;
    };

    // On its way to the screen's size the window passes through a size of a few pixels, as a
    // window being maximised does.
    frame->SetSize(8, 8);
    GuiTest::pumpFor(100);
    frame->SetSize(1024, 700);
    GuiTest::pumpFor(200);
    const int narrowed = leftWidth();
    const int seen = resultSeen();
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "main_frame_layout_narrowed_1024x700").empty());
    frame->resetLayout();
    GuiTest::pumpFor(200);
    EXPECT_NEAR(narrowed, leftWidth(), 8);
    EXPECT_GE(seen, resultSeen() - 2) << "Output shows less of its rows than the layout made for the window";
    EXPECT_GE(seen, 20);

    struct Step {
        wxSize size;
        int sashBy; // the user drags the left column's edge this far first
    };
    const Step steps[] = { { { 1280, 800 }, 0 }, { { 1280, 800 }, 100 }, { { 1024, 700 }, 0 }, { { 1600, 900 }, 0 } };
    double share = static_cast<double>(leftWidth()) / frame->GetClientSize().x;
    for (const Step& step : steps) {
        const std::string where = std::to_string(step.size.x) + "x" + std::to_string(step.size.y);
        if (step.sashBy != 0) {
            const wxRect devices = frame->dockManager().GetPane("deviceList").rect;
            dragSash(wxPoint(devices.GetRight() + 2, devices.y + devices.height / 2), wxPoint(step.sashBy, 0));
            share = static_cast<double>(leftWidth()) / frame->GetClientSize().x;
        }
        frame->SetSize(step.size);
        GuiTest::pumpFor(200);
        ASSERT_EQ(frame->GetSize(), step.size);
        EXPECT_NEAR(leftWidth(), share * frame->GetClientSize().x, 8) << where;
        expectApart(shownPanes());
    }
}

// The IP panes take room only once the IP device list has devices: then they come, below the
// device list and beside the data view, without covering any other pane.
TEST_F(MainFrameLayoutTest, TheIpPanesComeWhenTheFirstIpDeviceIsFound)
{
    openFrame({ 1280, 800 });
    frame->resetLayout();
    EXPECT_FALSE(frame->dockManager().GetPane("ipDeviceList").IsShown());
    // Reset views and the first run show every pane there is to show, and still not these.
    frame->showAllPanes();
    EXPECT_FALSE(frame->dockManager().GetPane("ipData").IsShown());

    auto devices = std::make_shared<GuiTest::RowsTable>(
        std::vector<std::string> { "IP Address", "Manufacturer", "Model", "Device Instance" }, 3);
    frame->ipDeviceListPane()->onTableReplaced(devices);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return frame->dockManager().GetPane("ipDeviceList").IsShown(); }, 3000));
    EXPECT_TRUE(frame->dockManager().GetPane("ipData").IsShown());
    GuiTest::pumpFor(100);
    const std::map<std::string, wxRect> panes = shownPanes();
    ASSERT_EQ(panes.size(), 7u);
    expectApart(panes);
    for (const auto& [name, rect] : panes)
        EXPECT_GE(rect.height, 60) << name;
    EXPECT_GT(panes.at("ipDeviceList").y, panes.at("deviceList").y);
    expectWholeHeaders(frame->ipDeviceListPane()->list());
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "main_frame_layout_ip_devices").empty());
}

// A layout saved by an earlier arrangement of the panes is not put back over the new default;
// one saved by this arrangement is.
TEST_F(MainFrameLayoutTest, OnlyALayoutOfThisArrangementIsRestored)
{
    openFrame({ 1280, 800 });
    frame->dockManager().GetPane("details").Hide();
    frame->dockManager().Update();
    const std::string perspective = frame->dockManager().SavePerspective().utf8_string();
    wxWeakRef<wxWindow> window(frame);
    frame->Close();
    frame = nullptr;
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !window; }));

    openFrame({ 1280, 800 });
    EXPECT_FALSE(frame->dockManager().GetPane("details").IsShown()) << "the layout of this version was not restored";
    frame->Close();
    frame = nullptr;
    GuiTest::pumpFor(200);

    // The same panes, saved as an earlier version kept them: no version beside the perspective.
    layoutFile = folder.path() + "/earlier.json";
    std::ofstream(layoutFile) << R"({"workspace": {"perspective": ")" << perspective << R"("}})";
    openFrame({ 1280, 800 });
    EXPECT_TRUE(frame->dockManager().GetPane("details").IsShown());
    EXPECT_TRUE(frame->dockManager().GetPane("canData").IsShown());
}

// A layout or a look that cannot be saved is told with what the system said: here the settings
// file would be in a folder that is a plain file.
TEST_F(MainFrameLayoutTest, ALayoutThatCannotBeSavedIsToldWithTheSystemsReason)
{
    std::ofstream(folder.path() + "/plain") << "not a folder";
    layoutFile = folder.path() + "/plain/settings.json";
    std::vector<ShellTest::ShownBox> told;
    frame = new MainFrame(
        nullptr, routes, logger, layoutFile,
        [&](const std::string& caption, const std::string& text) { told.push_back({ caption, text }); },
        makeRibbonOptions(*facade, ""));
    frame->SetSize(1280, 800);
    frame->Show();
    GuiTest::pumpFor(200);
    frame->ribbon()->setApplicationLook(frame->ribbon()->applicationLook() == 216 ? 217 : 216);
    wxWeakRef<wxWindow> window(frame);
    frame->Close();
    frame = nullptr;
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !window; }));

    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].caption, "Style");
    EXPECT_EQ(told[0].text, "The ribbon's look could not be saved in " + layoutFile + " (Not a directory).");
    EXPECT_EQ(told[1].caption, "Window layout");
    EXPECT_EQ(told[1].text, "The window layout could not be saved in " + layoutFile + " (Not a directory).");
}

// At 1280 px the Comms panel keeps its combos whole, and every panel the page folds shows a
// picture on its drop-down.
TEST_F(MainFrameLayoutTest, TheRibbonAt1280KeepsTheCommsCombosAndFoldedPanelsShowPictures)
{
    openFrame({ 1280, 800 });
    Ribbon& ribbon = *frame->ribbon();
    wxChoice* baud = ribbon.baudRateCombo();
    ASSERT_GT(baud->GetCount(), 0u);
    int widest = 0;
    for (unsigned int item = 0; item < baud->GetCount(); ++item)
        widest = std::max(widest, baud->GetTextExtent(baud->GetString(item)).GetWidth());
    // The text and the combo's arrow.
    EXPECT_GE(baud->GetSize().GetWidth(), widest + 24);
    EXPECT_GE(baud->GetSize().GetWidth(), baud->GetBestSize().GetWidth());
    EXPECT_GE(ribbon.comPortCombo()->GetSize().GetWidth(), ribbon.comPortCombo()->GetMinSize().GetWidth());
    auto* comms = dynamic_cast<wxRibbonPanel*>(baud->GetParent()->GetParent());
    ASSERT_NE(comms, nullptr);
    EXPECT_FALSE(comms->IsMinimised());

    int folded = 0;
    wxRibbonPage* page = ribbon.bar()->GetPage(ribbon.bar()->GetActivePage());
    for (wxWindow* child : page->GetChildren()) {
        auto* panel = dynamic_cast<wxRibbonPanel*>(child);
        if (panel == nullptr || !panel->IsMinimised())
            continue;
        ++folded;
        EXPECT_TRUE(panel->GetMinimisedIcon().IsOk()) << panel->GetLabel();
    }
    EXPECT_GT(folded, 0) << "at 1280 px some panels are expected folded";
    EXPECT_FALSE(GuiTest::saveScreenshot(*ribbon.bar(), "ribbon_1280").empty());
}

TEST_F(MainWindowRestoreAt1024x700, RestoringGivesTheMadeSizeWithinTheScreenWithItsPanes)
{
    maximiseAndRestore("main_window_1024x700");
}

TEST_F(MainWindowRestoreAt1280x800, RestoringGivesTheMadeSizeWithinTheScreenWithItsPanes)
{
    maximiseAndRestore("main_window_1280x800");
}

} // namespace

} // namespace main_frame_layout_test_cases
