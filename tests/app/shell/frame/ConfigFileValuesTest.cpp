// The values of a configuration file's selectors as the program's window opens them: a value is
// the choice its text names, also where the text differs from the choice by the blanks around it
// (as a hand edit or another program writes it); a value that names no choice refuses the file
// with a box naming the value, so that no other value takes its place unseen.
#include "app/config/files/ConfigFile.h"
#include "app/gauges/selection/GaugeCatalogueSource.h"
#include "app/shell/support/GatewayWindowFixture.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>
#include <utility>
#include <vector>

namespace config_file_values_test_cases {

using namespace Shell;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr int kGateway = 1;
constexpr int kEngineMonitor = 3;

// One selector's value as a file gives it (an engine monitor's file may give other selectors of
// the channel around it, in the order the program writes them), and what the page's selector
// shows once the file is open; null where the file is refused.
struct FileValue_s {
    const char* name;
    int baseModelId;
    const char* control;
    const char* text;
    const char* opensAs;
    std::vector<std::pair<const char*, const char*>> before = {};
    std::vector<std::pair<const char*, const char*>> after = {};
};

// The file as the program writes one, holding the selectors given.
std::string fileText(const FileValue_s& value)
{
    boost::property_tree::ptree file;
    file.put("type", "selected_data");
    file.put("base_model_id", value.baseModelId);
    file.put("translate_type", value.baseModelId == kGateway ? 2 : 9);
    if (value.baseModelId == kGateway) {
        file.put(std::string(value.control) == "Serial Baud Rate" ? "serial_baud_rate" : "p_code", value.text);
        file.put("controls_selected_data", "");
    } else {
        boost::property_tree::ptree controls;
        const auto add = [&](const char* control, const char* text) {
            boost::property_tree::ptree entry;
            entry.put("control_name", control);
            entry.put("cur_selection", text);
            controls.push_back({ "", entry });
        };
        for (const auto& [control, text] : value.before)
            add(control, text);
        add(value.control, value.text);
        for (const auto& [control, text] : value.after)
            add(control, text);
        file.add_child("controls_selected_data", controls);
    }
    std::ostringstream out;
    boost::property_tree::write_json(out, file);
    return out.str();
}

class ConfigFileValues : public ShellTest::GatewayWindowTest {
protected:
    // The engine gauges the program offers, as it installs them when it starts.
    void SetUp() override
    {
        StandardsLib::installGaugeCatalogueSource(std::make_shared<QuorKitLib::GaugeCatalogueSource>());
        GatewayWindowTest::SetUp();
    }
    void TearDown() override
    {
        GatewayWindowTest::TearDown();
        StandardsLib::installGaugeCatalogueSource(nullptr);
    }
    std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = folder.path() + "/" + name + ".quoc";
        EXPECT_EQ(writeConfigFile(path, text), 0);
        return path;
    }
};

TEST_F(ConfigFileValues, EachSelectorOpensAsTheChoiceItsTextNamesOrTheFileIsRefusedNamingTheValue)
{
    const std::vector<FileValue_s> cases = {
        { "baud_as_written", kGateway, "Serial Baud Rate", " 38400", " 38400" },
        { "baud_without_its_blank", kGateway, "Serial Baud Rate", "38400", " 38400" },
        { "baud_with_a_blank_after", kGateway, "Serial Baud Rate", "38400 ", " 38400" },
        { "baud_no_rate_offered", kGateway, "Serial Baud Rate", "38401", nullptr },
        { "baud_words", kGateway, "Serial Baud Rate", "fast", nullptr },
        { "p_code_without_its_blank", kGateway, "QVN P-Codes", "Permanently enabled", " Permanently enabled" },
        { "p_code_misspelt", kGateway, "QVN P-Codes", " Permanently enabld", nullptr },
        { "trigger", kEngineMonitor, "Trigger_6", "Above", "Above" },
        { "trigger_with_a_blank", kEngineMonitor, "Trigger_6", " Above", "Above" },
        { "trigger_none_offered", kEngineMonitor, "Trigger_6", "Upward", nullptr },
        { "current_feed", kEngineMonitor, "Current Feed_16", "High", "High" },
        { "current_feed_none_offered", kEngineMonitor, "Current Feed_16", "Max", nullptr },
        { "parameter_none_offered", kEngineMonitor, "Parameter_16", "Bilge Level", nullptr },
        { "instance", kEngineMonitor, "Instance_16", "100", "100" },
        { "instance_beyond_every_range", kEngineMonitor, "Instance_16", "300", nullptr },
        { "instance_of_the_parameter_after_it", kEngineMonitor, "Instance_16", "12", "12", {},
            { { "Parameter_16", "Fluid Level" } } },
        { "instance_beyond_the_range_of_the_parameter_after_it", kEngineMonitor, "Instance_16", "100", nullptr, {},
            { { "Parameter_16", "Fluid Level" } } },
        { "reference_none_offered", kEngineMonitor, "RefVal_16", "Lemonade", nullptr,
            { { "Parameter_16", "Fluid Level" } } },
        { "gauge", kEngineMonitor, "Gauge_16", "VDO, 24V, EU, 3 to 180 R", "VDO, 24V, EU, 3 to 180 R",
            { { "Parameter_16", "Fluid Level" } } },
        { "gauge_not_held", kEngineMonitor, "Gauge_16", "A gauge of another computer", nullptr,
            { { "Parameter_16", "Fluid Level" } } },
    };
    for (const FileValue_s& value : cases) {
        SCOPED_TRACE(value.name);
        g_boxes.clear();
        const std::string path = writeFile(value.name, fileText(value));
        CQuorvelinToolkitDoc* opened = manager->openDocument(path);
        if (value.opensAs == nullptr) {
            CQuorvelinToolkitView* page = opened != nullptr ? readyPage(opened) : nullptr;
            EXPECT_EQ(opened, nullptr) << "opened as '" << (page ? selectedIn(*page, value.control) : "") << "'";
            EXPECT_EQ(g_boxes.size(), 1u);
            if (!g_boxes.empty()) {
                EXPECT_EQ(g_boxes.front().caption, "Open document");
                EXPECT_NE(g_boxes.front().text.find(std::string("'") + value.text + "'"), std::string::npos)
                    << g_boxes.front().text;
            }
            if (opened != nullptr)
                manager->CloseDocument(opened, true);
            continue;
        }
        ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
        CQuorvelinToolkitView* page = readyPage(opened);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(selectedIn(*page, value.control), value.opensAs);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
        if (std::string(value.name) == "baud_without_its_blank" || std::string(value.name) == "gauge")
            GuiTest::saveScreenshot(*frame, std::string("config_file_values_") + value.name);
        ASSERT_TRUE(manager->CloseDocument(opened, true));
        GuiTest::pumpFor(100);
    }
}

// A baud rate written without its blank reaches the gateway as the rate it names.
TEST_F(ConfigFileValues, ABaudRateWithoutItsBlankIsTheRateSentToTheGateway)
{
    const FileValue_s value { "hand_edited", kGateway, "Serial Baud Rate", "38400", " 38400" };
    CQuorvelinToolkitDoc* opened = manager->openDocument(writeFile(value.name, fileText(value)));
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    CQuorvelinToolkitView* page = readyPage(opened);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, value.control), " 38400");
    selectDevice();
    sendToDevice("file_values");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    EXPECT_EQ(gateway->storedBaudRate(), 38400u);
}

} // namespace config_file_values_test_cases
