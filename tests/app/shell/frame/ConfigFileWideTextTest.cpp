// A configuration holding texts the files' first code page cannot hold (custom gauges named in
// Cyrillic, with a line separator or U+FDFD, a reference kept under a channel that is off) is
// saved whole: the file is written in the wide form the reader takes, opens again with every name
// as it was, and a send and a read of the engine monitor keep them. What a wide file's text holds
// that is no character is told, and saved as the character that stands for it.
#include "app/config/files/ArchiveString.h"
#include "app/config/files/ConfigFile.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/shell/support/EngineMonitorFiles.h"
#include "app/shell/support/GatewayWindowFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace config_file_wide_text_test_cases {

using namespace Shell;
using boost::property_tree::ptree;
using ShellTest::choose;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

const std::string kCyrillic = "\xD0\xA2\xD0\xBE\xD0\xBF\xD0\xB2\xD0\xBE"; // "Топво"
const std::string kWithLineSeparator = "Left\xE2\x80\xA8tank"; // U+2028
const std::string kWithFdfd = "Aft tank \xEF\xB7\xBD"; // U+FDFD
const std::string kReference = "\xD0\xA1\xD1\x81\xD1\x8B\xD0\xBB\xD0\xBA\xD0\xB0"; // "Ссылка"

class ConfigFileWideText : public ShellTest::GatewayWindowTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }

    void SetUp() override
    {
        // Saved as the Custom Gauge Manager saves them, before the configuration lists them.
        std::filesystem::create_directories(home.path("data/Quorvelin/Shared/custom/gauges"));
        for (const std::string& name : { kCyrillic, kWithLineSeparator, kWithFdfd }) {
            QuorKitLib::CustomGauge gauge(45);
            gauge.setName(name);
            gauge.points().addPoint(0.5, 0);
            gauge.points().addPoint(4.5, 100);
            ASSERT_EQ(gauge.save(), 0) << name;
        }
        ShellTest::GatewayWindowTest::SetUp();
    }
    static std::string bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ConfigFileWideText, NamesTheCodePageLacksAreSavedOpenedSentAndReadBackWhole)
{
    ShellTest::runNewConfig(*ribbon, "ZAV-1", "Galley");
    CQuorvelinToolkitDoc* made = manager->activeDocument();
    ASSERT_NE(made, nullptr);
    CQuorvelinToolkitView* page = readyPage(made);
    ASSERT_NE(page, nullptr);
    // G3 to G5 measure tank levels, each under an instance of its own, with the custom gauges.
    const std::pair<const char*, std::string> channels[]
        = { { "16", kCyrillic }, { "17", kWithLineSeparator }, { "18", kWithFdfd } };
    int instance = 0;
    for (const auto& [channel, gauge] : channels) {
        ASSERT_TRUE(choose(*page, std::string("Parameter_") + channel, "Fluid Level")) << channel;
        ASSERT_TRUE(choose(*page, std::string("Instance_") + channel, std::to_string(instance++))) << channel;
        ASSERT_TRUE(choose(*page, std::string("Gauge_") + channel, gauge)) << channel;
    }
    GuiTest::pumpFor(100);

    g_boxes.clear();
    savedPath = folder.path() + "/Galley.quoc";
    ribbon->runCommand(10004);
    ASSERT_TRUE(std::filesystem::exists(savedPath)) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    EXPECT_EQ(bytesOf(savedPath).substr(0, 3), "\xFF\xFE\xFF") << "the wide form";
    const ptree saved = readFile(savedPath);
    for (const auto& [channel, gauge] : channels) {
        bool found = false;
        for (const auto& [unnamed, entry] : saved.get_child("controls_selected_data"))
            found = found
                || (entry.get<std::string>("control_name") == std::string("Gauge_") + channel
                    && entry.get<std::string>("cur_selection") == gauge);
        EXPECT_TRUE(found) << "the file names G" << channel << "'s gauge as it is named";
    }

    // Opened again: each gauge is there, nothing is missing.
    ASSERT_TRUE(manager->CloseDocument(made, true));
    GuiTest::pumpFor(200);
    g_boxes.clear();
    CQuorvelinToolkitDoc* opened = manager->openDocument(savedPath);
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    page = readyPage(opened);
    ASSERT_NE(page, nullptr);
    for (const auto& [channel, gauge] : channels)
        EXPECT_EQ(selectedIn(*page, std::string("Gauge_") + channel), gauge);
    GuiTest::saveScreenshot(*frame, "config_file_wide_text_opened");

    // Sent and read back: the engine monitor holds the gauges by their names.
    selectDevice();
    sendToDevice("wide_text");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    CQuorvelinToolkitDoc* read = loadFromDevice();
    ASSERT_NE(read, nullptr);
    CQuorvelinToolkitView* readPage = this->readyPage(read);
    ASSERT_NE(readPage, nullptr);
    for (const auto& [channel, gauge] : channels)
        EXPECT_EQ(selectedIn(*readPage, std::string("Gauge_") + channel), gauge);
    for (wxDocument* document : manager->GetDocumentsVector())
        ASSERT_TRUE(manager->CloseDocument(document, true));
    GuiTest::pumpFor(200);

    // A reference kept under a channel that is off keeps its text through a save too.
    ptree file = saved;
    for (auto& [unnamed, entry] : file.get_child("controls_selected_data"))
        if (entry.get<std::string>("control_name") == "RefVal_19")
            entry.put("cur_selection", kReference);
    std::ostringstream text;
    boost::property_tree::write_json(text, file);
    const std::string kept = folder.path() + "/Kept.quoc";
    ASSERT_EQ(writeConfigFile(kept, text.str()), 0);
    g_boxes.clear();
    opened = manager->openDocument(kept);
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_NE(readyPage(opened), nullptr);
    savedPath = folder.path() + "/Kept again.quoc";
    ribbon->runCommand(10004);
    std::string again;
    ASSERT_EQ(readConfigFile(savedPath, again), 0);
    EXPECT_NE(again.find("\"" + kReference + "\""), std::string::npos) << "the reference as the file gave it";
}

