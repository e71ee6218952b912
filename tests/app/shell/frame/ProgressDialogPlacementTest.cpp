// The progress dialogs of a configuration transfer and of a firmware update as a desktop shows
// them: popups with a border and no caption bar, over the middle of the program's window and
// within its screen, their texts read whole, ended only through their buttons. ctest runs each
// suite under a window manager, which frames and places the windows, on a screen of the size the
// suite names (1280x800 where it names none).
#include "app/gui/support/WxTestApp.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/controllers/IController.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/shell/config/DeviceConfigProgressDlg.h"
#include "app/shell/firmware/FirmwarePatchDlg.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/support/ServerWindows.h"
#include "common/fsm/FSMEvent.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace progress_dialog_placement_test_cases {

namespace {

using namespace Shell;

using ShellTest::frameExtents;
using ShellTest::serverPosition;

// A Config controller that takes a transfer and never ends it: the dialog stays up as it does
// while a transfer runs.
class QuietConfig : public IController {
public:
    using IController::IController;
    void get() override { }
    void put(std::string&) override { }
};

class QuietConfigRoutes : public ToolkitRouteHandler {
protected:
    void makeControllers(ControllerMap& controllers) override
    {
        ToolkitRouteHandler::makeControllers(controllers);
        m_kept = controllers; // the originals stay alive: controllers point at each other
        controllers["Config"] = std::make_shared<QuietConfig>(getRuntimeManager(), shared_from_this());
    }

private:
    ControllerMap m_kept;
};

// The main window stands off the middle of its screen, so that a dialog placed by the window
// manager's own rule is not mistaken for one centred on it; on a 1280x800 screen it is larger than
// the dialogs, on a 1024x700 one narrower.
class ProgressDialogPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        routes->init(runtimeManager, false);
        screen = wxDisplay(0u).GetClientArea();
        const wxSize size(std::min(1200, screen.width - 100), std::min(720, screen.height - 80));
        frame = new wxFrame(nullptr, wxID_ANY, "Quorvelin Toolkit", wxPoint(60, 40), size);
        frame->Show();
        // The window manager places the frame by a rule of its own once it has mapped it, and the
        // toolkit hears of its place and size a little later (on a loaded machine, after a dialog
        // was centred on the few pixels of a frame not yet sized): the dialogs are centred on the
        // frame as it then stands.
        ASSERT_TRUE(GuiTest::pumpUntil(
            [&] {
                const std::optional<wxPoint> placed = serverPosition(*frame);
                return placed && *placed == frame->GetScreenPosition() && frame->GetSize() == size;
            },
            30000))
            << "the frame stands at " << frame->GetScreenPosition().x << "," << frame->GetScreenPosition().y << " size "
            << frame->GetSize().x << "x" << frame->GetSize().y
            << " to the toolkit, elsewhere or not yet framed to the X server";
        GuiTest::pumpFor(200);
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        GuiTest::pumpFor(50);
    }

    // The dialog framed by the window manager with a border alike on every side (no caption bar),
    // over the middle of its window as far as the screen allows, within the screen, with every
    // control inside it and the message's lines whole.
    void expectFramedAndPlaced(wxDialog& shown, wxStaticText& message, const std::string& picture)
    {
        // Asked before it maps the dialog, the window manager tells the frame of a window with every
        // decoration; the frame it has drawn comes once it has mapped the dialog.
        std::vector<int> extents;
        GuiTest::pumpUntil([&] {
            extents = frameExtents(shown);
            return !extents.empty() && extents == std::vector<int>(4, extents[3]);
        });
        ASSERT_FALSE(extents.empty()) << "the window manager tells nothing of the dialog's frame";
        EXPECT_GT(extents[3], 0) << "no border";
        EXPECT_EQ(extents, std::vector<int>(4, extents[3])) << "a caption bar, or a border not alike on every side";
        // The window manager may move the dialog after mapping it, and the toolkit gives it its
        // size only then (on a busy desktop the frame is learnt after the dialog was placed, and
        // the dialog placed again with it): its place is awaited. The toolkit's place and size of
        // a top-level window are those of its frame.
        const wxRect window = frame->GetScreenRect();
        const auto centred = [&] {
            const wxSize size = shown.GetSize();
            return wxPoint(std::clamp(window.x + (window.width - size.x) / 2, screen.x, screen.GetRight() + 1 - size.x),
                std::clamp(window.y + (window.height - size.y) / 2, screen.y, screen.GetBottom() + 1 - size.y));
        };
        EXPECT_TRUE(GuiTest::pumpUntil(
            [&] {
                const wxPoint at = shown.GetScreenPosition();
                return shown.GetSize().x > 100 && std::abs(at.x - centred().x) <= 30
                    && std::abs(at.y - centred().y) <= 30 && screen.Contains(shown.GetScreenRect());
            },
            3000))
            << "dialog at " << shown.GetScreenPosition().x << "," << shown.GetScreenPosition().y << " size "
            << shown.GetSize().x << "x" << shown.GetSize().y << ", its window at " << window.x << "," << window.y
            << " size " << window.width << "x" << window.height;
        const wxRect framed = shown.GetScreenRect();
        EXPECT_TRUE(screen.Contains(framed))
            << "dialog at " << framed.x << "," << framed.y << " size " << framed.width << "x" << framed.height;
        const wxRect inside(shown.GetClientAreaOrigin(), shown.GetClientSize());
        for (wxWindow* control : shown.GetChildren()) {
            if (control->IsShown()) {
                EXPECT_TRUE(inside.Contains(control->GetRect())) << control->GetName() << " " << control->GetLabel();
            }
        }
        EXPECT_LE(message.GetBestSize().x, message.GetSize().x) << "the message is cut: " << message.GetLabel();
        EXPECT_FALSE(GuiTest::saveScreenArea(framed.Intersect(screen), picture).empty());
    }

    // The window manager's close, and Escape and Enter, leave the dialog open.
    static void expectOnlyButtonsEndIt(wxDialog& shown)
    {
        shown.Close();
        for (int key : { WXK_ESCAPE, WXK_RETURN }) {
            wxKeyEvent press(wxEVT_CHAR_HOOK);
            press.m_keyCode = key;
            press.SetEventObject(&shown);
            shown.GetEventHandler()->ProcessEvent(press);
        }
        GuiTest::pumpFor(50);
        EXPECT_TRUE(shown.IsModal() && shown.IsShown()) << "ended by the window manager or a key";
    }

    static void click(wxButton& button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.GetEventHandler()->ProcessEvent(event);
    }

    // Twice each, as a window manager may place a window after the first of its kind by a rule of its
    // own. The transfer runs on, then fails: the close is refused throughout and OK ends it. The
    // firmware run's message, with the configuration warning and then its completion, is read whole;
    // the close is refused before and after the run, and the Close button ends it.
    void showEachDialogTwice(const std::string& screenName)
    {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::string picture = round == 0 ? "_" + screenName : "_" + screenName + "_again";
            auto* transfer = new DeviceConfigProgressDlg(frame, routes,
                DeviceConfigTransferRequest { 17, "api/Config/SendToDevice", "put", { "17", "0", "Boat", "" },
                    "Sending device config", "Send To Device" });
            ModalScript transferScript;
            transferScript.then<DeviceConfigProgressDlg>([&](DeviceConfigProgressDlg& shown) {
                expectFramedAndPlaced(shown, *shown.messageLabel(), "progress_dialog_transfer" + picture);
                expectOnlyButtonsEndIt(shown);
                std::thread([&] { shown.onEvent(std::make_shared<CommonLib::OnCompleteEvent>(-5)); }).join();
                ASSERT_TRUE(GuiTest::pumpUntil([&] { return shown.okButton()->IsEnabled(); }));
                expectOnlyButtonsEndIt(shown);
                click(*shown.okButton());
            });
            EXPECT_EQ(transfer->ShowModal(), DeviceConfigProgressDlg::kTransferFailed);
            EXPECT_TRUE(transferScript.finished());
            transfer->Destroy();
            GuiTest::pumpFor(50);

            auto* firmware = new FirmwarePatchDlg(frame,
                FirmwarePatchRequest { 17, 1300, 2010,
                    "Upgrading 'Gateway simulator on the engine room bus' firmware from version '1.300' to version "
                    "'2.010' ...",
                    "/home/installer/Firmware/gateway-2.010.zip" },
                FirmwarePatchServices {});
            ModalScript firmwareScript;
            firmwareScript.then<FirmwarePatchDlg>([&](FirmwarePatchDlg& shown) {
                ASSERT_TRUE(shown.showsWarning());
                expectFramedAndPlaced(shown, *shown.messageLabel(), "progress_dialog_firmware" + picture);
                expectOnlyButtonsEndIt(shown);
                std::thread([&] { shown.onEvent(std::make_shared<CommonLib::OnCompleteEvent>(0)); }).join();
                ASSERT_TRUE(GuiTest::pumpUntil([&] { return shown.runEnded(); }));
                expectFramedAndPlaced(shown, *shown.messageLabel(), "progress_dialog_firmware_completed" + picture);
                expectOnlyButtonsEndIt(shown);
                click(*shown.programButton());
            });
            firmware->ShowModal();
            EXPECT_EQ(firmware->GetReturnCode(), wxID_OK);
            EXPECT_TRUE(firmwareScript.finished());
            firmware->Destroy();
            GuiTest::pumpFor(50);
        }
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<QuietConfigRoutes> routes = std::make_shared<QuietConfigRoutes>();
    wxRect screen;
    wxFrame* frame = nullptr;
};

// The screen each suite runs on is set where ctest registers it.
class ProgressDialogPlacementAt1024x700 : public ProgressDialogPlacement { };

} // namespace

TEST_F(ProgressDialogPlacement, EachIsABorderedPopupOverItsWindowReadWholeAndEndedOnlyByItsButtons)
{
    showEachDialogTwice("1280x800");
}

TEST_F(ProgressDialogPlacementAt1024x700, EachIsABorderedPopupOverItsWindowReadWholeAndEndedOnlyByItsButtons)
{
    showEachDialogTwice("1024x700");
}

} // namespace progress_dialog_placement_test_cases
