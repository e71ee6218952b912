// Two gateways of the same model and firmware, and one USB-serial lead between them and the
// program's port: the gateway the program lists (serial 1234567) and another unit (serial
// 3000000000), each keeping a configuration sector of its own. The lead is moved at a chosen
// request of a configuration transfer, as an installer may move it while the program works: the
// transfer stops at the other unit's first reply and sends nothing more, and the box and Output
// say what each unit took; nothing is told as written or read that was not.
#include "app/shell/support/FailedTransfers.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "runtime/support/OtherUnitKinds.h"

namespace exchanges_held_to_their_unit_test_cases {

using namespace Shell;
using Bytes = GatewaySimulator::Bytes;
using ShellTest::FailedTransferCloser;
using ShellTest::choose;
using ShellTest::runNewConfig;

auto& g_boxes = ShellTest::shownBoxes();

class ExchangesHeldToTheirUnit : public ShellTest::GatewayWindowTest {
protected:
    void SetUp() override
    {
        GatewayWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        otherUnit = std::make_unique<GatewaySimulator>(pair->farPath(), GatewaySimulator::anotherUnit(identity));
        BootloaderSimulator::Config config;
        config.serialId = 3000000000u;
        config.modelId = identity.modelId;
        otherStorage = std::make_unique<BootloaderSimulator>(*otherUnit, config);
    }
    void TearDown() override
    {
        otherStorage.reset();
        otherUnit.reset();
        GatewayWindowTest::TearDown();
    }

    // The lead moves to the other unit just before the nth request of the kind reaches the gateway.
    void moveTheLeadBefore(int nth, std::uint16_t requestId)
    {
        gateway->moveLeadBeforeThe(
            nth,
            [requestId](
                const Bytes& request) { return request.size() > 2 && (request[0] << 8 | request[2]) == requestId; },
            *otherUnit);
    }
    // Send to Device of the active tab to the device the box offers, or Load from Device of the
    // device chosen; a failed transfer's dialog is pictured and closed.
    void transfer(int command, const std::string& picture)
    {
        closer.start(picture);
        ModalScript script;
        if (command == 10002)
            script.then<SendToDeviceDlg>([](SendToDeviceDlg& dialog) { dialog.onOk(); });
        g_boxes.clear();
        ribbon->runCommand(command);
        closer.stop();
        EXPECT_TRUE(script.finished());
    }

