// The members of a configuration file beside an engine monitor's controls, as the program's window
// opens them: the base configuration it starts from, a gateway's PGN and sentence tables row by
// row and field by field, and the members the file gives that the configuration has no place for.
// A value is kept as written where the device takes it or the file is refused in the program's
// words naming it (the table, the row and the column); a row the file does not give is told with
// what the page shows in its place, and what the file gives that the configuration has no place
// for is told as left out; both count as a change until the file is saved. What opens is sent to
// the simulator and read back as it was.
#include "app/config/documents/KTRDocumentControls.h"
#include "app/config/documents/ZAVDocumentControls.h"
#include "app/config/grids/DBElementN2KPGNsGridTableAdaptor.h"
#include "app/config/grids/DBN183SentencesGridTableAdaptor.h"
#include "standards/database/ui/IUiClient.h"
#include "app/shell/support/GatewayWindowFixture.h"

#include <filesystem>
#include <map>
#include <sstream>

namespace config_file_members_test_cases {

using namespace Shell;
using boost::property_tree::ptree;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

const std::filesystem::path kEarlier = std::filesystem::path(QUOR_TEST_DATA_DIR) / "config-files-of-earlier-versions";

// A member's name that the file's text gives as "": the tree writes a node whose members are all
// named "" as a list, where a file may give an object.
const std::string kUnnamed = "__unnamed_member__";

// The JSON text of a configuration file, every member named kUnnamed named "".
std::string jsonText(const ptree& file)
{
    std::ostringstream out;
    boost::property_tree::write_json(out, file);
    std::string text = out.str();
    const std::string quoted = "\"" + kUnnamed + "\"";
    for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at))
        text.replace(at, quoted.size(), "\"\"");
    return text;
}

// The list of that member given as an object whose members are all named "".
void listAsAnObject(ptree& list)
{
    ptree object;
    for (const auto& [unnamed, entry] : list)
        object.push_back({ kUnnamed, entry });
    list = object;
}

// The row of a gateway table with that key ("pgn" or "Formatter"); null when there is none.
ptree* rowOf(ptree& file, const std::string& table, const std::string& key)
{
    for (auto& [unnamed, entry] : file.get_child("controls_selected_data"))
        if (entry.get<std::string>("table_name") == table)
            for (auto& [unnamedRow, row] : entry.get_child("rows"))
                if (row.get<std::string>("pgn", row.get<std::string>("Formatter", "")) == key)
                    return &row;
    return nullptr;
}

// Every row of a configuration's tables, by its table and key: its settings.
std::map<std::string, std::string> tableRows(DocumentControls& document)
{
    ptree tables;
    static_cast<KTRDocumentControls&>(document).getGridData(tables);
    std::map<std::string, std::string> rows;
    for (const auto& [unnamed, table] : tables)
        for (const auto& [unnamedRow, row] : table.get_child("rows"))
            rows[table.get<std::string>("table_name") + "/" + row.get<std::string>("pgn", row.get("Formatter", ""))]
                = row.get<std::string>("is_rx") + " " + row.get<std::string>("is_tx") + " "
                + row.get<std::string>("tx_rate");
    return rows;
}

// What differs between two sets of values, each key with both values.
std::string differences(const std::map<std::string, std::string>& read, const std::map<std::string, std::string>& given)
{
    std::string text;
    for (const auto& [key, value] : given) {
        const auto found = read.find(key);
        if (found == read.end() || found->second != value)
            text += "\n" + key + ": given '" + value + "', read '" + (found == read.end() ? "" : found->second) + "'";
    }
    for (const auto& [key, value] : read)
        if (given.count(key) == 0)
            text += "\n" + key + ": read '" + value + "' only";
    return text;
}

// Each value of an engine monitor's configuration that reaches the device: every control the page
// shows (a reference of a type without references, a gauge of a channel that is off, carry none).
std::map<std::string, std::string> controlValues(DocumentControls& document)
{
    std::map<std::string, std::string> values;
    for (QuorKitLib::IUiClient* control : document.describedControls())
        if (control != nullptr && control->isVisible())
            values[control->name()] = control->getText();
    return values;
}

