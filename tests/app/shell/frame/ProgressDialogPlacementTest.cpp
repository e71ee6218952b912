// The progress dialogs of a configuration transfer and of a firmware update as a desktop shows
// them: with a title bar carrying their caption, over the middle of the program's window. ctest
// runs this suite under a window manager, which draws the title bars and places the windows.
#include "app/gui/support/WxTestApp.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/controllers/IController.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/shell/config/DeviceConfigProgressDlg.h"
#include "app/shell/firmware/FirmwarePatchDlg.h"
#include "app/shell/gauges/ModalScript.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

namespace progress_dialog_placement_test_cases {

namespace {

using namespace Shell;

// The X window of a shown top-level window. The GTK and GDK functions are looked up in the
// process (wx has loaded them), so the test needs no GTK headers.
unsigned long xWindowOf(wxWindow& window)
{
    using WidgetWindow = void* (*)(void*);
    using Xid = unsigned long (*)(void*);
    auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto xid = reinterpret_cast<Xid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    void* shown = widgetWindow != nullptr ? widgetWindow(window.GetHandle()) : nullptr;
    return shown != nullptr && xid != nullptr ? xid(shown) : 0;
}

// What the window manager puts around the window's client area, as it tells it on the window
// (_NET_FRAME_EXTENTS: left, right, top, bottom); empty until it has told it.
std::vector<int> frameExtents(wxWindow& window)
{
    const unsigned long id = xWindowOf(window);
    if (id == 0)
        return {};
    wxArrayString output;
    wxArrayString errors;
    if (wxExecute(wxString::Format("xprop -id %lu _NET_FRAME_EXTENTS", id), output, errors, wxEXEC_SYNC) != 0
        || output.empty())
        return {};
    // _NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 22, 1
    const std::string line = output[0].utf8_string();
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
        return {};
    std::vector<int> extents;
    std::istringstream in(line.substr(equals + 1));
    for (std::string part; std::getline(in, part, ',');)
        extents.push_back(std::atoi(part.c_str()));
    return extents.size() == 4 ? extents : std::vector<int>();
}

// Where the window stands on the screen, its window manager's frame included, as the X server
// has it; nothing until the window manager has framed it.
std::optional<wxPoint> serverPosition(wxWindow& window)
{
    const std::vector<int> extents = frameExtents(window);
    const unsigned long id = xWindowOf(window);
    if (extents.empty() || id == 0)
        return std::nullopt;
    wxArrayString output;
    wxArrayString errors;
    if (wxExecute(wxString::Format("xwininfo -id %lu", id), output, errors, wxEXEC_SYNC) != 0)
        return std::nullopt;
    // "  Absolute upper-left X:  61"
    std::optional<int> x;
    std::optional<int> y;
    for (const wxString& line : output) {
        const std::string text = line.utf8_string();
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos)
            continue;
        if (text.find("Absolute upper-left X") != std::string::npos)
            x = std::atoi(text.c_str() + colon + 1);
        else if (text.find("Absolute upper-left Y") != std::string::npos)
            y = std::atoi(text.c_str() + colon + 1);
    }
    if (!x || !y)
        return std::nullopt;
    return wxPoint(*x - extents[0], *y - extents[2]);
}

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

// The main window is larger than the dialogs, so that one left at its corner (where the window
// manager puts a dialog by its own rule) is not mistaken for one centred on it.
class ProgressDialogPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        routes->init(runtimeManager, false);
        const wxSize size(1200, 720);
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
            << "the frame stands at " << frame->GetScreenPosition().x << "," << frame->GetScreenPosition().y
            << " size " << frame->GetSize().x << "x" << frame->GetSize().y
            << " to the toolkit, elsewhere or not yet framed to the X server";
        GuiTest::pumpFor(200);
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        GuiTest::pumpFor(50);
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<QuietConfigRoutes> routes = std::make_shared<QuietConfigRoutes>();
    wxFrame* frame = nullptr;
};

} // namespace

