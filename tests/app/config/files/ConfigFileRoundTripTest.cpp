/*
 * Saves configuration documents to files, opens the files into new documents and checks that
 * nothing was lost or altered on the way. The FileRoundTrip helpers send the same routes over
 * either base: ConfigRoutes alone, or LiveConfigDevice where a document is read from a simulated
 * device. A document is made, has its controls described and may be edited, then goes through save
 * and open, mostly with a second save to compare. The remaining tests feed texts straight to the
 * model reader and the top-member reader, and check when a snapshot counts a document as changed.
 */
#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileErrors.h"
#include "app/config/files/ConfigFileModel.h"
#include "app/config/files/ConfigSnapshot.h"
#include "app/config/files/TopLevelMembers.h"
#include "app/config/support/LiveConfigDevice.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridObserver.h"
#include "common/tables/IGridTable.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/ImageGauges.h"
#include "support/RepeatedText.h"

#include <boost/property_tree/json_parser/error.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace config_file_round_trip_test_cases {

using boost::property_tree::ptree;

// Keeps the table a grid observer was handed last.
class TablePane : public CommonLib::IGridObserver {
public:
    // Only the grid's first table is kept. The pointer is null until the first call, and rowOf
    // needs it set.
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override { table = grid->tableAt(0); }
    // Finds a row by the text of its first column. A missing key is recorded as a failure and
    // gives row 0, so the test runs on and its later failures may only follow from this one.
    std::size_t rowOf(const std::string& key)
    {
        for (std::size_t row = 0; row < table->rowCount(); ++row)
            if (table->cellText(row, table->columnName(0)) == key)
                return row;
        ADD_FAILURE() << "no row " << key;
        return 0;
    }
    std::shared_ptr<CommonLib::IGridTable> table;
};

