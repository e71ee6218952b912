// The values of a configuration file as the program's window opens them: a list's value is the
// choice its text names, also where the text differs from the choice by the blanks around it (as
// a hand edit or another program writes it); a typed field's value is a number it takes, as it
// stands. A value that is neither, or a list or an object in its place, refuses the file with a
// box naming the control as its page labels it and the value as readable text, so that no other
// value takes its place unseen. A value the file does not give is told in one box with what the
// page shows in its place, and the document counts as changed; a port setting the file does not
// give is left unchosen. A gauge this computer does not have, and a value an engine monitor or an
// earlier version of the program left beyond what the page offers now, are kept as the file
// gives them, and told.
#include "app/config/documents/SelectorValues.h"
#include "app/config/files/ConfigFile.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/gui/jsoncontrols/QuorEditBoxMFC.h"
#include "app/gui/jsoncontrols/QuorProgressCtrlMFC.h"
#include "app/shell/support/EngineMonitorFiles.h"
#include "app/shell/support/GatewayFiles.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "common/support/HexDigits.h"
#include "standards/database/ImageGauges.h"

#include <boost/property_tree/json_parser.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace config_file_values_test_cases {

using namespace Shell;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr int kGateway = 1;
constexpr int kEngineMonitor = 3;
// Stands for the JSON literal null in a file's text.
constexpr const char* kJsonNull = "__json_null__";
// U+202E, which turns the text after it about.
constexpr const char* kRightToLeftOverride = "\xE2\x80\xAE";

// How the file gives the value: as text, as the literal null, not at all, or as a list or an
// object in its place.
enum class Form_e { Text, Null, Absent, List, Object };

// One control's value as a file gives it (an engine monitor's file gives every other control the
// value a new configuration has, or the value others names), and what the page's control shows
// once the file is open; null where the file is refused. What a box tells, when one does: the
// refusal, or a note of a file that opens (a gateway's is the page's note).
struct FileValue_s {
    const char* name;
    int baseModelId;
    const char* control;
    std::string text; // "[...]" or "{...}" for a list or an object, as a refusal names them
    const char* opensAs;
    std::vector<std::pair<const char*, const char*>> others = {};
    Form_e form = Form_e::Text;
    const char* told = nullptr;
    // The document counts as changed once open.
    bool changed = false;
};

// The value in the file as its form gives it.
void putValue(boost::property_tree::ptree& parent, const std::string& key, const FileValue_s& value)
{
    boost::property_tree::ptree given(value.form == Form_e::Null ? std::string(kJsonNull) : value.text);
    if (value.form == Form_e::List) {
        given = {};
        given.push_back({ "", boost::property_tree::ptree("38400") });
    } else if (value.form == Form_e::Object) {
        given = {};
        given.put("rate", "38400");
    }
    parent.erase(key);
    if (value.form != Form_e::Absent)
        parent.add_child(key, given);
}

// The file as the program writes one, holding the values given.
std::string fileText(const FileValue_s& value)
{
    boost::property_tree::ptree file;
    file.put("type", "selected_data");
    file.put("base_model_id", value.baseModelId);
    file.put("translate_type", value.baseModelId == kGateway ? 2 : 9);
    if (value.baseModelId == kGateway) {
        putValue(file, std::string(value.control) == "Serial Baud Rate" ? "serial_baud_rate" : "p_code", value);
        file.add_child("controls_selected_data", ShellTest::newGatewayTables(2));
    } else {
        boost::property_tree::ptree controls = ShellTest::newEngineMonitorControls();
        const auto give = [&](const std::string& control, const FileValue_s& given) {
            for (auto entry = controls.begin(); entry != controls.end(); ++entry) {
                if (entry->second.get<std::string>("control_name") != control)
                    continue;
                if (given.form == Form_e::Absent)
                    controls.erase(entry);
                else
                    putValue(entry->second, entry->second.count("value") != 0 ? "value" : "cur_selection", given);
                return;
            }
            ADD_FAILURE() << "no control " << control;
        };
        for (const auto& [control, text] : value.others)
            give(control, { "", kEngineMonitor, control, text, text });
        give(value.control, value);
        file.add_child("controls_selected_data", controls);
    }
    std::ostringstream out;
    boost::property_tree::write_json(out, file);
    std::string text = out.str();
    for (std::size_t at = text.find(std::string("\"") + kJsonNull + "\""); at != std::string::npos;
         at = text.find(std::string("\"") + kJsonNull + "\""))
        text.replace(at, std::string(kJsonNull).size() + 2, "null");
    // The file's code page has no direction controls: the JSON text gives one by its escape.
    for (std::size_t at = text.find(kRightToLeftOverride); at != std::string::npos;
         at = text.find(kRightToLeftOverride))
        text.replace(at, std::string(kRightToLeftOverride).size(), "\\u202E");
    return text;
}

