// The P-code enable a gateway reports while the program is connected may be the state of its
// session (the program's link turns a port's disabled P-codes on until the gateway's next start)
// rather than the setting the gateway keeps. A configuration read from the gateway holds the
// setting: the one the program read as it connected, or the one it sent since. The session state
// is a choice of its own: a send asks the gateway for it and the page says what it does; a file
// keeps it and opens with it chosen.
#include "app/config/files/ConfigFile.h"
#include "app/shell/support/GatewayFiles.h"
#include "app/shell/support/GatewayWindowFixture.h"

#include <algorithm>
#include <sstream>

namespace config_session_p_code_test_cases {

using namespace Shell;
using ShellTest::choose;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kPCodes = "QVN P-Codes";
constexpr const char* kDisabled = " Permanently disabled";
constexpr const char* kEnabled = " Permanently enabled";
constexpr const char* kSessionState = " Temporarily active for Toolkit";
constexpr const char* kSynchronised = "Configuration and Device synchronized";
constexpr const char* kSynchronisedPCodeUnknown
    = "Configuration and Device synchronized, but the gateway's P-code setting is not known";

class ConfigSessionPCode : public ShellTest::GatewayWindowTest {
protected:
    // The P-code enable the gateway keeps for the port the program talks through.
    virtual std::uint8_t keptPCode() const { return 0; }

    void prepareBus() override { gateway->keepPortPCode(1, keptPCode()); }

    void SetUp() override
    {
        GatewayWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StandardsLib::DBBuilderTranslate held(StandardsLib::DBTT_KTR_STANDARD);
        holdOnTheDevice(held, "Harbour gateway");
        // As the program connected, its link asked for the session-only enable on the port
        // whose P-codes the gateway keeps disabled.
        if (keptPCode() == 0) {
            ASSERT_TRUE(GuiTest::pumpUntil([&] { return gateway->portPCodes()[1] == 2; }, 10000));
        }
        ASSERT_EQ(gateway->storedPortPCodes()[1], keptPCode());
    }

    static std::string noteShownBy(CQuorvelinToolkitDoc* document)
    {
        KTRDeviceView* view = gatewayViewOf(document);
        if (view == nullptr || view->portSettingsNote() == nullptr || !view->portSettingsNote()->IsShown())
            return {};
        std::string text = view->portSettingsNote()->GetLabel().utf8_string();
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }
    // Send to Device from the active tab; the P-code enables the gateway was asked to take. The
    // program has followed the baud rate the send wrote (opening the port anew at it where the
    // ribbon showed another) and found the gateway again.
    std::vector<std::uint8_t> pCodesSent(const std::string& picture)
    {
        const std::size_t before = gateway->requests().size();
        selectDevice();
        sendToDevice(picture);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        const std::string rate = std::to_string(gateway->storedBaudRate());
        EXPECT_TRUE(GuiTest::pumpUntil(
            [&] { return ribbon->baudRateCombo()->GetStringSelection().utf8_string() == rate; }, 30000))
            << "the program did not follow the rate " << rate;
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000)) << "the gateway was not found again";
        std::vector<std::uint8_t> sent;
        const std::vector<GatewaySimulator::Bytes> requests = gateway->requests();
        for (std::size_t i = before; i < requests.size(); ++i)
            if (requests[i].size() > 5 && requests[i][0] == 0xA1 && requests[i][2] == 0x13)
                sent.push_back(requests[i][5]);
        return sent;
    }
    // Load from Device, the gateway's own tab closed first where one is open.
    CQuorvelinToolkitDoc* readTheGateway()
    {
        if (manager->findDocumentForDevice(configured) != nullptr)
            return loadFromDevice();
        selectDevice();
        if (!GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000)) {
            ADD_FAILURE() << "Load from Device stays disabled: " << ribbon->unavailableReason(10001);
            return nullptr;
        }
        ribbon->runCommand(10001);
        return manager->findDocumentForDevice(configured);
    }
    // The program's connection to the gateway made anew, as when the program starts again: the
    // port closed and opened, the gateway found and read again.
    void connectAgain()
    {
        if (CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured)) {
            ASSERT_TRUE(manager->CloseDocument(own, true));
        }
        GuiTest::pumpFor(200);
        ui->setComPort("Offline", "Offline");
        ASSERT_TRUE(ui->openPort());
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return !runtimeManager->findDevice(configured, false); }, 30000));
        ui->setComPort(pair->nearPath(), "Simulated gateway");
        ASSERT_TRUE(ui->openPort());
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000)) << "the gateway was not found again";
    }
};

