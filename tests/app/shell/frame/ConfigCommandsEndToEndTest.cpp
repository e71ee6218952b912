// The configuration commands as an installer runs them in the program's window, against the
// gateway simulator on a socat pty with its bootloader simulator keeping the configuration
// database: New Config through the wizard, an edit in the gateway view, Send to Device with
// its progress dialog, Load from Device into a second document, then Save, close and open the
// file again. Each step's dialogs are clicked through as the user would. With another maker's
// device on the bus, and an IP gateway beside the serial one: the devices are listed, and the
// device commands of the ribbon and of the lists' menus are enabled as each device allows,
// saying why where they are not; the browser that shows an IP device's web page holds nothing
// of the program's.
#include "app/shell/support/GatewayWindowFixture.h"

#include <csignal>

namespace config_commands_end_to_end_test_cases {

using namespace Shell;

auto& g_boxes = ShellTest::shownBoxes();

using ShellTest::choose;
using ShellTest::kPgn;
using ShellTest::runNewConfig;
using ShellTest::selectedIn;
using ShellTest::Shown_s;

class ConfigCommandsEndToEnd : public ShellTest::GatewayWindowTest { };

TEST_F(ConfigCommandsEndToEnd, AGatewayConfigurationIsMadeSentReadBackSavedAndOpenedAgain)
{
    // New Config: the wizard names a KTR-1 configuration; the gateway view opens offline. The
    // document tabs take room in the window only from then on.
    EXPECT_TRUE(ribbon->isCommandEnabled(10000));
    EXPECT_FALSE(ribbon->isCommandEnabled(10004)) << "nothing to save yet";
    EXPECT_FALSE(frame->dockManager().GetPane("documents").IsShown());
    runNewConfig(*ribbon, "KTR-1", "Harbour");
    CQuorvelinToolkitDoc* made = manager->activeDocument();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(frame->dockManager().GetPane("documents").IsShown());
    const Shown_s fresh = shownBy(made);
    ASSERT_NE(fresh.pgnTx, -1) << "the gateway view has no PGN table";
    EXPECT_TRUE(ribbon->isCommandEnabled(10004));

    // The edit: the baud rate in its combo, the PGN's Tx in the table.
    ASSERT_TRUE(choose(*pageOf(made), "Serial Baud Rate", " 38400"));
    const auto pgns = gatewayViewOf(made)->pgnGrid()->table();
    pgns->setCellText(pgns->rowIndexOf(kPgn), "Tx", fresh.pgnTx != 0 ? "0" : "1");
    pageOf(made)->reflectGridChange();
    const Shown_s edited { " 38400", fresh.pgnTx != 0 ? 0 : 1 };
    ASSERT_EQ(shownBy(made), edited);
    GuiTest::saveScreenshot(*frame, "config_commands_gateway_view");

    // Send to Device: the gateway is offered, the transfer runs to its end.
    selectDevice();
    ASSERT_TRUE(ribbon->isCommandEnabled(10002));
    sendToDevice("gateway");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    // The simulator holds the database and the port settings that were sent.
    EXPECT_FALSE(bootloader->programDb().empty());
    EXPECT_EQ(gateway->storedBaudRate(), 38400u);
    // Once the new rate has settled the program reopens the port at it and finds the gateway
    // again; the user waits for that before reading the gateway back.
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ui->getBaudRate() == "38400"; }, 30000))
        << "the program did not follow the gateway to its new rate";
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000)) << "the gateway was not found again";
    CQuorvelinToolkitDoc* sent = manager->findDocumentForDevice(configured);
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->getControls()->isSynchronised());
    EXPECT_EQ(manager->activeDocument(), sent) << "the device's document comes forward";

    // Load from Device: a second document shows what was sent.
    CQuorvelinToolkitDoc* read = loadFromDevice();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    EXPECT_EQ(shownBy(read), edited);
    GuiTest::saveScreenshot(*frame, "config_commands_read_back");

    // Save to File, close, open the file again: the same values. (The first document, still
    // open offline, holds the name "Harbour".)
    ASSERT_EQ(manager->activeDocument(), read);
    CQuorvelinToolkitDoc* reopened = saveCloseAndReopen("Harbour read back");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(shownBy(reopened), edited);
    GuiTest::saveScreenshot(*frame, "config_commands_reopened");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// A send the program refuses at its start (here another transfer with the device is under way)