    std::unique_ptr<GatewaySimulator> otherUnit;
    std::unique_ptr<BootloaderSimulator> otherStorage;
    FailedTransferCloser closer;
};

// A new configuration sent to the gateway, the lead moved just before its 10th page: the other
// unit takes that page and nothing more, the box names both and tells what each took, and the tab
// stays "not synchronized" with no port settings sent anywhere.
TEST_F(ExchangesHeldToTheirUnit, ASendWhoseLeadMovesMidTransferStopsAtTheOtherUnitsFirstReply)
{
    runNewConfig(*ribbon, "KTR-1", "Harbour");
    CQuorvelinToolkitDoc* made = manager->activeDocument();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(shownBy(made).pgnTx, -1) << "the gateway view has no PGN table";
    selectDevice();
    const std::uint32_t baud = otherUnit->storedBaudRate();
    moveTheLeadBefore(10, 0xA402);
    transfer(10002, "config_send_lead_moved_mid_transfer");
    ASSERT_TRUE(gateway->leadMoved());

    EXPECT_EQ(bootloader->programDbRequestCounts(),
        (std::map<std::uint16_t, int> { { 0xA400, 1 }, { 0xA401, 1 }, { 0xA402, 9 } }));
    EXPECT_EQ(otherStorage->programDbRequestCounts(), (std::map<std::uint16_t, int> { { 0xA402, 1 } }));
    EXPECT_EQ(otherUnit->storedBaudRate(), baud);
    const std::string told = "Another device answers on the port: a device of SID 3000000000, not KTR-1 (SID "
                             "1234567); the transfer stopped at that device's first message and sent nothing more: "
                             "KTR-1 (SID 1234567) was erased, took 9 pages and was not finalised; the device of SID "
                             "3000000000 was not erased, took 1 page and was not finalised";
    EXPECT_EQ(closer.bar, 7) << "the bar of a transfer stopped at its 10th of 128 pages";
    ASSERT_NE(manager->activeDocument(), nullptr);
    expectSendToldStopped(told, *manager->activeDocument(), "config_send_lead_moved_mid_transfer");
}

// Load from Device, the lead moved just before the read's first request, and a new configuration
// sent to the gateway, the lead moved just before the send's first request or its erase, to
// another unit of each kind: another serial number, none (0, all ones), or the gateway's serial
// number under another model. The other unit takes that one request and nothing more, the box
// names it and says what each unit took, and nothing is told as read or written.
TEST_F(ExchangesHeldToTheirUnit, ATransferWhoseLeadMovesAtItsFirstRequestsStopsAtEveryKindOfOtherUnit)
{
    struct Move {
        const char* what;
        int command; // Load from Device, Send to Device
        std::uint16_t before;
        const char* took; // what the box says each unit took, after the two units are named
    };
    // The reads first: Load from Device is offered while no configuration of the device is open.
    const Move moves[] = {
        { "read, first request", 10001, 0xA400, "nothing was read" },
        { "send, first request", 10002, 0xA400,
            "nothing was written to KTR-1 (SID 1234567); nothing was written to %s" },
        { "send, erase", 10002, 0xA401,
            "nothing was written to KTR-1 (SID 1234567); %s was erased, took no page and was not finalised" },
    };
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_KTR_STANDARD), "Harbour");
    for (const Move& move : moves)
        for (const OtherUnitKind& kind : kOtherUnitKinds) {
            SCOPED_TRACE(std::string(kind.what) + ", " + move.what);
            if (move.command == 10002 && manager->activeDocument() == nullptr) {
                runNewConfig(*ribbon, "KTR-1", "Harbour");
                ASSERT_NE(shownBy(manager->activeDocument()).pgnTx, -1) << "the gateway view has no PGN table";
            }
            GatewaySimulator other(pair->farPath(), otherUnitOf(identity, kind));
            BootloaderSimulator::Config config;
            config.serialId = other.identity().serialId;
            config.modelId = other.identity().modelId;
            BootloaderSimulator storage(other, config);
            const std::vector<std::uint8_t> heldByTheOther = storage.programDb();
            std::map<std::uint16_t, int> chosenTook = bootloader->programDbRequestCounts();
            if (move.before == 0xA401)
                ++chosenTook[0xA400];
            const std::size_t tabs = area->childCount();
            selectDevice();
            ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(move.command); }, 5000))
                << ribbon->disabledReason(move.command);
            gateway->moveLeadBefore(move.before, other);
            transfer(move.command, std::string("transfer_lead_moved_to_") + kind.what);
            ASSERT_TRUE(gateway->leadMoved()) << (g_boxes.empty() ? std::string() : g_boxes[0].text);

            EXPECT_EQ(storage.programDbRequestCounts(), (std::map<std::uint16_t, int> { { move.before, 1 } }));
            EXPECT_EQ(storage.programDb(), heldByTheOther);
            EXPECT_EQ(bootloader->programDbRequestCounts(), chosenTook);
            const std::string otherText = "the device of SID " + std::to_string(other.identity().serialId)
                + (kind.model ? ", model " + std::to_string(*kind.model) : std::string());
            char took[512];
            std::snprintf(took, sizeof took, move.took, otherText.c_str());
            const std::string told = "Another device answers on the port: " + refusedUnitText(identity.serialId, kind)
                + ", not KTR-1 (SID 1234567); the transfer stopped at that device's first message and sent nothing "
                  "more: "
                + took;
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_EQ(g_boxes[0].caption, move.command == 10002 ? "Send To Device" : "Load from Device");
            EXPECT_EQ(g_boxes[0].text, told);
            EXPECT_EQ(outputRows(told), 1u);
            EXPECT_EQ(outputRows("Sent config"), 0u);
            EXPECT_EQ(outputRows("Load config"), 0u);
            if (move.command == 10001) {
                EXPECT_EQ(area->childCount(), tabs) << "a tab was opened";
            } else {
                ASSERT_NE(manager->activeDocument(), nullptr);
                EXPECT_FALSE(manager->activeDocument()->getControls()->isSynchronised());
            }
            ASSERT_NO_FATAL_FAILURE(leadBackToTheGatewayFrom(other));
        }
    GuiTest::pumpFor(200);
    GuiTest::saveScreenshot(*frame, "transfer_lead_moved_to_every_kind_of_unit_told");
}