// What a page's control shows: a list's entry, or a typed field's text.
std::string shownIn(CQuorvelinToolkitView& page, const std::string& control)
{
    if (auto* edit = dynamic_cast<QuorEditBoxMFC*>(page.controls().findControl(control)))
        return edit->GetValue().utf8_string();
    return selectedIn(page, control);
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

TEST_F(ConfigFileValues, EachValueOpensAsTheFileGivesItOrTheFileIsRefusedNamingTheValue)
{
    const std::string escapedAndLong = "\x1b[2J\a" + std::string(32000, 'A');
    // G3 measures a fluid level, as the program saves it.
    const std::vector<std::pair<const char*, const char*>> fluidLevel { { "Parameter_16", "Fluid Level" },
        { "RefVal_16", "Fuel" } };
    const char* level = "Level (Volts)_6";
    const char* ratio = "Ratio (PPR)_4";
    const std::vector<FileValue_s> cases = {
        { "baud_as_written", kGateway, "Serial Baud Rate", " 38400", " 38400" },
        { "baud_without_its_blank", kGateway, "Serial Baud Rate", "38400", " 38400" },
        { "baud_with_a_blank_after", kGateway, "Serial Baud Rate", "38400 ", " 38400" },
        { "baud_no_rate_offered", kGateway, "Serial Baud Rate", "38401", nullptr },
        { "baud_words", kGateway, "Serial Baud Rate", "fast", nullptr },
        // No rate given: none chosen (never the preset's 4800), and the page says so (the file
        // gives no P-code either).
        { "baud_absent", kGateway, "Serial Baud Rate", "", "", {}, Form_e::Absent,
            KTRDeviceView::kNoPortSettingsNoteText },
        { "baud_empty", kGateway, "Serial Baud Rate", "", "", {}, Form_e::Text,
            KTRDeviceView::kNoPortSettingsNoteText },
        { "baud_list", kGateway, "Serial Baud Rate", "[...]", nullptr, {}, Form_e::List },
        { "baud_object", kGateway, "Serial Baud Rate", "{...}", nullptr, {}, Form_e::Object },
        { "p_code_without_its_blank", kGateway, "QVN P-Codes", "Permanently enabled", " Permanently enabled" },
        { "p_code_misspelt", kGateway, "QVN P-Codes", " Permanently enabld", nullptr },
        { "p_code_object", kGateway, "QVN P-Codes", "{...}", nullptr, {}, Form_e::Object },
        { "trigger", kEngineMonitor, "Trigger_6", "Above", "Above" },
        { "trigger_with_a_blank", kEngineMonitor, "Trigger_6", " Above", "Above" },
        { "trigger_none_offered", kEngineMonitor, "Trigger_6", "Upward", nullptr },
        { "trigger_list", kEngineMonitor, "Trigger_6", "[...]", nullptr, {}, Form_e::List },
        { "current_feed", kEngineMonitor, "Current Feed_16", "High", "High" },
        { "current_feed_none_offered", kEngineMonitor, "Current Feed_16", "Max", nullptr },
        { "parameter_none_offered", kEngineMonitor, "Parameter_16", "Bilge Level", nullptr },
        { "instance", kEngineMonitor, "Instance_16", "100", "100" },
        { "instance_beyond_every_range", kEngineMonitor, "Instance_16", "300", nullptr },
        // A value a box could not hold whole: its control characters written out, cut short.
        { "instance_escaped_and_long", kEngineMonitor, "Instance_16", escapedAndLong, nullptr },
        { "instance_of_the_parameter_after_it", kEngineMonitor, "Instance_16", "12", "12", fluidLevel },
        // Above the range of the parameter after it, as an engine monitor may hold it: kept.
        { "instance_beyond_the_range_of_the_parameter_after_it", kEngineMonitor, "Instance_16", "100", "100",
            fluidLevel, Form_e::Text, "G3 Instance: '100', above the 0 to 15 that 'Fluid Level' offers" },
        { "reference_none_offered", kEngineMonitor, "RefVal_16", "Lemonade", nullptr, fluidLevel },
        // The reference an earlier version kept from before the parameter was chosen: kept.
        { "reference_from_before_its_parameter", kEngineMonitor, "RefVal_16", "Channel Off", "Channel Off",
            { { "Parameter_16", "Fluid Level" } }, Form_e::Text,
            "G3 Reference: 'Channel Off', none of the references of 'Fluid Level'" },
        { "gauge", kEngineMonitor, "Gauge_16", "VDO, 24V, EU, 3 to 180 R", "VDO, 24V, EU, 3 to 180 R", fluidLevel },
        { "gauge_object", kEngineMonitor, "Gauge_16", "{...}", nullptr, fluidLevel, Form_e::Object },
        // A gauge this computer does not have is kept as the file names it, and told.
        { "gauge_not_held", kEngineMonitor, "Gauge_16", "A gauge of another computer", "A gauge of another computer",
            fluidLevel, Form_e::Text, "or others are chosen:\nG3 Gauge: 'A gauge of another computer'" },
        // Its name is the file's: the page's list writes out what would not stand on its line as
        // itself (a direction control would turn the rest of the name about).
        { "gauge_not_held_named_with_controls", kEngineMonitor, "Gauge_16", "Fuel \xE2\x80\xAE" "egaug\x1B[2J\n",
            "Fuel \\u202Eegaug\\x1B[2J\\n", fluidLevel, Form_e::Text,
            "or others are chosen:\nG3 Gauge: 'Fuel \\u202Eegaug\\x1B[2J\\n'" },
        // A typed field takes a number of its range with no more decimals than it shows, blanks
        // around it aside; nothing else is read as a number.
        { "level", kEngineMonitor, level, "12.5", "12.5" },
        { "level_with_blanks", kEngineMonitor, level, " 12.5 ", "12.5" },
        { "level_whole", kEngineMonitor, level, "12", "12.0" },
        { "level_words", kEngineMonitor, level, "Nonesuch", nullptr, {}, Form_e::Text,
            "given for A1 Level (Volts) is not a number from 0.1 to 40.0 with at most 1 decimal" },
        { "level_after_a_number", kEngineMonitor, level, "7.5x", nullptr },
        { "level_null", kEngineMonitor, level, "null", nullptr, {}, Form_e::Null },
        { "level_escaped", kEngineMonitor, level, "\x1b[2J5", nullptr },
        { "level_ten_thousand_digits", kEngineMonitor, level, std::string(10000, '9'), nullptr },
        { "level_above_its_range", kEngineMonitor, level, "55", nullptr },
        { "level_below_its_range", kEngineMonitor, level, "0.05", nullptr },
        { "level_more_decimals", kEngineMonitor, level, "12.34", nullptr },
        { "level_exponent", kEngineMonitor, level, "1e1", nullptr },
        { "level_list", kEngineMonitor, level, "[...]", nullptr, {}, Form_e::List },
        { "ratio", kEngineMonitor, ratio, "2.5", "2.50" },
        { "ratio_words", kEngineMonitor, ratio, "Nonesuch", nullptr, {}, Form_e::Text,
            "given for T1 Ratio (PPR) is not a number from 0.10 to 1000.00 with at most 2 decimals" },
        { "ratio_below_its_range", kEngineMonitor, ratio, "0.05", nullptr },
        // A value the file does not give: the page's own, told, and the document counts as changed.
        { "trigger_absent", kEngineMonitor, "Trigger_6", "", "Below", {}, Form_e::Absent, "A1 Trigger: 'Below'", true },
        { "current_feed_absent", kEngineMonitor, "Current Feed_16", "", "Auto", {}, Form_e::Absent,
            "G3 Current Feed: 'Auto'", true },
        { "instance_absent", kEngineMonitor, "Instance_14", "", "0", {}, Form_e::Absent, "G1 Instance: '0'", true },
        { "parameter_absent", kEngineMonitor, "Parameter_16", "", "Channel Off", {}, Form_e::Absent,
            "G3 Parameter: 'Channel Off'", true },
        { "gauge_absent", kEngineMonitor, "Gauge_16", "", "VDO, 12V, EU, 3 to 180 R", fluidLevel, Form_e::Absent,
            "G3 Gauge: 'VDO, 12V, EU, 3 to 180 R'", true },
        { "level_absent", kEngineMonitor, level, "", "5.0", {}, Form_e::Absent, "A1 Level (Volts): '5.0'", true },
        { "level_empty", kEngineMonitor, level, "", "5.0", {}, Form_e::Text, "A1 Level (Volts): '5.0'", true },
        { "ratio_absent", kEngineMonitor, ratio, "", "4.00", {}, Form_e::Absent, "T1 Ratio (PPR): '4.00'", true },
    };
    for (const FileValue_s& value : cases) {
        SCOPED_TRACE(value.name);
        g_boxes.clear();
        const std::string path = writeFile(value.name, fileText(value));
        CQuorvelinToolkitDoc* opened = manager->openDocument(path);
        if (value.opensAs == nullptr) {
            CQuorvelinToolkitView* page = opened != nullptr ? readyPage(opened) : nullptr;
            EXPECT_EQ(opened, nullptr) << "opened as '" << (page ? shownIn(*page, value.control) : "") << "'";
            EXPECT_EQ(g_boxes.size(), 1u);
            if (!g_boxes.empty()) {
                const std::string& box = g_boxes.front().text;
                EXPECT_EQ(g_boxes.front().caption, "Open document");
                EXPECT_NE(box.find("'" + shownValue(value.text) + "'"), std::string::npos) << box;
                // The control as the page labels it ("A1 Trigger"), never its inner name.
                if (value.baseModelId == kEngineMonitor) {
                    EXPECT_EQ(box.find(value.control), std::string::npos) << box;
                }
                if (value.told != nullptr) {
                    EXPECT_NE(box.find(value.told), std::string::npos) << box;
                }
                EXPECT_LT(box.size(), 300u) << "a box of readable size";
            }
            if (opened != nullptr)
                manager->CloseDocument(opened, true);
            continue;
        }
        if (opened == nullptr) {
            ADD_FAILURE() << "refused: " << (g_boxes.empty() ? std::string() : g_boxes.front().text);
            continue;
        }
        CQuorvelinToolkitView* page = readyPage(opened);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(shownIn(*page, value.control), value.opensAs);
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
        EXPECT_EQ(opened->IsModified(), value.changed);
        if (std::string(value.name) == "baud_without_its_blank" || std::string(value.name) == "gauge"
            || std::string(value.name) == "baud_absent" || std::string(value.name) == "gauge_not_held"
            || std::string(value.name) == "trigger_absent"
            || std::string(value.name) == "gauge_not_held_named_with_controls")
            GuiTest::saveScreenshot(*frame, std::string("config_file_values_") + value.name);
        ASSERT_TRUE(manager->CloseDocument(opened, true));
        GuiTest::pumpFor(100);
    }
}

// A file without some values opens changed: saved, it holds the values the page showed in their
// place, opens again with no note and unchanged, and closing asks nothing.
TEST_F(ConfigFileValues, AFileWithoutSomeValuesIsChangedUntilSaved)
{
    FileValue_s lacking { "lacking", kEngineMonitor, "Trigger_6", "", "Below", { { "Level (Volts)_6", "12.5" } },
        Form_e::Absent };
    std::string text = fileText(lacking);
    CQuorvelinToolkitDoc* opened = manager->openDocument(writeFile("lacking", text));
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_NE(readyPage(opened), nullptr);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes.front().text,
        "The file does not give every value. The page shows its own in their place, and the configuration counts "
        "as changed until it is saved:\nA1 Trigger: 'Below'");
    EXPECT_TRUE(opened->IsModified());
    // An edit and its undoing leave it changed: the file still lacks the value.
    ASSERT_TRUE(ShellTest::choose(*pageOf(opened), "Trigger_6", "Above"));
    ASSERT_TRUE(ShellTest::choose(*pageOf(opened), "Trigger_6", "Below"));
    GuiTest::pumpFor(100);
    EXPECT_TRUE(opened->IsModified());

    g_boxes.clear();
    savedPath = folder.path() + "/lacking.quoc";
    ribbon->runCommand(10004);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !opened->IsModified(); }, 5000)) << "the save left it changed";
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    bool trigger = false;
    const boost::property_tree::ptree saved = readFile(opened->GetFilename().utf8_string());
    for (const auto& [unnamed, entry] : saved.get_child("controls_selected_data"))
        if (entry.get<std::string>("control_name") == "Trigger_6")
            trigger = entry.get<std::string>("cur_selection") == "Below";
    EXPECT_TRUE(trigger) << "the saved file gives the trigger the page showed";
    ASSERT_TRUE(manager->CloseDocument(opened, true));
    EXPECT_TRUE(g_boxes.empty()) << "closing asked: " << g_boxes.front().text;
    GuiTest::pumpFor(200);

    g_boxes.clear();
    CQuorvelinToolkitDoc* again = manager->openDocument(folder.path() + "/lacking.quoc");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(readyPage(again), nullptr);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    EXPECT_FALSE(again->IsModified());
    EXPECT_EQ(shownIn(*pageOf(again), "Level (Volts)_6"), "12.5");
}