// sends nothing: the refusal is told, and the device's document stays synchronised and
// unchanged, as the device still holds what it showed.
TEST_F(ConfigCommandsEndToEnd, ASendRefusedAtItsStartLeavesTheDocumentAsItWas)
{
    runNewConfig(*ribbon, "KTR-1", "Harbour");
    ASSERT_NE(shownBy(manager->activeDocument()).pgnTx, -1) << "the gateway view has no PGN table";
    selectDevice();
    sendToDevice("before_the_refusal");
    ASSERT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ui->getBaudRate() == "38400"; }, 30000));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000)) << "the gateway was not found again";
    CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
    ASSERT_TRUE(own != nullptr && own->getControls()->isSynchronised());
    ASSERT_EQ(manager->activeDocument(), own);
    ASSERT_FALSE(own->IsModified());

    // A read of the device's configuration holds the controller's one transfer meanwhile.
    bootloader->holdRequests(true);
    ASSERT_TRUE(ui->callRoute("api/Config/LoadFromDevice", "get", std::string(), { std::to_string(configured), "0" }));
    ModalScript script;
    script.then<SendToDeviceDlg>([](SendToDeviceDlg& dialog) { dialog.onOk(); });
    ribbon->runCommand(10002);
    EXPECT_TRUE(script.finished());
    ASSERT_FALSE(g_boxes.empty()) << "the refusal is told";
    EXPECT_NE(g_boxes.back().text.find("A configuration transfer is already running"), std::string::npos)
        << g_boxes.back().text;
    EXPECT_TRUE(own->getControls()->isSynchronised());
    EXPECT_EQ(own->getControls()->getStatusText(), "Configuration and Device synchronized");
    EXPECT_FALSE(own->IsModified());
    GuiTest::saveScreenshot(*frame, "config_commands_send_refused");
    bootloader->holdRequests(false);
}

// The gateway goes away in the middle of a send (its simulator ends, as a pulled cable or a
// powered-down gateway leaves the port). Where the send was cut off decides what the device may
// now hold, which the one box tells; the device's document never counts as synchronised.
struct CutOff_s {
    const char* name;
    std::uint16_t request; // the gateway answers nothing after its first answer to this request
    bool sentBefore; // the device's document was synchronised by an earlier send
    const char* boxBegins;
    const char* deviceHolds;
};

void PrintTo(const CutOff_s& cut, std::ostream* out)
{
    *out << cut.name;
}

class ConfigSendCutOff : public ConfigCommandsEndToEnd, public ::testing::WithParamInterface<CutOff_s> {
protected:
    void cutOffAfter(std::uint16_t request)
    {
        // Silent from that answer on, whatever the test's timer makes of the load; the simulator
        // itself ends soon after.
        const int before = bootloader->requestCount(request);
        bootloader->dropRepliesAfter(request, 0, 1 << 30);
        m_watch.Bind(wxEVT_TIMER, [this, request, before](wxTimerEvent&) {
            if (gateway && bootloader->requestCount(request) > before) {
                gateway->stop();
                bootloader.reset();
                gateway.reset();
            }
            // A transfer that failed waits for OK; the dialog is pictured as it ends.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<DeviceConfigProgressDlg*>(window);
                    dialog && dialog->IsShown() && dialog->okButton()->IsEnabled()) {
                    GuiTest::saveScreenshot(*dialog, std::string("config_send_cut_off_") + GetParam().name);
                    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                    click.SetEventObject(dialog->okButton());
                    dialog->okButton()->GetEventHandler()->ProcessEvent(click);
                }
        });
        m_watch.Start(20);
    }

    wxTimer m_watch;
};