class ConfigFileMembersOfAGateway : public ShellTest::GatewayWindowTest {
protected:
    // The gateway file of an earlier version, edited.
    ptree earlierFile() { return readFile((kEarlier / "7051a91" / "gateway_from_the_wizard_edited.quoc").string()); }
    std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = folder.path() + "/" + name + ".quoc";
        EXPECT_EQ(writeConfigFile(path, text), 0);
        return path;
    }
    // Opens the file; what the one box said (empty when none came), and the document or null.
    CQuorvelinToolkitDoc* open(const std::string& name, const std::string& text, std::string& told)
    {
        g_boxes.clear();
        CQuorvelinToolkitDoc* opened = manager->openDocument(writeFile(name, text));
        EXPECT_LE(g_boxes.size(), 1u) << "one box at most";
        told = g_boxes.empty() ? std::string() : g_boxes.front().text;
        if (opened != nullptr) {
            EXPECT_NE(readyPage(opened), nullptr);
        }
        return opened;
    }
    void closeAll()
    {
        for (wxDocument* document : manager->GetDocumentsVector())
            ASSERT_TRUE(manager->CloseDocument(document, true));
        GuiTest::pumpFor(100);
    }
};

// A table's row and field as the file gives them, each kept where the gateway takes it or
// refused naming the table, the row and the column; a row or field the file does not give, and
// a row or member it gives that the table has not, told in one box, the document changed.
TEST_F(ConfigFileMembersOfAGateway, TableRowsAndFieldsAreKeptOrRefusedOrToldByName)
{
    const std::string pgns = QuorKitLib::DBElementN2KPGNsGridTableAdaptor::kTableName;
    const std::string sentences = QuorKitLib::DBN183SentencesGridTableAdaptor::kTableName;
    enum Outcome { Refused, Opened, Kept, Changed };
    struct Case {
        const char* name;
        std::function<void(ptree&)> change;
        // The refusal's words, or the note's; null for a file that opens as written, with no box.
        const char* told;
        // Refused; opened as written; opened with a value kept beside the page's choices, told;
        // opened with what the page shows in place of what the file lacks, counted as a change.
        Outcome outcome;
        // Rows the opened configuration holds so (table/key: Rx, Tx and period).
        std::map<std::string, std::string> rows = {};
    };
    const auto field = [&](const std::string& table, const std::string& key, const char* member, const char* value) {
        return [=](ptree& file) { rowOf(file, table, key)->put(member, value); };
    };
    const char* const notAPeriod = "PGN 127245, Tx Period(ms) is not a whole number of milliseconds from 0 to 65535.";
    const std::vector<Case> cases = {
        { "tx_rate_7", field(pgns, "127245", "tx_rate", "7"),
            "The file gives values that none of the page's choices names now, kept as it gives them:\n"
            "NMEA 2000 Rx and Tx PGNs, PGN 127245, Tx Period(ms): '7', none of the periods the page offers; a send "
            "writes it as it stands",
            Kept, { { pgns + "/127245", "true true 7" } } },
        { "tx_rate_65534_of_a_sentence", field(sentences, "AAM", "tx_rate", " 65534 "),
            "NMEA 0183 Rx and Tx Sentences, AAM, Tx Period(ms): '65534', none of the periods", Kept,
            { { sentences + "/AAM", "true true 65534" } } },
        { "tx_rate_minus_1", field(pgns, "127245", "tx_rate", "-1"), notAPeriod, Refused },
        { "tx_rate_70000", field(pgns, "127245", "tx_rate", "70000"), notAPeriod, Refused },
        { "tx_rate_junk", field(pgns, "127245", "tx_rate", "often"), notAPeriod, Refused },
        { "tx_rate_offered", field(pgns, "127245", "tx_rate", "250"), nullptr, Opened },
        // Flags as the property tree reads them.
        { "is_rx_0_is_tx_1",
            [&](ptree& file) {
                rowOf(file, pgns, "127245")->put("is_rx", "0");
                rowOf(file, pgns, "127245")->put("is_tx", "1");
                rowOf(file, sentences, "AAM")->put("is_tx", " 0 ");
            },
            nullptr, Opened, { { pgns + "/127245", "false true 100" }, { sentences + "/AAM", "true false 1000" } } },
        { "is_tx_yes", field(sentences, "AAM", "is_tx", "yes"),
            "The value 'yes' given for NMEA 0183 Rx and Tx Sentences, AAM, Tx is neither true nor false.", Refused },
        { "is_tx_2", field(sentences, "AAM", "is_tx", "2"), "AAM, Tx is neither true nor false", Refused },
        { "is_rx_null", field(pgns, "127245", "is_rx", "null"), "PGN 127245, Rx is neither true nor false", Refused },
        { "is_rx_a_list",
            [&](ptree& file) {
                ptree list;
                list.push_back({ "", ptree("true") });
                rowOf(file, pgns, "127245")->put_child("is_rx", list);
            },
            "The value '[...]' given for NMEA 2000 Rx and Tx PGNs, PGN 127245, Rx", Refused },
        { "aam_absent",
            [&](ptree& file) {
                for (auto& [unnamed, entry] : file.get_child("controls_selected_data"))
                    if (entry.get<std::string>("table_name") == sentences) {
                        ptree& rows = entry.get_child("rows");
                        for (auto row = rows.begin(); row != rows.end(); ++row)
                            if (row->second.get<std::string>("Formatter") == "AAM") {
                                rows.erase(row);
                                break;
                            }
                    }
            },
            "counts as changed until it is saved:\nNMEA 0183 Rx and Tx Sentences, AAM: 'Rx on, Tx on, Tx Period(ms) "
            "1000'",
            Changed },
        { "aam_with_a_blank", field(sentences, "AAM", "Formatter", "AAM "), nullptr, Opened },
        { "formatter_zzz", field(sentences, "AAM", "Formatter", "ZZZ"),
            "It is left out, and the configuration counts as changed until it is saved:\n"
            "NMEA 0183 Rx and Tx Sentences, row 'ZZZ'",
            Changed },
        { "pgn_999999", field(pgns, "127245", "pgn", "999999"), "NMEA 2000 Rx and Tx PGNs, row '999999'", Changed },
        { "a_missing_field", [&](ptree& file) { rowOf(file, pgns, "127245")->erase("is_tx"); },
            "NMEA 2000 Rx and Tx PGNs, PGN 127245, Tx: 'on'", Changed },
        { "a_row_given_twice",
            [&](ptree& file) {
                for (auto& [unnamed, entry] : file.get_child("controls_selected_data"))
                    if (entry.get<std::string>("table_name") == pgns)
                        entry.get_child("rows").push_back({ "", *rowOf(file, pgns, "127245") });
            },
            "The file gives NMEA 2000 Rx and Tx PGNs, PGN 127245 twice.", Refused },
        { "a_member_nobody_knows", field(sentences, "AAM", "colour", "red"),
            "NMEA 0183 Rx and Tx Sentences, AAM, member 'colour'", Changed },
        // A row is an object whatever its members are named; its rows are a list only as one.
        { "a_period_given_twice_behind_a_member_named_nothing",
            [&](ptree& file) {
                ptree* row = rowOf(file, pgns, "127245");
                row->push_front({ kUnnamed, ptree("0") });
                row->add("tx_rate", "7");
            },
            "The file gives NMEA 2000 Rx and Tx PGNs, PGN 127245 its \"tx_rate\" twice.", Refused },
        { "rows_given_as_an_object",
            [&](ptree& file) {
                for (auto& [unnamed, entry] : file.get_child("controls_selected_data"))
                    if (entry.get<std::string>("table_name") == sentences)
                        listAsAnObject(entry.get_child("rows"));
            },
            "The file gives no list of rows where the NMEA 0183 Rx and Tx Sentences belong: '{...}'.", Refused },
        { "a_member_named_nothing_first",
            [&](ptree& file) {
                rowOf(file, pgns, "127245")->push_front({ kUnnamed, ptree("0") });
            },
            "NMEA 2000 Rx and Tx PGNs, PGN 127245, member ''", Changed, { { pgns + "/127245", "true true 100" } } },
        { "translate_type_junk", [](ptree& file) { file.put("translate_type", "several"); },
            "its \"translate_type\" \"several\" is no base configuration of a KTR-1", Refused },
        { "base_model_id_absent", [](ptree& file) { file.erase("base_model_id"); },
            "it does not say which device it configures: it has no base model (\"base_model_id\")", Refused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree file = earlierFile();
        c.change(file);
        std::string told;
        CQuorvelinToolkitDoc* opened = open(c.name, jsonText(file), told);
        if (c.outcome == Refused) {
            EXPECT_EQ(opened, nullptr);
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
            closeAll();
            continue;
        }
        ASSERT_NE(opened, nullptr) << told;
        if (c.told == nullptr)
            EXPECT_TRUE(told.empty()) << told;
        else
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(opened->IsModified(), c.outcome == Changed) << "whether the file holds what the configuration holds";
        const std::map<std::string, std::string> rows = tableRows(*opened->getControls());
        for (const auto& [row, settings] : c.rows) {
            EXPECT_EQ(rows.count(row) != 0 ? rows.at(row) : "(none)", settings) << row;
        }
        if (std::string(c.name) == "aam_absent" || std::string(c.name) == "formatter_zzz")
            GuiTest::saveScreenshot(*frame, std::string("config_file_members_") + c.name);
        // Saved, the file gives the row as the page shows it.
        if (std::string(c.name) == "aam_absent") {
            g_boxes.clear();
            savedPath = folder.path() + "/aam saved.quoc";
            ribbon->runCommand(10004);
            ptree saved = readFile(savedPath);
            const ptree* aam = rowOf(saved, sentences, "AAM");
            ASSERT_NE(aam, nullptr) << "the saved file gives the row";
            EXPECT_EQ(aam->get<std::string>("is_tx"), "true");
        }
        closeAll();
    }
}

// The database a configuration read from a gateway carries, and the numbers that describe it, are
// refused in words saying what is wrong with them where they are no database of the gateway.
TEST_F(ConfigFileMembersOfAGateway, ADatabaseThatIsNoneOfTheGatewaysIsRefusedSayingWhatIsWrong)
{
    const ptree read = readFile((kEarlier / "7051a91" / "gateway_read_from_the_device.quoc").string());
    const std::string database = read.get<std::string>("device_database");
    struct Case {
        const char* name;
        const char* member;
        ptree value;
        const char* told;
    };
    ptree list;
    list.push_back({ "", ptree(database) });
    ptree object;
    object.put("hex", database);
    const Case cases[] = {
        { "a_list", "device_database", list,
            "The file's \"device_database\" is a list, where the hexadecimal text of the database read from the "
            "device belongs." },
        { "an_object", "device_database", object,
            "The file's \"device_database\" is an object, where the hexadecimal text of the database read from the "
            "device belongs." },
        { "10000_characters", "device_database", ptree(std::string(10000, 'A')),
            "The file's \"device_database\" holds no database of any device in its 5000 bytes." },
        { "cut_short", "device_database", ptree(database.substr(0, 4096)),
            "The file's \"device_database\" is damaged: its check word or the size it gives its database does not "
            "match its bytes." },
        { "too_long", "device_database", ptree(database + std::string(2000, 'F')),
            "The file's \"device_database\" is 9192 bytes, more than a KTR-1 holds (8192)." },
        { "not_hexadecimal", "device_database", ptree("0x" + database.substr(2)),
            "The file's \"device_database\" is not hexadecimal text." },
        { "a_number_given_as_a_list", "n2k_build_number", list,
            "The file's \"n2k_build_number\" is a list, where a whole number belongs." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree file = read;
        file.put_child(c.member, c.value);
        std::string told;
        EXPECT_EQ(open(std::string("database_") + c.name, jsonText(file), told), nullptr);
        EXPECT_EQ(told, c.told);
        closeAll();
    }
}

// The gateway's file opens with its tables as it gives them, periods beside the page's list and
// flags written as numbers among them, and a send writes them: the gateway read back holds every
// row as the file gave it.
TEST_F(ConfigFileMembersOfAGateway, WhatOpensIsSentAndReadBackAsItWas)
{
    ptree file = earlierFile();
    rowOf(file, QuorKitLib::DBElementN2KPGNsGridTableAdaptor::kTableName, "127245")->put("tx_rate", "7");
    rowOf(file, QuorKitLib::DBElementN2KPGNsGridTableAdaptor::kTableName, "127245")->put("is_rx", "0");
    rowOf(file, QuorKitLib::DBN183SentencesGridTableAdaptor::kTableName, "AAM")->put("tx_rate", "1200");
    rowOf(file, QuorKitLib::DBN183SentencesGridTableAdaptor::kTableName, "AAM")->put("is_tx", "1");
    std::string told;
    CQuorvelinToolkitDoc* opened = open("harbour", jsonText(file), told);
    ASSERT_NE(opened, nullptr) << told;
    EXPECT_NE(told.find("PGN 127245, Tx Period(ms): '7'"), std::string::npos) << told;
    EXPECT_NE(told.find("AAM, Tx Period(ms): '1200'"), std::string::npos) << told;
    const std::map<std::string, std::string> given = tableRows(*opened->getControls());
    EXPECT_EQ(given.at(std::string(QuorKitLib::DBElementN2KPGNsGridTableAdaptor::kTableName) + "/127245"),
        "false true 7");
    selectDevice();
    g_boxes.clear();
    sendToDevice("members_of_a_gateway");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ui->getBaudRate() == "38400"; }, 30000))
        << "the program did not follow the gateway to its new rate";
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000)) << "the gateway was not found again";
    CQuorvelinToolkitDoc* read = loadFromDevice();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readyPage(read), nullptr);
    EXPECT_EQ(differences(tableRows(*read->getControls()), given), "");
}

