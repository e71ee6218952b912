// The configuration transfer dialog against the real Config controller: a KTR-1 gateway simulated
// at the far end of a socat pty pair, its configuration database kept by the bootloader
// simulator. The dialog is shown modally and ends by itself, or is clicked through.
#include "app/shell/config/DeviceConfigProgressDlg.h"

#include "app/config/support/LiveConfigDevice.h"
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/progress/QuorProgressCtrl.h"
#include "app/gui/support/WxTestApp.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/support/ShownBoxes.h"
#include "common/logging/LoggerAdvanced.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <thread>

namespace device_config_progress_dlg_test_cases {

using Shell::DeviceConfigProgressDlg;
using Shell::DeviceConfigTransferRequest;

// The texts are copied as they stand at the call. Lines logged later are not in the result, so a
// test that waits for a line calls this again inside its wait.
std::vector<std::string> logLines(DeviceConfigProgressDlg& dialog)
{
    std::vector<std::string> lines;
    dialog.log()->collectTexts(0xFFFFFFFFu, lines);
    return lines;
}

// A case-sensitive search for the part anywhere in a line. An empty log gives false, so a test
// that expects a line fails when nothing was logged.
bool logHas(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// Each test builds its dialog with readDialog or sendDialog and runs it with ShowModal, while the
// simulated device answers. The device's id, the bootloader simulator and the route handler come
// from the base fixture. A test that needs a fault or a stored configuration sets it on the
// bootloader before the dialog is built.
class ConfigTransferDialog : public LiveConfigDevice {
protected:
    void SetUp() override
    {
        LiveConfigDevice::SetUp();
        // A skip or a fatal failure in the base set-up returns only from that function, so it has
        // to be asked for here. The test body is then not run, but TearDown still is.
        if (IsSkipped() || HasFatalFailure())
            return;
        ShellTest::keepBoxes();
        window = GuiTest::makeFrame(900, 400);
    }
    void TearDown() override
    {
        // Null when SetUp left early.
        if (window)
            window->Destroy();
        // Destroy only queues a top-level window for deletion. The event loop has to run for the
        // frame to go, and it must go while the base fixture is still up.
        GuiTest::pumpFor(20);
        ShellTest::showBoxesAgain();
        LiveConfigDevice::TearDown();
    }

    // The id goes in twice: as a number, by which the dialog knows its own device's replies, and
    // as text among the route's parameters. The caller owns the dialog and must let it go before
    // TearDown destroys its parent window, which would otherwise delete it as well.
    std::unique_ptr<DeviceConfigProgressDlg> readDialog(const std::string& device)
    {
        return std::make_unique<DeviceConfigProgressDlg>(window, handler,
            DeviceConfigTransferRequest { std::stoull(device), "api/Config/LoadFromDevice", "get", { device, "0" },
                "Reading device config", "Load from Device" });
    }
    // The last parameter is fixed at Bridge, so the tests that send create their document under
    // that name. What is said of ownership for readDialog holds here too.
    std::unique_ptr<DeviceConfigProgressDlg> sendDialog(const std::string& device, const std::string& document)
    {
        return std::make_unique<DeviceConfigProgressDlg>(window, handler,
            DeviceConfigTransferRequest { std::stoull(device), "api/Config/SendToDevice", "put",
                { device, "0", document, "Bridge" }, "Sending device config", "Send To Device" });
    }
    // Whether the controller let go of everything the dialog lent it.
    void expectReleased()
    {
        // Asked once the dialog is destroyed: an observer or logger still set then would point to
        // a dead object.
        EXPECT_EQ(handler->getFsmObserver("Config"), nullptr);
        EXPECT_EQ(config()->getLogger(), nullptr);
    }

    // The parent of the dialogs. wxWidgets deletes it after Destroy, so no smart pointer holds it.
    wxWindow* window = nullptr;
};

TEST_F(ConfigTransferDialog, AReadEndsByItselfWithTheDevicesConfigurationName)
{
    StandardsLib::DBBuilderTranslate builder(StandardsLib::DBTT_KTR_STANDARD);
    bootloader->preloadProgramDb(databaseImage(builder, "Harbour gateway"));
    // The task thread is held until the running dialog has been seen.
    TaskLatch latch;
    ASSERT_TRUE(latch.post(*taskThread()));
    auto dialog = readDialog(deviceId);
    ModalScript script;
    // The step is registered before ShowModal, which blocks until the dialog ends, and it runs
    // inside that modal loop. Releasing the latch comes last: from then on the read can finish and
    // close the dialog, so the label, the disabled OK and the picture must be done with by then.
    script.then<DeviceConfigProgressDlg>([&](DeviceConfigProgressDlg& shown) {
        EXPECT_EQ(shown.messageLabel()->GetLabel(), "Reading device config");
        EXPECT_FALSE(shown.okButton()->IsEnabled());
        GuiTest::saveScreenshot(shown, "device_config_progress_running");
        latch.release();
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(dialog->deviceConfigName(), "Harbour gateway");
    // A read leaves this empty. After a send it holds the JSON that names the new document.
    EXPECT_EQ(dialog->requestBody(), "");
    const auto lines = logLines(*dialog);
    EXPECT_TRUE(logHas(lines, "Read of Device Config (ProgramDB) complete")) << lines.size();
    EXPECT_FALSE(logHas(lines, "Failed"));
    // The dialog has to be gone before the release is checked.
    dialog.reset();
    expectReleased();
}

TEST_F(ConfigTransferDialog, ABlankDevicesReadGivesNoNameForTheWizardToAskFor)
{
    // No database is preloaded here. The read still counts as a success, with an empty name,
    // whereas a configuration that is there but has no name is given as UploadedDB.
    auto dialog = readDialog(deviceId);
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_EQ(dialog->deviceConfigName(), "");
}

TEST_F(ConfigTransferDialog, ASendEndsByItselfAndGivesTheNewDocumentName)
{
    const std::string name = newDocument("Bridge", 0, 1, 3);
    auto dialog = sendDialog(deviceId, name);
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    // The document's new name carries the device's serial number: Bridge becomes Bridge (SID
    // 1234567).
    EXPECT_EQ(parseJson(dialog->requestBody()).get<std::string>("new_doc_name"), "Bridge (SID 1234567)");
    // The database the device now holds is compared with one built under the new name. This shows
    // that the longer name was written to the device, and not only put in the reply.
    EXPECT_EQ(bootloader->programDb(), builtImage("Bridge (SID 1234567)"));
    EXPECT_EQ(dialog->deviceConfigName(), "");
    // The bar may not have moved yet when ShowModal returns, so the event loop is given time to
    // bring it its progress.
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return dialog->progressBar()->GetValue() > 0; }));
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
}

// A transfer that fails keeps its bar where it stopped: a read whose sector's connect goes
// unanswered through all its tries with nothing done, one whose reads go unanswered from the
// middle of the sector half way.
TEST_F(ConfigTransferDialog, AFailedReadLeavesTheBarWhereItStopped)
{
    // The fault is a function so that it is set only when its row's turn comes, and percent is
    // where the bar must then stand.
    struct Row {
        const char* what;
        const char* picture;
        std::function<void()> fault;
        int percent;
    };
    const Row rows[] = {
        { "its connect", "connect", [&] { bootloader->dropReplies(0xA400, 6); }, 0 },
        // 64 blocks of 128 bytes, the 33rd (at 4096) unanswered: 32 of 64 read.
        { "a block", "block", [&] { bootloader->silenceProgramDbReadsFrom(4096); }, 50 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Set before the dialog starts its read. Both rows use the same simulator: the first
        // read's tries must use up the six dropped replies, or the second read would not connect
        // and get half way.
        row.fault();
        auto dialog = readDialog(deviceId);
        ModalScript script;
        script.then<DeviceConfigProgressDlg>([&](DeviceConfigProgressDlg& shown) {
            // OK is enabled when the transfer is over, and the long limit leaves room for the
            // unanswered tries to time out. An ASSERT that fails here leaves only this step, not
            // the test, and the dialog then stays open until the script gives up.
            ASSERT_TRUE(GuiTest::pumpUntil([&] { return shown.okButton()->IsEnabled(); }, 60000));
            // The log and the list that shows it are filled at different times. Waiting until both
            // have the same number of rows puts the failure line into the picture.
            ASSERT_TRUE(GuiTest::pumpUntil([&] {
                return logHas(logLines(shown), "Failed")
                    && shown.logList()->GetNumberRows() == static_cast<int>(shown.log()->rowCount());
            }));
            // Read after the failure is logged, so that a bar reset or filled up at the end of the
            // transfer would be noticed.
            EXPECT_EQ(shown.progressBar()->GetValue(), row.percent);
            GuiTest::saveScreenshot(shown, std::string("device_config_progress_read_failed_at_") + row.picture);
            // The event goes straight to the button's handler, without the mouse or the window
            // system, and has been dealt with when ProcessEvent returns.
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            shown.okButton()->GetEventHandler()->ProcessEvent(click);
        });
        // The button clicked is OK, yet the answer is the failure code: the dialog answers how the
        // transfer went, not which button closed it.
        EXPECT_EQ(dialog->ShowModal(), DeviceConfigProgressDlg::kTransferFailed);
        EXPECT_TRUE(script.finished());
    }
}

TEST_F(ConfigTransferDialog, AFailedSendStaysOpenUntilOkAndReturnsTheFailureCode)
{
    const std::string name = newDocument("Bridge", 0, 1, 3);
    // The sector's finalise goes unanswered through all its tries.
    bootloader->dropReplies(0xA403, 6);
    auto dialog = sendDialog(deviceId, name);
    ModalScript script;
    script.then<DeviceConfigProgressDlg>([&](DeviceConfigProgressDlg& shown) {
        // Nothing closes the dialog by itself after a failure, so the script waits for the button
        // that the user would need.
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return shown.okButton()->IsEnabled(); }, 60000));
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return logHas(logLines(shown), "Failed"); }));
        GuiTest::saveScreenshot(shown, "device_config_progress_failed");
        EXPECT_TRUE(shown.IsShown()) << "a failed transfer waits for the user";
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        shown.okButton()->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(dialog->ShowModal(), DeviceConfigProgressDlg::kTransferFailed);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(ShellTest::shownBoxes().empty()) << "the list tells the failure";
    // A send that succeeds gives the document a new name. After a failed one it must still be
    // found under the name it had.
    EXPECT_NE(document(name), nullptr) << "the document keeps its name";
    dialog.reset();
    expectReleased();
}

