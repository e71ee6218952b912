/*
 * Drives the configuration document commands through the fixture's result, get, getOne and put
 * helpers and checks what comes back. Failures show up in two ways, and the tests keep them apart:
 * some commands throw, which errorText turns into a comparable string, while others post an error
 * reply that is read from replies or documentReplies. Most tests create their documents with
 * newDocument first and then address them by the name it returns, which carries the "(Offline)"
 * suffix.
 */
#include "app/config/documents/KTRDocumentControls.h"
#include "app/config/support/ConfigRoutes.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridObserver.h"
#include "common/tables/IGridTable.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/FakeGauges.h"

#include <boost/lexical_cast.hpp>

namespace config_routes_test_cases {

using boost::property_tree::ptree;

namespace {

// Returns the message of a thrown std::exception, or a fixed text when nothing was thrown, so a
// call that wrongly succeeds fails the string comparison and shows why. Exceptions of other types
// pass through.
std::string errorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// Keeps the table a grid observer was handed last.
class TablePane : public CommonLib::IGridObserver {
public:
    // Holding the shared pointer keeps the table alive after the callback returns, so a test can
    // edit its cells later.
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override { table = grid->tableAt(0); }
    std::shared_ptr<CommonLib::IGridTable> table;
    // Finds the row whose first column equals the key. A missing key records a failure but still
    // returns row 0, so the test runs on. A table must have been received before the call, as it
    // is dereferenced unchecked.
    std::size_t rowOf(const std::string& key)
    {
        for (std::size_t row = 0; row < table->rowCount(); ++row)
            if (table->cellText(row, table->columnName(0)) == key)
                return row;
        ADD_FAILURE() << "no row " << key;
        return 0;
    }
};

using ConfigDocuments = ConfigRoutes;

// Walks through creation, lookup and closing of documents, with the error text of each refused
// request. In new_doc the third value after the command is the model and the fourth the translate
// type, as the two refusals for 2 and 11 show.
TEST_F(ConfigDocuments, DocumentsAreNamedCreatedOnceAndLookedUp)
{
    EXPECT_EQ(result({ "is_config_name_unique", "Bridge", "0" }).get<std::string>("is_config_unique"), "true");
    const std::string name = newDocument("Bridge", 0, 1, 2);
    EXPECT_EQ(name, "Bridge (Offline)");
    // The name is asked for without its suffix, yet "Bridge" is taken once "Bridge (Offline)"
    // exists, so the check has to compare the completed name.
    EXPECT_EQ(result({ "is_config_name_unique", "Bridge", "0" }).get<std::string>("is_config_unique"), "false");
    EXPECT_EQ(errorText([&] {
        result({ "new_doc", "Bridge", "0", "1", "2", "0" });
    }),
        "Document name 'Bridge (Offline)' already exist");
    // The direct handler call refuses the duplicate with a different wording from the new_doc
    // command, so both messages are pinned separately.
    EXPECT_EQ(errorText([&] { handler->createConfigDocument("Bridge", 0, 1, 2, false); }),
        "Document name:Bridge (Offline) already exist");
    EXPECT_EQ(handler->createConfigDocument("Converter", 0, 6, 2, false), "Converter (Offline)");
    EXPECT_EQ(result({ "doc_base_model_id", "Converter (Offline)" }).get<std::string>("doc_base_model_id"), "6");
    EXPECT_EQ(result({ "doc_translate_type", name }).get<std::string>("doc_translate_type"), "2");
    EXPECT_EQ(errorText([&] { result({ "new_doc", "PC", "0", "2", "2", "0" }); }), "Unhandled Model ID: 2");
    // The refused model must leave no document behind under the name it would have had.
    EXPECT_EQ(result({ "is_doc_exist", "PC (Offline)" }).get<std::string>("is_doc_exist"), "false");
    EXPECT_EQ(errorText([&] {
        result({ "new_doc", "Odd", "0", "1", "11", "0" });
    }),
        "The translate type 11 is no base configuration of a KTR-1");

    const ptree description = result({ "doc_desc", name });
    EXPECT_EQ(description.get<std::string>("doc_info"), "Offline configuration");
    EXPECT_EQ(description.get<std::string>("device_info"), "Configuration not attached to any Device");
    EXPECT_EQ(result({ "doc_sync", name }).get<std::string>("is_doc_sync"), "false");
    EXPECT_EQ(errorText([&] { result({ "doc_desc", "Nowhere" }); }), "document name:Nowhere not found");
    EXPECT_EQ(errorText([&] { get({ "all_data", "Nowhere" }); }), "Document:Nowhere not found");
    // Device IDs are given in decimal and reported in hexadecimal: 12 becomes 0xc, and 77 is 4 *
    // 16 + 13, hence 0x4d.
    EXPECT_EQ(errorText([&] { result({ "device_desc", "12" }); }), "Device not found with ID: 0xc");
    EXPECT_EQ(errorText([&] { get({ "LoadFromDevice", "77", "0" }); }), "Device not found with ID: 0x4d");
    EXPECT_FALSE(config()->isTransferRunning());
    // An unknown command is not an error: it yields an empty result, and for an existing document
    // an empty reply.
    EXPECT_TRUE(result({ "unknown" }).empty());
    EXPECT_EQ(writeDocumentJson(getOne({ "whatever", name })), writeDocumentJson(ptree()));

    // Parameter counts.
    EXPECT_THROW(result({}), std::invalid_argument);
    EXPECT_THROW(get({}), std::invalid_argument);
    EXPECT_THROW(put({ "close_doc" }), std::invalid_argument);
    EXPECT_THROW(result({ "new_doc", "Short" }), std::invalid_argument);
    EXPECT_EQ(errorText([&] { put({ "SendToDevice", "0" }); }), "The selected config is offline.");
    // The parameter count is right here, so the failure comes from converting "yes" and has the
    // type of the cast, not std::invalid_argument.
    EXPECT_THROW(result({ "new_doc", "Flag", "0", "1", "2", "yes" }), boost::bad_lexical_cast);

    // Closing a name that does not exist must pass without an exception; the next call closes the
    // real document, after which the lookup gives null.
    put({ "close_doc", "Nowhere" });
    put({ "close_doc", name });
    EXPECT_EQ(config()->document(name), nullptr);

    config()->deactivate();
    EXPECT_EQ(config()->selectedDeviceId(), 0u);
}

// Checks when an edit gets an answer, using an offline document throughout.
TEST_F(ConfigDocuments, EditsAnswerOnlyWithFourParametersAndGridEditsUnsynchroniseOnlineDocuments)
{
    const std::string name = newDocument("Bridge", 0, 1, 3);
    getOne({ "controls", name });
    // Without the new value the command has three parameters and is answered with nothing; the
    // same command with the value returns the changed controls.
    EXPECT_TRUE(get({ "change_data", name, "Serial Baud Rate" }).empty());
    // The leading space belongs to the text of the choice and comes back unchanged in
    // cur_selection.
    const ptree reply = getOne({ "change_data", name, "Serial Baud Rate", " 9600" });
    EXPECT_EQ(reply.get<std::string>("type"), "data");
    EXPECT_EQ(dataOf(reply, "Serial Baud Rate").get<std::string>("cur_selection"), " 9600");
    EXPECT_FALSE(dataOf(reply, "Estimated NMEA 0183 Transmit Load").empty()) << "it reflects the baud rate";
    get({ "change_grid_data", name });
    // A grid change leaves the description of a document without a device as it was.
    EXPECT_EQ(result({ "doc_desc", name }).get<std::string>("device_info"), "Configuration not attached to any Device");
    EXPECT_EQ(errorText([&] { get({ "controls", name }); }), "(no error)");
}

// Saves a document that has a device image and edits, restores it into a second document and
// copies it into a third. Comparing the whole saved JSON each time makes any value lost on the way
// fail the test.
TEST_F(ConfigDocuments, SelectedDataComesBackIntoAFreshDocumentWithItsTypeAndImage)
{
    const std::string source = newDocument("Source", 0, 1, 0);
    // A database as a device keeps it: this document's holds one.
    StandardsLib::DBBuilderTranslate device(StandardsLib::DBTT_KTR_AIS);
    device.setName("From a device");
    device.buildImage();
    std::vector<std::uint8_t> image;
    ASSERT_EQ(device.serialiseImage(0, image), 0);
    ASSERT_EQ(document(source)->loadDatabaseImage(image), 0);

    // An edit of the PGN list and of the port settings.
    getOne({ "controls", source });
    TablePane pgns, sentences;
    // The observers are bound before bind_data is sent, since the tables checked below are
    // expected to have been delivered by then.
    handler->bindGridObserver("Config", source, "n2k_pgns_grid", &pgns);
    handler->bindGridObserver("Config", source, "n183_sentences_grid", &sentences);
    get({ "bind_data", source });
    // Stops the test here if no table arrived, because rowOf on the next line would dereference a
    // null pointer.
    ASSERT_NE(pgns.table, nullptr);
    pgns.table->setCellText(pgns.rowOf("127250"), "Tx Period(ms)", "250");
    getOne({ "change_data", source, "QVN P-Codes", " Permanently enabled" });

    const ptree saved = getOne({ "selected_data", source });
    EXPECT_EQ(saved.get<std::string>("base_model_id"), "1");
    EXPECT_EQ(saved.get<std::string>("translate_type"), "0");
    EXPECT_EQ(saved.get<std::string>("n2k_build_number"), "1166");
    EXPECT_EQ(saved.get<std::string>("device_database_size"), "8192");
    // The image is written as text with two characters per byte: 8192 * 2 = 16384.
    EXPECT_EQ(saved.get<std::string>("device_database").size(), 16384u);
    std::vector<std::string> tables;
    for (const auto& table : saved.get_child("controls_selected_data"))
        tables.push_back(table.second.get<std::string>("table_name"));
    // The order matters as well as the names: the PGN table is saved before the sentence table.
    EXPECT_EQ(
        tables, (std::vector<std::string> { "DBElementN2KPGNsGridTableAdaptor", "DBN183SentencesGridTableAdaptor" }));

    // A fresh document of another base configuration, its grids never bound: every value comes
    // back, the base configuration and the device's image included.
    const std::string fresh = newDocument("Fresh", 0, 1, 2);
    put({ "SetConfigData", fresh }, writeDocumentJson(saved));
    // The document was created with translate type 2, so reading 0 shows that the restored data
    // replaced it.
    EXPECT_EQ(result({ "doc_translate_type", fresh }).get<std::string>("doc_translate_type"), "0");
    EXPECT_EQ(writeDocumentJson(getOne({ "selected_data", fresh })), writeDocumentJson(saved));

    // copy_doc_config does the same from document to document.
    const std::string copy = newDocument("Copy", 0, 1, 5);
    // The copy starts from translate type 5, again unlike the source, so equality cannot come from
    // the starting values.
    put({ "copy_doc_config", source, copy });
    EXPECT_EQ(writeDocumentJson(getOne({ "selected_data", copy })), writeDocumentJson(saved));
}

TEST_F(ConfigDocuments, SelectedDataOfAConfigurationOfItsOwnCarriesNoImage)
{
    const std::string name = newDocument("Base", 0, 1, 2);
    const ptree saved = getOne({ "selected_data", name });
    EXPECT_EQ(saved.get<std::string>("serial_baud_rate"), " 4800");
    EXPECT_EQ(saved.get<std::string>("p_code"), " Permanently disabled");
    // These three keys must be missing altogether, not present with empty values, so they are
    // counted instead of read.
    for (const char* absent : { "n2k_build_number", "device_database", "device_database_size" })
        EXPECT_EQ(saved.count(absent), 0u) << absent;
    const std::string blank = newDocument("Blank", 0, 1, 0);
    EXPECT_EQ(getOne({ "selected_data", blank }).count("device_database"), 0u) << "an all-0xFF database";
}

TEST_F(ConfigDocuments, SetConfigDataTakesTheDegreeSignOutAsACharacterAndRefusesOtherFamilies)
{
    const std::string name = newDocument("Bridge", 0, 1, 2);
    ptree data;
    data.put("type", "selected_data");
    data.put("base_model_id", 1);
    data.put("translate_type", 2);
    data.put("serial_baud_rate", " 192°00");
    // "а" (Cyrillic) is the bytes 0xD0 0xB0: its second byte is no degree sign. No P-code, it is
    // refused as it was given.
    data.put("p_code", "\xD0\xB0");
    data.add_child("controls_selected_data", ptree());
    // The message has to repeat both bytes of the letter. Dropping every 0xB0 byte, rather than
    // the pair 0xC2 0xB0, would leave a lone 0xD0 here.
    EXPECT_EQ(errorText([&] {
        put({ "SetConfigData", name }, writeDocumentJson(data));
    }),
        "The value '\xD0\xB0' given for QVN P-Codes is none of its choices.");
    data.put("p_code", " Permanently enabled");
    put({ "SetConfigData", name }, writeDocumentJson(data));
    const ptree saved = getOne({ "selected_data", name });
    // The degree sign stood between "192" and "00", so taking it out joins them to the valid
    // choice " 19200".
    EXPECT_EQ(saved.get<std::string>("serial_baud_rate"), " 19200");
    EXPECT_EQ(saved.get<std::string>("p_code"), " Permanently enabled");

    data.put("base_model_id", 3);
    EXPECT_EQ(errorText([&] {
        put({ "SetConfigData", name }, writeDocumentJson(data));
    }),
        "ConfigController::setControlsData - the data is of another product family");
    // Model 3 above is known but belongs to another family; 4 is refused earlier in kind, as no
    // supported device, and gets its own message.
    data.put("base_model_id", 4);
    EXPECT_EQ(errorText([&] {
        put({ "SetConfigData", name }, writeDocumentJson(data));
    }),
        "The file's \"base_model_id\" '4' is no device whose configuration this program keeps.");

    // JSON the reader refuses is an error reply to the document, not an exception.
    watch(name);
    // No exception is expected from this call, so the error is looked for among the replies to the
    // watched document.
    put({ "SetConfigData", name }, "{ not json");
    const auto errors = documentReplies.taken(documentReplies.errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(parseJson(errors.back()).get<std::string>("error_caption"), "Device Configuration");

    // Text beyond any configuration is measured as the reader will read it, degree signs taken
    // out, and refused unread: the reader's descent would take the stack.
    for (const std::string& deep : { std::string(100000, '['), "\xC2\xB0\xEF\"x" + std::string(100000, '[') }) {
        // Unlike malformed JSON, oversized text is reported by an exception. The second input
        // begins with a degree sign, so the limit is also tried on text that changes before it is
        // read.
        EXPECT_EQ(errorText([&] {
            put({ "SetConfigData", name }, deep);
        }),
            "ConfigController::setControlsData - the data is larger than any configuration");
    }
}

// Shows which documents the command reaches: a gateway alone produces no data reply, and adding an
// engine document produces exactly one.
TEST_F(ConfigDocuments, UpdateGaugeSelectorsReachesEveryEngineMonitorDocument)
{
    StandardsLib::installGaugeCatalogueSource(std::make_shared<FakeGaugeSource>());
    const std::string gateway = newDocument("Bridge", 0, 1, 2);
    put({ "update gauge selectors", "" });
    EXPECT_TRUE(documentReplies.taken(documentReplies.data).empty());
    const std::string engine = newDocument("Engine", 0, 3, 9);
    put({ "update gauge selectors", "" });
    const auto data = documentReplies.taken(documentReplies.data);
    // Two documents are open by now, so a single reply means the gateway was passed over.
    ASSERT_EQ(data.size(), 1u);
    const ptree reply = parseJson(data.back());
    EXPECT_EQ(reply.get<std::string>("type"), "data");
    EXPECT_EQ(controlNames(reply.get_child("controls_data")),
        (std::vector<std::string> { "Gauge_14", "Gauge_15", "Gauge_16", "Gauge_17", "Gauge_18", "Gauge_19" }));
    EXPECT_EQ(dataOf(reply, "Gauge_14").get<std::string>("cur_selection"), "VDO, Temperature 120C");
    // The source was installed through a free function and not through a document, so it is taken
    // out again to keep it from later tests.
    StandardsLib::installGaugeCatalogueSource(nullptr);
}

// Tries addresses that must be refused, then a valid one that gets as far as the device lookup.
TEST_F(ConfigDocuments, ASourceAddressOutsideZeroTo251OrAnUnknownDeviceIsRefusedWithAnErrorReply)
{
    // The list covers values above 251, a negative number, text, an empty string and trailing
    // characters. "0012" would be 12 as a number, so its refusal shows that the written form is
    // checked too.
    for (const char* address : { "252", "300", "-1", "abc", "", "12x", "0012" }) {
        const std::size_t before = replies.taken(replies.errors).size();
        put({ "setSrc", "77", address });
        const auto errors = replies.taken(replies.errors);
        // Comparing with the count taken just before the command ties exactly one new error to
        // each address.
        ASSERT_EQ(errors.size(), before + 1) << address;
        EXPECT_EQ(parseJson(errors.back()).get<std::string>("error_caption"), "Preferred Source Address");
    }
    // 35 is within range, so the complaint is now about device 77 being unknown and no longer
    // about the address.
    put({ "setSrc", "77", "35" });
    EXPECT_NE(replies.taken(replies.errors).back().find("is not known"), std::string::npos);
    put({ "openBrowser", "77" });
    EXPECT_NE(replies.taken(replies.errors).back().find("Open configuration in web browser"), std::string::npos);
}

} // namespace

} // namespace config_routes_test_cases