TEST_P(ConfigSendCutOff, NothingCountsAsSynchronisedAndOneBoxSaysWhatFailedAndWhatTheDeviceMayHold)
{
    const CutOff_s& cut = GetParam();
    runNewConfig(*ribbon, "KTR-1", "Harbour");
    ASSERT_NE(shownBy(manager->activeDocument()).pgnTx, -1) << "the gateway view has no PGN table";
    selectDevice();
    if (cut.sentBefore) {
        sendToDevice("before_cut_off");
        ASSERT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
        ASSERT_TRUE(own != nullptr && own->getControls()->isSynchronised());
    }

    cutOffAfter(cut.request);
    ModalScript script;
    script.then<SendToDeviceDlg>([](SendToDeviceDlg& dialog) { dialog.onOk(); });
    ribbon->runCommand(10002);
    m_watch.Stop();
    EXPECT_TRUE(script.finished());
    ASSERT_FALSE(gateway) << "the send ended before the gateway went away";

    ASSERT_EQ(g_boxes.size(), 1u) << ::testing::PrintToString(g_boxes.size()) << " boxes";
    EXPECT_EQ(g_boxes[0].caption, "Send To Device");
    EXPECT_EQ(g_boxes[0].text.rfind(cut.boxBegins, 0), 0u) << g_boxes[0].text;
    EXPECT_NE(g_boxes[0].text.find("(SID 1234567)'"), std::string::npos) << "the device is named: " << g_boxes[0].text;
    EXPECT_NE(g_boxes[0].text.find(cut.deviceHolds), std::string::npos) << g_boxes[0].text;
    CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
    ASSERT_NE(own, nullptr);
    // A later reply of the document's data (the values have not changed) does not make it
    // synchronised again: what the device holds is not known.
    ui->callRoute("api/Config/all_data", "get", std::string(), { own->modelName() });
    EXPECT_FALSE(own->getControls()->isSynchronised());
    EXPECT_EQ(own->getControls()->getStatusText(), "Configuration and Device not synchronized");
    EXPECT_TRUE(own->IsModified());
    GuiTest::saveScreenshot(*frame, std::string("config_send_cut_off_document_") + cut.name);
}

INSTANTIATE_TEST_SUITE_P(GatewayGoesAway, ConfigSendCutOff,
    ::testing::Values(
        // Mid-way through the database (erased, its first page written): the device may hold
        // part of it.
        CutOff_s {
            "writing", 0xA402, true, "The configuration was not sent to ", "may now hold an incomplete configuration" },
        // The database is written and finalised; the port settings that follow it are not.
        CutOff_s { "port_settings", 0xA403, false, "The configuration was written to ",
            "KTR-1 (SID 1234567) holds its former port settings." }),
    [](const ::testing::TestParamInfo<CutOff_s>& info) { return std::string(info.param.name); });

class EngineMonitorConfigCommandsEndToEnd : public ConfigCommandsEndToEnd {
protected:
    bool engineMonitorOnTheBus() const override { return true; }

    // Waits for the document's engine-monitor page, then reads a channel's parameter.
    static std::string parameterShownBy(CQuorvelinToolkitDoc* document)
    {
        CQuorvelinToolkitView* page = nullptr;
        if (!GuiTest::pumpUntil(
                [&] {
                    page = pageOf(document);
                    return page && !page->isInitialising() && dynamic_cast<ZAVDeviceView*>(page->deviceView());
                },
                30000))
            return "(no engine-monitor page)";
        return selectedIn(*page, "Parameter_16");
    }
};

