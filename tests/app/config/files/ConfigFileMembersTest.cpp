// Every member of every kind of configuration file, in every odd form a file may give it, opened
// as the program opens a file (the file's model read, the document made, the file's values given
// to it through the Config controller) and saved as it saves one. The members are those the
// document writes of itself, walked from its own description, so that a member added later is
// walked too. Each outcome is one of three: the file opens as written and saves back byte for
// byte (as given, or as the program writes the same values); it is refused in words naming the
// member; or it opens with a note naming the member, the document counted changed.
#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileModel.h"
#include "app/config/support/ConfigRoutes.h"
#include "app/config/support/DocumentMembers.h"
#include "app/gauges/selection/GaugeCatalogueSource.h"

#include <filesystem>
#include <sstream>

namespace config_file_members_test_cases {

using boost::property_tree::ptree;
using ConfigTest::DocumentMember_s;
using ConfigTest::Mutation_e;

const std::filesystem::path kEarlierFiles
    = std::filesystem::path(QUOR_TEST_DATA_DIR) / "config-files-of-earlier-versions" / "7051a91";

// What opening a file's text and saving it again gave.
struct Opened_s {
    bool refused = false;
    // The refusal's words, or the notes of the open.
    std::string told;
    bool changed = false;
    // The bytes a save writes.
    std::string saved;
};

class ConfigFileMembers : public ConfigRoutes {
protected:
    // The engine monitor's pages list the program's gauges, as when it runs.
    void SetUp() override
    {
        ConfigRoutes::SetUp();
        StandardsLib::installGaugeCatalogueSource(std::make_shared<QuorKitLib::GaugeCatalogueSource>());
    }
    void TearDown() override
    {
        StandardsLib::installGaugeCatalogueSource(nullptr);
        ConfigRoutes::TearDown();
    }

    // The text read from the file as the program reads it, its model, the document made and given
    // the file's values, then saved.
    Opened_s openAndSave(const std::string& text)
    {
        Opened_s opened;
        std::string read;
        EXPECT_EQ(decodeConfigFile(encodeConfigFile(text), read), 0);
        ConfigFileModel model;
        std::string why;
        if (const int code = readConfigFileModel(read, model, &why); code != 0)
            return { true, configFileErrorText(code, "case.quoc", why), false, {} };
        const std::string name = "Case " + std::to_string(++m_cases);
        std::string document;
        try {
            document = handler->createConfigDocument(name, 0, model.baseModelId, model.translateType, true);
        } catch (const std::exception& error) {
            return { true, error.what(), false, {} };
        }
        RecordingAppDataObserver errors;
        handler->addNamedObserver("Config", document, &errors);
        try {
            put({ "SetConfigData", document }, read);
        } catch (const std::exception& error) {
            opened = { true, error.what(), false, {} };
        }
        if (!opened.refused && !errors.taken(errors.errors).empty()) {
            opened.refused = true;
            opened.told = parseJson(errors.taken(errors.errors).back()).get<std::string>("error_description");
        }
        if (!opened.refused) {
            opened.told = this->document(document)->valueNotesText();
            opened.changed = this->document(document)->lacksValues();
            std::string body;
            handler->dispatch("api/Config", "get", body, { "selected_data", document });
            const auto replies = errors.taken(errors.data);
            opened.saved = replies.empty() ? std::string() : encodeConfigFile(replies.back());
        }
        handler->removeNamedObserver("Config", document, &errors);
        put({ "close_doc", document });
        return opened;
    }

    // The file of a kind as the program saves it, and the document's description of its controls.
    void writtenByTheDocument(const std::string& file, std::string& text, ptree& controls)
    {
        std::string read;
        ASSERT_EQ(readConfigFile((kEarlierFiles / file).string(), read), 0);
        ConfigFileModel model;
        ASSERT_EQ(readConfigFileModel(read, model), 0);
        const std::string name = handler->createConfigDocument(file, 0, model.baseModelId, model.translateType, true);
        watch(name);
        put({ "SetConfigData", name }, read);
        controls = getOne({ "controls", name });
        text = writeDocumentJson(getOne({ "selected_data", name }));
        put({ "close_doc", name });
    }