// Each dialog, shown as the program shows it, has its caption in a title bar the window manager
// draws and stands over the middle of the window that opened it, the second time as the first;
// the window manager's close does not end it while its work goes on.
TEST_F(ProgressDialogPlacement, EachDialogHasItsTitleBarAndOpensOverTheMiddleOfItsWindow)
{
    struct Case {
        const char* caption;
        std::function<wxDialog*()> make;
        const char* screenshot;
    };
    const Case cases[] = {
        { "Sending device config",
            [this] {
                return new DeviceConfigProgressDlg(frame, routes,
                    DeviceConfigTransferRequest { 17, "api/Config/SendToDevice", "put", { "17", "0", "Boat", "" },
                        "Sending device config", "Send To Device" });
            },
            "progress_dialog_transfer_placed" },
        { "Firmware Update",
            [this] {
                return new FirmwarePatchDlg(frame,
                    FirmwarePatchRequest { 17, 1800, 2010,
                        "Upgrading 'Gateway simulator' firmware from version '1.800' to version '2.010' ...", "" },
                    FirmwarePatchServices {});
            },
            "progress_dialog_firmware_placed" },
    };
    // Twice each: a window manager may place a window after the first of its kind by a rule of
    // its own.
    for (int round = 0; round < 4; ++round) {
        const Case& c = cases[round % 2];
        SCOPED_TRACE(std::string(c.caption) + ", round " + std::to_string(round));
        wxDialog* dialog = c.make();
        ModalScript script;
        script.then<wxDialog>([&](wxDialog& shown) {
            std::vector<int> extents;
            ASSERT_TRUE(GuiTest::pumpUntil([&] { return !(extents = frameExtents(shown)).empty(); }))
                << "the window manager tells nothing of the dialog's frame";
            EXPECT_EQ(shown.GetTitle().utf8_string(), c.caption);
            // A title bar: the frame's top is much taller than its borders.
            EXPECT_GT(extents[2], 2 * extents[3] + 8)
                << "extents " << extents[0] << ", " << extents[1] << ", " << extents[2] << ", " << extents[3];
            // The window manager may move the dialog after mapping it: its place is awaited.
            const wxRect window = frame->GetScreenRect();
            const auto centred = [&] {
                const wxRect rect = shown.GetScreenRect();
                return std::abs(rect.x + rect.width / 2 - (window.x + window.width / 2)) <= 30
                    && std::abs(rect.y + rect.height / 2 - (window.y + window.height / 2)) <= 30;
            };
            EXPECT_TRUE(GuiTest::pumpUntil(centred, 3000))
                << "dialog at " << shown.GetScreenRect().x << "," << shown.GetScreenRect().y << " size "
                << shown.GetSize().x << "x" << shown.GetSize().y << ", its window at " << window.x << "," << window.y
                << " size " << window.width << "x" << window.height;
            const wxRect rect = shown.GetScreenRect();
            EXPECT_TRUE(window.Contains(rect)) << "dialog at " << rect.x << "," << rect.y;
            if (round < 2) {
                const wxRect picture = window.Union(rect).Inflate(extents[0], extents[2]);
                EXPECT_FALSE(
                    GuiTest::saveScreenArea(picture.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize())), c.screenshot)
                        .empty());
            }
            // The transfer runs on: the close is refused. Before a run the firmware dialog's
            // close is its Cancel.
            shown.Close();
            GuiTest::pumpFor(50);
            if (shown.IsModal())
                shown.EndModal(wxID_ABORT);
        });
        const int ended = dialog->ShowModal();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(ended, dynamic_cast<DeviceConfigProgressDlg*>(dialog) ? wxID_ABORT : wxID_CANCEL);
        dialog->Destroy();
        GuiTest::pumpFor(50);
    }
}

} // namespace progress_dialog_placement_test_cases