TEST_F(EngineMonitorConfigCommandsEndToEnd, AnEngineMonitorConfigurationIsMadeSentReadBackSavedAndOpenedAgain)
{
    runNewConfig(*ribbon, "ZAV-1", "Engine room");
    CQuorvelinToolkitDoc* made = manager->activeDocument();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(parameterShownBy(made), "(no engine-monitor page)");
    ASSERT_TRUE(choose(*pageOf(made), "Parameter_16", "Fluid Level"));
    ASSERT_EQ(parameterShownBy(made), "Fluid Level");
    GuiTest::saveScreenshot(*frame, "config_commands_engine_monitor_view");

    selectDevice();
    ASSERT_TRUE(ribbon->isCommandEnabled(10002));
    sendToDevice("engine_monitor");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    EXPECT_FALSE(bootloader->programDb().empty());

    CQuorvelinToolkitDoc* read = loadFromDevice();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(parameterShownBy(read), "Fluid Level");
    GuiTest::saveScreenshot(*frame, "config_commands_engine_monitor_read_back");

    CQuorvelinToolkitDoc* reopened = saveCloseAndReopen("Engine room read back");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(parameterShownBy(reopened), "Fluid Level");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// The active tab keeps the selected device in step: a document of a device selects that device
// (in the facade, the ribbon's device menus and the device list), an offline document leaves
// the selection alone, and showing a device's document brings it forward and selects the
// device. Two devices: the gateway and the engine monitor behind it.
TEST_F(EngineMonitorConfigCommandsEndToEnd, TheActiveDocumentKeepsTheSelectedDeviceInStep)
{
    const std::shared_ptr<StandardsLib::IDBBuilder> held = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
    held->setName("Engine room");
    held->buildImage();
    std::vector<std::uint8_t> image;
    ASSERT_EQ(held->serialiseImage(0, image), 0);
    bootloader->preloadProgramDb(image);
    runNewConfig(*ribbon, "KTR-1", "Dinghy");
    CQuorvelinToolkitDoc* offline = manager->activeDocument();
    ASSERT_NE(offline, nullptr);
    selectDevice();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000))
        << ribbon->unavailableReason(10001);
    ribbon->runCommand(10001);
    CQuorvelinToolkitDoc* attached = manager->findDocumentForDevice(configured);
    ASSERT_NE(attached, nullptr);
    ASSERT_NE(attached, offline);
    const auto childOf = [&](CQuorvelinToolkitDoc* document) -> CChildFrame* {
        for (std::size_t i = 0; i < area->childCount(); ++i)
            if (area->childAt(i)->document() == document)
                return area->childAt(i);
        return nullptr;
    };
    ASSERT_NE(childOf(offline), nullptr);
    ASSERT_NE(childOf(attached), nullptr);

    const std::uint64_t gatewayId = identity.canName;
    GuiLib::GridTableListCtrlMFC& devices = frame->deviceListPane()->list();
    const auto shownRow = [&](std::uint64_t device) {
        return devices.viewRow(devices.table()->rowIndexOf(std::to_string(device)));
    };
    const auto selectedRow = [&]() -> std::uint64_t {
        for (const std::uint64_t device : { configured, gatewayId })
            if (shownRow(device) >= 0 && devices.IsInSelection(shownRow(device), 0))
                return device;
        return 0;
    };
    // Where the selection stands: the ribbon's device menus and the device list (a click in
    // the list moves both), and the facade's selected device, which a document's tab sets.
    const auto selection = [&] {
        return std::vector<std::uint64_t> { ribbon->deviceMenus().selectedDevice(), selectedRow(),
            ui->getSelectedDevice() };
    };
    const auto userSelectsTheGateway = [&] {
        EXPECT_TRUE(ShellTest::chooseListedRow(*frame->deviceListPane(), gatewayId)) << "the gateway is not shown";
        return GuiTest::pumpUntil(
            [&] { return ribbon->deviceMenus().selectedDevice() == gatewayId && selectedRow() == gatewayId; }, 5000);
    };
    const auto activate = [&](CQuorvelinToolkitDoc* document) {
        area->activate(*childOf(document));
        GuiTest::pumpFor(100);
        return manager->activeDocument() == document;
    };
    const std::vector<std::uint64_t> theEngineMonitor { configured, configured, configured };

    ASSERT_TRUE(userSelectsTheGateway());
    const std::vector<std::uint64_t> byTheUser = selection();
    ASSERT_TRUE(activate(offline));
    EXPECT_EQ(selection(), byTheUser) << "an offline document leaves the selection alone";
    ASSERT_TRUE(activate(attached));
    EXPECT_EQ(selection(), theEngineMonitor) << "the engine monitor's document selects it";
    ASSERT_TRUE(activate(offline));
    EXPECT_EQ(selection(), theEngineMonitor) << "and the offline one keeps it";

    // The device's document comes forward for the device, and its row takes the list's cursor.
    ASSERT_TRUE(userSelectsTheGateway());
    EXPECT_EQ(manager->activeDocument(), offline) << "the gateway has no document to show";
    host->showDocumentForDevice(configured);
    GuiTest::pumpFor(100);
    EXPECT_EQ(manager->activeDocument(), attached);
    EXPECT_EQ(selection(), theEngineMonitor);
    EXPECT_EQ(devices.GetGridCursorRow(), shownRow(configured));
    GuiTest::saveScreenshot(*frame, "config_documents_device_in_step");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

