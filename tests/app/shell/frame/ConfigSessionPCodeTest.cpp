// The P-code enable a gateway reports while the program is connected is the state of its session
// (the program's link turns a port's disabled P-codes on until the gateway's next start), not
// the setting the gateway keeps. A configuration file holds settings only: a configuration read
// from the gateway holds the setting the program read before it asked for the session state, so
// that its file carries it to the next gateway; a file that holds the session state opens with a
// box saying that it is left out, and sends no P-code, so that the gateway keeps its own.
#include "app/config/files/ConfigFile.h"
#include "app/shell/support/GatewayWindowFixture.h"

#include <algorithm>

namespace config_session_p_code_test_cases {

using namespace Shell;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kPCodes = "QVN P-Codes";
constexpr const char* kSessionState = " Temporarily active for Toolkit";

class ConfigSessionPCode : public ShellTest::GatewayWindowTest {
protected:
    void SetUp() override
    {
        GatewayWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The gateway holds a configuration of its own for Load from Device to read.
        StandardsLib::DBBuilderTranslate held(StandardsLib::DBTT_KTR_STANDARD);
        held.setName("Harbour gateway");
        held.buildImage();
        std::vector<std::uint8_t> image;
        ASSERT_EQ(held.serialiseImage(0, image), 0);
        bootloader->preloadProgramDb(image);
        // As the program connected, its link asked for the session-only enable on the port
        // whose P-codes the gateway keeps disabled.
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return gateway->portPCodes()[1] == 2; }, 10000));
        ASSERT_EQ(gateway->storedPortPCodes()[1], 0);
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
    // Send to Device from the active tab; the P-code enables the gateway was asked to take.
    std::vector<std::uint8_t> pCodesSent(const std::string& picture)
    {
        const std::size_t before = gateway->requests().size();
        selectDevice();
        sendToDevice(picture);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        std::vector<std::uint8_t> sent;
        const std::vector<GatewaySimulator::Bytes> requests = gateway->requests();
        for (std::size_t i = before; i < requests.size(); ++i)
            if (requests[i].size() > 5 && requests[i][0] == 0xA1 && requests[i][2] == 0x13)
                sent.push_back(requests[i][5]);
        return sent;
    }
};

TEST_F(ConfigSessionPCode, AConfigurationReadFromTheGatewayHoldsTheSettingItKeepsAndItsFileSendsIt)
{
    selectDevice();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000))
        << ribbon->unavailableReason(10001);
    ribbon->runCommand(10001);
    CQuorvelinToolkitDoc* read = manager->findDocumentForDevice(configured);
    ASSERT_NE(read, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    CQuorvelinToolkitView* page = readyPage(read);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kPCodes), " Permanently disabled");
    EXPECT_EQ(noteShownBy(read), "");

    savedPath = folder.path() + "/read.quoc";
    ribbon->runCommand(10004);
    ASSERT_TRUE(std::filesystem::exists(savedPath));
    EXPECT_EQ(readFile(savedPath).get<std::string>("p_code", "(none)"), " Permanently disabled");
    EXPECT_EQ(readFile(savedPath).get<std::string>("serial_baud_rate"), " 115200");

    ASSERT_TRUE(manager->CloseDocument(read, true));
    GuiTest::pumpFor(200);
    CQuorvelinToolkitDoc* reopened = manager->openDocument(savedPath);
    ASSERT_NE(reopened, nullptr);
    page = readyPage(reopened);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    EXPECT_EQ(selectedIn(*page, kPCodes), " Permanently disabled");
    EXPECT_EQ(noteShownBy(reopened), "");
    GuiTest::saveScreenshot(*frame, "config_session_p_code_reopened");

    // The setting goes to the gateway, whose P-codes stay on for the program's own session.
    EXPECT_EQ(pCodesSent("read_and_saved"), (std::vector<std::uint8_t> { 0, 2 }));
    EXPECT_EQ(gateway->storedPortPCodes()[1], 0);
    EXPECT_EQ(gateway->portPCodes()[1], 2);
}

TEST_F(ConfigSessionPCode, AFileHoldingTheSessionStateOpensWithABoxAndSendsNoPCode)
{
    savedPath = folder.path() + "/older.quoc";
    ASSERT_EQ(writeConfigFile(savedPath,
                  R"({"type": "selected_data", "base_model_id": "1", "translate_type": "2",
                      "serial_baud_rate": " 115200", "p_code": ")"
                      + std::string(kSessionState) + R"(", "controls_selected_data": ""})"),
        0);
    CQuorvelinToolkitDoc* opened = manager->openDocument(savedPath);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(g_boxes.size(), 1u);
    if (!g_boxes.empty()) {
        EXPECT_EQ(g_boxes.front().caption, "Open document");
        EXPECT_NE(g_boxes.front().text.find(std::string("'") + kSessionState + "'"), std::string::npos)
            << g_boxes.front().text;
    }
    g_boxes.clear();
    CQuorvelinToolkitView* page = readyPage(opened);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kPCodes), "");
    EXPECT_EQ(noteShownBy(opened), KTRDeviceView::kNoPCodeNoteText);
    GuiTest::saveScreenshot(*frame, "config_session_p_code_older_file");

    EXPECT_TRUE(pCodesSent("older_file").empty()) << "a P-code was sent";
    EXPECT_EQ(gateway->portPCodes()[1], 2);
    EXPECT_EQ(gateway->storedPortPCodes()[1], 0);
}

} // namespace config_session_p_code_test_cases