// A baud rate written without its blank reaches the gateway as the rate it names; a file that
// gives none leaves the gateway's own rate, and the send still completes. The gateway's tab then
// says which of its settings it does not know: those the file left to the gateway.
TEST_F(ConfigFileValues, TheBaudRateSentIsTheOneTheFileNamesOrTheGatewaysOwn)
{
    const std::uint32_t own = gateway->storedBaudRate();
    ASSERT_NE(own, 38400u);
    // The rate that changes the gateway's comes last: the program then follows the gateway to it.
    const std::tuple<FileValue_s, std::uint32_t, const char*> cases[] = {
        { { "without_a_rate", kGateway, "Serial Baud Rate", "", "", {}, Form_e::Absent }, own,
            "Configuration and Device synchronized, but the gateway's baud rate and P-code setting are not known" },
        { { "hand_edited", kGateway, "Serial Baud Rate", "38400", " 38400" }, 38400u,
            "Configuration and Device synchronized, but the gateway's P-code setting is not known" },
    };
    for (const auto& [value, sent, status] : cases) {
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
        EXPECT_EQ(own->getControls()->getStatusText(), status);
        // Both tabs close: the next file goes to a gateway without its document.
        for (wxDocument* document : manager->GetDocumentsVector())
            ASSERT_TRUE(manager->CloseDocument(document, true));
        GuiTest::pumpFor(200);
    }
}