TEST_F(EngineMonitorConfigCommandsEndToEnd, ABlankEngineMonitorIsReadIntoTheWizardsConfigurationAndAFailedReadOpensNone)
{
    // The engine monitor is listed and offered by its NMEA 2000 device function.
    const auto table = frame->deviceListPane()->list().table();
    ASSERT_TRUE(GuiTest::pumpUntil([&] {
        const std::size_t row = table->rowIndexOf(std::to_string(configured));
        return row < table->rowCount() && table->cellText(row, "Device Function") == "Engine Gateway";
    })) << "the engine monitor is not listed by its function";
    EXPECT_EQ(runtimeManager->findDevice(configured, false)->displayName(), "Quorvelin Engine Gateway (SID 4711)");

    // A read the device refuses ends in the transfer dialog, which waits for OK: no wizard, no
    // document.
    bootloader->refuseProgramDbReads(true);
    selectDevice();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000))
        << ribbon->unavailableReason(10001);
    ModalScript failing;
    failing.then<DeviceConfigProgressDlg>([&](DeviceConfigProgressDlg& dialog) {
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return dialog.okButton()->IsEnabled(); }, 30000));
        GuiTest::saveScreenshot(dialog, "config_commands_engine_monitor_failed_read");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.okButton());
        dialog.okButton()->GetEventHandler()->ProcessEvent(ok);
    });
    ribbon->runCommand(10001);
    EXPECT_TRUE(failing.finished());
    EXPECT_EQ(manager->findDocumentForDevice(configured), nullptr);
    EXPECT_EQ(manager->activeDocument(), nullptr);

    // Its configuration sector is blank: the wizard says so, the type is the device's, and the
    // configuration opens with what the user chose, attached to the device.
    bootloader->refuseProgramDbReads(false);
    std::string explanation;
    ModalScript blank;
    blank.then<NewConfigWizard>([&](NewConfigWizard& wizard) {
        explanation = wizard.page().infoText()->GetLabel().utf8_string();
        EXPECT_FALSE(wizard.page().typeList()->IsEnabled());
        EXPECT_EQ(wizard.page().typeList()->GetStringSelection(), "ZAV-1");
        GuiTest::typeText(*wizard.page().nameBox(), "Engine room");
        GuiTest::saveScreenshot(wizard, "config_commands_engine_monitor_blank_wizard");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(wizard.FindWindow(wxID_OK));
        wizard.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    ribbon->runCommand(10001);
    EXPECT_TRUE(blank.finished());
    EXPECT_EQ(explanation.rfind("The configuration read from the device is blank (as no configuration sent", 0), 0u)
        << explanation;
    CQuorvelinToolkitDoc* read = manager->findDocumentForDevice(configured);
    ASSERT_NE(read, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.back().caption + ": " + g_boxes.back().text);
    EXPECT_EQ(read->GetTitle().utf8_string(), "Engine room (SID 4711)");
    EXPECT_NE(parameterShownBy(read), "(no engine-monitor page)");
    EXPECT_FALSE(read->getControls()->isSynchronised()) << "the device holds none of it yet";
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    GuiTest::saveScreenshot(*frame, "config_commands_engine_monitor_blank_read");
}

// The model 7 gateway (its configuration needs firmware 2.700) with another maker's device on
// the bus behind it: the bus device simulator, manufacturer 381.
class DevicesBehindTheGateway : public ConfigCommandsEndToEnd {
protected:
    void prepareBus() override
    {
        gateway->setBusResponder([this](const GatewaySimulator::N2kMessage& sent) { return busDevice.answer(sent); });
    }
    void SetUp() override
    {
        ConfigCommandsEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return rowOf(busDevice.name()) >= 0; }, 20000))
            << "the device behind the model 7 gateway is not listed";
    }

    // The row of the window's device list that shows the device; -1 when none does.
    int rowOf(std::uint64_t name)
    {
        GuiLib::GridTableListCtrlMFC& list = frame->deviceListPane()->list();
        if (!list.table())
            return -1;
        const std::size_t row = list.table()->rowIndexOf(std::to_string(name));
        if (row >= list.table()->rowCount())
            return -1;
        const int shown = list.viewRow(row);
        return shown < list.GetNumberRows() ? shown : -1;
    }

    // A right click on the device's row with the pointer over it, the menu opened for real: each
    // item's state and label are read while it is open, the screen is pictured, Escape closes it.
    std::map<int, std::pair<bool, std::string>> rightClick(
        GuiLib::GridPaneMFC& pane, std::uint64_t name, const std::string& picture, int choose = wxID_NONE)
    {
        GuiLib::GridTableListCtrlMFC& list = pane.list();
        const int row = list.viewRow(list.table()->rowIndexOf(std::to_string(name)));
        const wxRect cell = list.CellToRect(row, 1);
        const wxPoint over = list.GetGridWindow()->ClientToScreen(list.CalcScrolledPosition(cell.GetPosition()))
            + wxPoint(cell.width / 2, cell.height / 2);
        wxUIActionSimulator pointer;
        pointer.MouseMove(over);
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return wxGetMousePosition() == over; }, 1000))
            << "the pointer is at " << wxGetMousePosition().x << "," << wxGetMousePosition().y << ", not " << over.x
            << "," << over.y;
        std::map<int, std::pair<bool, std::string>> shown;
        list.setMenuRunner([&](wxMenu& menu, const wxPoint& at) {
            wxTimer close;
            close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                for (const wxMenuItem* item : menu.GetMenuItems())
                    if (!item->IsSeparator())
                        shown[item->GetId()] = { item->IsEnabled(), item->GetItemLabelText().utf8_string() };
                GuiTest::saveScreenArea(frame->GetScreenRect().Intersect(wxRect(wxGetDisplaySize())), picture);
                wxUIActionSimulator().Char(WXK_ESCAPE);
            });
            close.StartOnce(600);
            const int chosen = list.GetParent()->GetPopupMenuSelectionFromUser(menu, at);
            return choose != wxID_NONE ? choose : chosen;
        });
        wxGridEvent right(list.GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, &list, row, 1);
        list.GetEventHandler()->ProcessEvent(right);
        list.setMenuRunner({});
        return shown;
    }

    BusDevice busDevice;
};