// A read right after the program's own send shows the setting sent, whatever the program read
// before; a file saved from it carries that setting.
struct Sends_s {
    const char* name;
    std::uint8_t kept; // the gateway's setting as the program first connects
    // The settings sent one after the other, each read back; an empty one is a new connection,
    // after which the gateway is read back as well.
    std::vector<const char*> steps;
};

void PrintTo(const Sends_s& sends, std::ostream* out)
{
    *out << sends.name;
}

class ConfigPCodeReadBack : public ConfigSessionPCode, public ::testing::WithParamInterface<Sends_s> {
protected:
    std::uint8_t keptPCode() const override { return GetParam().kept; }
};

TEST_P(ConfigPCodeReadBack, AReadAfterASendShowsTheSettingSent)
{
    CQuorvelinToolkitDoc* read = readTheGateway();
    ASSERT_NE(read, nullptr);
    std::string sentLast;
    int step = 0;
    for (const char* setting : GetParam().steps) {
        const std::string picture = std::string(GetParam().name) + "_" + std::to_string(++step);
        if (*setting == '\0') {
            connectAgain();
            read = readTheGateway();
        } else {
            CQuorvelinToolkitView* page = readyPage(read);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(choose(*page, kPCodes, setting)) << setting;
            const std::uint8_t value = std::string(setting) == kEnabled ? 1 : 0;
            // The gateway on the port keeps passing the program's P-codes for its session.
            const std::vector<std::uint8_t> expected
                = value == 1 ? std::vector<std::uint8_t> { 1 } : std::vector<std::uint8_t> { 0, 2 };
            EXPECT_EQ(pCodesSent(picture), expected) << setting;
            ASSERT_EQ(gateway->storedPortPCodes()[1], value);
            sentLast = setting;
            read = loadFromDevice();
        }
        ASSERT_NE(read, nullptr);
        CQuorvelinToolkitView* page = readyPage(read);
        ASSERT_NE(page, nullptr);
        GuiTest::saveScreenshot(*frame, "config_p_code_read_back_" + picture);
        EXPECT_EQ(selectedIn(*page, kPCodes), sentLast) << "read back after step " << step;
        EXPECT_EQ(page->deviceInfo()->GetLabel().utf8_string(), kSynchronised);
        EXPECT_EQ(noteShownBy(read), "");
    }
    savedPath = folder.path() + "/read back.quoc";
    ribbon->runCommand(10004);
    ASSERT_TRUE(std::filesystem::exists(savedPath));
    EXPECT_EQ(readFile(savedPath).get<std::string>("p_code", "(none)"), sentLast);
}

INSTANTIATE_TEST_SUITE_P(ConfigSessionPCode, ConfigPCodeReadBack,
    ::testing::Values(Sends_s { "a_restart_between_sends", 0, { kEnabled, "", kDisabled } },
        Sends_s { "without_a_restart", 1, { kDisabled, kEnabled, kDisabled } },
        // Found again while the session state it was left in lasts: the setting sent holds.
        Sends_s { "a_reconnection_after_a_send", 1, { kDisabled, "" } }),
    [](const ::testing::TestParamInfo<Sends_s>& info) { return std::string(info.param.name); });

// The gateway on the port restarts (as after a reset that left it its factory setting, disabled),
// or goes and another of its NAME comes in its place, keeping a setting the program never sent.
// A read shows what the gateway reports: its setting, or where it reports its session state, the
// setting it reported on this connection before the program itself put it in that state; no
// setting where it reported none, never the setting the program sent before it came back, and the
// status then says that the setting is not known.
struct CameBack_s {
    const char* name;
    const char* sent; // the setting sent before the gateway goes
    // Whether the gateway stays away until the program finds the port silent (else it starts
    // again at once, unseen by the program's link watch).
    bool away;
    const char* firmware; // the gateway that comes back
    std::uint32_t serial;
    std::uint8_t kept;
    bool sessionState; // another program's link left its P-codes in the session state
    // After it came back: a read, then "Temporarily active for Toolkit" chosen in that read and
    // sent; or that choice sent from a file, without a read before.
    bool readFirst;
    const char* shown; // what the read at the end shows; empty: no setting, the page says why
};