// Without a baud rate the page says that the transmit load is not known, rather than 0%; with one
// it shows the load.
TEST_F(ConfigFileValues, WithoutABaudRateTheTransmitLoadIsNotKnown)
{
    const FileValue_s noRate { "no_rate", kGateway, "Serial Baud Rate", "", "", {}, Form_e::Absent };
    CQuorvelinToolkitDoc* opened = manager->openDocument(writeFile(noRate.name, fileText(noRate)));
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    CQuorvelinToolkitView* page = readyPage(opened);
    ASSERT_NE(page, nullptr);
    auto* load = dynamic_cast<QuorProgressCtrlMFC*>(page->controls().findControl("Estimated NMEA 0183 Transmit Load"));
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->barText().utf8_string(), KTRDeviceView::kLoadUnknownText);
    GuiTest::saveScreenshot(*frame, "config_file_values_load_without_a_rate");
    ASSERT_TRUE(ShellTest::choose(*page, "Serial Baud Rate", " 4800"));
    GuiTest::pumpFor(100);
    EXPECT_EQ(load->barText().utf8_string().back(), '%') << load->barText().utf8_string();
}

// An engine monitor's file naming gauges this computer does not have, opened and sent to the
// engine monitor behind the gateway: it opens with one box naming each channel and what is
// missing; a curve the file holds is written as it stands, while a gauge whose curve the file
// does not hold refuses the send, naming the channel, and the engine monitor keeps what it held.
class ConfigFileUnlistedGauges : public ConfigFileValues {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
};