TEST_F(DevicesBehindTheGateway, AreListedAndCommandsForAnotherMakersDeviceSayWhyTheyAreDisabled)
{
    const std::uint64_t other = busDevice.name();
    EXPECT_GE(rowOf(configured), 0);
    EXPECT_EQ(frame->deviceListPane()->list().GetNumberRows(), 2) << "the gateway and the device behind it";

    frame->deviceListPane()->selectRowById(std::to_string(other));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->deviceMenus().selectedDevice() == other; }));
    const std::string otherMaker = "The program cannot serve another maker's device.";
    const std::string noWebPage = "The device has no web page.";
    const std::map<int, std::string> disabled { { 10001, otherMaker }, { 10002, otherMaker }, { 10005, otherMaker },
        { 10006, otherMaker }, { 10021, otherMaker }, { 10022, noWebPage }, { 10023, noWebPage } };
    for (const auto& [id, reason] : disabled) {
        EXPECT_FALSE(ribbon->isCommandEnabled(id)) << id;
        EXPECT_EQ(ribbon->disabledReason(id), reason) << id;
    }
    EXPECT_TRUE(ribbon->isCommandEnabled(10000));
    EXPECT_TRUE(ribbon->isCommandEnabled(10003));
    EXPECT_EQ(ribbon->disabledTooltip(10001), ribbon->menus().buttonTooltip(10001) + "\n" + otherMaker);

    // The right-click menu on its row follows the ribbon's rule and says the same.
    const auto shown = rightClick(*frame->deviceListPane(), other, "device_list_menu_another_maker");
    std::size_t explained = 0;
    for (const auto& [id, text] : ribbon->menus().getContextMenuItems()) {
        SCOPED_TRACE(text);
        ASSERT_EQ(shown.count(id), 1u);
        const auto& [enabled, label] = shown.at(id);
        EXPECT_EQ(enabled, ribbon->isCommandEnabled(id));
        if (const auto reason = disabled.find(id); reason != disabled.end()) {
            ++explained;
            EXPECT_FALSE(enabled);
            EXPECT_EQ(label, text + " (" + reason->second + ")");
        } else if (enabled) {
            EXPECT_EQ(label, text);
        }
    }
    EXPECT_GE(explained, 4u);

    // A right click on the gateway's row is about the gateway: it is selected first, and its
    // commands show as the gateway allows them.
    const auto own = rightClick(*frame->deviceListPane(), configured, "device_list_menu_gateway");
    EXPECT_EQ(ribbon->deviceMenus().selectedDevice(), configured);
    ASSERT_EQ(own.count(10001), 1u);
    EXPECT_TRUE(own.at(10001).first);
    EXPECT_EQ(own.at(10001).second, "Load from Device");
    EXPECT_FALSE(own.at(10002).first) << "no configuration is active";
    EXPECT_EQ(own.at(10002).second, "Send to Device (No configuration document is active.)");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

