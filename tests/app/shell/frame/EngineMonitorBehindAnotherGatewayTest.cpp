// Two gateways, each with an engine monitor behind it at bus address 30, and one USB-serial lead
// between them and the program's port: the lead on the gateway of the engine monitor the program
// read (serial 4711), then moved to the other gateway, behind which the engine monitor of serial
// 3000000000 holds the same address. Only the unit on the lead hears the program. What the
// program sends for the engine monitor it read must reach no other: the configuration sent and
// a property edited in the Properties pane are refused, naming both engine monitors.
#include "app/gui/panes/CMFCPropertyGridEditableProperty.h"
#include "app/gui/panes/PropertyGridCtrlMFC.h"
#include "app/gui/panes/PropertyPaneMFC.h"
#include "app/gui/progress/QuorProgressCtrl.h"
#include "app/shell/config/SourceAddressDlg.h"
#include "app/shell/support/FailedTransfers.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "runtime/support/BusDevice.h"
#include "runtime/support/OtherUnitKinds.h"
#include "common/logging/LoggerAdvanced.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

namespace engine_monitor_behind_another_gateway_test_cases {

using namespace Shell;

auto& g_boxes = ShellTest::shownBoxes();

constexpr std::uint32_t kGroupFunction = 126208;
constexpr std::size_t kNameTable = 0;
constexpr std::size_t kSystemInstanceRow = 2;
constexpr std::size_t kConfigTable = 3;
constexpr std::uint16_t kProgramDbRequests[] = { 0xA400, 0xA401, 0xA402, 0xA403, 0xA404 };

class EngineMonitorBehindAnotherGateway : public ShellTest::GatewayWindowTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }

    void SetUp() override
    {
        GatewayWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GatewaySimulator::Identity other = identity;
        other.serialId = 2345678;
        other.serialCode = "2345678";
        other.canName = 0xC0328700222BCB4Eull;
        otherGateway = std::make_unique<GatewaySimulator>(pair->farPath(), other);
        BootloaderSimulator::Config storage;
        storage.modelId = 24;
        storage.programDbSectorId = 0x100002;
        otherStorage = std::make_unique<BootloaderSimulator>(*otherGateway, storage);
        BusDeviceSimulator::Identity monitor = engineMonitor->identity();
        monitor.serialId = 3000000000u;
        monitor.serialCode = "3000000000";
        monitor.canName = 0xC064A00022305E00ull;
        otherEngineMonitor = std::make_unique<BusDeviceSimulator>(*otherGateway, monitor, *otherStorage);
    }

    void leadToTheOtherGateway()
    {
        gateway->stop();
        otherGateway->start();
    }
    // A group function the gateway is to send onto its bus.
    static bool isGroupFunction(const GatewaySimulator::Bytes& request)
    {
        return request.size() >= 8 && request[0] == 0x94
            && static_cast<std::uint32_t>(request[3] | request[4] << 8 | (request[5] & 3) << 16) == kGroupFunction;
    }
    // The group functions sent onto the other gateway's bus.
    std::size_t groupFunctionsOnTheOtherBus() const
    {
        const std::vector<GatewaySimulator::Bytes> requests = otherGateway->requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), isGroupFunction));
    }
    // The pane's edit of the engine monitor's first installation text to "Chart table", told in a box.
    void editInstallationText() { editRow(kConfigTable, 0, "Chart table"); }
    // The pane's edit of a row of the engine monitor, told in a box.
    void editRow(std::size_t table, std::size_t row, const std::string& value)
    {
        g_boxes.clear();
        std::vector<std::string> refusedAtOnce;
        EXPECT_TRUE(paneRow(table, row)->takeOver(value, [&](const std::string& text, const std::string&) {
            refusedAtOnce.push_back(text);
        })) << ::testing::PrintToString(refusedAtOnce);
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); }, 15000)) << "the edit was not told";
    }
    // The CAN configuration requests carried to a device on the other gateway's bus.
    std::size_t canConfigsOnTheOtherBus() const
    {
        std::size_t sent = 0;
        for (const GatewaySimulator::Bytes& request : otherGateway->requests())
            sent += request.size() >= 13 && request[0] == 0x94 && request[10] == 0xA1 && request[12] == 0x42 ? 1 : 0;
        return sent;
    }
    int requestsToTheOtherEngineMonitor() const
    {
        int count = 0;
        for (const std::uint16_t request : kProgramDbRequests)
            count += otherStorage->requestCount(request);
        return count;
    }
    GuiLib::CMFCPropertyGridEditableProperty* paneRow(std::size_t table, std::size_t row)
    {
        return dynamic_cast<GuiLib::CMFCPropertyGridEditableProperty*>(
            frame->propertiesPane()->propertyGrid()->GetGrid()->GetPropertyByName(
                wxString::Format("table_%zu_row_%zu", table, row)));
    }
    // The Properties pane shows the engine monitor read: its NAME (in hexadecimal in the name
    // table's first row) and its installation texts.
    bool paneShowsTheEngineMonitor()
    {
        const auto grid = frame->propertiesPane()->grid();
        if (!grid || grid->tableCount() <= kConfigTable || !paneRow(kConfigTable, 0))
            return false;
        const std::string name = grid->tableAt(static_cast<unsigned>(kNameTable))->cellText(0, "Value");
        return !name.empty() && std::stoull(name, nullptr, 16) == configured
            && paneRow(kConfigTable, 0)->table() == grid->tableAt(static_cast<unsigned>(kConfigTable));
    }
    // Send to Device of the tab read, named "ZAV B" (the lead moved to the other gateway as OK is
    // pressed, where asked); a failed transfer's dialog is pictured and closed, its bar kept.
    void sendAsZavB(const std::string& picture, bool leadMovedInTheBox)
    {
        ShellTest::FailedTransferCloser closer;
        closer.start(picture);
        ModalScript script;
        script.then<SendToDeviceDlg>([&](SendToDeviceDlg& dialog) {
            dialog.nameBox()->SetValue("ZAV B");
            if (leadMovedInTheBox)
                leadToTheOtherGateway();
            dialog.onOk();
        });
        g_boxes.clear();
        ribbon->runCommand(10002);
        closer.stop();
        failedBar = closer.bar;
        failedLog = closer.lines;
        EXPECT_TRUE(script.finished());
    }
    // What the program told of the last send: its boxes, its failed dialog's log and Output's last rows.
    std::string toldOfTheSend() const
    {
        std::string told;
        for (const auto& box : g_boxes)
            told += "box: " + box.text + "\n";
        for (const std::string& line : failedLog)
            told += "log: " + line + "\n";
        return told + lastOutputRows(20);
    }

    int failedBar = -1;
    std::vector<std::string> failedLog;
    std::unique_ptr<GatewaySimulator> otherGateway;
    std::unique_ptr<BootloaderSimulator> otherStorage;
    std::unique_ptr<BusDeviceSimulator> otherEngineMonitor;
};