TEST_F(ConfigTransferDialog, ARefusedCallShowsOneBoxAndCancelsWithoutShowingTheDialog)
{
    struct Case {
        const char* route;
        const char* method;
        std::vector<std::string> params;
        const char* text;
    };
    // The id is told in hexadecimal: 99 is 6 * 16 + 3, so 0x63. The rows are refused for different
    // reasons, an unknown device, an offline configuration and an unknown controller, and must
    // look the same to the caller.
    const Case cases[] = {
        { "api/Config/LoadFromDevice", "get", { "99", "0" }, "Device not found with ID: 0x63" },
        { "api/Config/SendToDevice", "put", { "0", "0", "Bridge (Offline)", "Bridge" },
            "The selected config is offline." },
        { "api/Nothing", "get", {}, "invalid controller name: Nothing" },
    };
    for (const Case& c : cases) {
        // Boxes add up over the rows, and each row must show exactly one.
        ShellTest::shownBoxes().clear();
        DeviceConfigProgressDlg dialog(
            window, handler, { 99, c.route, c.method, c.params, "Reading device config", "Device config" });
        // No script is needed, as the call is refused before a modal loop starts. If the dialog
        // did open, nothing here would close it.
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << c.route;
        EXPECT_FALSE(dialog.IsShown());
        ASSERT_EQ(ShellTest::shownBoxes().size(), 1u) << c.route;
        EXPECT_EQ(ShellTest::shownBoxes()[0].caption, "Device config") << "the route is no title";
        EXPECT_NE(ShellTest::shownBoxes()[0].text.find(c.text), std::string::npos) << ShellTest::shownBoxes()[0].text;
    }
    // Counted over all the rows: none of them got as far as a connect to the device.
    EXPECT_EQ(bootloader->requestCount(0xA400), 0) << "nothing sent";
}