// Load from Device, the lead moved just before the 20th block: the other unit answers that block
// and nothing more, no tab opens, and the box and Output say so, naming both.
TEST_F(ExchangesHeldToTheirUnit, AReadWhoseLeadMovesMidTransferStopsAtTheOtherUnitsFirstReply)
{
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_KTR_STANDARD), "Harbour");
    selectDevice();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000))
        << ribbon->unavailableReason(10001);
    moveTheLeadBefore(20, 0xA404);
    expectReadStoppedAtTheOtherUnit(*otherStorage, 19,
        "Another device answers on the port: a device of SID 3000000000, not KTR-1 (SID 1234567); the transfer "
        "stopped at that device's first message and sent nothing more: KTR-1 (SID 1234567) answered 19 of the 64 "
        "blocks; the device of SID 3000000000 answered 1 of the 64 blocks; nothing of what was read was kept",
        "config_read_lead_moved_mid_transfer");
}

// Both units on the line hear every request from the send's first page on, the gateway answering
// first: the other unit's answer to that page stops the send, and the box tells what the record of
// each unit's own answers holds, which is what each unit took.
TEST_F(ExchangesHeldToTheirUnit, TwoUnitsAnsweringEachRequestAreToldAsTheirAnswersHave)
{
    runNewConfig(*ribbon, "KTR-1", "Harbour");
    ASSERT_NE(shownBy(manager->activeDocument()).pgnTx, -1) << "the gateway view has no PGN table";
    selectDevice();
    // The other unit's answer comes late, once the next page is on its way and waits for its
    // answer, which takes it: the gateway's answer to that page is no command's.
    otherStorage->setReplyDelay(30);
    gateway->alsoAnsweredBy(*otherUnit, 0xA402);
    transfer(10002, "config_send_two_units_answering");

    // The page whose second answer came, and at most the one already on its way.
    const int chosenPages = bootloader->requestCount(0xA402);
    const int otherPages = otherStorage->requestCount(0xA402);
    EXPECT_GE(otherPages, 1);
    EXPECT_LE(otherPages, 2);
    EXPECT_EQ(chosenPages, otherPages);
    EXPECT_EQ(bootloader->requestCount(0xA403), 0);
    EXPECT_EQ(otherStorage->requestCount(0xA403), 0);
    const auto pages = [](int count) { return std::to_string(count) + (count == 1 ? " page" : " pages"); };
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text,
        "Another device answers on the port: a device of SID 3000000000, not KTR-1 (SID 1234567); the transfer stopped "
        "at that device's first message and sent nothing more: KTR-1 (SID 1234567) was erased, took "
            + pages(chosenPages) + " and was not finalised; the device of SID 3000000000 was not erased, took "
            + pages(otherPages) + " and was not finalised");
}