TEST_F(ConfigFileUnlistedGauges, OpenWithOneBoxAndSendOnlyWhatTheFileHolds)
{
    const std::vector<std::uint8_t> curve = FakeGauge("THEIR_CURVE", "Theirs", 37, false, 3).deviceBlock("THEIR_CURVE");
    const std::string text = ShellTest::engineMonitorFileText(
        { { "Gauge_14", "THEIR_CURVE" }, { "Parameter_16", "Fluid Level" }, { "RefVal_16", "Fuel" },
            { "Gauge_16", "Tank sender made on the boat's laptop" } },
        {}, { { "Gauge_14", hexText(curve) } });

    CQuorvelinToolkitDoc* opened = manager->openDocument(writeFile("boat", text));
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_EQ(g_boxes.size(), 1u) << "one box";
    EXPECT_EQ(g_boxes.front().text,
        "The configuration names gauges that this computer does not have.\n"
        "Not in this computer's catalogue, and the configuration does not hold their curves: it cannot be sent "
        "until they are there (custom gauges: import them with the Custom Gauge Manager) or others are chosen:\n"
        "G3 Gauge: 'Tank sender made on the boat's laptop'\n"
        "Curves this program does not list; the file holds them, and a send writes them as they stand:\n"
        "G1 Gauge: 'THEIR_CURVE'");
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

// Curves that do not fit together in the engine monitor (each of 255 points and a key of 255
// characters, two of them 8,718 bytes where the engine monitor holds 8,192): told when the file
// opens, and a send is refused naming the channels, nothing written.
TEST_F(ConfigFileUnlistedGauges, CurvesThatDoNotFitAreToldWhenTheFileOpensAndTheSendIsRefused)
{
    const std::string first(255, 'F');
    const std::string second(255, 'S');
    const std::vector<std::uint8_t> firstCurve = FakeGauge(first, "First", 37, false, 255).deviceBlock(first);
    const std::vector<std::uint8_t> secondCurve = FakeGauge(second, "Second", 31, false, 255).deviceBlock(second);
    ASSERT_EQ(firstCurve.size(), 4359u);
    const std::string text = ShellTest::engineMonitorFileText({ { "Gauge_14", first }, { "Gauge_15", second } }, {},
        { { "Gauge_14", hexText(firstCurve) }, { "Gauge_15", hexText(secondCurve) } });
    CQuorvelinToolkitDoc* opened = manager->openDocument(writeFile("two_large_curves", text));
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::string beyond = "The configuration does not fit in the engine monitor, whose room for it is 8192 "
                               "bytes: its gauge curves take 8718 bytes. Choose smaller curves for some of these "
                               "channels before sending:\nG1 Gauge: '"
        + std::string(60, 'F') + "... (255 bytes)', 4359 bytes\nG2 Gauge: '" + std::string(60, 'S')
        + "... (255 bytes)', 4359 bytes";
    const std::string opening = g_boxes.front().text;
    EXPECT_NE(opening.find("\n\n" + beyond), std::string::npos) << opening;
    EXPECT_NE(opening.find("Curves this program does not list; the file holds them:\nG1"), std::string::npos)
        << "promises a send: " << opening;
    ASSERT_NE(readyPage(opened), nullptr);
    GuiTest::saveScreenshot(*frame, "config_file_unlisted_gauges_beyond_room");

    selectDevice();
    const std::vector<std::uint8_t> held = bootloader->programDb();
    EXPECT_EQ(refusedSend(), "The configuration cannot be sent. " + beyond);
    EXPECT_EQ(bootloader->programDb(), held) << "nothing was written";
}

// A file's curve whose fields are no gauge's is one an engine monitor may hold, and the file of its
// read gives it back: the file opens telling the channel and what, and a send writes the curve as
// it stands.
TEST_F(ConfigFileUnlistedGauges, ACurveNoGaugeHasOpensToldAndIsSentAsItStands)
{
    const std::vector<std::uint8_t> curve = FakeGauge("THEIR_CURVE", "Theirs", 37, false, 3).deviceBlock("THEIR_CURVE");
    struct Odd_s {
        const char* name;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    const Odd_s odd[] = {
        { "marker", 16, { 0x55 }, "has the source marker 0x55" },
        { "kind", 17, { 0xFF }, "has the equation kind 255" },
        { "coefficient", 0, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F }, "has a coefficient at an end" },
        { "point", 24, { 0, 0, 0, 0, 0, 0, 0, 0x80 }, "has a point at an end" },
    };
    for (const Odd_s& c : odd) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> block = curve;
        std::copy(c.bytes.begin(), c.bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(c.at));
        g_boxes.clear();
        const std::string text = ShellTest::engineMonitorFileText(
            { { "Gauge_14", "THEIR_CURVE" } }, {}, { { "Gauge_14", hexText(block) } });
        CQuorvelinToolkitDoc* opened = manager->openDocument(writeFile(std::string("odd_") + c.name, text));
        ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_NE(g_boxes.front().text.find("\nCurves the page cannot read as a gauge's (what in brackets); the file "
                                            "holds them, and a send writes them as they stand:\nG1 Gauge: "
                                            "'THEIR_CURVE' (the curve "
                      + std::string(c.fault)),
            std::string::npos)
            << g_boxes.front().text;
        CQuorvelinToolkitView* page = readyPage(opened);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ShellTest::selectedIn(*page, "Gauge_14"), "THEIR_CURVE");
        selectDevice();
        g_boxes.clear();
        sendToDevice(std::string("odd_curve_") + c.name);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 14), block);
        ASSERT_TRUE(manager->CloseDocuments(true));
        GuiTest::pumpFor(200);
    }
}