// The dialog's answers to the replies and events a transfer's thread hands it, without a device.
class ConfigTransferReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        handler->init(runtimeManager, false);
        ShellTest::keepBoxes();
        window = GuiTest::makeFrame(900, 400);
        // The dialog is not shown in these tests, so no modal loop can end it and no transfer is
        // started. A return code of 0 therefore means that it has not ended itself.
        dialog = new DeviceConfigProgressDlg(window, handler,
            { 17, "api/Config/LoadFromDevice", "get", { "17", "0" }, "Reading device config", "Load from Device" });
    }
    void TearDown() override
    {
        // The dialog goes before the window that is its parent, and both are deleted while the
        // events are pumped.
        dialog->Destroy();
        window->Destroy();
        GuiTest::pumpFor(20);
        ShellTest::showBoxesAgain();
    }
    // The call comes from a thread other than the GUI's, as a transfer's does. The GUI thread is
    // blocked in join meanwhile, so a handler that waited for it would hang the test. What a
    // handler leaves for the GUI thread happens only once events are pumped.
    void fromTaskThread(const std::function<void()>& act) { std::thread(act).join(); }

    // Declared first, so it is built before the runtime manager and the handler and outlives them.
    UserFolders folders;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    wxWindow* window = nullptr;
    DeviceConfigProgressDlg* dialog = nullptr;
};