// Every answer to a block of a configuration read comes twice, the second late, so that each read
// takes an answer for another block: the read fails with nothing kept, and the dialog's log says
// what went wrong, not a bare code.
TEST_F(ExchangesHeldToTheirUnit, AReadWhoseAnswersComeTwiceSaysWhatHappened)
{
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_KTR_STANDARD), "Harbour");
    selectDevice();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000))
        << ribbon->unavailableReason(10001);
    bootloader->duplicateReplies(0xA404, 1 << 20, std::chrono::milliseconds(50));
    transfer(10001, "config_read_answered_twice");
    EXPECT_EQ(manager->findDocumentForDevice(configured), nullptr) << "a tab was opened";
    EXPECT_TRUE(std::any_of(closer.lines.begin(), closer.lines.end(), [](const std::string& line) {
        return line.find("Read failed (ProgramDB): the device answered with other blocks than those asked for "
                         "(answers that came late or twice)")
            != std::string::npos;
    })) << ::testing::PrintToString(closer.lines);
}

// A new configuration with the P-code setting "Permanently enabled" and the baud rate 38400 sent to
// the gateway: its configuration is written, then its port settings, of which the gateway takes the
// P-code setting and not the baud rate, whose command goes unanswered or is answered by another unit
// the lead was moved to just before it. One box tells what the gateway took of its port settings,
// and the tab stays "not synchronized".
TEST_F(ExchangesHeldToTheirUnit, PortSettingsPartlyTakenAfterASendAreToldAsTheGatewayTookThem)
{
    constexpr std::uint16_t kBaudRate = 0xA117;
    // A baud rate's set carries the port and two rates; its get, the port alone.
    const GatewaySimulator::RequestMatch baudRateSet
        = [](const Bytes& request) { return request.size() > 4 && (request[0] << 8 | request[2]) == kBaudRate; };
    const std::string held = "KTR-1 (SID 1234567) took the new P-code setting, not the new baud rate: it holds its "
                             "former baud rate.";
    struct Case {
        const char* what;
        bool leadMoved; // else the baud rate's set goes unanswered
        std::string failure;
    };
    const Case cases[] = {
        { "the baud rate unanswered", false,
            "The port settings could not be written to the device: the device did not answer. " + held },
        { "the lead moved before the baud rate", true,
            "Another device answers on the port: a device of SID 3000000000, not KTR-1 (SID 1234567); that device "
            "answered a request of the exchange, which sent nothing more: the port settings' commands may have "
            "reached it. "
                + held },
    };
    runNewConfig(*ribbon, "KTR-1", "Harbour");
    ASSERT_NE(shownBy(manager->activeDocument()).pgnTx, -1) << "the gateway view has no PGN table";
    ASSERT_TRUE(choose(*pageOf(manager->activeDocument()), "Serial Baud Rate", " 38400"));
    ASSERT_TRUE(choose(*pageOf(manager->activeDocument()), "QVN P-Codes", " Permanently enabled"));
    selectDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gateway->keepPortPCode(1, 0);
        gateway->usePortPCode(1, 0);
        if (c.leadMoved)
            gateway->moveLeadBeforeThe(1, baudRateSet, *otherUnit);
        else
            gateway->setUnanswered(baudRateSet);
        transfer(10002, std::string("config_send_port_settings_partly_taken_") + (c.leadMoved ? "lead" : "silent"));
        gateway->setUnanswered({});
        EXPECT_EQ(gateway->leadMoved(), c.leadMoved);

        EXPECT_EQ(bootloader->requestCount(0xA403), c.leadMoved ? 2 : 1) << "the configuration was not written";
        EXPECT_EQ(gateway->storedPortPCodes()[1], 1) << "the gateway did not take the P-code setting";
        EXPECT_EQ(gateway->storedBaudRate(), 115200u);
        EXPECT_EQ(otherUnit->storedBaudRate(), c.leadMoved ? 38400u : 115200u);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].caption, "Send To Device");
        EXPECT_EQ(g_boxes[0].text,
            "The configuration was written to 'Quorvelin NMEA 0183 Gateway (SID 1234567)', but its port settings (such "
            "as the baud rate) were not all written.\n"
                + c.failure + "\n\nCheck the connection to the device and send the configuration again.");
        CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
        ASSERT_NE(own, nullptr);
        EXPECT_FALSE(own->getControls()->isSynchronised());
        EXPECT_EQ(outputRows("Another device answers on the port: a device of SID 3000000000"), c.leadMoved ? 1u : 0u);
    }
    GuiTest::pumpFor(200);
    GuiTest::saveScreenshot(*frame, "config_send_port_settings_partly_taken_told");
}

