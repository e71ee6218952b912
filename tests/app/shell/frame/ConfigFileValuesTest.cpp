// The values of a configuration file's selectors as the program's window opens them: a value is
// the choice its text names, also where the text differs from the choice by the blanks around it
// (as a hand edit or another program writes it); a value that names no choice, or a list or an
// object in its place, refuses the file with a box naming the control as its page labels it and
// the value as readable text, so that no other value takes its place unseen. A port setting the
// file does not give is left unchosen, and a gauge this computer does not have is kept as the
// file names it.
#include "app/config/documents/SelectorValues.h"
#include "app/config/files/ConfigFile.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "common/support/HexDigits.h"
#include "standards/database/ImageGauges.h"

#include <boost/property_tree/json_parser.hpp>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace config_file_values_test_cases {

using namespace Shell;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr int kGateway = 1;
constexpr int kEngineMonitor = 3;

// How the file gives the value: as text, not at all, or as a list or an object in its place.
enum class Form_e { Text, Absent, List, Object };

// One selector's value as a file gives it (an engine monitor's file may give other selectors of
// the channel around it, in the order the program writes them), and what the page's selector
// shows once the file is open; null where the file is refused. A file that opens may have the
// page's note (a gateway's) or one box (an engine monitor's) tell something.
struct FileValue_s {
    const char* name;
    int baseModelId;
    const char* control;
    std::string text; // "[...]" or "{...}" for a list or an object, as a refusal names them
    const char* opensAs;
    std::vector<std::pair<const char*, const char*>> before = {};
    std::vector<std::pair<const char*, const char*>> after = {};
    Form_e form = Form_e::Text;
    const char* told = nullptr;
};

// The value in the file as its form gives it.
void putValue(boost::property_tree::ptree& parent, const std::string& key, const FileValue_s& value)
{
    boost::property_tree::ptree given(value.text);
    if (value.form == Form_e::List) {
        given = {};
        given.push_back({ "", boost::property_tree::ptree("38400") });
    } else if (value.form == Form_e::Object) {
        given = {};
        given.put("rate", "38400");
    }
    if (value.form != Form_e::Absent)
        parent.add_child(key, given);
}

// The file as the program writes one, holding the selectors given.
std::string fileText(const FileValue_s& value)
{
    boost::property_tree::ptree file;
    file.put("type", "selected_data");
    file.put("base_model_id", value.baseModelId);
    file.put("translate_type", value.baseModelId == kGateway ? 2 : 9);
    if (value.baseModelId == kGateway) {
        putValue(file, std::string(value.control) == "Serial Baud Rate" ? "serial_baud_rate" : "p_code", value);
        file.put("controls_selected_data", "");
    } else {
        boost::property_tree::ptree controls;
        const auto add = [&](const char* control, const FileValue_s& given) {
            boost::property_tree::ptree entry;
            entry.put("control_name", control);
            putValue(entry, "cur_selection", given);
            controls.push_back({ "", entry });
        };
        for (const auto& [control, text] : value.before)
            add(control, { "", kEngineMonitor, control, text, text });
        add(value.control, value);
        for (const auto& [control, text] : value.after)
            add(control, { "", kEngineMonitor, control, text, text });
        file.add_child("controls_selected_data", controls);
    }
    std::ostringstream out;
    boost::property_tree::write_json(out, file);
    return out.str();
}

class ConfigFileValues : public ShellTest::GatewayWindowTest {
protected:
    bool offersTheProgramsGauges() const override { return true; }
    std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = folder.path() + "/" + name + ".quoc";
        EXPECT_EQ(writeConfigFile(path, text), 0);
        return path;
    }
};