TEST_F(ConfigTransferReplies, OnlyTheReadReplyOfTheDialogsDeviceSetsTheName)
{
    struct Case {
        const char* reply;
        const char* name;
    };
    // The rows share one dialog, so their order matters: a reply that is passed over must leave
    // the name of the row before. Harbour set for device 17 becomes UploadedDB with an empty name,
    // the reply for device 18 does not change that to Other, and only the reply marked blank
    // empties it again.
    const Case cases[] = {
        { R"({"device_config_name":"Harbour","device_id":"18","type":"LoadFromDevice"})", "" },
        { R"({"device_config_name":"Harbour","device_id":"17","type":"controls"})", "" },
        { "", "" },
        { R"({"device_config_name":"Harbour","device_id":"17","type":"LoadFromDevice"})", "Harbour" },
        // A name of bytes that are not text: written out, and its bytes beside.
        { R"({"device_config_name":"Harbour\\xFF","device_config_name_bytes":"486172626F7572FF","device_id":"17",)"
          R"("type":"LoadFromDevice"})",
            "Harbour\xFF" },
        { R"({"device_config_name":"","device_id":"17","type":"LoadFromDevice"})", "UploadedDB" },
        { R"({"device_config_name":"Other","device_id":"18","type":"LoadFromDevice"})", "UploadedDB" },
        { R"({"device_config_blank":"false","device_config_name":"","device_id":"17","type":"LoadFromDevice"})",
            "UploadedDB" },
        { R"({"device_config_blank":"true","device_config_name":"","device_id":"17","type":"LoadFromDevice"})", "" },
    };
    for (const Case& c : cases) {
        // The name is set on the calling thread, so it can be read as soon as the thread is
        // joined, without pumping.
        fromTaskThread([&] { dialog->onUpdateData(c.reply); });
        EXPECT_EQ(dialog->deviceConfigName(), c.name) << c.reply;
    }
    // A box asked for by the other thread would show only now. The empty reply among the rows must
    // not count as an unreadable one.
    GuiTest::pumpFor(20);
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
}

TEST_F(ConfigTransferReplies, AnUnreadableReplyShowsItsBoxAndTheLaterEndIsNoSuccess)
{
    // The second reply is well-formed JSON without a device id. It is reported in the same way as
    // text that is not JSON at all.
    const char* const replies[] = { "{not json", R"({"type":"LoadFromDevice","device_config_name":"x"})" };
    for (const char* reply : replies) {
        ShellTest::shownBoxes().clear();
        fromTaskThread([&] { dialog->onUpdateData(reply); });
        ASSERT_TRUE(GuiTest::pumpUntil([] { return !ShellTest::shownBoxes().empty(); })) << reply;
        EXPECT_EQ(ShellTest::shownBoxes()[0].caption, "Load from Device");
        EXPECT_EQ(ShellTest::shownBoxes()[0].text.rfind("invalid JSON with Error: '", 0), 0u)
            << ShellTest::shownBoxes()[0].text;
        EXPECT_TRUE(dialog->okButton()->IsEnabled());
    }
    // Code 0 is a transfer that ended well, but the reply before it could not be read, and that
    // failure decides the answer.
    fromTaskThread([&] { dialog->onEvent(std::make_shared<CommonLib::OnCompleteEvent>(0)); });
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return dialog->GetReturnCode() != 0; }));
    EXPECT_EQ(dialog->GetReturnCode(), DeviceConfigProgressDlg::kTransferFailed);
}

TEST_F(ConfigTransferReplies, ProgressMovesTheBarAndAFailingEndLogsItsCode)
{
    struct Case {
        // Steps count from 0, so the last is total - 1 and the percentage is step * 100 / (total -
        // 1): step 5 of 11 gives 500 / 10 = 50, and step 2 of 21 gives 200 / 20 = 10.
        int step, total, percent;
    };
    // A total below 2 is a transfer of one step: done.
    const Case cases[] = { { 5, 11, 50 }, { 0, 1, 100 }, { 2, 21, 10 } };
    for (const Case& c : cases) {
        fromTaskThread([&] { dialog->onEvent(std::make_shared<CommonLib::OnProgressEvent>(c.step, c.total)); });
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return dialog->progressBar()->GetValue() == c.percent; }))
            << c.step << "/" << c.total << " shows " << dialog->progressBar()->GetValue();
    }
    // Nothing out of nothing, as a transfer that never connected ends, leaves the bar where it is.
    fromTaskThread([&] {
        // By the rule for totals below 2 this would fill the bar, so a total of 0 has to be told
        // apart from a total of 1.
        dialog->onEvent(std::make_shared<CommonLib::OnProgressEvent>(0, 0));
        dialog->onEvent(std::make_shared<CommonLib::OnCompleteEvent>(-1685));
    });
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return dialog->okButton()->IsEnabled(); }));
    // The 10 comes from the last row above, 2 of 21. A row added after it changes the number
    // expected here.
    EXPECT_EQ(dialog->progressBar()->GetValue(), 10);
    const auto lines = logLines(*dialog);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Failed"), std::string::npos);
    EXPECT_NE(lines.back().find("-1685"), std::string::npos) << lines.back();
    EXPECT_EQ(dialog->GetReturnCode(), 0) << "still open";
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
}

} // namespace device_config_progress_dlg_test_cases
