// A configuration's name is bytes as the device holds it (the name of its database), and so are a
// gateway's NMEA 0183 talkers. A name that is not text (UTF-8) is read with those bytes written
// out where it is shown (the tab, the send's name box), and goes back as the device holds it: a
// send of the read, the file saved under the name the save proposes and a send of that file write
// its very bytes, and the talkers' too. A name typed with such a written-out byte is that text.
// For the engine monitor and for the gateway.
#include "app/shell/support/GatewayWindowFixture.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBImageReader.h"
#include "standards/database/DBN183Sentence.h"
#include "standards/database/DBSections.h"

#include <filesystem>

namespace config_device_names_test_cases {

using namespace Shell;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

struct Family_s {
    const char* name;
    bool engineMonitor;
    std::uint32_t translateType; // of the database the device holds
    std::uint32_t databaseType;
};

void PrintTo(const Family_s& family, std::ostream* out)
{
    *out << family.name;
}

// A talker of bytes that are not text, as a gateway may hold one for GGA.
const std::string kTalker = "\xFF\xFE";

class ConfigDeviceNames : public ShellTest::GatewayWindowTest, public ::testing::WithParamInterface<Family_s> {
protected:
    bool engineMonitorOnTheBus() const override { return GetParam().engineMonitor; }
    bool offersTheProgramsGauges() const override { return GetParam().engineMonitor; }

    // The name the device's database holds, bytes.
    std::string nameHeld() const
    {
        const std::vector<std::uint8_t> image = bootloader->programDb();
        return DBImage_readName(image.data(), static_cast<std::uint32_t>(image.size()), GetParam().databaseType);
    }
    // The gateway's talker of GGA as its database holds it.
    std::string talkerHeld() const
    {
        StandardsLib::DBBuilderTranslate held(GetParam().translateType);
        if (held.loadFromBytes(bootloader->programDb()) != 0)
            return "(no database)";
        const StandardsLib::DBN183Sentence* gga
            = held.findN183Sentences()->findByFormatterCode(N183_formatterCode("GGA"));
        return gga != nullptr ? std::string(gga->talker.data(), 2) : "(no GGA)";
    }
    // Send to Device of the active tab, the dialog's name box as inDialog leaves it; the box as
    // the dialog showed it. The program follows the gateway to the rate sent.
    std::string sent(const std::string& picture, const std::function<void(SendToDeviceDlg&)>& inDialog = nullptr)
    {
        std::string shown;
        bootloader->preloadProgramDb(std::vector<std::uint8_t>(8192, 0xFF));
        selectDevice();
        g_boxes.clear();
        sendToDevice(std::string(GetParam().name) + "_" + picture, [&](SendToDeviceDlg& dialog) {
            shown = dialog.nameBox()->GetValue().utf8_string();
            if (inDialog)
                inDialog(dialog);
        });
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        if (!GetParam().engineMonitor) {
            const std::string rate = std::to_string(gateway->storedBaudRate());
            EXPECT_TRUE(GuiTest::pumpUntil([&] { return ui->getBaudRate() == rate; }, 30000));
            EXPECT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000)) << "the gateway was not found again";
        }
        return shown;
    }
    // The title of the device's tab, up to the device's serial code.
    std::string deviceTabTitle() const
    {
        CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
        const std::string title = own != nullptr ? own->GetTitle().utf8_string() : "(no tab)";
        return title.substr(0, title.find(" (SID "));
    }
};

TEST_P(ConfigDeviceNames, ANameThatIsNotTextIsShownWrittenOutAndGoesBackByteForByte)
{
    const std::string held = "Engine\xFF room";
    const std::string shown = "Engine\\xFF room";
    const std::shared_ptr<StandardsLib::IDBBuilder> builder = StandardsLib::DBBuilderFactory(GetParam().translateType);
    if (!GetParam().engineMonitor)
        builder->setConversion0183("GGA", 0, "", 1, kTalker, 3000);
    holdOnTheDevice(*builder, held);
    if (!GetParam().engineMonitor) {
        ASSERT_EQ(talkerHeld(), kTalker);
    }

    g_boxes.clear();
    CQuorvelinToolkitDoc* read = readDevice();
    ASSERT_NE(read, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    CQuorvelinToolkitView* page = readyPage(read);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(deviceTabTitle(), shown);
    if (GetParam().engineMonitor) {
        EXPECT_EQ(selectedIn(*page, "Gauge_14"), "VDO, 12V, EU, 40 to 120C");
    }
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    GuiTest::saveScreenshot(*frame, std::string("config_device_name_not_text_") + GetParam().name);

    // Sent as read, the name left as the dialog shows it.
    EXPECT_EQ(sent("name_not_text_read"), shown);
    EXPECT_EQ(nameHeld(), held);
    if (!GetParam().engineMonitor) {
        EXPECT_EQ(talkerHeld(), kTalker);
    }
    EXPECT_EQ(deviceTabTitle(), shown);

    // Saved under the name proposed, closed and opened again: the file's name is the device's.
    std::string proposed;
    manager->setDocumentsFolder(folder.path() + "/");
    manager->setFilePrompt([&](std::string& path, bool) {
        proposed = path;
        return true;
    });
    CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(manager->activeDocument(), own);
    g_boxes.clear();
    ribbon->runCommand(10004);
    EXPECT_EQ(proposed, folder.path() + "/" + held + ".quoc");
    ASSERT_TRUE(std::filesystem::exists(proposed)) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_TRUE(manager->CloseDocument(own, true));
    GuiTest::pumpFor(200);
    CQuorvelinToolkitDoc* reopened = manager->openDocument(proposed);
    ASSERT_NE(reopened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    EXPECT_EQ(reopened->GetTitle().utf8_string(), shown + " (Offline)");
    ASSERT_NE(readyPage(reopened), nullptr);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    EXPECT_EQ(sent("name_not_text_reopened"), shown);
    EXPECT_EQ(nameHeld(), held);
    if (!GetParam().engineMonitor) {
        EXPECT_EQ(talkerHeld(), kTalker);
    }

    // A name typed so is the text typed.
    sent("name_typed", [](SendToDeviceDlg& dialog) { dialog.nameBox()->SetValue("Deck\\xFF"); });
    EXPECT_EQ(nameHeld(), "Deck\\xFF");
    EXPECT_EQ(deviceTabTitle(), "Deck\\xFF");
}

INSTANTIATE_TEST_SUITE_P(Families, ConfigDeviceNames,
    ::testing::Values(Family_s { "engine_monitor", true, StandardsLib::DBTT_ZAV, StandardsLib::kDBTypeEngineMonitor },
        Family_s { "gateway", false, StandardsLib::DBTT_KTR_STANDARD, StandardsLib::kDBTypeGateway }),
    [](const ::testing::TestParamInfo<Family_s>& info) { return std::string(info.param.name); });

} // namespace config_device_names_test_cases
