// The main window as the program shows it, maximised, and restored by the window manager (the
// title bar's button, a double click on the title, a pager's request all ask it the same), on a
// screen smaller than the size the window is made with and on one of that size. ctest runs each
// suite under a window manager on a screen of the size the suite names.
#include "app/shell/frame/MainFrame.h"

#include "app/gui/support/WxTestApp.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/support/StandardError.h"
#include "common/logging/Logger.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/display.h>
#include <wx/ribbon/bar.h>
#include <wx/weakref.h>

#include <string>

namespace main_window_restore_test_cases {

namespace {

using namespace Shell;

const char* const kPanes[] = { "deviceList", "ipDeviceList", "properties", "canData", "ipData", "output", "details" };

class MainWindowRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTest::keepBoxes(wxOK);
        setDataViewFlag(true);
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        ui = std::make_unique<UIManager>(routes, std::make_shared<FileAppSettings>(folder.path() + "/settings.json"));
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

    // Shows the window as the program does, then has the window manager restore it and maximise
    // it again, twice: each restore gives the window the size it was made with, within the
    // screen, with its panes laid out in it.
    void maximiseAndRestore(const std::string& picture)
    {
        const wxRect screen = wxDisplay(0u).GetClientArea();
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json", {}, makeRibbonOptions(*facade, ""));
        wxSize restored = frame->GetSize();
        restored.DecTo(screen.GetSize());
        const std::string complaints = ShellTest::standardErrorOf([&] {
            frame->showMaximised();
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE("round " + std::to_string(round));
                ASSERT_TRUE(GuiTest::pumpUntil([&] { return frame->IsMaximized() && fills(screen); }, 20000))
                    << "not maximised: " << describe();
                if (round == 0)
                    GuiTest::saveScreenArea(screen, picture + "_maximised");
                frame->Maximize(false); // the window manager is asked, as by the title bar's button
                ASSERT_TRUE(
                    GuiTest::pumpUntil([&] { return !frame->IsMaximized() && frame->GetSize() == restored; }, 20000))
                    << "restored to " << describe() << ", not " << restored.x << "x" << restored.y;
                GuiTest::pumpFor(300);
                EXPECT_EQ(frame->GetSize(), restored) << describe();
                EXPECT_TRUE(screen.Contains(frame->GetRect())) << describe();
                expectPanesLaidOut();
                if (round == 0)
                    GuiTest::saveScreenArea(screen, picture + "_restored");
                frame->Maximize();
            }
        });
        EXPECT_EQ(complaints.find("pixman"), std::string::npos) << complaints;
    }

    bool fills(const wxRect& screen) const
    {
        const wxSize size = frame->GetSize();
        return size.x >= screen.width - 2 && size.y >= screen.height - 2;
    }

    std::string describe() const
    {
        const wxRect rect = frame->GetRect();
        return std::to_string(rect.width) + "x" + std::to_string(rect.height) + " at " + std::to_string(rect.x) + ","
            + std::to_string(rect.y);
    }

    // Every shown pane in the room below the ribbon, large enough to show something.
    void expectPanesLaidOut()
    {
        wxRect room(wxPoint(0, 0), frame->GetClientSize());
        const int ribbon = frame->ribbon()->bar()->GetSize().y;
        room.y += ribbon;
        room.height -= ribbon;
        int shown = 0;
        for (const char* name : kPanes) {
            const wxAuiPaneInfo& pane = frame->dockManager().GetPane(name);
            if (!pane.IsOk() || !pane.IsShown())
                continue;
            ++shown;
            const wxRect rect = pane.window->GetRect();
            EXPECT_TRUE(room.Contains(rect))
                << name << " at " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
            EXPECT_GE(rect.width, 150) << name;
            EXPECT_GE(rect.height, 60) << name;
        }
        EXPECT_GE(shown, 5);
    }

    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    MainFrame* frame = nullptr;
};

// The screen each suite runs on is set where ctest registers it.
class MainWindowRestoreAt1024x700 : public MainWindowRestore { };
class MainWindowRestoreAt1280x800 : public MainWindowRestore { };

} // namespace

TEST_F(MainWindowRestoreAt1024x700, RestoringGivesTheMadeSizeWithinTheScreenWithItsPanes)
{
    maximiseAndRestore("main_window_1024x700");
}

TEST_F(MainWindowRestoreAt1280x800, RestoringGivesTheMadeSizeWithinTheScreenWithItsPanes)
{
    maximiseAndRestore("main_window_1280x800");
}

} // namespace main_window_restore_test_cases