    // Walks every member of the kind's file with every mutation it takes (mutationsOf).
    void walk(const std::string& file, std::size_t rowsPerTable, std::size_t& walked,
        std::vector<Mutation_e> (*mutationsOf)(const DocumentMember_s&) = ConfigTest::mutationsOf)
    {
        std::string original;
        ptree controls;
        writtenByTheDocument(file, original, controls);
        const ptree data = parseJson(original);
        const Opened_s asWritten = openAndSave(original);
        ASSERT_FALSE(asWritten.refused) << asWritten.told;
        ASSERT_EQ(asWritten.saved, encodeConfigFile(original)) << "the file itself saves back byte for byte";
        const std::vector<DocumentMember_s> members = ConfigTest::documentMembers(data, controls, rowsPerTable);
        for (const DocumentMember_s& member : members) {
            std::string absent;
            for (const Mutation_e mutation : mutationsOf(member)) {
                const std::optional<std::string> text = ConfigTest::mutatedText(data, member, mutation);
                if (!text)
                    continue;
                ++walked;
                const std::string where = file + ": " + (member.label.empty() ? "the file" : member.label) + " ("
                    + member.name + ") " + ConfigTest::mutationName(mutation);
                SCOPED_TRACE(where);
                const Opened_s opened = openAndSave(*text);
                if (mutation == Mutation_e::Absent && !opened.refused)
                    absent = opened.saved;
                // The names the words may use: the page's label, the member's own, or the name of
                // what the mutation added.
                const auto named = [&](const std::string& told) {
                    if (mutation == Mutation_e::UnknownMember)
                        return told.find(ConfigTest::kUnknownMember) != std::string::npos;
                    for (const std::string& name : { member.label, member.name, member.firstEntry })
                        if (!name.empty() && told.find(name) != std::string::npos)
                            return true;
                    return false;
                };
                if (opened.refused) {
                    EXPECT_TRUE(named(opened.told)) << "refused without naming it: " << opened.told;
                    if (mutation == Mutation_e::OfUnnamedMembers) {
                        EXPECT_EQ(opened.told.find("[...]"), std::string::npos) << "an object shown as a list";
                    }
                    continue;
                }
                if (opened.changed) {
                    EXPECT_TRUE(named(opened.told)) << "a note that does not name it: " << opened.told;
                    continue;
                }
                // As written: the file given back as the program writes what it reads (null and
                // numbers read as their texts); for a value with blanks around it or in another
                // case (a database's hexadecimal digits), the value it is read as; for an empty
                // value, as a file that does not give it. A member given twice, or one nobody
                // knows, is never saved as written without a word; nor is a form the tree reads
                // otherwise than the text gives it, which the tree would write back as it reads.
                const bool readOtherwise = mutation == Mutation_e::UnnamedMemberFirst
                    || mutation == Mutation_e::DuplicatedBehindUnnamed || mutation == Mutation_e::OfUnnamedMembers;
                EXPECT_FALSE(readOtherwise) << "opened with no word: " << opened.saved.substr(0, 400);
                const std::string canonical = encodeConfigFile(writeDocumentJson(parseJson(*text)));
                const bool sameValue = mutation == Mutation_e::BlankPadded || mutation == Mutation_e::OtherCase;
                const bool asGiven = opened.saved == canonical
                    || (sameValue && opened.saved == encodeConfigFile(original))
                    || (mutation == Mutation_e::Empty && opened.saved == absent);
                EXPECT_TRUE(asGiven) << "opened with no word and saved otherwise"
                                     << (opened.told.empty() ? std::string() : ": " + opened.told);
            }
        }
    }

private:
    int m_cases = 0;
};

// Every file an earlier version of the program saved opens and saves again byte for byte: the
// checks refuse nothing the program itself wrote, and find nothing missing or left out.
TEST_F(ConfigFileMembers, EveryFileOfAnEarlierVersionOpensAndSavesAsBefore)
{
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kEarlierFiles.parent_path())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".quoc")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        std::string text;
        ASSERT_EQ(readConfigFile(entry.path().string(), text), 0);
        const Opened_s opened = openAndSave(text);
        EXPECT_FALSE(opened.refused) << opened.told;
        // Values kept beyond the page's choices are told; nothing is missing or left out.
        EXPECT_FALSE(opened.changed) << opened.told;
        EXPECT_EQ(opened.saved, encodeConfigFile(text)) << "saved otherwise";
    }
    EXPECT_GE(files, 14u);
}

// An engine monitor with every kind of control edited; a gateway from the wizard, edited; a
// gateway read from the device, which carries its database (its tables are the same kind as the
// wizard's and are walked there): each with the rows of each table walked.
const std::pair<const char*, std::size_t> kKinds[] = {
    { "engine_monitor_every_control_edited.quoc", 0 },
    { "gateway_from_the_wizard_edited.quoc", 1 },
    { "gateway_read_from_the_device.quoc", 0 },
};

TEST_F(ConfigFileMembers, EveryMemberInEveryFormOpensAsWrittenOrIsRefusedOrToldByName)
{
    std::size_t walked = 0;
    for (const auto& [file, rowsPerTable] : kKinds) {
        SCOPED_TRACE(file);
        walk(file, rowsPerTable, walked);
    }
    EXPECT_GT(walked, 1000u) << "every member of each kind, in each form";
}

// The same walk through the forms in which the property tree shows an object otherwise than the
// text wrote it: an object whose first member is named "" is an object all the same, and one
// whose members are all named "" is no list. A member given twice behind a member named "" is
// refused naming it, as without; a list written as an object, or an entry given a member named
// "", never opens as written without a word. Its own suite: the walk takes a while under the
// sanitizers.
class ConfigFileMembersBehindUnnamedOnes : public ConfigFileMembers { };

TEST_F(ConfigFileMembersBehindUnnamedOnes, EveryMemberIsFoundWhateverTheMembersBesideItAreNamed)
{
    std::size_t walked = 0;
    for (const auto& [file, rowsPerTable] : kKinds) {
        SCOPED_TRACE(file);
        walk(file, rowsPerTable, walked, ConfigTest::unnamedMutationsOf);
    }
    EXPECT_GT(walked, 300u) << "every member of each kind";
}

} // namespace config_file_members_test_cases
