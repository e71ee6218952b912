// The firmware patch dialog against a FirmwarePatch controller that records what it is given
// and answers as the test tells it.
#include "app/shell/firmware/FirmwarePatchDlg.h"

#include "app/gui/progress/QuorProgressCtrl.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/controllers/IController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/fsm/FSMEvent.h"
#include "common/logging/LoggerAdvanced.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>

#include <functional>
#include <stdexcept>
#include <thread>

namespace firmware_patch_dlg_test_cases {

using namespace Shell;

// Takes the place of the real controller. The answer runs inside put, so whatever a test does
// there, a notification or a throw, happens before the dialog's onProgramClicked has returned.
class RecordingPatch : public IController {
public:
    using IController::IController;
    void put(std::string&) override
    {
        // Recorded before the answer runs, so a put whose answer throws is still on the list.
        puts.push_back(parameters());
        // With no answer set the put returns without a reply, and the run stays open until the
        // test calls onError, onSuccess or onEvent itself. Calling an empty std::function would
        // throw.
        if (answer)
            answer(*this);
    }
    void activate() override { ++activations; }
    void deactivate() override { ++deactivations; }

    std::vector<std::vector<std::string>> puts;
    std::function<void(RecordingPatch&)> answer;
    int activations = 0;
    int deactivations = 0;
};

class PatchRoutes : public ToolkitRouteHandler {
public:
    // Null until makeControllers has run; the tests dereference it right after SetUp.
    std::shared_ptr<RecordingPatch> patch;

protected:
    void makeControllers(ControllerMap& controllers) override
    {
        ToolkitRouteHandler::makeControllers(controllers);
        // The copy is taken before the entry below is replaced, so it still holds what the base
        // class registered under that name.
        m_kept = controllers;
        // shared_from_this needs an object already owned by a shared_ptr, which is why the fixture
        // builds the routes with make_shared.
        patch = std::make_shared<RecordingPatch>(getRuntimeManager(), shared_from_this());
        controllers["FirmwarePatch"] = patch;
    }

private:
    ControllerMap m_kept;
};

class FirmwarePatchDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        routes->init(runtimeManager, false);
        window = GuiTest::makeFrame(900, 400);
    }
    void TearDown() override
    {
        // Null when a test opened no dialog or destroyed it itself. The dialog goes before the
        // window, which is its parent and would take its children along.
        if (dialog)
            dialog->Destroy();
        window->Destroy();
        // wxWidgets deletes top-level windows later, from the event loop. Pumping here lets that
        // happen while the routes and the vectors captured by the callbacks still exist.
        GuiTest::pumpFor(20);
    }

    FirmwarePatchDlg* open(FirmwarePatchRequest request)
    {
        FirmwarePatchServices services;
        services.routes = routes;
        services.unlockAdvanced = true;
        services.programVersion = "1.2.3pack 7";
        services.refreshDevice = [this](std::uint64_t device) { refreshed.push_back(device); };
        // Boxes become plain strings, so no modal box stops a test. A failure with caption "A" and
        // text "b" is kept as "error A: b".
        services.showBox = [this](const std::string& caption, const std::string& text, bool error) {
            boxes.push_back((error ? "error " : "info ") + caption + ": " + text);
        };
        dialog = new FirmwarePatchDlg(window, std::move(request), std::move(services));
        dialog->Show();
        GuiTest::pumpFor(20);
        return dialog;
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<PatchRoutes> routes = std::make_shared<PatchRoutes>();
    wxWindow* window = nullptr;
    // Not owned through this pointer: a test that destroys the dialog must set it to null or open
    // another, or TearDown destroys it a second time.
    FirmwarePatchDlg* dialog = nullptr;
    std::vector<std::uint64_t> refreshed;
    std::vector<std::string> boxes;
};

TEST_F(FirmwarePatchDlgTest, TheResetWarningShowsForEveryRunThatCrosses1315Upwards)
{
    struct Case {
        std::uint32_t current, wanted;
        const char* file;
        bool warned;
    };
    // The rule is current < 1315 <= wanted. 1314 to 1315 crosses and warns, 1315 to 1400 starts on
    // the boundary and does not, 1200 to 1314 stops short, and 2000 to 1200 goes down.
    const Case cases[] = {
        { 1314, 1315, "/tmp/KVR-1.315.zip", true },
        { 1314, 1315, "", true }, // a catalogue upgrade resets the configuration as well
        { 1315, 1400, "", false },
        { 1200, 1314, "/tmp/x.zip", false },
        { 2000, 1200, "", false },
    };
    for (const Case& c : cases) {
        // A fresh request for each case, because addConfigurationWarning writes its text into the
        // message.
        FirmwarePatchRequest request { 1, c.current, c.wanted, "Upgrading", c.file };
        EXPECT_EQ(addConfigurationWarning(request), c.warned) << c.current << " -> " << c.wanted;
        EXPECT_EQ(
            request.message.find("WARNING - This upgrade will reset the device configuration.") != std::string::npos,
            c.warned);
    }
    // The request is passed without its warning, so the dialog has to add it by itself.
    open({ 1, 1314, 1315, "Upgrading", "" });
    EXPECT_TRUE(dialog->showsWarning());
    GuiTest::saveScreenshot(*dialog, "firmware_patch_dialog_warning");
}