// Saves a document as a save writes it, and opens a file as opening it does.
template <typename Routes> class FileRoundTrip : public Routes {
protected:
    // The document's "selected_data" reply as a save writes it, and the file read back into a
    // new offline document named after the file, as opening it does.
    std::string save(const std::string& document, const std::string& path)
    {
        // The base is a template parameter, and the compiler looks names up in it only through
        // this->. The text returned is the JSON handed to writeConfigFile, which tests compare
        // with a later reply; the bytes on disk are read by bytesOf.
        const std::string text = writeDocumentJson(this->getOne({ "selected_data", document }));
        EXPECT_EQ(writeConfigFile(path, text), QVN_SUCCESS);
        return text;
    }
    // The model is read first because its base model and translate type decide what document is
    // created; the values of the same text are then put into it. The name returned is not the stem
    // alone ("Boat A.quoc" gives "Boat A (Offline)"), so later routes must use it as returned.
    std::string open(const std::string& path)
    {
        std::string text;
        EXPECT_EQ(readConfigFile(path, text), QVN_SUCCESS);
        ConfigFileModel model;
        EXPECT_EQ(readConfigFileModel(text, model), QVN_SUCCESS);
        const std::string name = this->handler->createConfigDocument(
            std::filesystem::path(path).stem().string(), 0, model.baseModelId, model.translateType, true);
        this->watch(name);
        this->put({ "SetConfigData", name }, text);
        return name;
    }
    // Binds two panes to the gateway document's tables.
    void bindTables(const std::string& document, TablePane& pgns, TablePane& sentences)
    {
        this->handler->bindGridObserver("Config", document, "n2k_pgns_grid", &pgns);
        this->handler->bindGridObserver("Config", document, "n183_sentences_grid", &sentences);
        this->get({ "bind_data", document });
        ASSERT_NE(pgns.table, nullptr);
    }
    std::string path(const std::string& name) const { return (this->folders.root() / name).string(); }
    static std::string bytesOf(const std::string& path)
    {
        // Binary mode keeps line ends untranslated, so that the comparison sees the bytes as
        // written.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

class ConfigFileRoundTrip : public FileRoundTrip<ConfigRoutes> { };

// Every kind of document the program makes: saved, opened again and saved again, the two files
// are the same byte for byte, and opening refuses none.
enum class Made_e {
    GatewayFromTheWizard,
    GatewayReadFromTheDevice,
    EngineMonitorFromTheWizard,
    EngineMonitorReadWithACurveThisProgramLacks,
    EngineMonitorWithACustomGaugeThenDeleted,
};

// One case of the parameterised test. Its name becomes part of the test's name, where gtest takes
// only letters, digits and underscores. fileHolds is looked for in the first saved text: without
// that check two files could agree though neither holds the value the case is about.
struct DocumentKind_s {
    const char* name;
    Made_e made;
    // What the first file holds of the document's values.
    const char* fileHolds;
};

void PrintTo(const DocumentKind_s& kind, std::ostream* out)
{
    *out << kind.name;
}

class EveryDocumentKind : public FileRoundTrip<LiveConfigDevice>, public ::testing::WithParamInterface<DocumentKind_s> {
protected:
    bool engineMonitorOnTheBus() const override
    {
        return GetParam().made != Made_e::GatewayFromTheWizard && GetParam().made != Made_e::GatewayReadFromTheDevice;
    }
    void SetUp() override
    {
        // The gauge source goes in before the base sets up and comes out after the base has torn
        // down, so it is installed for as long as the base's routes run.
        StandardsLib::installGaugeCatalogueSource(gauges);
        FileRoundTrip<LiveConfigDevice>::SetUp();
    }
    void TearDown() override
    {
        FileRoundTrip<LiveConfigDevice>::TearDown();
        StandardsLib::installGaugeCatalogueSource(nullptr);
    }

    // The document as the user has it when it is saved.
    std::string make()
    {
        switch (GetParam().made) {
        case Made_e::GatewayFromTheWizard: {
            const std::string name = newDocument("Harbour", 0, 1, 2);
            getOne({ "controls", name });
            getOne({ "change_data", name, "Serial Baud Rate", " 38400" });
            return name;
        }
        case Made_e::GatewayReadFromTheDevice: {
            // The image is put into the bootloader before loadFromDevice reads it. The document is
            // created after that, with the device's canName where an offline document has 0.
            StandardsLib::DBBuilderTranslate held(StandardsLib::DBTT_KTR_STANDARD);
            bootloader->preloadProgramDb(databaseImage(held, "Harbour gateway"));
            EXPECT_EQ(loadFromDevice(), 0);
            const std::string name
                = handler->createConfigDocument("Harbour gateway", deviceIdentity.canName, 1, 0, true);
            watch(name);
            getOne({ "controls", name });
            getOne({ "LoadDeviceSettings", name });
            return name;
        }
        case Made_e::EngineMonitorFromTheWizard:
        case Made_e::EngineMonitorWithACustomGaugeThenDeleted: {
            // The two cases differ only in the gauge given to channel 16: "VDO, Tank 10-180",
            // which stays in place throughout, or the custom "My tank", which the test deletes
            // after the first save.
            const std::string name = newDocument("Engine", 0, 3, StandardsLib::DBTT_ZAV);
            getOne({ "controls", name });
            getOne({ "change_data", name, "Parameter_16", "Fluid Level" });
            getOne({ "change_data", name, "Gauge_16",
                GetParam().made == Made_e::EngineMonitorFromTheWizard ? "VDO, Tank 10-180" : "My tank" });
            return name;
        }
        case Made_e::EngineMonitorReadWithACurveThisProgramLacks: {
            const auto held = engineMonitorWithTheirCurve(gauges, 6);
            bootloader->preloadProgramDb(databaseImage(*held, "Engine room"));
            EXPECT_EQ(loadFromDevice(), 0);
            const std::string name = handler->createConfigDocument(
                "Engine room", engineMonitor->identity().canName, 3, StandardsLib::DBTT_ZAV, true);
            watch(name);
            getOne({ "controls", name });
            return name;
        }
        }
        return {};
    }

    std::shared_ptr<FakeGaugeSource> gauges = std::make_shared<FakeGaugeSource>();
};

TEST_P(EveryDocumentKind, SavedOpenedAndSavedAgainIsTheSameFile)
{
    const std::string made = make();
    // The first file comes from a document with a name such as "Harbour", the second from one
    // named after first.quoc, so the files can agree only if the difference in names leaves no
    // trace in them.
    const std::string first = save(made, path("first.quoc"));
    EXPECT_NE(first.find(GetParam().fileHolds), std::string::npos) << first;
    // The gauge is deleted between saving and opening, so its name in the file no longer has a
    // gauge behind it. erase takes the first custom gauge, which must be "My tank".
    if (GetParam().made == Made_e::EngineMonitorWithACustomGaugeThenDeleted)
        gauges->custom.erase(gauges->custom.begin()); // "My tank"
    std::string opened;
    try {
        opened = open(path("first.quoc"));
    } catch (const std::exception& error) {
        FAIL() << "the file was refused: " << error.what();
    }
    save(opened, path("again.quoc"));
    EXPECT_EQ(bytesOf(path("again.quoc")), bytesOf(path("first.quoc")));
}

// The texts looked for keep the blank that starts a list's value, as in " 38400". For the curve
// read from the device only the start of the gauge_block text is sought, so its content may change
// freely.
INSTANTIATE_TEST_SUITE_P(ConfigFileRoundTrip, EveryDocumentKind,
    ::testing::Values(
        DocumentKind_s { "gateway_from_the_wizard", Made_e::GatewayFromTheWizard, R"("serial_baud_rate": " 38400")" },
        // The P-code the gateway keeps, which the program read before it made the port's
        // P-codes session-only.
        DocumentKind_s {
            "gateway_read_from_the_device", Made_e::GatewayReadFromTheDevice, R"("p_code": " Permanently disabled")" },
        DocumentKind_s { "engine_monitor_from_the_wizard", Made_e::EngineMonitorFromTheWizard, "VDO, Tank 10-180" },
        DocumentKind_s { "engine_monitor_read_with_a_curve_this_program_lacks",
            Made_e::EngineMonitorReadWithACurveThisProgramLacks, R"("gauge_block": ")" },
        DocumentKind_s { "engine_monitor_with_a_custom_gauge_then_deleted",
            Made_e::EngineMonitorWithACustomGaugeThenDeleted, R"("cur_selection": "My tank")" }),
    [](const ::testing::TestParamInfo<DocumentKind_s>& info) { return std::string(info.param.name); });

TEST_F(ConfigFileRoundTrip, AGatewayConfigurationWithItsDeviceImageComesBackFromItsFile)
{
    const std::string source = newDocument("Source", 0, 1, 0);
    StandardsLib::DBBuilderTranslate device(StandardsLib::DBTT_KTR_AIS);
    // serialiseImage gives the bytes of the image just built, and these go straight into the
    // document with no device or bootloader between.
    device.setName("From a device");
    device.buildImage();
    std::vector<std::uint8_t> image;
    ASSERT_EQ(device.serialiseImage(0, image), 0);
    ASSERT_EQ(document(source)->loadDatabaseImage(image), 0);
    getOne({ "controls", source });
    TablePane pgns, sentences;
    bindTables(source, pgns, sentences);
    // One table cell and one control are edited after the image is loaded, so the file has to
    // bring back the edits on top of the image.
    pgns.table->setCellText(pgns.rowOf("127250"), "Tx Period(ms)", "250");
    getOne({ "change_data", source, "QVN P-Codes", " Permanently enabled" });

    const std::string saved = save(source, path("Boat A.quoc"));
    const std::string opened = open(path("Boat A.quoc"));
    EXPECT_EQ(opened, "Boat A (Offline)");
    EXPECT_EQ(writeDocumentJson(getOne({ "selected_data", opened })), saved);
    // Saved again, the file is the same byte for byte.
    save(opened, path("again.quoc"));
    std::string first, second;
    readConfigFile(path("Boat A.quoc"), first);
    readConfigFile(path("again.quoc"), second);
    EXPECT_EQ(first, second);
}

TEST_F(ConfigFileRoundTrip, AnEngineMonitorConfigurationComesBackWithItsBaseConfiguration)
{
    const std::string source = newDocument("Engine", 0, 3, 9);
    const ptree controls = getOne({ "controls", source });
    const std::string saved = save(source, path("engine.quoc"));
    const std::string opened = open(path("engine.quoc"));
    EXPECT_EQ(result({ "doc_base_model_id", opened }).get<std::string>("doc_base_model_id"), "3");
    EXPECT_EQ(writeDocumentJson(getOne({ "selected_data", opened })), saved);
}

TEST_F(ConfigFileRoundTrip, TheControllerRefusesAFileOfAnotherFamilyOrWithADamagedDatabase)
{
    const std::string name = newDocument("Target", 0, 1, 2);
    // A gateway file whose database is no hexadecimal text, and a file of another family.
    ptree data;
    data.put("base_model_id", 1);
    data.put("translate_type", 0);
    data.put("device_database", "zz");
    data.add_child("controls_selected_data", ptree());
    EXPECT_THROW(put({ "SetConfigData", name }, writeDocumentJson(data)), std::runtime_error);
    // put on a tree replaces the value at that path, so the same data now claims family 3, while
    // the target was made with 1.
    data.put("base_model_id", 3);
    EXPECT_THROW(put({ "SetConfigData", name }, writeDocumentJson(data)), std::runtime_error);
}

TEST(ConfigFileModelTest, BaseModelAndTranslateTypeComeFromTheFileOrTheFamilyDefault)
{
    struct Case {
        const char* json;
        int baseModelId;
        int translateType;
    };
    // The base model may be a number or a text, and blanks around a number are dropped. Type 0
    // becomes 9 for family 3 but stays 0 for family 1, and 1 stays 1 for family 6. With no
    // base_model_id the model_id decides: model 24 lies in family 3, hence base model 3.
    const Case cases[] = {
        { R"({"base_model_id": "1", "translate_type": "3"})", 1, 3 },
        { R"({"base_model_id": "3", "translate_type": "0"})", 3, 9 }, // 0 and 1 give the default
        { R"({"base_model_id": "6", "translate_type": "1"})", 6, 1 },
        { R"({"base_model_id": "1", "translate_type": " 0 "})", 1, 0 },
        { R"({"base_model_id": 7, "translate_type": 10})", 7, 10 },
        { R"({"base_model_id": "3", "translate_type": "9"})", 3, 9 },
        { R"({"model_id": "24", "translate_type": "9"})", 3, 9 },
    };
    for (const auto& c : cases) {
        ConfigFileModel model;
        ASSERT_EQ(readConfigFileModel(c.json, model), QVN_SUCCESS) << c.json;
        EXPECT_EQ(model.baseModelId, c.baseModelId) << c.json;
        EXPECT_EQ(model.translateType, c.translateType) << c.json;
    }
}

// The top members a file's opening reads are those the property tree's reader gives, and a text
// that reader refuses is refused in its words, on its line: the bytes walked directly agree with it
// for every form of JSON text, escaped, nested, odd or damaged.
TEST(ConfigFileModelTest, TheTopMembersAreThoseTheJsonReaderGives)
{
    const std::string texts[] = {
        R"({"a": "x", "b": 12, "c": -0.5e+3, "d": true, "e": false, "f": null, "g": [1, {"h": "i"}], "j": {}})",
        R"({"esc": "\"\\\/\b\f\n\r\t", "u": "\u00e9\u20AC\ud83d\ude00", "raw": "cafÃ© â¨"})",
        " \r\n\t{ \"sp\" : \"aced\" , \"twice\": \"first\", \"twice\": \"second\" } \n",
        "\xEF\xBB\xBF{\"after\": \"a byte order mark\"}",
        R"([1, 2])",
        R"("a text")",
        R"({})",
        R"({"deep": [[[[{"k": [true, false, null, "\u0041"]}]]]], "last": "x"})",
        // Damaged, each in its own way.
        "",
        "{",
        R"({"a": })",
        R"({"a" "b"})",
        R"({"a": 1,})",
        R"({"a": 01})",
        R"({"a": -})",
        R"({"a": 1.})",
        R"({"a": 1e})",
        R"({"a": tru})",
        R"({"a": "\x"})",
        R"({"a": "\u12G4"})",
        R"({"a": "\udc00"})",
        R"({"a": "\ud800x"})",
        R"({"a": "\ud800\u0041"})",
        "{\"a\": \"tab\there\"}",
        "{\"a\": \"\x80\"}",
        "{\"a\": \"\xC3\"}",
        "{\"a\": \"\xF8\x80\x80\x80\x80\"}",
        R"({"a": "unterminated)",
        R"({"a": 1} {"b": 2})",
        "{\n\n  \"a\": [1,\n 2,,]\n}",
        R"({1: 2})",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Both texts stay empty for an accepted input, so one comparison covers two things: that
        // the readers accept the same inputs, and that they refuse in the same words on the same
        // line.
        std::string expected;
        boost::property_tree::ptree tree;
        try {
            tree = readDocumentJson(text);
        } catch (const boost::property_tree::json_parser::json_parser_error& error) {
            expected = "line " + std::to_string(error.line()) + ": " + error.message();
        }
        std::string got;
        TopLevelMembers_s members;
        try {
            members = readTopLevelMembers(text);
        } catch (const boost::property_tree::json_parser::json_parser_error& error) {
            got = "line " + std::to_string(error.line()) + ": " + error.message();
        }
        EXPECT_EQ(got, expected);
        if (!expected.empty())
            continue;
        // A list's entries have empty names in the tree, and a plain text sits in the root's data:
        // [1, 2] fails on the first child's name, "a text" on the data. An empty tree counts as an
        // object, which fits {}; an empty list gives the same tree and could not be told apart
        // here.
        const bool object = tree.data().empty() && (tree.empty() || !tree.front().first.empty());
        EXPECT_EQ(members.object, object);
        if (!object)
            continue;
        for (const auto& [name, value] : tree) {
            const auto found = members.members.find(name);
            ASSERT_NE(found, members.members.end()) << name;
            // The tree keeps both entries of a name given twice. Looking the name up makes both
            // passes expect one and the same text, the one a lookup in the tree gives.
            const std::string& first = tree.find(name)->second.data();
            // The tree holds an empty list or object as it holds an empty text.
            if (value.empty() && first.empty() && found->second.nested != 0) {
                EXPECT_EQ(found->second.text, "") << name;
            } else if (value.empty()) {
                EXPECT_EQ(found->second.nested, 0) << name;
                EXPECT_EQ(found->second.text, first) << name;
            } else {
                // nested holds the bracket that opened the value, or 0 for a plain one. The
                // entries of a list have empty names, so "g": [1, {"h": "i"}] is expected as '['.
                EXPECT_EQ(found->second.nested, value.front().first.empty() ? '[' : '{') << name;
            }
        }
        // A set counts a repeated name once: the text with "twice" in it has three children in the
        // tree but two names. Equal sizes then mean that the reader found no member beyond the
        // tree's.
        std::set<std::string> names;
        for (const auto& member : tree)
            names.insert(member.first);
        EXPECT_EQ(members.members.size(), names.size());
    }
}