// The engine monitor's configuration read into a tab, the lead moved while the send box is open:
// the send reaches neither engine monitor, is told naming both, and nothing says that the
// configuration and a device are synchronised.
TEST_F(EngineMonitorBehindAnotherGateway, ASendAfterTheLeadMovedReachesNoOtherEngineMonitorAndNamesBoth)
{
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV), "ZAV A");
    CQuorvelinToolkitDoc* read = readDevice();
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->getControls()->isSynchronised());
    const std::vector<std::uint8_t> held = bootloader->programDb();
    const std::vector<std::uint8_t> heldByTheOther = otherStorage->programDb();

    sendAsZavB("config_send_engine_monitor_behind_another_gateway", true);

    EXPECT_EQ(requestsToTheOtherEngineMonitor(), 0) << "the configuration reached the other engine monitor";
    EXPECT_EQ(failedBar, 0) << "the bar of a transfer that sent nothing";
    EXPECT_EQ(otherStorage->programDb(), heldByTheOther);
    EXPECT_EQ(bootloader->programDb(), held);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Send To Device");
    EXPECT_EQ(g_boxes[0].text,
        "Another device answers at bus address 30: ZAV-1 (SID 3000000000), not ZAV-1 (SID 4711); the configuration "
        "was not sent");
    EXPECT_FALSE(read->getControls()->isSynchronised());
    EXPECT_EQ(read->getControls()->getStatusText(), "Configuration and Device not synchronized");
    EXPECT_EQ(outputRows("Sent config"), 0u);
    EXPECT_EQ(outputRows("Another device answers at bus address 30"), 1u);
    GuiTest::pumpFor(200);
    GuiTest::saveScreenshot(*frame, "config_send_engine_monitor_behind_another_gateway_refused");
}

