// A gateway's configuration end to end through the "Config" routes: read from the simulated
// device into a document, shown, edited, written back and read again.
#include "app/config/documents/KTRDocumentControls.h"
#include "app/config/support/LiveConfigDevice.h"
#include "common/errors/QVNErrorCode.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridObserver.h"
#include "common/tables/IGridTable.h"
#include "standards/database/DBElementN2KPGN.h"
#include "support/HeldCall.h"
#include "runtime/support/Watchdog.h"
#include "standards/database/DBElementN2KPGNs.h"

#include <future>
#include <tuple>
#include <utility>

namespace gateway_configuration_test_cases {

using boost::property_tree::ptree;

namespace {

// Keeps the first table of the grid it is handed, so a test can read and edit cells as the page
// would. A test registers it with bindGridObserver, then asks for bind_data and checks that the
// table has arrived before using it.
class TablePane : public CommonLib::IGridObserver {
public:
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override { table = grid->tableAt(0); }
    // Scans the rows for one whose first column holds exactly the key, so table must be set by
    // then. A key that is not found fails the test without ending it, and the caller goes on with
    // row 0.
    std::size_t rowOf(const std::string& key)
    {
        for (std::size_t row = 0; row < table->rowCount(); ++row)
            if (table->cellText(row, table->columnName(0)) == key)
                return row;
        ADD_FAILURE() << "no row " << key;
        return 0;
    }
    // Null until the first onGridChanged; a later call replaces it.
    std::shared_ptr<CommonLib::IGridTable> table;
};

// The main window hearing of the gateway's new baud rate, holding that call until the test lets
// it go.
class HeldBaudRateNotice : public CommonLib::IFSMEventObserver {
public:
    // Blocks the thread that delivers the event, and for this one event name only; other events,
    // and a null one, return at once.
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override
    {
        if (event && event->name() == "OnKTRBaudRateChange")
            call.hold();
    }

