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

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>
#include <sstream>
#include <tuple>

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

    // Walks every member of the kind's file that takes the form (mutationsOf gives the forms a
    // member takes; each must be one of forms, which are walked each by a test of its own).
    void walk(const std::string& file, std::size_t rowsPerTable, Mutation_e form,
        std::vector<Mutation_e> (*mutationsOf)(const DocumentMember_s&), std::span<const Mutation_e> forms)
    {
        std::string original;
        ptree controls;
        writtenByTheDocument(file, original, controls);
        const ptree data = parseJson(original);
        const Opened_s asWritten = openAndSave(original);
        ASSERT_FALSE(asWritten.refused) << asWritten.told;
        ASSERT_EQ(asWritten.saved, encodeConfigFile(original)) << "the file itself saves back byte for byte";
        const std::vector<DocumentMember_s> members = ConfigTest::documentMembers(data, controls, rowsPerTable);
        std::size_t walked = 0;
        for (const DocumentMember_s& member : members) {
            for (const Mutation_e mutation : mutationsOf(member)) {
                EXPECT_NE(std::find(forms.begin(), forms.end(), mutation), forms.end())
                    << member.name << " takes a form no test walks: " << ConfigTest::mutationName(mutation);
                if (mutation != form)
                    continue;
                const std::optional<std::string> text = ConfigTest::mutatedText(data, member, mutation);
                if (!text)
                    continue;
                ++walked;
                const std::string where = file + ": " + (member.label.empty() ? "the file" : member.label) + " ("
                    + member.name + ") " + ConfigTest::mutationName(mutation);
                SCOPED_TRACE(where);
                const Opened_s opened = openAndSave(*text);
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
                // An empty value as the same file without the member, opened (only where needed:
                // each open costs as much as the case itself).
                const auto asAbsent = [&] {
                    const Opened_s absent = openAndSave(*ConfigTest::mutatedText(data, member, Mutation_e::Absent));
                    return !absent.refused && opened.saved == absent.saved;
                };
                const bool asGiven = opened.saved == canonical
                    || (sameValue && opened.saved == encodeConfigFile(original))
                    || (mutation == Mutation_e::Empty && asAbsent());
                EXPECT_TRUE(asGiven) << "opened with no word and saved otherwise"
                                     << (opened.told.empty() ? std::string() : ": " + opened.told);
            }
        }
        EXPECT_GT(walked, 0u) << "no member of the kind takes the form";
        RecordProperty("cases", static_cast<int>(walked));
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

// A kind of file the walks read, with the rows of each of its tables walked (every field of each).
struct Kind_s {
    const char* file;
    std::size_t rowsPerTable;
};

// An engine monitor with every kind of control edited; a gateway from the wizard, edited; a
// gateway read from the device, which carries its database (its tables are the same kind as the
// wizard's and are walked there).
const Kind_s kKinds[] = {
    { "engine_monitor_every_control_edited.quoc", 0 },
    { "gateway_from_the_wizard_edited.quoc", 1 },
    { "gateway_read_from_the_device.quoc", 0 },
};

void PrintTo(const Kind_s& kind, std::ostream* out)
{
    *out << kind.file;
}

// The forms of a member the walks give, each kind of file in each form a case of its own: a whole
// walk takes minutes under the sanitizers.
const Mutation_e kForms[] = { Mutation_e::Absent, Mutation_e::Empty, Mutation_e::Null, Mutation_e::List,
    Mutation_e::Object, Mutation_e::OutOfList, Mutation_e::BlankPadded, Mutation_e::OtherCase, Mutation_e::Duplicated,
    Mutation_e::UnknownMember, Mutation_e::ControlCharacters, Mutation_e::TenThousandCharacters };
const Mutation_e kFormsBehindUnnamedOnes[]
    = { Mutation_e::UnnamedMemberFirst, Mutation_e::DuplicatedBehindUnnamed, Mutation_e::OfUnnamedMembers };

using Walk = std::tuple<Kind_s, Mutation_e>;

// "engine_monitor_every_control_edited_OutOfListOrRange": the file's name and the form's words.
std::string walkName(const ::testing::TestParamInfo<Walk>& info)
{
    const std::string file = std::get<0>(info.param).file;
    std::string name = file.substr(0, file.find('.')) + "_";
    bool wordStarts = true;
    for (const char c : std::string(ConfigTest::mutationName(std::get<1>(info.param)))) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStarts = false;
        } else if (c == ' ' || c == '-') {
            wordStarts = true;
        }
    }
    return name;
}

class ConfigFileMembersInEachForm : public ConfigFileMembers, public ::testing::WithParamInterface<Walk> { };

TEST_P(ConfigFileMembersInEachForm, EveryMemberOpensAsWrittenOrIsRefusedOrToldByName)
{
    const auto& [kind, form] = GetParam();
    walk(kind.file, kind.rowsPerTable, form, ConfigTest::mutationsOf, kForms);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ConfigFileMembersInEachForm,
    ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kForms)), walkName);

// The same walk through the forms in which the property tree shows an object otherwise than the
// text wrote it: an object whose first member is named "" is an object all the same, and one
// whose members are all named "" is no list. A member given twice behind a member named "" is
// refused naming it, as without; a list written as an object, or an entry given a member named
// "", never opens as written without a word.
class ConfigFileMembersBehindUnnamedOnes : public ConfigFileMembersInEachForm { };

TEST_P(ConfigFileMembersBehindUnnamedOnes, EveryMemberIsFoundWhateverTheMembersBesideItAreNamed)
{
    const auto& [kind, form] = GetParam();
    walk(kind.file, kind.rowsPerTable, form, ConfigTest::unnamedMutationsOf, kFormsBehindUnnamedOnes);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ConfigFileMembersBehindUnnamedOnes,
    ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kFormsBehindUnnamedOnes)), walkName);

} // namespace config_file_members_test_cases