// The lead moved while the send box was open; the question for the claim at address 30 is
// answered by the claim of the engine monitor read, still on its way from the bus the lead left,
// so the send begins, and the other engine monitor's claim of the address would come as the send's
// finalise is answered: the other engine monitor's answer to the send's first request, which
// names its own serial number, stops the send there, and the box names both and says that nothing
// was written to either.
TEST_F(EngineMonitorBehindAnotherGateway, AStaleClaimLetsASendBeginAndTheOtherEngineMonitorTakesItsFirstRequestOnly)
{
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV), "ZAV A");
    CQuorvelinToolkitDoc* read = readDevice();
    ASSERT_NE(read, nullptr);
    const std::vector<std::uint8_t> heldByTheOther = otherStorage->programDb();
    otherGateway->claimAfterAStaleAnswer(engineMonitor->identity().address, engineMonitor->identity().canName, 0xA403,
        1, { otherEngineMonitor->identity().canName });

    sendAsZavB("config_send_stale_claim_then_another_engine_monitor", true);

    EXPECT_EQ(requestsToTheOtherEngineMonitor(), 1);
    EXPECT_EQ(otherStorage->requestCount(0xA400), 1) << "the send's first request";
    EXPECT_EQ(otherStorage->programDb(), heldByTheOther);
    EXPECT_EQ(failedBar, 0) << "the bar of a transfer that wrote nothing";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Send To Device");
    EXPECT_EQ(g_boxes[0].text,
        "Another device answers at bus address 30: a device of SID 3000000000, not ZAV-1 (SID 4711); the transfer "
        "stopped at that device's first message and sent nothing more: nothing was written to ZAV-1 (SID 4711); "
        "nothing was written to the device of SID 3000000000");
    EXPECT_FALSE(read->getControls()->isSynchronised());
    EXPECT_EQ(outputRows("Sent config"), 0u);
}

// The engine monitor's configuration read into a tab and sent back, the lead moved to the other
// gateway just before the send's 10th request to bus address 30: the other engine monitor takes
// that request and nothing more, though the gateway is not yet heard to be another; the box and
// Output say what each engine monitor took, and nothing says that the configuration was sent or
// that the tab and a device are synchronised.
TEST_F(EngineMonitorBehindAnotherGateway, ASendWhoseLeadMovesMidTransferStopsAtTheOtherEngineMonitorsFirstReply)
{
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV), "ZAV A");
    CQuorvelinToolkitDoc* read = readDevice();
    ASSERT_NE(read, nullptr);
    const std::uint8_t address = engineMonitor->identity().address;
    gateway->moveLeadBeforeThe(
        10,
        [address](const GatewaySimulator::Bytes& request) {
            for (const std::uint16_t id : kProgramDbRequests)
                if (GatewaySimulator::carriedTo(address, id)(request))
                    return true;
            return false;
        },
        *otherGateway);
    sendAsZavB("config_send_engine_monitor_lead_moved_mid_transfer", false);
    ASSERT_TRUE(gateway->leadMoved()) << toldOfTheSend();

    EXPECT_EQ(bootloader->requestCount(0xA400), 2) << "its read and the send";
    EXPECT_EQ(bootloader->requestCount(0xA401), 1);
    EXPECT_EQ(bootloader->requestCount(0xA402), 7);
    EXPECT_EQ(requestsToTheOtherEngineMonitor(), 1);
    EXPECT_EQ(otherStorage->requestCount(0xA402), 1);
    const std::string told = "Another device answers at bus address 30: a device of SID 3000000000, not ZAV-1 (SID "
                             "4711); the transfer stopped at that device's first message and sent nothing more: ZAV-1 "
                             "(SID 4711) was erased, took 7 pages and was not finalised; the device of SID 3000000000 "
                             "was not erased, took 1 page and was not finalised";
    EXPECT_EQ(read->getControls()->getStatusText(), "Configuration and Device not synchronized");
    expectSendToldStopped(told, *read, "config_send_engine_monitor_lead_moved_mid_transfer");
}