TEST_F(ConfigFileValues, EachSelectorOpensAsTheChoiceItsTextNamesOrTheFileIsRefusedNamingTheValue)
{
    const std::string escapedAndLong = "\x1b[2J\a" + std::string(32000, 'A');
    const std::vector<FileValue_s> cases = {
        { "baud_as_written", kGateway, "Serial Baud Rate", " 38400", " 38400" },
        { "baud_without_its_blank", kGateway, "Serial Baud Rate", "38400", " 38400" },
        { "baud_with_a_blank_after", kGateway, "Serial Baud Rate", "38400 ", " 38400" },
        { "baud_no_rate_offered", kGateway, "Serial Baud Rate", "38401", nullptr },
        { "baud_words", kGateway, "Serial Baud Rate", "fast", nullptr },
        // No rate given: none chosen (never the preset's 4800), and the page says so (the file
        // gives no P-code either).
        { "baud_absent", kGateway, "Serial Baud Rate", "", "", {}, {}, Form_e::Absent,
            KTRDeviceView::kNoPortSettingsNoteText },
        { "baud_empty", kGateway, "Serial Baud Rate", "", "", {}, {}, Form_e::Text,
            KTRDeviceView::kNoPortSettingsNoteText },
        { "baud_list", kGateway, "Serial Baud Rate", "[...]", nullptr, {}, {}, Form_e::List },
        { "baud_object", kGateway, "Serial Baud Rate", "{...}", nullptr, {}, {}, Form_e::Object },
        { "p_code_without_its_blank", kGateway, "QVN P-Codes", "Permanently enabled", " Permanently enabled" },
        { "p_code_misspelt", kGateway, "QVN P-Codes", " Permanently enabld", nullptr },
        { "p_code_object", kGateway, "QVN P-Codes", "{...}", nullptr, {}, {}, Form_e::Object },
        { "trigger", kEngineMonitor, "Trigger_6", "Above", "Above" },
        { "trigger_with_a_blank", kEngineMonitor, "Trigger_6", " Above", "Above" },
        { "trigger_none_offered", kEngineMonitor, "Trigger_6", "Upward", nullptr },
        { "trigger_list", kEngineMonitor, "Trigger_6", "[...]", nullptr, {}, {}, Form_e::List },
        { "current_feed", kEngineMonitor, "Current Feed_16", "High", "High" },
        { "current_feed_none_offered", kEngineMonitor, "Current Feed_16", "Max", nullptr },
        { "parameter_none_offered", kEngineMonitor, "Parameter_16", "Bilge Level", nullptr },
        { "instance", kEngineMonitor, "Instance_16", "100", "100" },
        { "instance_beyond_every_range", kEngineMonitor, "Instance_16", "300", nullptr },
        // A value a box could not hold whole: its control characters written out, cut short.
        { "instance_escaped_and_long", kEngineMonitor, "Instance_16", escapedAndLong, nullptr },
        { "instance_of_the_parameter_after_it", kEngineMonitor, "Instance_16", "12", "12", {},
            { { "Parameter_16", "Fluid Level" } } },
        { "instance_beyond_the_range_of_the_parameter_after_it", kEngineMonitor, "Instance_16", "100", nullptr, {},
            { { "Parameter_16", "Fluid Level" } } },
        { "reference_none_offered", kEngineMonitor, "RefVal_16", "Lemonade", nullptr,
            { { "Parameter_16", "Fluid Level" } } },
        { "gauge", kEngineMonitor, "Gauge_16", "VDO, 24V, EU, 3 to 180 R", "VDO, 24V, EU, 3 to 180 R",
            { { "Parameter_16", "Fluid Level" } } },
        { "gauge_object", kEngineMonitor, "Gauge_16", "{...}", nullptr, { { "Parameter_16", "Fluid Level" } }, {},
            Form_e::Object },
        // A gauge this computer does not have is kept as the file names it, and told.
        { "gauge_not_held", kEngineMonitor, "Gauge_16", "A gauge of another computer", "A gauge of another computer",
            { { "Parameter_16", "Fluid Level" } }, {}, Form_e::Text,
            "G3 Gauge: 'A gauge of another computer', which is not in this computer's catalogue (a custom gauge: "
            "import it with the Custom Gauge Manager)" },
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
                const std::string& box = g_boxes.front().text;
                EXPECT_EQ(g_boxes.front().caption, "Open document");
                EXPECT_NE(box.find("'" + shownValue(value.text) + "'"), std::string::npos) << box;
                // The control as the page labels it ("A1 Trigger"), never its inner name.
                if (value.baseModelId == kEngineMonitor) {
                    EXPECT_EQ(box.find(value.control), std::string::npos) << box;
                }
                EXPECT_LT(box.size(), 300u) << "a box of readable size";
            }
            if (opened != nullptr)
                manager->CloseDocument(opened, true);
            continue;
        }
        ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
        CQuorvelinToolkitView* page = readyPage(opened);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(selectedIn(*page, value.control), value.opensAs);
        if (value.told != nullptr && value.baseModelId == kGateway) {
            EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
            KTRDeviceView* view = gatewayViewOf(opened);
            ASSERT_TRUE(view != nullptr && view->portSettingsNote() != nullptr);
            EXPECT_TRUE(view->portSettingsNote()->IsShown());
            std::string note = view->portSettingsNote()->GetLabel().utf8_string();
            std::replace(note.begin(), note.end(), '\n', ' ');
            EXPECT_EQ(note, value.told);
        } else if (value.told != nullptr) {
            EXPECT_EQ(g_boxes.size(), 1u) << "one box";
            if (!g_boxes.empty()) {
                EXPECT_NE(g_boxes.front().text.find(value.told), std::string::npos) << g_boxes.front().text;
            }
        } else {
            EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
        }
        if (std::string(value.name) == "baud_without_its_blank" || std::string(value.name) == "gauge"
            || std::string(value.name) == "baud_absent" || std::string(value.name) == "gauge_not_held")
            GuiTest::saveScreenshot(*frame, std::string("config_file_values_") + value.name);
        ASSERT_TRUE(manager->CloseDocument(opened, true));
        GuiTest::pumpFor(100);
    }
}