// A wide file's text holding a UTF-16 code unit that makes no character (a lone surrogate) opens
// with the box saying so and where, the replacement character standing in its place, and the tab
// changed; a save writes that character, never '?', and the file saved opens as it was saved.
TEST_F(ConfigFileWideText, AUnitOfNoCharacterIsToldAndSavedAsTheReplacementCharacter)
{
    const std::string marker = "__no_character__";
    const std::string json = ShellTest::engineMonitorFileText({ { "RefVal_19", "Ref" + marker + "erence" } });
    std::u16string units(json.begin(), json.end());
    const std::size_t at = units.find(std::u16string(marker.begin(), marker.end()));
    ASSERT_NE(at, std::u16string::npos);
    units.replace(at, marker.size(), u"\xD800");
    const std::string line = std::to_string(1 + std::count(json.begin(), json.begin() + static_cast<long>(at), '\n'));
    const std::string path = folder.path() + "/Lone.quoc";
    std::ofstream(path, std::ios::binary) << encodeWideArchiveString(units);

    g_boxes.clear();
    CQuorvelinToolkitDoc* opened = manager->openDocument(path);
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_NE(readyPage(opened), nullptr);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes.front().text,
        "The file's text holds a UTF-16 code unit that is no character (0xD800 on line " + line
            + ", a lone surrogate). It stands as the replacement character '\xEF\xBF\xBD' (U+FFFD), which a save "
              "writes in its place, and the configuration counts as changed until it is saved.");
    EXPECT_TRUE(opened->IsModified()) << "the file does not hold what the configuration holds";

    // Saved under another name, the file opens in a tab of its own, as it was saved.
    g_boxes.clear();
    savedPath = folder.path() + "/Lone saved.quoc";
    ribbon->runCommand(10004);
    std::string saved;
    ASSERT_EQ(readConfigFile(savedPath, saved), 0);
    EXPECT_NE(saved.find("\"Ref\xEF\xBF\xBD"
                         "erence\""),
        std::string::npos)
        << "the replacement character";
    EXPECT_EQ(saved.find("Ref?erence"), std::string::npos);
    EXPECT_FALSE(opened->IsModified());
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    CQuorvelinToolkitDoc* copy = nullptr;
    for (wxDocument* document : manager->GetDocumentsVector())
        if (auto* config = dynamic_cast<CQuorvelinToolkitDoc*>(document); config && config->modelName() == "Lone saved (Offline)")
            copy = config;
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(readyPage(copy), nullptr);
    EXPECT_FALSE(copy->IsModified());
}

} // namespace config_file_wide_text_test_cases