void PrintTo(const CameBack_s& sequence, std::ostream* out)
{
    *out << sequence.name;
}

class ConfigPCodeAfterTheGatewayCameBack : public ConfigSessionPCode, public ::testing::WithParamInterface<CameBack_s> {
protected:
    std::uint8_t keptPCode() const override { return 1; }

    // The simulator on the port ends; unless the gateway starts again at once, the program finds
    // the port silent. Then a gateway starts on the port as the sequence gives it, its flash
    // holding the configuration the program read.
    void gatewayComesBack(const CameBack_s& sequence)
    {
        const std::vector<std::uint8_t> database = bootloader->programDb();
        bootloader.reset();
        gateway.reset();
        if (sequence.away) {
            ASSERT_TRUE(
                GuiTest::pumpUntil([&] { return frame->statusText(Shell::STATUS_PORT_STATE) == "not answering"; },
                    std::chrono::seconds(60)));
        }
        GatewaySimulator::Identity back = identity;
        back.softwareVersion = std::string("1.000,") + sequence.firmware;
        back.serialId = sequence.serial;
        back.serialCode = std::to_string(sequence.serial);
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), back);
        ASSERT_TRUE(gateway->isOpen());
        gateway->keepPortPCode(1, sequence.kept);
        if (sequence.sessionState)
            gateway->usePortPCode(1, 2);
        BootloaderSimulator::Config config;
        config.modelId = identity.modelId;
        bootloader = std::make_unique<BootloaderSimulator>(*gateway, config);
        bootloader->preloadProgramDb(database);
        gateway->start();
        const std::string serial = back.serialCode;
        ASSERT_TRUE(GuiTest::pumpUntil(
            [&] {
                const auto device = runtimeManager->findDevice(configured, false);
                return device && device->productInfo().softwareVersion() == back.softwareVersion
                    && device->productInfo().modelSerialCode() == serial;
            },
            30000))
            << "the gateway that came back was not found";
    }
};

TEST_P(ConfigPCodeAfterTheGatewayCameBack, AReadShowsOnlyWhatTheGatewayReports)
{
    const CameBack_s& sequence = GetParam();
    CQuorvelinToolkitDoc* read = readTheGateway();
    ASSERT_NE(read, nullptr);
    CQuorvelinToolkitView* page = readyPage(read);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(choose(*page, kPCodes, sequence.sent));
    pCodesSent(std::string(sequence.name) + "_before");
    ASSERT_EQ(gateway->storedPortPCodes()[1], std::string(sequence.sent) == kEnabled ? 1 : 0);
    ASSERT_TRUE(manager->CloseDocument(manager->findDocumentForDevice(configured), true));
    GuiTest::pumpFor(200);

    gatewayComesBack(sequence);
    if (HasFatalFailure())
        return;
    if (std::string(sequence.shown).empty()) {
        read = readTheGateway();
    } else {
        if (sequence.readFirst) {
            read = readTheGateway();
            ASSERT_NE(read, nullptr);
            page = readyPage(read);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(selectedIn(*page, kPCodes), sequence.kept == 1 ? kEnabled : kDisabled) << "as it reports it";
            ASSERT_TRUE(choose(*page, kPCodes, kSessionState));
        } else {
            savedPath = folder.path() + "/session.quoc";
            g_boxes.clear();
            ASSERT_EQ(writeConfigFile(savedPath,
                          R"({"type": "selected_data", "base_model_id": "1", "translate_type": "2",
                              "serial_baud_rate": " 115200", "p_code": ")"
                              + std::string(kSessionState) + R"(", "controls_selected_data": ""})"),
                0);
            ASSERT_NE(manager->openDocument(savedPath), nullptr);
            ASSERT_NE(readyPage(manager->activeDocument()), nullptr);
            // The file gives the session setting alone: the page's own table values are told.
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_NE(g_boxes.front().text.find("The file does not give every value."), std::string::npos)
                << g_boxes.front().text;
            g_boxes.clear();
        }
        EXPECT_EQ(pCodesSent(std::string(sequence.name) + "_session"), (std::vector<std::uint8_t> { 2 }));
        ASSERT_EQ(gateway->portPCodes()[1], 2);
        read = loadFromDevice();
    }
    ASSERT_EQ(gateway->storedPortPCodes()[1], sequence.kept);
    ASSERT_NE(read, nullptr);
    page = readyPage(read);
    ASSERT_NE(page, nullptr);
    GuiTest::saveScreenshot(*frame, std::string("config_p_code_came_back_") + sequence.name);
    EXPECT_EQ(selectedIn(*page, kPCodes), sequence.shown) << "the gateway keeps " << int { sequence.kept };
    EXPECT_EQ(noteShownBy(read), *sequence.shown ? "" : KTRDeviceView::kPCodeNoteText);
    // Where the read holds no setting, the status says what is not known.
    EXPECT_EQ(page->deviceInfo()->GetLabel().utf8_string(), *sequence.shown ? kSynchronised : kSynchronisedPCodeUnknown);
    const wxStaticText& status = *page->deviceInfo();
    EXPECT_GE(page->syncPictureRect().x, status.GetPosition().x + status.GetTextExtent(status.GetLabel()).x)
        << "the sync picture stands on the status text";

    savedPath = folder.path() + "/came back.quoc";
    ribbon->runCommand(10004);
    ASSERT_TRUE(std::filesystem::exists(savedPath));
    EXPECT_EQ(readFile(savedPath).get<std::string>("p_code", ""), sequence.shown);
}