// The engine monitor's configuration read into a tab and sent back, the lead moved to the other
// gateway just before the send's first request to bus address 30, or its erase, where the engine
// monitor at 30 is of each kind of other unit: another serial number, none (0, all ones), or 4711
// under another model. The other gateway reports nothing meanwhile: the other engine monitor's
// answer is what shows it. It takes that one request and nothing more, and the box names it and
// says what each engine monitor took.
TEST_F(EngineMonitorBehindAnotherGateway, ASendWhoseLeadMovesAtItsFirstRequestsStopsAtEveryKindOfOtherEngineMonitor)
{
    struct Move {
        const char* what;
        std::uint16_t before;
        const char* took; // after the two units are named
    };
    const Move moves[] = {
        { "first request", 0xA400, "nothing was written to ZAV-1 (SID 4711); nothing was written to %s" },
        { "erase", 0xA401,
            "nothing was written to ZAV-1 (SID 4711); %s was erased, took no page and was not finalised" },
    };
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV), "ZAV A");
    CQuorvelinToolkitDoc* read = readDevice();
    ASSERT_NE(read, nullptr);
    const std::uint8_t address = engineMonitor->identity().address;
    const BusDeviceSimulator::Identity listed = engineMonitor->identity();
    for (const OtherUnitKind& kind : kOtherUnitKinds)
        for (const Move& move : moves) {
            SCOPED_TRACE(std::string(kind.what) + ", " + move.what);
            otherGateway->setStatusPeriod(std::chrono::milliseconds(0));
            otherEngineMonitor.reset();
            otherEngineMonitor
                = std::make_unique<BusDeviceSimulator>(*otherGateway, otherUnitOf(listed, kind), *otherStorage);
            const std::vector<std::uint8_t> heldByTheOther = otherStorage->programDb();
            const std::map<std::uint16_t, int> otherTookBefore = otherStorage->programDbRequestCounts();
            const int erasesBefore = bootloader->requestCount(0xA401);
            selectDevice();
            gateway->moveLeadBeforeThe(1, GatewaySimulator::carriedTo(address, move.before), *otherGateway);
            sendAsZavB(std::string("config_send_engine_monitor_lead_moved_to_") + kind.what, false);
            ASSERT_TRUE(gateway->leadMoved()) << toldOfTheSend();

            std::map<std::uint16_t, int> otherTook = otherStorage->programDbRequestCounts();
            for (const auto& [request, count] : otherTookBefore)
                if ((otherTook[request] -= count) == 0)
                    otherTook.erase(request);
            EXPECT_EQ(otherTook, (std::map<std::uint16_t, int> { { move.before, 1 } }));
            if (move.before == 0xA400) {
                EXPECT_EQ(otherStorage->programDb(), heldByTheOther);
            }
            EXPECT_EQ(bootloader->requestCount(0xA401), erasesBefore) << "the engine monitor read was erased";
            const std::string otherText = "the device of SID " + std::to_string(otherUnitOf(listed, kind).serialId)
                + (kind.model ? ", model " + std::to_string(*kind.model) : std::string());
            char took[512];
            std::snprintf(took, sizeof took, move.took, otherText.c_str());
            const std::string told
                = "Another device answers at bus address 30: " + refusedUnitText(listed.serialId, kind)
                + ", not ZAV-1 (SID 4711); the transfer stopped at that device's first message and sent nothing more: "
                + took;
            // The other gateway, silent for a while, may be asked which device it is meanwhile (as the
            // program asks a gateway whose reports stopped): its answer is then told as well.
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_EQ(g_boxes[0].caption, "Send To Device");
            const std::string& shown = g_boxes[0].text;
            EXPECT_EQ(shown.substr(0, told.size()), told);
            const std::string rest = shown.substr(std::min(shown.size(), told.size()));
            EXPECT_TRUE(rest.empty() || rest == "; nothing was written to the device of SID 2345678") << rest;
            EXPECT_EQ(outputRows(shown), 1u);
            EXPECT_EQ(outputRows("Sent config"), 0u);
            EXPECT_FALSE(read->getControls()->isSynchronised());
            GuiTest::pumpFor(200);
            GuiTest::saveScreenshot(
                *frame, std::string("config_send_engine_monitor_lead_moved_to_") + kind.what + "_told");
            ASSERT_NO_FATAL_FAILURE(leadBackToTheGatewayFrom(*otherGateway));
        }
}