TEST_F(DevicesBehindTheGateway, SendToDeviceCancelledLeavesTheUsersDeviceSelected)
{
    runNewConfig(*ribbon, "KTR-1", "Harbour");
    ASSERT_NE(manager->activeDocument(), nullptr);
    selectDevice();
    ASSERT_TRUE(ribbon->isCommandEnabled(10001));
    ASSERT_TRUE(ribbon->isCommandEnabled(10002));

    // The choice lists every device that takes the configuration (each device's menu was asked
    // for); the user cancels it.
    std::vector<std::string> offered;
    ModalScript script;
    script.then<SendToDeviceDlg>([&](SendToDeviceDlg& dialog) {
        for (unsigned i = 0; i < dialog.deviceList()->GetCount(); ++i)
            offered.push_back(dialog.deviceList()->GetString(i).utf8_string());
        dialog.EndModal(wxID_CANCEL);
    });
    ribbon->runCommand(10002);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(offered.size(), 1u) << "only the gateway takes a KTR-1 configuration";
    GuiTest::pumpFor(200);

    // The device the user chose is still the selected one, in the menus and in the list.
    EXPECT_EQ(ribbon->deviceMenus().selectedDevice(), configured);
    EXPECT_TRUE(ribbon->isCommandEnabled(10001)) << ribbon->disabledReason(10001);
    EXPECT_TRUE(ribbon->isCommandEnabled(10002)) << ribbon->disabledReason(10002);
    const wxArrayInt rows = frame->deviceListPane()->list().GetSelectedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], rowOf(configured));
    GuiTest::saveScreenshot(*frame, "send_to_device_cancelled");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// An IP gateway with a web page (model 43) beside the serial one: found on the loopback address,
// its service answer handed to the IP network as the multicast DNS browse hands it on. The web
// browser is a stand-in on PATH that writes down what it was asked to open.
class WebPageOfAnIpDevice : public DevicesBehindTheGateway {
protected:
    void SetUp() override
    {
        DevicesBehindTheGateway::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string bin = folder.path() + "/bin";
        std::filesystem::create_directories(bin);
        opened = folder.path() + "/opened";
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" << opened
               << ".part\"\nmv \"" << opened << ".part\" \"" << opened << "\"\n";
        script.close();
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        home.set("PATH", bin + ":" + (path ? path : "/usr/bin:/bin"));

        GatewaySimulator::Identity web;
        web.modelId = 43;
        web.canName = 0xC032870022254321ull;
        web.serialId = 7654001;
        web.serialCode = "7654001";
        ipDevice = std::make_unique<IpGatewaySimulator>(IpGatewaySimulator::Framing::Ip, web);
        ASSERT_TRUE(ipDevice->ready());
        // Discovery on the loopback address, as the window starts it on a chosen adapter.
        std::string body;
        routes->dispatch("api/IPDeviceMap/configure", "put", body, { ipDevice->host(), "IPv4" });
        routes->dispatch("api/IPDeviceMap/start", "put", body, {});
        auto* network = dynamic_cast<QCCompLib::INetworkObserver_s*>(runtimeManager->getEthernetNetwork());
        ASSERT_NE(network, nullptr);
        // The browse hears the device's answer again and again: the first one has its link
        // checked, a later one finds it checked and makes it present.
        ASSERT_TRUE(GuiTest::pumpUntil(
            [&] {
                network->onServiceFound(ipDevice->host(), ipDevice->port(), "Web gateway");
                GuiLib::GridTableListCtrlMFC& list = frame->ipDeviceListPane()->list();
                return list.table() && list.GetNumberRows() == 1
                    && list.table()->rowIndexOf(std::to_string(web.canName)) == 0;
            },
            20000))
            << "the IP gateway is not listed";
        ipName = web.canName;
        // Its panes have just come: the window system places them before a menu opens there.
        GuiTest::pumpFor(1000);
    }
    void TearDown() override
    {
        ipDevice.reset();
        DevicesBehindTheGateway::TearDown();
    }

    std::unique_ptr<IpGatewaySimulator> ipDevice;
    std::uint64_t ipName = 0;
    std::string opened;
};

