/*
 * Checks the lookups and lists behind the ribbon that need no window: operating modes by name,
 * code and model, the COM port list, the search for help documents, and the reading of the
 * application menu reply. Most cases pair an accepted input with near misses, to fix where each
 * function refuses and whether it answers with nothing or throws.
 */
#include "app/shell/ribbon/AppMenuReply.h"
#include "app/shell/ribbon/ComPortList.h"
#include "app/shell/ribbon/HelpDocuments.h"
#include "app/shell/ribbon/OperatingModes.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ribbon_lists_test_cases {

namespace {

using namespace Shell;

// Malformed text makes read_json throw, so a bad literal fails the test that uses it.
boost::property_tree::ptree json(const std::string& text)
{
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

// Names match exactly: a different case or a trailing space is enough to be refused. For the user
// modes shown, the code is 49999 plus the number: User 3 gives 50002 and User 5 gives 50004. An
// unknown code such as 3 gives an empty name.
TEST(OperatingModes, OnlyTheTableNamesGiveACode)
{
    EXPECT_EQ(operatingModeCode("User 3"), 50002);
    EXPECT_EQ(operatingModeCode("Convert"), 4);
    // Text the combo could hold but the table lacks is refused, never sent as mode 0.
    for (const char* text : { "", "user 3", "Transfer", "0", "User 3 " })
        EXPECT_FALSE(operatingModeCode(text)) << '"' << text << '"';
    EXPECT_EQ(operatingModeName(50004), "User 5");
    EXPECT_EQ(operatingModeName(3), "");
}

TEST(OperatingModes, EachModelOffersItsOwnModes)
{
    // The vectors compare in order, so the order offered is checked too. Model 59 has the two
    // transfer modes of model 14 followed by the Convert of model 7, and model 27 has none.
    const struct {
        int model;
        std::vector<std::string> modes;
    } cases[] = {
        { 7, { "Convert" } },
        { 14, { "Transfer rx normal", "Transfer rx all" } },
        { 59, { "Transfer rx normal", "Transfer rx all", "Convert" } },
        { 27, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(operatingModesOfModel(c.model), c.modes) << c.model;
    EXPECT_EQ(operatingModesOfModel(61).size(), 8u);
    EXPECT_EQ(operatingModesOfModel(61).back(), "User 5");
}

// Both adapters share one friendly name, so only the position or the port itself can tell them
// apart.
const char* const twoAdapters = R"({"com_ports":[
    {"com_port":"/dev/ttyUSB0","com_port_friendly":"USB Serial"},
    {"com_port":"/dev/ttyUSB1","com_port_friendly":"USB Serial"},
    {"com_port":"Offline","com_port_friendly":"Offline"}]})";

TEST(ComPortList, EntriesKeepTheirPortWhateverTheirFriendlyName)
{
    ComPortList ports;
    ports.fill(json(twoAdapters));
    ASSERT_EQ(ports.entries().size(), 3u);
    EXPECT_EQ(ports.at(1)->port, "/dev/ttyUSB1");
    EXPECT_EQ(ports.at(0)->port, "/dev/ttyUSB0");
    EXPECT_EQ(ports.at(-1), nullptr); // nothing selected
    // Three entries have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(ports.at(3), nullptr);
    EXPECT_EQ(ports.indexOfPort("/dev/ttyUSB1"), 1);
}

TEST(ComPortList, AKeptPortStaysAheadOfOfflineThroughRefills)
{
    ComPortList ports;
    ports.keep({ "/tmp/pty", "/tmp/pty" });
    ports.fill(json(twoAdapters));
    // Two adapters, the kept port and Offline make four: the kept port goes in at index 2, after
    // the listed adapters.
    ASSERT_EQ(ports.entries().size(), 4u);
    EXPECT_EQ(ports.entries()[2].port, "/tmp/pty");
    EXPECT_EQ(ports.entries()[3].port, "Offline");

    // A fill replaces the earlier reply: both adapters go, while the kept port stays although this
    // reply does not name it.
    ports.fill(json(R"({"com_ports":[{"com_port":"Offline","com_port_friendly":"Offline"}]})"));
    EXPECT_EQ(
        ports.entries(), (std::vector<ComPortList::Entry> { { "/tmp/pty", "/tmp/pty" }, { "Offline", "Offline" } }));

    // A reply without its keys changes nothing.
    EXPECT_ANY_THROW(ports.fill(json(R"({"com_ports":[{"com_port":"/dev/ttyS0"}]})")));
    EXPECT_ANY_THROW(ports.fill(json(R"({"ports":[]})")));
    // Still the two entries from the last good fill, after one reply without a friendly name and
    // one without the port list.
    EXPECT_EQ(ports.entries().size(), 2u);
}

TEST(HelpDocuments, AreFoundBesideTheProgramNeverInTheWorkingDirectory)
{
    TempFolder root;
    const std::filesystem::path program = std::filesystem::path(root.path()) / "bin";
    const std::filesystem::path installed = std::filesystem::path(root.path()) / "share/quorvelin-toolkit/doc";
    const std::filesystem::path elsewhere = std::filesystem::path(root.path()) / "elsewhere";
    for (const auto& folder : { program, installed, elsewhere })
        std::filesystem::create_directories(folder);
    const std::string zav = helpDocumentOfCommand(381)->file;
    const std::string kvr = helpDocumentOfCommand(445)->file;
    // The unnamed stream closes at the end of its statement, so the file exists before the search
    // starts.
    std::ofstream(program / zav) << "beside the program";
    std::ofstream(elsewhere / kvr) << "in the working directory";

    // The working directory belongs to the whole process, so it is saved here and put back for the
    // code that follows.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere);
    const std::vector<std::string> folders = helpFolders(program.string());
    EXPECT_EQ(findHelpDocument(zav, folders), (program / zav).string());
    EXPECT_FALSE(findHelpDocument(kvr, folders));
    // A relative folder would mean the working directory.
    EXPECT_FALSE(findHelpDocument(kvr, { "." }));
    std::filesystem::current_path(before);

    std::ofstream(installed / zav) << "installed";
    // The same folder list now gives another answer: with a copy in both places, the installed one
    // comes before the one beside the program.
    EXPECT_EQ(findHelpDocument(zav, folders), (installed / zav).string());
    EXPECT_EQ(helpDocumentOfCommand(445)->file, std::string("KVR-1 Toolkit Manual (issue 1.0).pdf"));
    EXPECT_EQ(helpDocumentOfCommand(373), nullptr);
}

TEST(AppMenuReply, ReadsTextNumbersAndRefusesAMenuWithoutAKey)
{
    // Each value is a JSON string here, and the reader turns "10000" into a number and "true" and
    // "false" into flags.
    const auto panels = readAppMenuReply(R"({"panels":[{"name":"Document","menus":[
        {"resource_id":"10000","name":"New Config","context_show":"false","ribbon_show":"true",
         "image_index":"0","tooltip":"New"}]}]})");
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_EQ(panels[0].menus.size(), 1u);
    EXPECT_EQ(panels[0].menus[0].resourceId, 10000);
    EXPECT_TRUE(panels[0].menus[0].ribbonShow);
    EXPECT_FALSE(panels[0].menus[0].contextShow);

    // The tooltip key is left out, and that refuses the whole reply instead of leaving the text
    // empty.
    EXPECT_ANY_THROW(readAppMenuReply(R"({"panels":[{"name":"Document","menus":[
        {"resource_id":10000,"name":"New Config","context_show":false,"ribbon_show":true,"image_index":0}]}]})"));
    EXPECT_ANY_THROW(readAppMenuReply("not json"));
    // Each key is present this time; what cannot be read is "ten" as a number.
    EXPECT_ANY_THROW(readAppMenuReply(R"({"panels":[{"name":"Document","menus":[
        {"resource_id":"ten","name":"x","context_show":false,"ribbon_show":true,"image_index":0,"tooltip":""}]}]})"));
}

} // namespace

} // namespace ribbon_lists_test_cases