INSTANTIATE_TEST_SUITE_P(ConfigSessionPCode, ConfigPCodeAfterTheGatewayCameBack,
    ::testing::Values(
        CameBack_s { "restarted_unseen_read_between", kEnabled, false, "2.700", 1234567, 0, false, true, kDisabled },
        CameBack_s { "restarted_unseen_session_sent_from_a_file", kEnabled, false, "2.700", 1234567, 0, false, false,
            kDisabled },
        CameBack_s { "set_elsewhere", kDisabled, true, "2.700", 1234567, 1, true, false, "" },
        CameBack_s { "other_firmware", kDisabled, true, "2.710", 1234567, 1, true, false, "" },
        CameBack_s { "other_serial_of_the_name", kDisabled, true, "2.700", 3331719, 1, true, false, "" },
        CameBack_s { "left_disabled_by_another_copy", kEnabled, true, "2.700", 1234567, 0, true, false, "" }),
    [](const ::testing::TestParamInfo<CameBack_s>& info) { return std::string(info.param.name); });

TEST_F(ConfigSessionPCode, AConfigurationReadFromTheGatewayHoldsTheSettingItKeepsAndItsFileSendsIt)
{
    CQuorvelinToolkitDoc* read = readTheGateway();
    ASSERT_NE(read, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    CQuorvelinToolkitView* page = readyPage(read);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kPCodes), kDisabled);
    EXPECT_EQ(noteShownBy(read), "");

    savedPath = folder.path() + "/read.quoc";
    ribbon->runCommand(10004);
    ASSERT_TRUE(std::filesystem::exists(savedPath));
    EXPECT_EQ(readFile(savedPath).get<std::string>("p_code", "(none)"), kDisabled);
    EXPECT_EQ(readFile(savedPath).get<std::string>("serial_baud_rate"), " 115200");

    ASSERT_TRUE(manager->CloseDocument(read, true));
    GuiTest::pumpFor(200);
    CQuorvelinToolkitDoc* reopened = manager->openDocument(savedPath);
    ASSERT_NE(reopened, nullptr);
    page = readyPage(reopened);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    EXPECT_EQ(selectedIn(*page, kPCodes), kDisabled);
    EXPECT_EQ(noteShownBy(reopened), "");
    GuiTest::saveScreenshot(*frame, "config_session_p_code_reopened");

    // The setting goes to the gateway, whose P-codes stay on for the program's own session.
    EXPECT_EQ(pCodesSent("read_and_saved"), (std::vector<std::uint8_t> { 0, 2 }));
    EXPECT_EQ(gateway->storedPortPCodes()[1], 0);
    EXPECT_EQ(gateway->portPCodes()[1], 2);
}