// Load from Device of the engine monitor, the lead moved to the other gateway just before the read's
// 20th block request to bus address 30: the other engine monitor answers that block and nothing
// more, no tab opens, and the box and Output say so, naming both with the blocks each answered.
TEST_F(EngineMonitorBehindAnotherGateway, AReadWhoseLeadMovesMidTransferStopsAtTheOtherEngineMonitorsFirstReply)
{
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV), "ZAV A");
    selectDevice();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000))
        << ribbon->unavailableReason(10001);
    gateway->moveLeadBeforeThe(20, GatewaySimulator::carriedTo(engineMonitor->identity().address, 0xA404), *otherGateway);
    expectReadStoppedAtTheOtherUnit(*otherStorage, 19,
        "Another device answers at bus address 30: a device of SID 3000000000, not ZAV-1 (SID 4711); the transfer "
        "stopped at that device's first message and sent nothing more: ZAV-1 (SID 4711) answered 19 of the 64 "
        "blocks; the device of SID 3000000000 answered 1 of the 64 blocks; nothing of what was read was kept",
        "config_read_engine_monitor_lead_moved_mid_transfer");
}

// The lead stays on the gateway; another NAME claims the engine monitor's address as its 10th page
// is answered (and the engine monitor claims it back): the send stops before its next request, and
// the box says what reached the engine monitor, as its replies acknowledged it.
TEST_F(EngineMonitorBehindAnotherGateway, AClaimOfTheAddressMidSendIsToldWithWhatReachedTheEngineMonitor)
{
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV), "ZAV A");
    CQuorvelinToolkitDoc* read = readDevice();
    ASSERT_NE(read, nullptr);
    const BusDeviceSimulator::Identity listed = engineMonitor->identity();
    gateway->claimAfterAStaleAnswer(
        listed.address, listed.canName, 0xA402, 10, { otherEngineMonitor->identity().canName, listed.canName });
    sendAsZavB("config_send_claim_mid_send", false);

    EXPECT_EQ(bootloader->requestCount(0xA402), 10);
    EXPECT_EQ(bootloader->requestCount(0xA403), 0) << "the sector was finalised";
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::string& told = g_boxes[0].text;
    EXPECT_EQ(told.rfind("Another device claimed bus address 30: ", 0), 0u) << told;
    const std::string ending = ", not ZAV-1 (SID 4711); the transfer stopped before its next request: ZAV-1 (SID "
                               "4711) was erased, took 10 pages and was not finalised";
    EXPECT_EQ(told.size() - std::min(told.size(), ending.size()), told.rfind(ending)) << told;
    EXPECT_EQ(outputRows(told), 1u);
    EXPECT_FALSE(read->getControls()->isSynchronised());
    EXPECT_EQ(outputRows("Sent config"), 0u);
}

// The engine monitor's row chosen, the lead moved, an installation text typed into its row of the
// Properties pane: no command goes onto the other gateway's bus, and the box names both.
TEST_F(EngineMonitorBehindAnotherGateway, APropertyEditAfterTheLeadMovedReachesNoOtherBusAndNamesBoth)
{
    selectDevice();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return paneShowsTheEngineMonitor(); }, 15000))
        << "the pane does not show the engine monitor";
    leadToTheOtherGateway();
    ASSERT_NO_FATAL_FAILURE(editInstallationText());

    EXPECT_EQ(groupFunctionsOnTheOtherBus(), 0u) << "the edit went onto the other gateway's bus";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Properties");
    EXPECT_NE(g_boxes[0].text.find("Another device answers at bus address 30: ZAV-1 (SID 3000000000), not ZAV-1 (SID "
                                   "4711); the change was not sent"),
        std::string::npos)
        << g_boxes[0].text;
    GuiTest::pumpFor(200);
    GuiTest::saveScreenshot(*frame, "property_edit_engine_monitor_behind_another_gateway_refused");
}