// A baud rate written without its blank reaches the gateway as the rate it names; a file that
// gives none leaves the gateway's own rate, and the send still completes.
TEST_F(ConfigFileValues, TheBaudRateSentIsTheOneTheFileNamesOrTheGatewaysOwn)
{
    const std::uint32_t own = gateway->storedBaudRate();
    ASSERT_NE(own, 38400u);
    // The rate that changes the gateway's comes last: the program then follows the gateway to it.
    const std::pair<FileValue_s, std::uint32_t> cases[] = {
        { { "without_a_rate", kGateway, "Serial Baud Rate", "", "", {}, {}, Form_e::Absent }, own },
        { { "hand_edited", kGateway, "Serial Baud Rate", "38400", " 38400" }, 38400u },
    };
    for (const auto& [value, sent] : cases) {
        SCOPED_TRACE(value.name);
        CQuorvelinToolkitDoc* opened = manager->openDocument(writeFile(value.name, fileText(value)));
        ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
        CQuorvelinToolkitView* page = readyPage(opened);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(selectedIn(*page, value.control), value.opensAs);
        selectDevice();
        sendToDevice(std::string("file_values_") + value.name);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        EXPECT_EQ(gateway->storedBaudRate(), sent);
        CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->getControls()->getStatusText(), "Configuration and Device synchronized");
        // Both tabs close: the next file goes to a gateway without its document.
        for (wxDocument* document : manager->GetDocumentsVector())
            ASSERT_TRUE(manager->CloseDocument(document, true));
        GuiTest::pumpFor(200);
    }
}