    // The test's end of the hold: waitUntilHeld tells that the notice has arrived, release lets
    // onEvent return.
    HeldCall call;
};

class GatewayConfiguration : public LiveConfigDevice {
protected:
    // What the device holds before the test: a configuration of its own, named.
    std::vector<std::uint8_t> preloadDatabase(const std::string& name)
    {
        StandardsLib::DBBuilderTranslate builder(StandardsLib::DBTT_KTR_STANDARD);
        builder.findN2KPGNs()->findPGN(129026)->setTxPeriod(500);
        auto image = databaseImage(builder, name);
        bootloader->preloadProgramDb(image);
        // The bytes as put on the device, for a test to compare with what a document holds after a
        // read.
        return image;
    }
    // Asks the document afresh each time, so an edit made just before counts. The value comes as
    // text; std::stod throws on text that is no number, which fails the test.
    double load(const std::string& document)
    {
        return std::stod(
            dataOf(getOne({ "all_data", document }), "Estimated NMEA 0183 Transmit Load").get<std::string>("value"));
    }
};

TEST_F(GatewayConfiguration, AConfigurationReadEditedSentAndReadBackIsTheOneBuilt)
{
    const std::vector<std::uint8_t> held = preloadDatabase("Harbour gateway");
    ASSERT_EQ(loadFromDevice(), 0);
    EXPECT_GT(events.count("OnProgress"), 0);
    // The load announces itself in a data reply. The last one is taken, and since back() needs an
    // element, the list is first asserted not to be empty.
    const auto notices = replies.taken(replies.data);
    ASSERT_FALSE(notices.empty());
    const ptree notice = parseJson(notices.back());
    EXPECT_EQ(notice.get<std::string>("type"), "LoadFromDevice");
    EXPECT_EQ(notice.get<std::string>("device_config_name"), "Harbour gateway");
    EXPECT_EQ(notice.get<std::string>("device_config_blank"), "false");
    EXPECT_EQ(notice.get<std::string>("device_id"), deviceId);

    // What was read is kept until the next document is made, and this call makes the document that
    // takes it. The device's serial number is added to the name asked for, and every later request
    // must use the name returned.
    const std::string name = handler->createConfigDocument("Harbour gateway", deviceIdentity.canName, 1, 0, true);
    EXPECT_EQ(name, "Harbour gateway (SID 1234567)");
    watch(name);
    EXPECT_EQ(controlNames(getOne({ "controls", name }).get_child("global_controls")),
        (std::vector<std::string> { "Choose a new base configuration", "labe", "Estimated NMEA 0183 Transmit Load",
            "labe", "Serial Baud Rate", "labe", "QVN P-Codes" }));
    // Compares the whole image as hex with the preloaded bytes, so a single byte changed between
    // the device and the document would show.
    EXPECT_EQ(getOne({ "selected_data", name }).get<std::string>("device_database"), hexOf(held));

    // The port settings the device holds.
    EXPECT_EQ(getOne({ "LoadDeviceSettings", name }).get<std::string>("type"), "LoadDeviceSettings");
    EXPECT_TRUE(documentReplies.taken(documentReplies.errors).empty());
    // The program turns the gateway's P-codes on for itself as it connects, having read the
    // setting the gateway keeps: that setting is the configuration's.
    ptree data = getOne({ "all_data", name });
    // The list's entries begin with a space. The comparison is exact, and change_data below is
    // given its choice in the same form, " 38400".
    EXPECT_EQ(dataOf(data, "Serial Baud Rate").get<std::string>("cur_selection"), " 115200");
    EXPECT_EQ(dataOf(data, "QVN P-Codes").get<std::string>("cur_selection"), " Permanently disabled");

    // Edits: the baud rate, a PGN's transmit flag and period, a sentence's transmit flag.
    const double before = load(name);
    // The reply carries the controls as they stand after the change, so both the new selection and
    // the recalculated load are read from it.
    const ptree changed = getOne({ "change_data", name, "Serial Baud Rate", " 38400" });
    EXPECT_EQ(dataOf(changed, "Serial Baud Rate").get<std::string>("cur_selection"), " 38400");
    const double atSlower = std::stod(dataOf(changed, "Estimated NMEA 0183 Transmit Load").get<std::string>("value"));
    // 115200 / 38400 = 3, so each character takes three times as long to send. Only a greater load
    // is asked for, not an exact figure.
    EXPECT_GT(atSlower, before) << "the same characters on a slower line";
    // One pane for each grid, as a pane keeps a single table.
    TablePane pgns, sentences;
    // Both observers are registered before bind_data is asked for, as that request is what brings
    // them their tables.
    handler->bindGridObserver("Config", name, "n2k_pgns_grid", &pgns);
    handler->bindGridObserver("Config", name, "n183_sentences_grid", &sentences);
    get({ "bind_data", name });
    ASSERT_NE(pgns.table, nullptr);
    ASSERT_NE(sentences.table, nullptr);
    // The row number is used again after change_grid_data, which relies on the rows keeping their
    // order.
    const std::size_t row = pgns.rowOf("127251");
    pgns.table->setCellText(row, "Tx", "1");
    pgns.table->setCellText(row, "Tx Period(ms)", "200");
    const std::size_t gga = sentences.rowOf("GGA");
    // The flag is flipped rather than set, so the edit is a real change whichever way the sentence
    // started: a cellCheck of 1 leads to "0", a 0 to "1". The load may therefore go up or down,
    // and the check below asks only that it differs.
    int sent = 0;
    sentences.table->cellCheck(gga, "Tx", sent);
    sentences.table->setCellText(gga, "Tx", sent != 0 ? "0" : "1");
    get({ "change_grid_data", name });
    EXPECT_NE(load(name), atSlower) << "a sentence more or less on the line";
    int tx = 0;
    pgns.table->cellCheck(row, "Tx", tx);
    EXPECT_EQ(tx, 1);
    EXPECT_EQ(pgns.table->cellText(row, "Tx Period(ms)"), "200");

    // The port settings go to the device at once.
    handler->setFsmObserver("AppData", &appEvents);
    EXPECT_EQ(put({ "apply_settings", deviceId, name }, "body"), "");
    EXPECT_TRUE(documentReplies.taken(documentReplies.errors).empty());
    // The rate the port runs at and the rate the gateway stores are checked apart, as applying the
    // settings has to change both.
    EXPECT_EQ(gateway->portBaudRate(), 38400u);
    EXPECT_EQ(gateway->storedBaudRate(), 38400u);
    // The P-code selection was not edited above, so this checks the P-code side of an apply in
    // which only the rate was changed.
    EXPECT_EQ(gateway->portPCodes()[1], 2);
    // The gateway on the serial port: the main window hears of its new rate once it switched.
    ASSERT_TRUE(appEvents.waitFor("OnKTRBaudRateChange"));
    const auto change = appEvents.events().back();
    EXPECT_EQ(std::dynamic_pointer_cast<QuorKitLib::OnKTRBaudRateChangeEvent>(change)->baudRate(), 38400);
    handler->setFsmObserver("AppData", nullptr);

    // Written, then read back: the very image built.
    std::string newName;
    // The document already bears the device's serial number in its name, so the send leaves the
    // name as it is. An offline document is renamed at this point, as in
    // AWriteThatFailsLeavesTheDocumentAsItWas.
    ASSERT_EQ(sendToDevice(name, "Harbour gateway", &newName), 0);
    EXPECT_EQ(newName, name);
    const std::vector<std::uint8_t> built = builtImage(name);
    // The size is asserted first, so that the comparison below cannot pass on two empty images.
    ASSERT_EQ(built.size(), 8192u);
    EXPECT_EQ(bootloader->programDb(), built);
    EXPECT_EQ(result({ "doc_desc", name }).get<std::string>("device_info"), "Configuration and Device synchronized");
    EXPECT_EQ(result({ "doc_sync", name }).get<std::string>("is_doc_sync"), "true");
    ASSERT_EQ(loadFromDevice(), 0);
    // Made under another name, so the document that was sent stays open beside it and can still be
    // saved below.
    const std::string readBack = handler->createConfigDocument("Read back", deviceIdentity.canName, 1, 0, true);
    watch(readBack);
    EXPECT_EQ(getOne({ "selected_data", readBack }).get<std::string>("device_database"), hexOf(built));

    // Saved and restored into a fresh document: every value, the image included.
    const ptree saved = getOne({ "selected_data", name });
    const std::string fresh = newDocument("Fresh", 0, 1, 2);
    put({ "SetConfigData", fresh }, writeDocumentJson(saved));
    // Both documents are compared as written JSON, so a value lost, added or altered by the
    // restore shows without each being listed here.
    EXPECT_EQ(writeDocumentJson(getOne({ "selected_data", fresh })), writeDocumentJson(saved));
}

// A read merges the gateway's live PGN lists over the database it holds. The gateway takes the
// configuration it is sent as its own, so read back, each PGN is on and off as it was sent,
// whatever the gateway had before.
// A read of the gateway's port settings that leaves one of them unchosen (an enable that is no
// setting, a rate the list does not offer) says in the document's status what it does not know.
TEST_F(GatewayConfiguration, AReadLeavingAPortSettingUnchosenSaysWhatIsNotKnown)
{
    // The replies set in the loop carry the request's number less 0x100: 0xA113 is answered by
    // 0xA013, 0xA117 by 0xA017.
    constexpr std::uint16_t kPCodeRequest = 0xA113;
    constexpr std::uint16_t kBaudRequest = 0xA117;
    // Three leading bytes, then the rate twice, lowest byte first, 11 bytes in all. 1200 is 0x04B0
    // and goes out as B0 04 00 00; 115200 is 0x1C200 and goes out as 00 C2 01 00.
    const auto baudPayload = [](std::uint32_t rate) {
        GatewaySimulator::Bytes payload { 2, 1, 1 };
        for (int twice = 0; twice < 2; ++twice)
            for (int i = 0; i < 4; ++i)
                payload.push_back(static_cast<std::uint8_t>(rate >> (8 * i)));
        return payload;
    };
    struct Case {
        const char* what;
        std::uint32_t rate;
        std::uint8_t enable;
        const char* status;
    };
    // Each unknown is tried alone and then both together, since the status joins the two remarks
    // into one sentence. The first row shows that the plain status comes back when nothing is
    // unknown.
    const Case cases[] = {
        { "both known", 115200, 1, "Configuration and Device synchronized" },
        { "an enable that is no setting", 115200, 3,
            "Configuration and Device synchronized, but the gateway's P-code setting is not known" },
        { "a rate the list does not offer", 1200, 1,
            "Configuration and Device synchronized, but the gateway's baud rate of 1200 is none the page offers" },
        { "both", 1200, 3,
            "Configuration and Device synchronized, but the gateway's baud rate of 1200 is none the page offers, and "
            "its P-code setting is not known" },
    };
    preloadDatabase("Harbour gateway");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The replies are replaced at the start of each round, before anything in that round asks
        // the gateway for its settings.
        gateway->setReplies(kBaudRequest, { { 0xA017, baudPayload(c.rate) } });
        gateway->setReplies(kPCodeRequest, { { 0xA013, { 2, 1, c.enable } } });
        ASSERT_EQ(loadFromDevice(), 0);
        const std::string name = handler->createConfigDocument("Harbour gateway", deviceIdentity.canName, 1, 0, true);
        watch(name);
        // Both replies are dropped: the requests are made for their effect on the document, whose
        // status is read next.
        getOne({ "controls", name });
        getOne({ "LoadDeviceSettings", name });
        EXPECT_EQ(result({ "doc_desc", name }).get<std::string>("device_info"), c.status);
        // Each round creates a document of the same name, so this one is closed before the next is
        // made.
        put({ "close_doc", name });
    }
}

// Sends four PGNs covering every combination of the two flags, then compares them in the grid of a
// second document made from the read. The one array drives both the edits and the checks, so they
// cannot drift apart.
TEST_F(GatewayConfiguration, ThePgnsReadBackAreOnAndOffAsTheyWereSent)
{
    const std::string name = newDocument("Bridge", 0, 1, 3);
    TablePane sent;
    handler->bindGridObserver("Config", name, "n2k_pgns_grid", &sent);
    get({ "bind_data", name });
    ASSERT_NE(sent.table, nullptr);
    // PGNs the gateway handles from the start, one each way on and both off.
    const std::tuple<const char*, int, int> pgns[]
        = { { "127250", 0, 0 }, { "128267", 1, 0 }, { "129025", 0, 1 }, { "130306", 1, 1 } };
    for (const auto& [pgn, rx, tx] : pgns) {
        // The grid takes its flags as text, so 0 and 1 are written as "0" and "1"; cellCheck gives
        // them back as numbers.
        sent.table->setCellText(sent.rowOf(pgn), "Rx", std::to_string(rx));
        sent.table->setCellText(sent.rowOf(pgn), "Tx", std::to_string(tx));
    }
    get({ "change_grid_data", name });
    std::string attached;
    ASSERT_EQ(sendToDevice(name, "Bridge", &attached), 0);

    ASSERT_EQ(loadFromDevice(), 0);
    const std::string readBack = handler->createConfigDocument("Read back", deviceIdentity.canName, 1, 0, true);
    watch(readBack);
    TablePane shown;
    handler->bindGridObserver("Config", readBack, "n2k_pgns_grid", &shown);
    get({ "bind_data", readBack });
    ASSERT_NE(shown.table, nullptr);
    for (const auto& [pgn, rx, tx] : pgns) {
        // -1 is neither on nor off, so a cellCheck that set nothing would fail even for the PGN
        // with both flags off.
        int rxShown = -1;
        int txShown = -1;
        shown.table->cellCheck(shown.rowOf(pgn), "Rx", rxShown);
        shown.table->cellCheck(shown.rowOf(pgn), "Tx", txShown);
        EXPECT_EQ(std::make_pair(rxShown, txShown), std::make_pair(rx, tx)) << pgn;
    }
}

TEST_F(GatewayConfiguration, AReadWhoseDocumentIsNeverMadeStaysOutOfTheNextDocument)
{
    // The device must hold a configuration, or a blank document further down would prove nothing.
    preloadDatabase("Harbour gateway");
    ASSERT_EQ(loadFromDevice(), 0);
    // Another document comes first: the read's document was never made.
    const std::string offline = newDocument("Offline", 0, 1, 0);
    EXPECT_TRUE(document(offline)->isDatabaseBlank());
    // Made with the same arguments as a document that takes up a read, yet it comes out blank: the
    // read was dropped when the offline document was created, not kept for whichever device
    // document came next.
    const std::string later = handler->createConfigDocument("Later", deviceIdentity.canName, 1, 0, true);
    EXPECT_TRUE(document(later)->isDatabaseBlank()) << "the read went with the document that never came";
}

TEST_F(GatewayConfiguration, AWriteThatFailsLeavesTheDocumentAsItWas)
{
    const std::string name = newDocument("Bridge", 0, 1, 3);
    // The sector's finalise goes unanswered through all its tries.
    bootloader->dropReplies(0xA403, 6);
    std::string newName;
    // newName is filled in although the send fails. It is the name the document would have taken,
    // so the lookups below can show both that the old name still answers and that the new one does
    // not.
    EXPECT_NE(sendToDevice(name, "Bridge", &newName), 0);
    EXPECT_EQ(newName, "Bridge (SID 1234567)");
    EXPECT_NE(document(name), nullptr) << "not renamed";
    EXPECT_EQ(document(newName), nullptr);
    EXPECT_EQ(result({ "doc_desc", name }).get<std::string>("doc_info"), "Offline configuration");

    // The same document is sent again with nothing reset, which shows the failure left it fit to
    // send. This time it moves from its offline name to newName, and the old name no longer finds
    // anything.
    ASSERT_EQ(sendToDevice(name, "Bridge"), 0);
    EXPECT_EQ(document(name), nullptr);
    ASSERT_NE(document(newName), nullptr);
    EXPECT_EQ(document(newName)->getName(), newName);
    EXPECT_EQ(result({ "doc_desc", newName }).get<std::string>("doc_info"),
        "This configuration is attached to device '" + device->displayName() + "'");
    EXPECT_EQ(bootloader->programDb(), builtImage(newName));
    EXPECT_TRUE(wasLogged(0, "<-- Sent config to '" + device->modelAndSerial() + "'"));
}

TEST_F(GatewayConfiguration, ASendNeverReplacesAnotherOpenDocument)
{
    // This document is offline, while the next one already bears the name that a finished send
    // would give this one. The clash is therefore there before the send is asked for.
    const std::string first = newDocument("Bridge", 0, 1, 3);
    const std::string other = handler->createConfigDocument("Bridge", deviceIdentity.canName, 1, 3, false);
    EXPECT_EQ(other, "Bridge (SID 1234567)");
    // The refusal is thrown by the request itself, not reported through a completion, so there is
    // nothing to wait for.
    EXPECT_THROW(put({ "SendToDevice", deviceId, "0", first, "Bridge" }), std::runtime_error);
    EXPECT_EQ(bootloader->requestCount(0xA400), 0) << "nothing sent";
    EXPECT_NE(document(first), nullptr);
    EXPECT_NE(document(other), nullptr);
}

TEST_F(GatewayConfiguration, ASecondTransferWhileOneRunsIsRefusedAndAClosedDocumentIsLogged)
{
    const std::string name = newDocument("Bridge", 0, 1, 3);
    // The latch occupies the task thread, so the send posted below stays queued and the checks do
    // not race with it.
    TaskLatch latch;
    ASSERT_TRUE(latch.post(*taskThread()));
    // Without this wait the latch might itself still be queued, and the thread not yet held.
    latch.waitUntilRunning();
    put({ "SendToDevice", deviceId, "0", name, "Bridge" });
    // A transfer counts as running from the moment it is accepted, before the task thread has
    // begun it. That is what has both requests below refused.
    EXPECT_TRUE(config()->isTransferRunning());
    std::string body;
    EXPECT_THROW(handler->dispatch("api/Config", "get", body, { "LoadFromDevice", deviceId, "0" }), std::runtime_error);
    EXPECT_THROW(put({ "SendToDevice", deviceId, "0", name, "Bridge" }), std::runtime_error);
    // Closed while the send is still queued, and so before the latch is released: the send has to
    // find its document gone.
    put({ "close_doc", name });
    latch.release();
    // Starts at 1, so the 0 expected below can only come from the completion. The missing document
    // does not fail the transfer; it is told in the log, under its own error code.
    int code = 1;
    ASSERT_TRUE(events.waitForCompletion(code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(wasLogged(QVN_ERR_CFG_DOCUMENT_GONE, "Failed to find 'Bridge (Offline)' config document"));
    EXPECT_FALSE(config()->isTransferRunning());
}

TEST_F(GatewayConfiguration, ATransferTheTaskThreadDoesNotTakeIsAnErrorReplyAndAFailedCompletion)
{
    TaskLatch latch;
    ASSERT_TRUE(latch.post(*taskThread()));
    latch.waitUntilRunning();
    // Fill the queue behind the latch.
    TaskLatch filler;
    // Released before it is posted, so that its queued tasks return at once when the thread
    // reaches them.
    filler.release();
    // Posts until the queue refuses. The loop ends because the first latch holds the thread, which
    // therefore takes nothing off the queue.
    while (filler.post(*taskThread())) { }
    std::string body;
    // Unlike a second transfer, this one does not throw: the refusal arrives as an error reply and
    // as a completion with a code.
    handler->dispatch("api/Config", "get", body, { "LoadFromDevice", deviceId, "0" });
    int code = 0;
    // The latch is still held here, so this completion cannot have come from the task thread.
    ASSERT_TRUE(events.waitForCompletion(code, 1000)) << "a waiting dialog hears of it at once";
    EXPECT_EQ(code, QVN_ERR_CFG_TASK_REFUSED);
    const auto errors = replies.taken(replies.errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(parseJson(errors.back()).get<std::string>("error_caption"), "Load from Device");
    // A refused transfer must clear this state, or every later one would be turned away as a
    // second transfer.
    EXPECT_FALSE(config()->isTransferRunning());
    latch.release();
}

TEST_F(GatewayConfiguration, TheProgramEndingWhileTheNewBaudRateIsToldWaitsForThatCall)
{
    // Ending the program waits for a call that this test holds, so a mistake in the order would
    // hang; the watchdog bounds that at 30 seconds.
    Watchdog watchdog(std::chrono::seconds(30), "the program's end while a new baud rate is told");
    const std::string name = handler->createConfigDocument("Bridge", deviceIdentity.canName, 1, 3, false);
    watch(name);
    getOne({ "LoadDeviceSettings", name });
    getOne({ "change_data", name, "Serial Baud Rate", " 38400" });
    HeldBaudRateNotice mainWindow;
    handler->setFsmObserver("AppData", &mainWindow);
    put({ "apply_settings", deviceId, name }, "body");
    // The port is already at the new rate when the request returns; the notice to the main window
    // follows later, on another thread.
    EXPECT_EQ(gateway->portBaudRate(), 38400u);
    // Told once the gateway had time to switch, on the configuration's scheduler.
    if (!mainWindow.call.waitUntilHeld()) {
        // The observer is a local of this test and FAIL returns from it, so it is taken off first.
        handler->setFsmObserver("AppData", nullptr);
        FAIL() << "the main window did not hear of the new baud rate";
    }
    // The program ends meanwhile, from another thread, as the shell's would; the call ends once
    // nothing holds the route handler but what the scheduler's thread may hold.
    const std::weak_ptr<RouteHandler> routes = handler;
    // std::launch::async gives endProgram a thread of its own. It is expected to block on the held
    // call, and this thread has to stay free to release that call.
    auto ended = std::async(std::launch::async, [this] { endProgram(); });
    // A weak_ptr does not count as an owner, so a use_count of 1 leaves only the reference the
    // scheduler's thread may hold.
    const bool alone = waitUntil([&] { return routes.use_count() <= 1; });
    // Released whether or not the wait succeeded, as ended.get() could otherwise block for good.
    // That is why the result is kept and checked last.
    mainWindow.call.release();
    ended.get();
    EXPECT_TRUE(alone) << "the program did not let go of the route handler";
}

TEST_F(GatewayConfiguration, AttachingNamesTheDeviceAndKeepsTheSyncFlag)
{
    const std::string name = newDocument("Bridge", 0, 6, 3);
    put({ "AttachConfigToDevice", deviceId, "1", name });
    // Still asked for under the old name: attaching, unlike sending, does not rename the document.
    // It now names the device, but stays unsynchronized, as its configuration was not written
    // there.
    const ptree description = result({ "doc_desc", name });
    EXPECT_EQ(description.get<std::string>("doc_info"),
        "This configuration is attached to device '" + device->displayName() + "'");
    EXPECT_EQ(description.get<std::string>("device_info"), "Configuration and Device not synchronized");
    EXPECT_EQ(result({ "doc_base_model_id", name }).get<std::string>("doc_base_model_id"), "1")
        << "the device's family";
    EXPECT_EQ(result({ "device_model_id", deviceId }).get<std::string>("device_model_id"), "7");
    EXPECT_EQ(result({ "is_config_name_unique", "Bridge", deviceId }).get<std::string>("is_config_unique"), "true");
    EXPECT_THROW(put({ "AttachConfigToDevice", "77", "1", name }), std::runtime_error);
}

// A PC interface gateway (family 2) keeps no configuration database.
class PcInterfaceConfiguration : public LiveConfigDevice {
protected:
    // The simulator's default identity takes the place of the one LiveConfigDevice would use.
    GatewaySimulator::Identity identity() const override { return GatewaySimulator::Identity(); }
};

TEST_F(PcInterfaceConfiguration, IsNeitherReadNorWritten)
{
    std::string body;
    // Caught by hand rather than with EXPECT_THROW, because the message is checked as well; FAIL
    // ends the test if nothing is thrown.
    try {
        handler->dispatch("api/Config", "get", body, { "LoadFromDevice", deviceId, "0" });
        FAIL() << "read";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Device '" + device->displayName() + "' has an unrecognised Model ID");
    }
    EXPECT_TRUE(
        wasLogged(QVN_ERR_CFG_NO_DATABASE, "Device '" + device->displayName() + "' has an unrecognised Model ID"));
    const std::string name = newDocument("Bridge", 0, 1, 3);
    EXPECT_THROW(put({ "SendToDevice", deviceId, "0", name, "Bridge" }), std::runtime_error);
    EXPECT_THROW(put({ "AttachConfigToDevice", deviceId, "0", name }), std::runtime_error) << "another family";
    // 0xA400 is the request a transfer opens with, so a count of 0 shows that the refusals came
    // before anything was asked of the device's database.
    EXPECT_EQ(bootloader->requestCount(0xA400), 0);
    EXPECT_NE(document(name), nullptr);
}

} // namespace

} // namespace gateway_configuration_test_cases