// The lead is moved to the other gateway as the pane's edit of the engine monitor goes out (its
// installation text, its System Instance), after its question found the engine monitor at 30: the
// device at 30 on the other gateway's bus (another NAME) takes the command and acknowledges it, in a
// bus message that names no unit. The other gateway reports nothing meanwhile: the question that
// follows the command, to the gateway, is what shows that the other gateway took it, and the edit is
// told as gone there, not as made.
TEST_F(EngineMonitorBehindAnotherGateway, APropertyEditWhoseLeadMovesAsItsCommandGoesIsToldAsGoneToTheOtherBus)
{
    struct Edit {
        const char* what;
        std::size_t table;
        std::size_t row;
        const char* value;
    };
    const Edit edits[] = {
        { "installation text", kConfigTable, 0, "Chart table" },
        { "System Instance", kNameTable, kSystemInstanceRow, "3" },
    };
    otherEngineMonitor.reset();
    BusDevice::Identity atTheAddress;
    atTheAddress.address = engineMonitor->identity().address;
    BusDevice otherBusDevice(atTheAddress);
    otherGateway->setBusResponder(
        [&otherBusDevice](const GatewaySimulator::N2kMessage& sent) { return otherBusDevice.answer(sent); });
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        otherGateway->setStatusPeriod(std::chrono::milliseconds(0));
        selectDevice();
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return paneShowsTheEngineMonitor(); }, 15000))
            << "the pane does not show the engine monitor";
        const std::size_t onTheOtherBus = groupFunctionsOnTheOtherBus();
        const std::size_t taken = otherBusDevice.commands().size();
        gateway->moveLeadBeforeThe(1, isGroupFunction, *otherGateway);
        ASSERT_NO_FATAL_FAILURE(editRow(edit.table, edit.row, edit.value));

        EXPECT_TRUE(gateway->leadMoved());
        EXPECT_EQ(groupFunctionsOnTheOtherBus(), onTheOtherBus + 1);
        EXPECT_EQ(otherBusDevice.commands().size(), taken + 1) << "the device on the other bus did not take it";
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].caption, "Properties");
        EXPECT_NE(g_boxes[0].text.find("failed: Another gateway answers on the port: a device of SID 2345678, not "
                                       "Gateway simulator (SID 1234567), which carried what ZAV-1 (SID 4711) answers "
                                       "at bus address 30; that device answered a request of the exchange, which "
                                       "sent nothing more: the change may have reached it"),
            std::string::npos)
            << g_boxes[0].text;
        GuiTest::pumpFor(200);
        GuiTest::saveScreenshot(*frame, std::string("property_edit_engine_monitor_lead_moved_as_it_goes_")
                + (edit.table == kNameTable ? "system_instance" : "installation_text"));
        // Back on the gateway, the engine monitor claims its address again over the other device's.
        ASSERT_NO_FATAL_FAILURE(leadBackToTheGatewayFrom(*otherGateway, [&] { engineMonitor->announce(); }));
    }
    otherGateway->setBusResponder({});
}

// Preferred Src of the engine monitor chosen, 40 typed into the dialog: whether the address was
// sent or not, the outcome is told in a box as a property edit's is. The engine monitor does not
// answer the command that sets it; with the lead moved while the dialog was open, nothing goes
// onto the other gateway's bus.
TEST_F(EngineMonitorBehindAnotherGateway, PreferredSrcTellsItsOutcome)
{
    struct Row {
        const char* what;
        bool leadMoved;
        const char* told;
    };
    const Row rows[] = {
        { "sent, not taken", false,
            "Failed to set Src for Quorvelin Engine Gateway (SID 4711): The device did not answer the command" },
        { "the lead moved", true,
            "Another device answers at bus address 30: ZAV-1 (SID 3000000000), not ZAV-1 (SID 4711); the source "
            "address was not set" },
    };
    selectDevice();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ModalScript script;
        script.then<SourceAddressDlg>([&](SourceAddressDlg& dialog) {
            dialog.addressList()->SetValue("40");
            if (row.leadMoved)
                leadToTheOtherGateway();
            GuiTest::saveScreenshot(dialog, "preferred_src_dialog");
            dialog.onOk();
        });
        g_boxes.clear();
        ribbon->runCommand(10021);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(outputRows(row.told), 1u);
        EXPECT_EQ(g_boxes.size(), 1u);
        if (g_boxes.empty())
            continue;
        EXPECT_EQ(g_boxes[0].caption, "Preferred Source Address");
        EXPECT_EQ(g_boxes[0].text, row.told);
    }
    EXPECT_EQ(canConfigsOnTheOtherBus(), 0u) << "the address went onto the other gateway's bus";
    GuiTest::pumpFor(200);
    GuiTest::saveScreenshot(*frame, "preferred_src_refused_after_the_lead_moved");
}