// What is no configuration is refused with its own code, and the words of the refusal name
// what was found; nothing of it reaches the model.
TEST(ConfigFileModelTest, WhatIsNoConfigurationIsRefusedBeforeItIsRead)
{
    struct Case {
        const char* what;
        std::string text;
        int code;
        std::string why;
    };
    // Some values lie just past a limit: 65536 is the first number beyond 16 bits, and the "just
    // too deep" text is closed properly, so that depth alone is wrong with it. The translate type
    // is judged by family: 9 is refused for family 1, though it is the engine monitor's own.
    const Case cases[] = {
        { "empty", "", QVN_ERR_CFG_FILE_NOT_JSON, "line 1: expected value" },
        { "damaged", "{ not json", QVN_ERR_CFG_FILE_NOT_JSON, "line 1: expected key string" },
        { "a list", R"(["base_model_id", "1"])", QVN_ERR_CFG_FILE_NOT_JSON, "it holds no named values" },
        { "negative", R"({"base_model_id": "-1"})", QVN_ERR_CFG_FILE_BASE_MODEL, "-1" },
        { "letters", R"({"base_model_id": "abc"})", QVN_ERR_CFG_FILE_BASE_MODEL, "abc" },
        { "a fraction", R"({"base_model_id": "3.5"})", QVN_ERR_CFG_FILE_BASE_MODEL, "3.5" },
        { "an exponent", R"({"base_model_id": 1e9})", QVN_ERR_CFG_FILE_BASE_MODEL, "1e9" },
        { "past 16 bits", R"({"model_id": "65536"})", QVN_ERR_CFG_FILE_BASE_MODEL, "65536" },
        { "an object", R"({"base_model_id": {"a": "1"}})", QVN_ERR_CFG_FILE_BASE_MODEL, "{...}" },
        // A device whose configuration the program keeps, and a base configuration of its own.
        { "no base model", R"({"type": "selected_data", "translate_type": "9"})", QVN_ERR_CFG_FILE_NO_BASE_MODEL, "" },
        { "a family without documents", R"({"base_model_id": "2", "translate_type": "1"})", QVN_ERR_CFG_FILE_FAMILY,
            "base model \"2\"" },
        { "a model of no family", R"({"model_id": "0", "translate_type": "1"})", QVN_ERR_CFG_FILE_FAMILY,
            "model id \"0\"" },
        { "no translate type", R"({"base_model_id": "1"})", QVN_ERR_CFG_FILE_TRANSLATE_TYPE,
            "it does not say which base configuration it starts from (no \"translate_type\")" },
        { "a gateway's base for the engine monitor", R"({"base_model_id": "3", "translate_type": "5"})",
            QVN_ERR_CFG_FILE_TRANSLATE_TYPE, "its \"translate_type\" \"5\" is no base configuration of a ZAV-1" },
        { "a number of a gateway's base", R"({"base_model_id": "3", "translate_type": 7})",
            QVN_ERR_CFG_FILE_TRANSLATE_TYPE, "its \"translate_type\" \"7\" is no base configuration of a ZAV-1" },
        { "the engine monitor's base for a gateway", R"({"base_model_id": "1", "translate_type": "9"})",
            QVN_ERR_CFG_FILE_TRANSLATE_TYPE, "its \"translate_type\" \"9\" is no base configuration of a KTR-1" },
        { "past every base", R"({"base_model_id": "1", "translate_type": "11"})", QVN_ERR_CFG_FILE_TRANSLATE_TYPE,
            "its \"translate_type\" \"11\" is no base configuration of a KTR-1" },
        { "a junk translate type", R"({"base_model_id": "1", "translate_type": "-1"})", QVN_ERR_CFG_FILE_TRANSLATE_TYPE,
            "its \"translate_type\" \"-1\" is no base configuration of a KTR-1" },
        // 100,000 levels ended the program in the recursive reader.
        { "deep", std::string(100000, '['), QVN_ERR_CFG_FILE_TOO_DEEP, "" },
        // Measured from where the reader starts: past a first byte 0xEF and the two after it.
        { "deep behind 0xEF and a quote", "\xEF\"x" + std::string(100000, '['), QVN_ERR_CFG_FILE_TOO_DEEP, "" },
        { "just too deep", std::string(kConfigMaxNesting + 1, '[') + std::string(kConfigMaxNesting + 1, ']'),
            QVN_ERR_CFG_FILE_TOO_DEEP, "" },
        { "wide", "{" + repeatedText(R"("a":"",)", kConfigMaxValues / 2) + R"("b":""})",
            QVN_ERR_CFG_FILE_TOO_MANY_VALUES, "" },
        { "a long text", R"({"device_database": ")" + std::string(kConfigMaxTextBytes + 1, 'A') + "\"}",
            QVN_ERR_CFG_FILE_TEXT_TOO_LONG, "" },
    };
    for (const Case& c : cases) {
        ConfigFileModel model;
        // 42 is a mark the reader must leave alone: a refused text may not write to the model,
        // even where its base model is good and only the translate type is wrong.
        model.baseModelId = 42;
        std::string why;
        EXPECT_EQ(readConfigFileModel(c.text, model, &why), c.code) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_EQ(model.baseModelId, 42) << c.what;
    }
    // The code picks the sentence and the words from why are set into it, the JSON reader's in
    // brackets. The code for a missing base model needs no such words.
    EXPECT_EQ(configFileErrorText(QVN_ERR_CFG_FILE_BASE_MODEL, "/a/Boat.quoc", "-1"),
        "'/a/Boat.quoc' is not a configuration file: its base model \"-1\" is not a whole number from 0 to 65535.");
    EXPECT_EQ(configFileErrorText(QVN_ERR_CFG_FILE_NOT_JSON, "/a/Boat.quoc", "line 1: expected value"),
        "'/a/Boat.quoc' is not a configuration file: it is damaged (line 1: expected value).");
    EXPECT_EQ(configFileErrorText(QVN_ERR_CFG_FILE_NO_BASE_MODEL, "/a/Boat.quoc"),
        "'/a/Boat.quoc' is not a configuration file: it does not say which device it configures: it has no base "
        "model (\"base_model_id\").");
    EXPECT_EQ(configFileErrorText(QVN_ERR_CFG_FILE_FAMILY, "/a/Boat.quoc", "base model \"2\""),
        "'/a/Boat.quoc' is not a configuration file: its base model \"2\" is no device whose configuration this "
        "program keeps.");
}