TEST_F(WebPageOfAnIpDevice, OpensInTheBrowserFromTheRibbonAndTheListsMenu)
{
    // A device on the bus has no web page.
    selectDevice();
    EXPECT_FALSE(ribbon->isCommandEnabled(10022));
    EXPECT_EQ(ribbon->disabledReason(10022), "The device has no web page.");

    // The IP gateway has one: the ribbon's button opens it, as does the list's menu.
    frame->ipDeviceListPane()->selectRowById(std::to_string(ipName));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->deviceMenus().selectedDevice() == ipName; }));
    EXPECT_TRUE(ribbon->isCommandEnabled(10022)) << ribbon->disabledReason(10022);
    EXPECT_TRUE(ribbon->isCommandEnabled(10023)) << ribbon->disabledReason(10023);
    ribbon->runCommand(10022);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return std::filesystem::exists(opened); }, 10000)) << "no browser was started";
    std::ifstream in(opened);
    std::string count, address;
    std::getline(in, count);
    std::getline(in, address);
    in.close();
    EXPECT_EQ(count, "1");
    EXPECT_EQ(address, "http://eltjiv-7654001");
    std::filesystem::remove(opened);

    const auto shown = rightClick(*frame->ipDeviceListPane(), ipName, "ip_device_list_menu_web_page", 10023);
    ASSERT_EQ(shown.count(10023), 1u);
    EXPECT_TRUE(shown.at(10023).first);
    EXPECT_EQ(shown.at(10023).second, "Open configuration in web browser");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return std::filesystem::exists(opened); }, 10000))
        << "the menu's command started no browser";
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// A browser the user leaves open holds nothing of the program's: the stand-in started for the
// web page stays, as a browser does, holding standard input, output and error only, and while
// it runs the port closes and opens again (the port's lock went with a descriptor the browser
// held, and the reopen was refused as the port being in use elsewhere).
TEST_F(WebPageOfAnIpDevice, ABrowserLeftOpenHoldsNothingOfTheProgram)
{
    const std::string pidFile = folder.path() + "/browser.pid";
    {
        std::ofstream script(folder.path() + "/bin/xdg-open");
        script << "#!/bin/sh\necho $$ > \"" << pidFile << ".part\"\nmv \"" << pidFile << ".part\" \"" << pidFile
               << "\"\nexec sleep 300 </dev/null >/dev/null 2>&1\n";
    }
    frame->ipDeviceListPane()->selectRowById(std::to_string(ipName));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->deviceMenus().selectedDevice() == ipName; }));
    ribbon->runCommand(10022);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return std::filesystem::exists(pidFile); }, 10000))
        << "no browser was started";
    pid_t browser = 0;
    std::ifstream(pidFile) >> browser;
    ASSERT_GT(browser, 0);
    // Started through this process, it is this test's to end, whatever the test finds.
    struct EndedAtTheEnd {
        pid_t pid;
        ~EndedAtTheEnd() { ::kill(pid, SIGKILL); }
    } ended { browser };
    const std::string proc = "/proc/" + std::to_string(browser);
    // What the browser holds beyond standard input, output and error. The files its loader opens
    // as it starts come and go; what it was handed stays.
    const auto held = [&] {
        std::vector<std::string> found;
        std::error_code gone;
        for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", gone)) {
            const std::string fd = entry.path().filename().string();
            const auto target = std::filesystem::read_symlink(entry.path(), gone);
            if (std::stoi(fd) > 2 && !gone)
                found.push_back(fd + " -> " + target.string());
        }
        return found;
    };
    // Once the shell reading the script has made way for the browser and the browser waits in its
    // sleep: until then its loader may hold a library it is mapping (a held descriptor seen empty
    // just after the exec was found holding libc a moment later on a loaded machine).
    EXPECT_TRUE(GuiTest::pumpUntil(
        [&] {
            std::string name;
            std::ifstream(proc + "/comm") >> name;
            std::string pid, command;
            char state = 0;
            std::ifstream(proc + "/stat") >> pid >> command >> state;
            return name == "sleep" && state == 'S';
        },
        10000))
        << "the browser did not come to its sleep";
    EXPECT_EQ(held(), std::vector<std::string>()) << "the browser holds descriptors of the program";

    EXPECT_TRUE(ui->openPort());
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    ASSERT_EQ(::kill(browser, 0), 0) << "the browser ended before the port was opened again";
}

} // namespace config_commands_end_to_end_test_cases