// The engine monitor (SID 4711) at bus address 30 behind the gateway.
class ExchangesWithAnEngineMonitor : public ShellTest::GatewayWindowTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
};

// Another NAME's claim of the engine monitor's address answers the question a send asks first, and
// the product information asked for at the address then is the engine monitor's own: the refusal
// names the other device by the NAME it claimed with, not as the engine monitor, and the list keeps
// that NAME's row to its own answers. A later send finds no device for the tab while that NAME
// holds the address, and once the engine monitor claims it again, writes it from the same tab.
TEST_F(ExchangesWithAnEngineMonitor, AnotherNameAtTheAddressIsNamedByWhatItSent)
{
    constexpr std::uint64_t kOther = 0xC064A00022305E00ull;
    runNewConfig(*ribbon, "ZAV-1", "M");
    ASSERT_NE(manager->activeDocument(), nullptr);
    selectDevice();
    gateway->claimAfterAStaleAnswer(engineMonitor->identity().address, kOther, 0, 0, {});
    FailedTransferCloser closer;
    closer.start("config_send_other_name_at_the_address_refused");
    const std::string told = refusedSend();
    closer.stop();
    EXPECT_EQ(told,
        "Another device answers at bus address 30: the device of NAME 0xC064A00022305E00, not ZAV-1 (SID 4711); the "
        "configuration was not sent");
    EXPECT_EQ(bootloader->requestCount(0xA401), 0);
    // The list has heard the other NAME's claim and asked the address for its product information,
    // which the engine monitor answered.
    GuiTest::pumpUntil([&] { return runtimeManager->findN2kDevice(kOther, false) != nullptr; }, 5000);
    GuiTest::pumpFor(2000);
    if (const auto other = runtimeManager->findN2kDevice(kOther, false)) {
        EXPECT_NE(other->productInfo().modelSerialCode(), "4711") << "the other NAME's row took 4711's answers";
    }
    GuiTest::saveScreenshot(*frame, "config_send_other_name_at_the_address");

    const std::size_t tabs = area->childCount();
    CQuorvelinToolkitDoc* sent = manager->activeDocument();
    g_boxes.clear();
    {
        ModalScript script;
        script.then<SendToDeviceDlg>([](SendToDeviceDlg& dialog) { dialog.onOk(); });
        ribbon->runCommand(10002);
    }
    GuiTest::pumpFor(200);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "No valid device found on network to perform this operation on.");
    EXPECT_EQ(bootloader->requestCount(0xA401), 0);
    EXPECT_EQ(area->childCount(), tabs);

    engineMonitor->announce();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 10000));
    selectDevice();
    g_boxes.clear();
    sendToDevice("other_name_at_the_address_gone");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    EXPECT_EQ(bootloader->requestCount(0xA403), 1) << "the configuration was not finalised";
    EXPECT_EQ(area->childCount(), tabs);
    EXPECT_EQ(manager->activeDocument(), sent);
    EXPECT_TRUE(sent->getControls()->isSynchronised());
    EXPECT_EQ(outputRows("Sent config to 'ZAV-1 (SID 4711)'"), 1u);
    GuiTest::saveScreenshot(*frame, "config_send_other_name_at_the_address_gone");
}

} // namespace exchanges_held_to_their_unit_test_cases