// A curve of no points maps no reading to a value. An engine monitor may hold one, whole or cut
// short: its read shows it and says so, its file saved from the read opens again with the channel
// told by the same line, and a send is refused naming the channel; a custom gauge of no points
// chosen on the page is never sent either.
TEST_F(ConfigFileUnlistedGauges, ACurveOfNoPointsIsKeptAndToldButNeverSent)
{
    const std::vector<std::uint8_t> none = FakeGauge("NO_POINTS", "None", 37, false, 0).deviceBlock("NO_POINTS");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block;
        std::string shown;
        std::string line; // as both boxes give it
    };
    const Case cases[] = {
        { "whole", none, "NO_POINTS", "\nG1 Gauge: 'NO_POINTS'" },
        // Its head alone: its record ends where its name would start.
        { "cut short", std::vector<std::uint8_t>(none.begin(), none.begin() + 24), "(curve without a name)",
            "\nG1 Gauge: '(curve without a name)' (the curve is held only in part: its head counts 0 points and a "
            "name of 9 bytes (33 bytes in all), where its record holds 24)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<StandardsLib::IDBBuilder> held = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
        for (QuorKitLib::IUiClient* group : held->getUiClients())
            for (QuorKitLib::IUiClient* control : group->children())
                if (auto* gauge = dynamic_cast<QuorKitLib::SelectGauge*>(control); gauge && gauge->name() == "Gauge_14")
                    gauge->showDeviceGauge("NO_POINTS", c.block);
        holdOnTheDevice(*held, "Engine room");
        g_boxes.clear();
        CQuorvelinToolkitDoc* read = readDevice();
        ASSERT_NE(read, nullptr);
        ASSERT_NE(readyPage(read), nullptr);
        EXPECT_EQ(selectedIn(*readyPage(read), "Gauge_14"), c.shown);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes.front().caption, "Load configuration from device");
        EXPECT_EQ(g_boxes.front().text,
            "The engine monitor holds gauge curves of no points, which measure nothing. The page shows each under its "
            "name and keeps it as the device holds it: a save keeps it, but the configuration cannot be sent until "
            "others are chosen:"
                + c.line);

        g_boxes.clear();
        CQuorvelinToolkitDoc* reopened = saveCloseAndReopen(std::string("no_points_") + c.what);
        ASSERT_NE(reopened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes.front().text,
            "The configuration names gauges that this computer does not have.\n"
            "Curves of no points, which measure nothing; the file holds them, but the configuration cannot be sent "
            "until others are chosen:"
                + c.line);
        CQuorvelinToolkitView* page = readyPage(reopened);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(selectedIn(*page, "Gauge_14"), c.shown);
        GuiTest::saveScreenshot(*frame, std::string("config_file_curve_of_no_points_opened_") + c.what);
        selectDevice();
        const std::vector<std::uint8_t> image = bootloader->programDb();
        const std::string refusal = refusedSend();
        EXPECT_NE(refusal.find("have no points"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("\nG1 Gauge: '" + c.shown + "'"), std::string::npos) << refusal;
        EXPECT_EQ(bootloader->programDb(), image) << "nothing was written";
        for (wxDocument* document : manager->GetDocumentsVector())
            ASSERT_TRUE(manager->CloseDocument(document, true));
        GuiTest::pumpFor(200);
    }

    std::filesystem::create_directories(home.path("data/Quorvelin/Shared/custom/gauges"));
    QuorKitLib::CustomGauge empty(45);
    empty.setName("Empty tank");
    ASSERT_EQ(empty.save(), 0);
    ShellTest::runNewConfig(*ribbon, "ZAV-1", "Bilge");
    CQuorvelinToolkitDoc* made = manager->activeDocument();
    ASSERT_NE(made, nullptr);
    CQuorvelinToolkitView* page = readyPage(made);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShellTest::choose(*page, "Parameter_16", "Fluid Level"));
    ASSERT_TRUE(ShellTest::choose(*page, "Gauge_16", "Empty tank"));
    selectDevice();
    const std::vector<std::uint8_t> before = bootloader->programDb();
    const std::string refusal = refusedSend();
    EXPECT_NE(refusal.find("have no points"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("\nG3 Gauge: 'Empty tank'"), std::string::npos) << refusal;
    EXPECT_EQ(bootloader->programDb(), before) << "nothing was written";

    // Its file names the gauge: told as it opens, not only once a send is refused.
    g_boxes.clear();
    CQuorvelinToolkitDoc* reopened = saveCloseAndReopen("empty_tank");
    ASSERT_NE(reopened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes.front().caption, "Open document");
    EXPECT_EQ(g_boxes.front().text,
        "The configuration names custom gauges of no points, which measure nothing: it cannot be sent until they are "
        "given points with the Custom Gauge Manager or others are chosen:\nG3 Gauge: 'Empty tank'");
    ASSERT_NE(readyPage(reopened), nullptr);
    EXPECT_EQ(selectedIn(*readyPage(reopened), "Gauge_16"), "Empty tank");
    GuiTest::saveScreenshot(*frame, "config_file_custom_gauge_of_no_points_opened");
}

} // namespace config_file_values_test_cases
