// A custom gauge file as an installer or another program may have written it, named by an engine
// monitor's configuration, in the program's window on the gateway simulator with the engine
// monitor behind it: the file's "file type" is written but never read, so a file that gives it
// otherwise, or gives it or another member that is not read twice, is the gauge all the same:
// the configuration opens with it chosen and no box, and a send writes its curve. A member that
// is read given twice makes the file no gauge, whatever the other members of its object are named.
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/support/GaugeFiles.h"
#include "app/routes/folders/AppFolders.h"
#include "app/shell/support/EngineMonitorFiles.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "standards/database/ImageGauges.h"

#include <filesystem>
#include <fstream>

namespace config_custom_gauge_files_test_cases {

using namespace Shell;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kG3Gauge = "Gauge_16";

class ConfigCustomGaugeFiles : public ShellTest::GatewayWindowTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }

    // The gauge file "My tank.quoj" in the custom gauge folder, with the file type and first point
    // given.
    static void writeTankGauge(
        const std::string& fileType, const std::string& firstPoint = "\"in\": \"0.5\", \"out\": \"0\"")
    {
        std::filesystem::create_directories(getCustomGaugesFolder());
        std::ofstream(getCustomGaugesFolder() + "My tank.quoj", std::ios::binary | std::ios::trunc)
            << "{\r\n    \"file type\": " << fileType << ",\r\n    \"rdt\": \"45\",\r\n    \"points\": [\r\n        { "
            << firstPoint << " },\r\n        { \"in\": \"4.5\", \"out\": \"100\" }\r\n    ]\r\n}\r\n";
    }
    // Opens an engine monitor's configuration whose G3 is a fluid level sender with the gauge "My
    // tank"; the document, or null.
    CQuorvelinToolkitDoc* openTankConfiguration()
    {
        g_boxes.clear();
        const std::string path = folder.path() + "/boat.quoc";
        EXPECT_EQ(writeConfigFile(path,
                      ShellTest::engineMonitorFileText(
                          { { "Parameter_16", "Fluid Level" }, { "RefVal_16", "Fuel" }, { kG3Gauge, "My tank" } })),
            0);
        return manager->openDocument(path);
    }
};

TEST_F(ConfigCustomGaugeFiles, AGaugeWhoseUnreadMembersReadOtherwiseIsChosenAndSent)
{
    struct Case {
        std::string fileType;
        std::string firstPoint = "\"in\": \"0.5\", \"out\": \"0\"";
    };
    // The file type as a hand or another program may have written it; a member that is not read
    // given twice, behind a member named "" too.
    const Case cases[] = {
        { "\"custom gauge\"" },
        { "\"Gauge\"" },
        { "[]" },
        { "\"Custom Gauge\", \"file type\": \"Custom Gauge\"" },
        { "\"Custom Gauge\"", "\"\": 0, \"in\": \"0.5\", \"note\": \"a\", \"out\": \"0\", \"note\": \"b\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileType + " " + c.firstPoint);
        writeTankGauge(c.fileType, c.firstPoint);
        QuorKitLib::CustomGauge tank;
        tank.setName("My tank");
        ASSERT_EQ(tank.load(), 0);

        CQuorvelinToolkitDoc* opened = openTankConfiguration();
        ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        CQuorvelinToolkitView* page = readyPage(opened);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(selectedIn(*page, kG3Gauge), "My tank");
        GuiTest::saveScreenshot(*frame, "config_custom_gauge_file_type_opened");

        selectDevice();
        sendToDevice("custom_gauge_file_type");
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 16), tank.deviceBlock("My tank"));
        // The file's tab and the engine monitor's own, made for the send, go before the next file.
        ASSERT_TRUE(manager->CloseDocuments(true));
        GuiTest::pumpFor(200);
    }
}