class ConfigFileMembersOfAnEngineMonitor : public ConfigFileMembersOfAGateway {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }
    ptree earlierFile()
    {
        return readFile((kEarlier / "7051a91" / "engine_monitor_every_control_edited.quoc").string());
    }
};

// A base configuration of another family (a gateway's, as text or as a number) is refused naming
// the member and its value: the file never opens as an empty page that a send turns into the
// defaults. A control given twice is refused; one the page has not is told as left out.
TEST_F(ConfigFileMembersOfAnEngineMonitor, MembersAreKeptOrRefusedOrToldByName)
{
    struct Case {
        const char* name;
        std::function<std::string(ptree)> text;
        const char* told;
        bool refused;
    };
    const auto withControl = [](ptree file, const ptree& control) {
        file.get_child("controls_selected_data").push_back({ "", control });
        return jsonText(file);
    };
    const std::vector<Case> cases = {
        { "translate_type_5",
            [](ptree file) {
                file.put("translate_type", "5");
                return jsonText(file);
            },
            "is not a configuration file: its \"translate_type\" \"5\" is no base configuration of a ZAV-1.", true },
        { "translate_type_the_number_7",
            [](ptree file) {
                file.put("translate_type", "__seven__");
                std::string text = jsonText(file);
                text.replace(text.find("\"__seven__\""), 11, "7");
                return text;
            },
            "its \"translate_type\" \"7\" is no base configuration of a ZAV-1", true },
        { "a_level_given_twice",
            [&](ptree file) {
                ptree level;
                level.put("control_name", "Level (Volts)_6");
                level.put("value", "30.0");
                return withControl(file, level);
            },
            "The file gives A1 Level (Volts) twice.", true },
        { "a_control_the_page_has_not",
            [&](ptree file) {
                ptree unknown;
                unknown.put("control_name", "Level (Volts)_26");
                unknown.put("value", "3.0");
                return withControl(file, unknown);
            },
            "It is left out, and the configuration counts as changed until it is saved:\ncontrol 'Level (Volts)_26'",
            false },
        // A control is an object whatever its members are named; the controls are a list only as one.
        { "a_gauge_given_twice_behind_a_member_named_nothing",
            [](ptree file) {
                for (auto& [unnamed, control] : file.get_child("controls_selected_data"))
                    if (control.get<std::string>("control_name") == "Gauge_15") {
                        control.push_front({ kUnnamed, ptree("0") });
                        control.add("cur_selection", "No Gauge Defined");
                    }
                return jsonText(file);
            },
            "The file gives G2 Gauge its \"cur_selection\" twice.", true },
        { "controls_given_as_an_object",
            [](ptree file) {
                listAsAnObject(file.get_child("controls_selected_data"));
                return jsonText(file);
            },
            "The file's \"controls_selected_data\" is no list of controls: '{...}'.", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string told;
        CQuorvelinToolkitDoc* opened = open(c.name, c.text(earlierFile()), told);
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        if (c.refused) {
            EXPECT_EQ(opened, nullptr);
        } else {
            ASSERT_NE(opened, nullptr);
            EXPECT_TRUE(opened->IsModified());
        }
        closeAll();
    }
}

// The engine monitor's file, with what it gives that the page has not, opens and is sent: the
// engine monitor read back holds every control as the file gave it.
TEST_F(ConfigFileMembersOfAnEngineMonitor, WhatOpensIsSentAndReadBackAsItWas)
{
    ptree file = earlierFile();
    file.put("member_of_a_later_version", "1");
    std::string told;
    CQuorvelinToolkitDoc* opened = open("engine_room", jsonText(file), told);
    ASSERT_NE(opened, nullptr) << told;
    EXPECT_NE(told.find("member 'member_of_a_later_version'"), std::string::npos) << told;
    const std::map<std::string, std::string> given = controlValues(*opened->getControls());
    selectDevice();
    g_boxes.clear();
    sendToDevice("members_of_an_engine_monitor");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    CQuorvelinToolkitDoc* read = loadFromDevice();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readyPage(read), nullptr);
    EXPECT_EQ(differences(controlValues(*read->getControls()), given), "");
}

} // namespace config_file_members_test_cases