using ConfigSnapshotTest = ConfigFileRoundTrip;

TEST_F(ConfigSnapshotTest, AValueOrTableRowEditedBackCountsAsUnchangedInEveryGatewayFamily)
{
    for (const int family : { 1, 6, 7 }) {
        SCOPED_TRACE(family);
        const std::string name = newDocument("Family " + std::to_string(family), 0, family, family == 1 ? 2 : 1);
        getOne({ "controls", name });
        TablePane pgns, sentences;
        bindTables(name, pgns, sentences);
        ConfigSnapshot snapshot;
        // The snapshot is taken once the controls are described and the tables bound, and each
        // check below compares with this one state, not with the step before.
        snapshot.take(*document(name));
        EXPECT_FALSE(snapshot.differsFrom(*document(name)));

        // The Rx flag: toggled twice, the row is as it was.
        const std::size_t row = pgns.rowOf("127250");
        // The cell text "toggle" is a command that flips the flag, not a value to store, so the
        // same call twice restores it.
        pgns.table->setCellText(row, "Rx", "toggle");
        EXPECT_TRUE(snapshot.differsFrom(*document(name))) << "a PGN row changed";
        pgns.table->setCellText(row, "Rx", "toggle");
        EXPECT_FALSE(snapshot.differsFrom(*document(name)));

        getOne({ "change_data", name, "Serial Baud Rate", " 9600" });
        EXPECT_TRUE(snapshot.differsFrom(*document(name))) << "a value changed";
        // " 4800" is the value the document started with; another rate would still count as
        // changed.
        getOne({ "change_data", name, "Serial Baud Rate", " 4800" });
        EXPECT_FALSE(snapshot.differsFrom(*document(name)));
        // The panes are locals of this pass and the document is still open, so they are unbound
        // before they go out of scope.
        handler->unbindGridObservers("Config", name);
    }
}

} // namespace config_file_round_trip_test_cases