TEST_F(FirmwarePatchDlgTest, ProgramPutsTheFiveParametersAndAnErrorReplyEndsTheRunWithItsBox)
{
    routes->patch->answer = [](RecordingPatch& patch) {
        patch.notifyError("Programming error", "Failed to find new Firmware for selected Device.");
    };
    open({ 17, 1300, 1400, "Upgrading", "" });
    EXPECT_EQ(routes->patch->activations, 1);
    dialog->onProgramClicked();
    ASSERT_EQ(routes->patch->puts.size(), 1u);
    // The device, the wanted version, the program version given in open and the empty file name
    // are among the five; the current version, 1300, is not sent.
    EXPECT_EQ(routes->patch->puts[0], (std::vector<std::string> { "17", "1400", "1", "1.2.3pack 7", "" }));
    EXPECT_FALSE(dialog->cancelButton()->IsEnabled());
    // The window manager's close does not break a run off.
    dialog->Close();
    EXPECT_TRUE(dialog->IsShown());
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return dialog->closeMode(); }));
    EXPECT_EQ(boxes,
        (std::vector<std::string> { "error Programming error: Failed to find new Firmware for selected Device." }));
    EXPECT_EQ(refreshed, (std::vector<std::uint64_t> { 17 }));
    EXPECT_EQ(dialog->programButton()->GetLabel(), "Close");
    EXPECT_TRUE(dialog->programButton()->IsEnabled());
    EXPECT_FALSE(dialog->cancelButton()->IsEnabled());
    // Once the run has ended the window manager's close still does nothing: the Close button
    // ends the dialog.
    dialog->Close();
    EXPECT_TRUE(dialog->IsShown());
    // The same handler serves both labels: after the run it closes the dialog instead of putting
    // again, and returns wxID_OK even though the update failed.
    dialog->onProgramClicked();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
}

TEST_F(FirmwarePatchDlgTest, UnreadableRepliesShowAnErrorBoxInsteadOfThrowingInTheEventLoop)
{
    open({ 17, 1300, 1400, "Upgrading", "" });
    dialog->onProgramClicked();
    // Replies come from a task thread; the controller sends an empty text when it cannot write one.
    std::thread([&] {
        dialog->onError("");
        // Valid JSON, but a caption alone does not make a readable reply. Both calls must return
        // without waiting for the GUI thread, which is blocked in join.
        dialog->onSuccess("{\"success_caption\":\"only a caption\"}");
    }).join();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes[0], "error Firmware Update: The firmware update failed and sent no readable reason.");
    EXPECT_EQ(boxes[1], "error Firmware Update: The firmware update sent a reply that could not be read.");
    EXPECT_EQ(refreshed.size(), 2u); // each reply refreshes the device
    EXPECT_TRUE(dialog->closeMode());
}

TEST_F(FirmwarePatchDlgTest, AThrownPutShowsItsTextAndEndsWithoutRefresh)
{
    routes->patch->answer = [](RecordingPatch&) {
        throw std::invalid_argument("FirmwarePatchController::put is not called with 5 parameters");
    };
    open({ 17, 1300, 1400, "Upgrading", "" });
    dialog->onProgramClicked();
    // Checked without pumping: the exception is handled within onProgramClicked, so its box is
    // already there.
    EXPECT_EQ(boxes,
        (std::vector<std::string> {
            "error Firmware Update: FirmwarePatchController::put is not called with 5 parameters" }));
    EXPECT_TRUE(dialog->closeMode());
    // Gives a refresh that was merely queued the chance to show up before the list is expected to
    // be empty.
    GuiTest::pumpFor(20);
    EXPECT_TRUE(refreshed.empty());
}