// A file that gives a member twice is no gauge: which of the two would be the curve? So too where
// a member named "" stands first in the point, which took the point for a list and read the first
// "in". The configuration that names it opens telling that channel alone with what is wrong with
// the file (not as a gauge to import, which the folder holds), the gauge taking no other's place
// (a channel switched off offers none), and a send is refused naming it.
TEST_F(ConfigCustomGaugeFiles, AGaugeFileGivingAMemberTwiceIsToldOnItsChannelAlone)
{
    for (const char* firstPoint :
        { "\"in\": \"3\", \"in\": \"77\", \"out\": \"0\"", "\"\": 0, \"in\": \"3\", \"in\": \"77\", \"out\": \"0\"" }) {
        SCOPED_TRACE(firstPoint);
        writeTankGauge("\"Custom Gauge\"", firstPoint);
        CQuorvelinToolkitDoc* opened = openTankConfiguration();
        ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
        ASSERT_EQ(g_boxes.size(), 1u);
        const std::string told = g_boxes.front().text;
        EXPECT_NE(told.find("\nCustom gauges whose files in this computer's custom gauge folder hold no gauge (what "
                            "is wrong in brackets), and the configuration does not hold their curves: it cannot be "
                            "sent until the files are mended or replaced with the Custom Gauge Manager or others are "
                            "chosen:\nG3 Gauge: 'My tank' (its file gives \"in\" twice in point 1)"),
            std::string::npos)
            << told;
        EXPECT_EQ(told.find("import them"), std::string::npos) << told;
        for (const char* other : { "G1 Gauge", "G2 Gauge", "G4 Gauge", "G5 Gauge", "G6 Gauge" })
            EXPECT_EQ(told.find(other), std::string::npos) << told;
        CQuorvelinToolkitView* page = readyPage(opened);
        ASSERT_NE(page, nullptr);
        for (const char* off : { "Gauge_17", "Gauge_18", "Gauge_19" })
            EXPECT_NE(selectedIn(*page, off), "My tank") << off;
        GuiTest::saveScreenshot(*frame, "config_custom_gauge_member_twice_opened");
        EXPECT_NE(refusedSendOf(opened).find("G3 Gauge: 'My tank'"), std::string::npos);
        ASSERT_TRUE(manager->CloseDocuments(true));
        GuiTest::pumpFor(200);
    }
}

// A gauge file whose name is not text, as a file copied off a system of another code page is
// named: no configuration could name its gauge, so no list offers it; the page of a new
// configuration, of a device's read and of a file draws as without it, and each says so naming
// the file with its bytes that are not text written out.
TEST_F(ConfigCustomGaugeFiles, AGaugeFileWhoseNameIsNotTextIsLeftOutOfEveryPageAndTold)
{
    saveGaugeFile("Hot", 37, { { 0.5, 300.0 }, { 4.5, 400.0 } });
    std::filesystem::rename(getCustomGaugesFolder() + "Hot.quoj", getCustomGaugesFolder() + "Hot\xB0.quoj");
    const std::string told = "The custom gauge folder holds gauge files whose names are not text (shown here with "
                             "those bytes written out as \\xNN). No list offers them; rename them with the Custom "
                             "Gauge Manager to choose them:\n'Hot\\xB0.quoj'";
    const std::vector<std::string> listed { "VDO, 12V, EU, 40 to 120C", "VDO, 12V, US, 100 to 280F" };
    const auto drawsWithoutIt = [&](CQuorvelinToolkitDoc* document, const char* picture) {
        ASSERT_NE(document, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
        CQuorvelinToolkitView* page = readyPage(document);
        ASSERT_NE(page, nullptr);
        auto* g1 = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl("Gauge_14"));
        ASSERT_NE(g1, nullptr) << "the page drew no lists";
        EXPECT_EQ(selectedIn(*page, "Gauge_14"), "VDO, 12V, EU, 40 to 120C");
        for (const std::string& value : g1->values())
            EXPECT_EQ(value.find("Hot"), std::string::npos) << value;
        GuiTest::saveScreenshot(*frame, std::string("config_custom_gauge_file_not_text_") + picture);
    };

    g_boxes.clear();
    ShellTest::runNewConfig(*ribbon, "ZAV-1", "Boat");
    drawsWithoutIt(manager->activeDocument(), "new");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes.front().caption, "New document");
    EXPECT_EQ(g_boxes.front().text, told);

    const std::string path = folder.path() + "/boat.quoc";
    ASSERT_EQ(writeConfigFile(path, ShellTest::engineMonitorFileText({})), 0);
    g_boxes.clear();
    drawsWithoutIt(manager->openDocument(path), "opened");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes.front().caption, "Open document");
    EXPECT_EQ(g_boxes.front().text, told);

    // Sent, the file's configuration fills a tab made for the device, which tells nothing more.
    selectDevice();
    g_boxes.clear();
    sendToDevice("gauge_file_not_text");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;

    const std::shared_ptr<StandardsLib::IDBBuilder> held = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
    holdOnTheDevice(*held, "Engine room");
    g_boxes.clear();
    drawsWithoutIt(loadFromDevice(), "read");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes.front().caption, "Load configuration from device");
    EXPECT_EQ(g_boxes.front().text, told);
}

} // namespace config_custom_gauge_files_test_cases