// The engine monitor takes a Preferred Src and answers at its new address, where the program asks it
// again to see that it took it. First 40, taken: told in Output. Then 41, with the lead moved to the
// other gateway just before the question at 41, where that gateway's engine monitor (SID 3000000000)
// answers: its answer is not taken for the chosen engine monitor's, and the box names both at the new
// address and says that the other answered a request of the exchange.
TEST_F(EngineMonitorBehindAnotherGateway, PreferredSrcIsHeldToTheEngineMonitorAtItsNewAddress)
{
    constexpr std::uint8_t kMovedTo = 41;
    engineMonitor->answerCanConfig(true);
    BusDeviceSimulator::Identity atTheNewAddress = otherEngineMonitor->identity();
    atTheNewAddress.address = kMovedTo;
    otherEngineMonitor.reset();
    otherEngineMonitor = std::make_unique<BusDeviceSimulator>(*otherGateway, atTheNewAddress, *otherStorage);
    otherEngineMonitor->answerCanConfig(true);
    struct Row {
        const char* what;
        std::uint8_t address;
        bool leadMoved; // before the question at the new address
        const char* told; // in Output, and in a box where the box is not empty
        const char* box;
    };
    const Row rows[] = {
        { "taken", 40, false, "4711 has Src 40", "" },
        { "another unit at the new address", kMovedTo, true,
            "Another device answers at bus address 41: a device of SID 3000000000, not ZAV-1 (SID 4711); that device "
            "answered a request of the exchange, which sent nothing more: the source address may have reached it",
            "Another device answers at bus address 41: a device of SID 3000000000, not ZAV-1 (SID 4711); that device "
            "answered a request of the exchange, which sent nothing more: the source address may have reached it" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        selectDevice();
        if (row.leadMoved)
            gateway->moveLeadBeforeThe(1, GatewaySimulator::carriedTo(row.address, 0xA142), *otherGateway);
        ModalScript script;
        script.then<SourceAddressDlg>([&](SourceAddressDlg& dialog) {
            dialog.addressList()->SetValue(std::to_string(row.address));
            dialog.onOk();
        });
        g_boxes.clear();
        ribbon->runCommand(10021);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(gateway->leadMoved(), row.leadMoved);
        EXPECT_EQ(engineMonitor->address(), row.address) << "the engine monitor did not take the address";
        EXPECT_EQ(outputRows(row.told), 1u);
        ASSERT_EQ(g_boxes.size(), *row.box == '\0' ? 0u : 1u);
        if (!g_boxes.empty()) {
            EXPECT_EQ(g_boxes[0].caption, "Preferred Source Address");
            EXPECT_EQ(g_boxes[0].text, row.box);
        }
        // The engine monitor is listed at the address it took before the next row.
        ASSERT_TRUE(GuiTest::pumpUntil(
            [&] {
                const auto listed = runtimeManager->findDevice(configured, false);
                return row.leadMoved || (listed && listed->sourceAddress() == row.address);
            },
            10000));
    }
    EXPECT_EQ(outputRows("has Src 41"), 0u) << "the other engine monitor's answer was taken";
    GuiTest::pumpFor(200);
    GuiTest::saveScreenshot(*frame, "preferred_src_answered_by_another_unit_at_the_new_address");
}

} // namespace engine_monitor_behind_another_gateway_test_cases