TEST_F(FirmwarePatchDlgTest, TheRunsEventsMoveTheBarAndAFailedEndIsShownAsAFailure)
{
    open({ 17, 1300, 1400, "Upgrading", "" });
    dialog->onProgramClicked();
    std::thread([&] { dialog->onEvent(std::make_shared<CommonLib::OnProgressEvent>(5, 11)); }).join();
    // Step 5 of 11 has to read 50, not the 45 that 5 * 100 / 11 gives.
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return dialog->progressBar()->GetValue() == 50; }));
    EXPECT_FALSE(dialog->showsFailure());
    // The failure ends the run: the bar stays where the run stopped and takes no more progress,
    // the message says so. The line with the reason and the box are the controller's.
    std::thread([&] {
        dialog->onEvent(std::make_shared<CommonLib::OnCompleteEvent>(-1685));
        dialog->onEvent(std::make_shared<CommonLib::OnProgressEvent>(11, 11));
    }).join();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return dialog->closeMode(); }));
    // The late progress event may still be queued when closeMode turns true; without this pump the
    // check for 50 could pass before the event was handled.
    GuiTest::pumpFor(50);
    EXPECT_TRUE(dialog->showsFailure());
    EXPECT_EQ(dialog->progressBar()->GetValue(), 50);
    const std::string shown = dialog->messageLabel()->GetLabel().utf8_string();
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(shown.rfind("Upgrading\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("\nFAILED - the update did not complete."), std::string::npos) << shown;
    std::vector<std::string> lines;
    dialog->log()->collectTexts(0xFFFFFFFFu, lines);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("OnComplete"), std::string::npos) << line;
    // Events alone raise no box; the boxes in the other tests come from replies or a thrown put.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(refreshed, (std::vector<std::uint64_t> { 17 }));
}

// A run that completes says so in its message, with the version it wrote (the device's own
// report comes later, in the device list); the configuration warning stays red, as the
// configuration is still to be loaded again.
TEST_F(FirmwarePatchDlgTest, ACompletedRunSaysSoAndNamesTheVersionItWrote)
{
    struct Case {
        std::uint32_t current, wanted;
        const char* said;
        const char* colour;
    };
    // The last three digits follow the point, so 2010 reads 2.010. Only the second case crosses
    // 1315 and therefore keeps the red of the warning.
    const Case cases[] = { { 1800, 2010, "version 2.010 was written to the device.", "#008000" },
        { 1314, 1400, "version 1.400 was written to the device.", "#FF0000" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // TearDown knows only the last dialog, so the one from the previous pass has to go here.
        if (dialog)
            dialog->Destroy();
        open({ 17, c.current, c.wanted, "Upgrading", "" });
        dialog->onProgramClicked();
        std::thread([&] { dialog->onEvent(std::make_shared<CommonLib::OnCompleteEvent>(0)); }).join();
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return dialog->runEnded(); }));
        const std::string shown = dialog->messageLabel()->GetLabel().utf8_string();
        EXPECT_EQ(shown.rfind("Upgrading", 0), 0u) << shown;
        EXPECT_NE(shown.find(std::string("\nCOMPLETED - the update completed; ") + c.said),
            std::string::npos)
            << shown;
        EXPECT_EQ(dialog->messageLabel()->GetForegroundColour().GetAsString(wxC2S_HTML_SYNTAX), c.colour);
        EXPECT_FALSE(dialog->showsFailure());
        EXPECT_TRUE(boxes.empty());
    }
    GuiTest::saveScreenshot(*dialog, "firmware_patch_dialog_completed");
}

TEST_F(FirmwarePatchDlgTest, CancelSendsNothingAndTheGoneDialogLeavesTheControllerAndItsLog)
{
    open({ 17, 1300, 1400, "Upgrading", "" });
    // This shared pointer keeps the log alive after the dialog is gone, as a running task would.
    const std::shared_ptr<CommonLib::LoggerAdvanced> log = dialog->log();
    EXPECT_EQ(routes->patch->getLogger(), log);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    dialog->cancelButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_TRUE(routes->patch->puts.empty());
    dialog->Destroy();
    dialog = nullptr;
    // Destroy only schedules the deletion; the controller, which outlives the dialog, is checked
    // once that has run.
    GuiTest::pumpFor(20);
    EXPECT_EQ(routes->patch->deactivations, 1);
    EXPECT_EQ(routes->patch->getLogger(), nullptr);
    EXPECT_EQ(routes->patch->getFsmObserver(), nullptr);
    EXPECT_EQ(routes->patch->getProgressCtrl(), nullptr);
    EXPECT_FALSE(routes->patch->hasObservers());
    // A task that still holds the log writes on: the destroyed list is not told.
    log->logf(0, "late line");
    // Nothing is asserted afterwards: the test passes if neither the write nor the pumping reaches
    // the deleted list.
    GuiTest::pumpFor(20);
}

} // namespace firmware_patch_dlg_test_cases