// An engine monitor's file naming gauges this computer does not have, opened and sent to the
// engine monitor behind the gateway: it opens with one box naming each channel and what is
// missing; a curve the file holds is written as it stands, while a gauge whose curve the file
// does not hold refuses the send, naming the channel, and the engine monitor keeps what it held.
class ConfigFileUnlistedGauges : public ConfigFileValues {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    // Send to Device from the active tab, the dialog's OK pressed; the box that refused it, or
    // nothing.
    std::string refusedSend()
    {
        g_boxes.clear();
        ModalScript script;
        script.then<SendToDeviceDlg>([](SendToDeviceDlg& dialog) { dialog.onOk(); });
        ribbon->runCommand(10002);
        EXPECT_TRUE(script.finished());
        return g_boxes.empty() ? std::string() : g_boxes.back().text;
    }
};

TEST_F(ConfigFileUnlistedGauges, OpenWithOneBoxAndSendOnlyWhatTheFileHolds)
{
    const std::vector<std::uint8_t> curve = FakeGauge("THEIR_CURVE", "Theirs", 37, false, 3).deviceBlock("THEIR_CURVE");
    boost::property_tree::ptree controls;
    const auto add = [&](const char* control, const char* text, const std::string& block = {}) {
        boost::property_tree::ptree entry;
        entry.put("control_name", control);
        entry.put("cur_selection", text);
        if (!block.empty())
            entry.put("gauge_block", block);
        controls.push_back({ "", entry });
    };
    add("Gauge_14", "THEIR_CURVE", hexText(curve));
    add("Parameter_16", "Fluid Level");
    add("Gauge_16", "Tank sender made on the boat's laptop");
    boost::property_tree::ptree file;
    file.put("type", "selected_data");
    file.put("base_model_id", kEngineMonitor);
    file.put("translate_type", 9);
    file.add_child("controls_selected_data", controls);
    std::ostringstream text;
    boost::property_tree::write_json(text, file);

    CQuorvelinToolkitDoc* opened = manager->openDocument(writeFile("boat", text.str()));
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_EQ(g_boxes.size(), 1u) << "one box";
    EXPECT_EQ(g_boxes.front().text,
        "The configuration names gauges that this computer does not have:\n"
        "G1 Gauge: 'THEIR_CURVE', a curve this program does not list. The configuration holds it as the device "
        "gave it, and a send writes it as it stands.\n"
        "G3 Gauge: 'Tank sender made on the boat's laptop', which is not in this computer's catalogue (a custom "
        "gauge: import it with the Custom Gauge Manager). The configuration does not hold its curve: it cannot be "
        "sent until the gauge is there or another is chosen.");
    CQuorvelinToolkitView* page = readyPage(opened);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, "Gauge_14"), "THEIR_CURVE");
    EXPECT_EQ(selectedIn(*page, "Gauge_16"), "Tank sender made on the boat's laptop");
    GuiTest::saveScreenshot(*frame, "config_file_unlisted_gauges_opened");

    selectDevice();
    const std::vector<std::uint8_t> held = bootloader->programDb();
    const std::string refusal = refusedSend();
    EXPECT_NE(refusal.find("\nG3 Gauge: 'Tank sender made on the boat's laptop'"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("G1 Gauge"), std::string::npos) << refusal;
    EXPECT_EQ(bootloader->programDb(), held) << "nothing was written";
    GuiTest::saveScreenshot(*frame, "config_file_unlisted_gauges_send_refused");
    // The engine monitor's own tab, made for the send, goes: the file's tab is sent again.
    if (CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured)) {
        ASSERT_TRUE(manager->CloseDocument(own, true));
    }
    GuiTest::pumpFor(200);
    ASSERT_EQ(manager->activeDocument(), opened);

    // Another gauge for G3: G1's curve goes to the engine monitor byte for byte.
    ASSERT_TRUE(ShellTest::choose(*page, "Gauge_16", "VDO, 24V, EU, 3 to 180 R"));
    g_boxes.clear();
    sendToDevice("unlisted_curve");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 14), curve);
}

} // namespace config_file_values_test_cases
