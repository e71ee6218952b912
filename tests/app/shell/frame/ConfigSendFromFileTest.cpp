// A configuration opened from a file and sent to the gateway, whose own document is not open:
// the program makes the gateway's document, copies the configuration into it and sends it. The
// file holds the gateway's database (it was saved from a configuration read from the gateway),
// so the new document reads the gateway's port settings as it opens; what the gateway then holds
// are the port settings of the configuration sent, which the user reads back.
#include "app/config/files/ConfigFile.h"
#include "app/shell/support/GatewayWindowFixture.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

namespace config_send_from_file_test_cases {

using namespace Shell;
using ShellTest::choose;
using ShellTest::runNewConfig;
using ShellTest::selectedIn;

constexpr const char* kBaudRate = "Serial Baud Rate";
constexpr const char* kPCodes = "QVN P-Codes";

struct FromFile_s {
    const char* name;
    // The port settings put in the file itself (as saved by another run or another user), or
    // chosen in the file's tab before the send.
    bool changedInTheTab;
};

void PrintTo(const FromFile_s& road, std::ostream* out)
{
    *out << road.name;
}

class ConfigSendFromFile : public ShellTest::GatewayWindowTest, public ::testing::WithParamInterface<FromFile_s> {
protected:
    // Puts the port settings into the saved file, in the texts the program writes.
    static void putPortSettings(const std::string& path, const std::string& baudRate, const std::string& pCode)
    {
        boost::property_tree::ptree file = readFile(path);
        file.put("serial_baud_rate", baudRate);
        file.put("p_code", pCode);
        std::ostringstream out;
        boost::property_tree::write_json(out, file);
        ASSERT_EQ(writeConfigFile(path, out.str()), 0);
    }
};

TEST_P(ConfigSendFromFile, WritesThePortSettingsOfTheConfigurationSentAndReadsThemBack)
{
    // A first send gives the gateway a database; its configuration read back is saved to a file
    // that holds that database, and its document closed: the gateway has no document open.
    runNewConfig(*ribbon, "KTR-1", "Boat");
    ASSERT_NE(readyPage(manager->activeDocument()), nullptr);
    selectDevice();
    sendToDevice("before_the_file");
    ASSERT_TRUE(ShellTest::shownBoxes().empty()) << ShellTest::shownBoxes().front().text;
    // The program follows the gateway to the rate of a new configuration before reading it.
    const std::string firstRate = std::to_string(gateway->storedBaudRate());
    ASSERT_NE(firstRate, "57600");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ui->getBaudRate() == firstRate; }, 30000));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000)) << "the gateway was not found again";
    CQuorvelinToolkitDoc* read = loadFromDevice();
    ASSERT_NE(readyPage(read), nullptr);
    savedPath = folder.path() + "/boat.quoc";
    ribbon->runCommand(10004);
    ASSERT_TRUE(std::filesystem::exists(savedPath));
    ASSERT_FALSE(readFile(savedPath).get<std::string>("device_database", "").empty())
        << "the file holds the gateway's database";
    ASSERT_TRUE(manager->CloseDocument(read, true));
    GuiTest::pumpFor(200);
    ASSERT_EQ(manager->findDocumentForDevice(configured), nullptr);

    // The configuration to send: port settings other than the gateway's.
    if (!GetParam().changedInTheTab)
        putPortSettings(savedPath, " 57600", " Permanently enabled");
    CQuorvelinToolkitDoc* opened = manager->openDocument(savedPath);
    CQuorvelinToolkitView* page = readyPage(opened);
    ASSERT_NE(page, nullptr);
    if (GetParam().changedInTheTab) {
        ASSERT_TRUE(choose(*page, kBaudRate, " 57600"));
        ASSERT_TRUE(choose(*page, kPCodes, " Permanently enabled"));
    }
    ASSERT_EQ(selectedIn(*page, kBaudRate), " 57600");
    ASSERT_EQ(selectedIn(*page, kPCodes), " Permanently enabled");

    // Send to Device from the file's tab, the gateway chosen in the dialog.
    selectDevice();
    sendToDevice(std::string("from_file_") + GetParam().name);
    EXPECT_TRUE(ShellTest::shownBoxes().empty()) << ShellTest::shownBoxes().front().text;
    EXPECT_EQ(gateway->storedBaudRate(), 57600u);
    ASSERT_GE(gateway->storedPortPCodes().size(), 2u);
    EXPECT_EQ(gateway->storedPortPCodes()[1], 1) << "the P-code of the configuration sent";
    CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
    ASSERT_NE(own, nullptr);
    CQuorvelinToolkitView* ownPage = readyPage(own);
    ASSERT_NE(ownPage, nullptr);
    EXPECT_EQ(selectedIn(*ownPage, kBaudRate), " 57600") << "the gateway's document shows what it was sent";
    EXPECT_TRUE(own->getControls()->isSynchronised());
    EXPECT_EQ(own->getControls()->getStatusText(), "Configuration and Device synchronized");
    GuiTest::saveScreenshot(*frame, std::string("config_send_from_file_sent_") + GetParam().name);

    // The program follows the gateway to its new rate; Load from Device reads the settings sent.
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ui->getBaudRate() == "57600"; }, 30000))
        << "the ribbon's baud rate stays " << ui->getBaudRate();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000)) << "the gateway was not found again";
    CQuorvelinToolkitDoc* back = loadFromDevice();
    CQuorvelinToolkitView* backPage = readyPage(back);
    ASSERT_NE(backPage, nullptr);
    EXPECT_EQ(selectedIn(*backPage, kBaudRate), " 57600");
    EXPECT_EQ(selectedIn(*backPage, kPCodes), " Permanently enabled");
    GuiTest::saveScreenshot(*frame, std::string("config_send_from_file_read_back_") + GetParam().name);
    EXPECT_TRUE(ShellTest::shownBoxes().empty()) << ShellTest::shownBoxes().front().text;
}

INSTANTIATE_TEST_SUITE_P(GatewayWithoutItsDocument, ConfigSendFromFile,
    ::testing::Values(FromFile_s { "as_the_file_holds_them", false }, FromFile_s { "changed_in_the_tab", true }),
    [](const ::testing::TestParamInfo<FromFile_s>& info) { return std::string(info.param.name); });

} // namespace config_send_from_file_test_cases