TEST_F(ConfigSessionPCode, AFileHoldingTheSessionStateOpensWithItChosenAndSendsIt)
{
    savedPath = folder.path() + "/older.quoc";
    boost::property_tree::ptree file;
    file.put("type", "selected_data");
    file.put("base_model_id", "1");
    file.put("translate_type", "2");
    file.put("serial_baud_rate", " 115200");
    file.put("p_code", kSessionState);
    file.add_child("controls_selected_data", ShellTest::newGatewayTables(2));
    std::ostringstream text;
    boost::property_tree::write_json(text, file);
    ASSERT_EQ(writeConfigFile(savedPath, text.str()), 0);
    CQuorvelinToolkitDoc* opened = manager->openDocument(savedPath);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    g_boxes.clear();
    CQuorvelinToolkitView* page = readyPage(opened);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kPCodes), kSessionState);
    EXPECT_EQ(noteShownBy(opened), KTRDeviceView::kSessionPCodeNoteText);
    GuiTest::saveScreenshot(*frame, "config_session_p_code_older_file");

    EXPECT_EQ(pCodesSent("older_file"), (std::vector<std::uint8_t> { 2 }));
    EXPECT_EQ(gateway->portPCodes()[1], 2);
    EXPECT_EQ(gateway->storedPortPCodes()[1], 0);
    CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(noteShownBy(own), KTRDeviceView::kSessionPCodeNoteText);
}

// A gateway that keeps its P-codes enabled: the session state chosen in its tab is sent, saved
// and opened again, while a read of the gateway still shows the setting it keeps.
class ConfigSessionPCodeChosen : public ConfigSessionPCode {
protected:
    std::uint8_t keptPCode() const override { return 1; }
};

TEST_F(ConfigSessionPCodeChosen, IsSentSavedAndOpenedAgainWhileAReadShowsTheSettingKept)
{
    CQuorvelinToolkitDoc* read = readTheGateway();
    ASSERT_NE(read, nullptr);
    CQuorvelinToolkitView* page = readyPage(read);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kPCodes), kEnabled);
    ASSERT_TRUE(choose(*page, kPCodes, kSessionState));
    EXPECT_EQ(noteShownBy(read), KTRDeviceView::kSessionPCodeNoteText);
    EXPECT_TRUE(read->IsModified());

    EXPECT_EQ(pCodesSent("session_chosen"), (std::vector<std::uint8_t> { 2 }));
    EXPECT_EQ(gateway->portPCodes()[1], 2);
    EXPECT_EQ(gateway->storedPortPCodes()[1], 1);
    read = manager->findDocumentForDevice(configured);
    ASSERT_NE(read, nullptr);
    page = readyPage(read);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kPCodes), kSessionState);
    EXPECT_EQ(page->deviceInfo()->GetLabel().utf8_string(), kSynchronised);
    EXPECT_EQ(noteShownBy(read), KTRDeviceView::kSessionPCodeNoteText);
    GuiTest::saveScreenshot(*frame, "config_session_p_code_sent");

    savedPath = folder.path() + "/session.quoc";
    ribbon->runCommand(10004);
    ASSERT_TRUE(std::filesystem::exists(savedPath));
    EXPECT_EQ(readFile(savedPath).get<std::string>("p_code", "(none)"), kSessionState);

    // The read shows the setting the gateway keeps, never the state the program just set.
    read = loadFromDevice();
    ASSERT_NE(read, nullptr);
    page = readyPage(read);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kPCodes), kEnabled);
    EXPECT_EQ(page->deviceInfo()->GetLabel().utf8_string(), kSynchronised);
    EXPECT_EQ(noteShownBy(read), "");
    ASSERT_TRUE(manager->CloseDocument(read, true));
    GuiTest::pumpFor(200);

    CQuorvelinToolkitDoc* reopened = manager->openDocument(savedPath);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    page = readyPage(reopened);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kPCodes), kSessionState);
    EXPECT_EQ(noteShownBy(reopened), KTRDeviceView::kSessionPCodeNoteText);
    GuiTest::saveScreenshot(*frame, "config_session_p_code_session_reopened");
}

} // namespace config_session_p_code_test_cases
