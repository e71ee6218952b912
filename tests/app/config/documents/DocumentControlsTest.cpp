/*
 * Checks what the configuration documents of an engine monitor and of a gateway give their pages,
 * their files and their devices. Each test makes a document, lets it describe its controls into a
 * property tree, edits or restores controls by name, and compares the trees, texts or image bytes
 * that come out. Settings travel from one document to another as the saved control list, wrapped
 * under "controls_selected_data", or as a database image. Gauge lists come from a catalogue source
 * installed for the whole process, which the fixture sets before a test and takes away after it,
 * so a test that needs another catalogue must put the fixture's back. Controls are named by a
 * label and a number, and that number also finds the gauge block in an image.
 */
#include "app/config/documents/DocumentJson.h"
#include "app/config/documents/IDocumentServices.h"
#include "app/config/documents/KTRDocumentControls.h"
#include "app/config/documents/SelectorValues.h"
#include "app/config/documents/ZAVDocumentControls.h"
#include "app/config/files/ConfigFile.h"
#include "app/config/support/NoDocumentServices.h"
#include "app/routes/support/UserFolders.h"
#include "common/errors/QuorErr.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/messages/N2KMsg.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/ImageGauges.h"
#include "standards/database/FakeGauges.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/ui/UiClientBase.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include "common/support/HexDigits.h"

#include <cstring>

namespace document_controls_test_cases {

using boost::property_tree::ptree;

namespace {

// The gauge catalogue of the tests for every gauge selector made here.
class WithGauges : public ::testing::Test {
protected:
    // The source is installed before the test body makes its documents, as their gauge lists
    // depend on it. Each test gets a new FakeGaugeSource, so gauges one test adds or deletes do
    // not reach the next.
    void SetUp() override { StandardsLib::installGaugeCatalogueSource(gauges); }
    void TearDown() override { StandardsLib::installGaugeCatalogueSource(nullptr); }

    // The installed source is this same object, not a copy: a test changes the catalogue through
    // this pointer, as when it erases or adds custom gauges before it makes the next document.
    std::shared_ptr<FakeGaugeSource> gauges = std::make_shared<FakeGaugeSource>();
    UserFolders folders;
    // Handed by reference to the gateway documents. As a member of the fixture it outlives the
    // documents, which are locals of the test bodies.
    NoDocumentServices services;
};

std::vector<std::pair<std::string, std::string>> members(const ptree& tree)
{
    // Pairs in the order of the tree, so a comparison with the result checks the order of the
    // members as well as their names and texts. Only the member's own data are taken: a nested
    // list would come out as an empty text.
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& member : tree)
        out.emplace_back(member.first, member.second.data());
    return out;
}

const ptree& entryNamed(const ptree& list, const std::string& name)
{
    // The first entry of that name wins. An entry without a control_name reads as "" and is passed
    // over instead of throwing.
    for (const auto& entry : list)
        if (entry.second.get<std::string>("control_name", "") == name)
            return entry.second;
    static const ptree none;
    ADD_FAILURE() << "no entry " << name;
    return none;
}

std::vector<std::string> namesOf(const ptree& list)
{
    // An entry without a control_name still adds an empty text, so the names stay in step with the
    // entries of the list.
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.push_back(entry.second.get<std::string>("control_name", ""));
    return names;
}

// A client of a kind no client of the system has.
class OddClient : public QuorKitLib::UiClientConcreteBase {
public:
    int kind() const override { return 2; }
    std::string name() const override { return "odd"; }
    // Comes out as the control_max_string_len of "1" in the description of this client.
    std::uint64_t itemCount() const override { return 1; }
};

using DocumentDescriptions = WithGauges;

TEST_F(DocumentDescriptions, GroupsLabelsControlsAndDataHaveTheirFixedForms)
{
    // A second argument ending in "(Offline)" is only a title: it is the 0 after it that makes a
    // document offline, as the status test shows by passing 5 for an online one.
    ZAVDocumentControls document("Engine room", "Engine room (Offline)", 0, false, 9);
    ptree groups;
    document.describeGroups(groups);
    std::vector<std::string> names;
    for (const auto& group : groups)
        names.push_back(group.second.get<std::string>("name"));
    EXPECT_EQ(names,
        (std::vector<std::string> { "BAT", "G1", "G2", "G3", "G4", "G5", "G6", "A1", "A2", "A3", "A4", "T1", "T2" }));
    // The groups come in a fixed order with BAT first, so the second one is G1. Likewise T1 is
    // reached further down as the last but one of the thirteen.
    const ptree& g1 = std::next(groups.begin())->second;
    EXPECT_EQ(g1.get<std::string>("type"), "group");
    EXPECT_EQ(g1.get<std::string>("control_name"), "G1");
    const ptree& controls = g1.get_child("controls");
    auto entry = controls.begin();
    // A label is an entry of its own, just before its control, and has the same control_name
    // "labe" whatever it says. Its text is in "name", which the control's own entry does not have.
    EXPECT_EQ(members(entry->second),
        (std::vector<std::pair<std::string, std::string>> {
            { "name", "Instance" }, { "control_type", "labe" }, { "control_name", "labe" }, { "visible", "true" } }));
    ++entry;
    EXPECT_EQ(members(entry->second),
        (std::vector<std::pair<std::string, std::string>> { { "control_type", "combobox" }, { "control_warnings", "0" },
            { "control_name", "Instance_14" }, { "control_max_string_len", "3" } }));
    const ptree& t1 = std::prev(groups.end(), 2)->second;
    EXPECT_EQ(entryNamed(t1.get_child("controls"), "Ratio (PPR)_4").get<std::string>("control_type"), "editbox");

    // Data: a list with its entries and choice; an empty one with "" for its values; an edit box
    // with its value.
    ptree data;
    document.describeAllData(data);
    const ptree& instance = entryNamed(data, "Instance_14");
    EXPECT_EQ(instance.get<int>("size"), 253);
    EXPECT_EQ(instance.get<std::string>("cur_selection"), "0");
    EXPECT_EQ(instance.get<std::string>("warnings"), "0");
    EXPECT_EQ(instance.get<std::string>("visible"), "true");
    // A list without entries is a tree node with neither children nor data, so its form shows only
    // once written. The check is therefore on the JSON text, where sizes and flags are quoted like
    // any other text.
    const std::string text = writeDocumentJson(entryNamed(data, "Gauge_16"));
    EXPECT_NE(text.find("\"size\": \"0\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"values\": \"\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"cur_selection\": \"No Gauge Defined\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"visible\": \"false\""), std::string::npos) << text;
    EXPECT_EQ(entryNamed(data, "Ratio (PPR)_4").get<std::string>("value"), "4.00");

    // The views ask for the controls again and again: every control is described once.
    const std::size_t described = document.describedControls().size();
    ptree again;
    document.describeGroups(again);
    document.describeGroups(again);
    EXPECT_EQ(document.describedControls().size(), described);
    ptree dataAgain;
    document.describeAllData(dataAgain);
    EXPECT_EQ(dataAgain.size(), data.size());

    // A kind without a control type: its name and width only.
    OddClient odd;
    ptree odds;
    // The unknown kind is left without control_type and control_warnings, where the combobox above
    // has both, but it is still described rather than refused.
    document.describeControl(&odd, odds);
    EXPECT_EQ(members(odds.front().second),
        (std::vector<std::pair<std::string, std::string>> {
            { "control_name", "odd" }, { "control_max_string_len", "1" } }));
    document.describeLabel(&odd, odds);
    EXPECT_EQ(odds.size(), 1u) << "no label for an empty label text";
}

TEST_F(DocumentDescriptions, AnEditReportsTheControlWhatReflectsItAndEveryWarning)
{
    KTRDocumentControls gateway("Bridge", "Bridge (Offline)", 0, false, 3, services);
    ptree controls;
    gateway.describeGlobalControls(controls);
    std::vector<std::string> order;
    // Labels are told by their type and given a prefix, as all share one control_name and some
    // have the very text of the control they stand before. Without the prefix "Serial Baud Rate"
    // would appear twice and the order of label and control could not be seen.
    for (const auto& entry : controls)
        order.push_back(entry.second.get<std::string>("control_type") == "labe"
                ? "label " + entry.second.get<std::string>("name")
                : entry.second.get<std::string>("control_name"));
    EXPECT_EQ(order,
        (std::vector<std::string> { "Choose a new base configuration", "label Estimated NMEA 0183 Transmit Load",
            "Estimated NMEA 0183 Transmit Load", "label Serial Baud Rate", "Serial Baud Rate", "label QVN P-Codes",
            "QVN P-Codes" }));

    ptree changed;
    // The last argument says whether the control has lost the focus. The button reports without
    // it, unlike the edit box further down.
    ASSERT_TRUE(gateway.changeControlValue("Choose a new base configuration", "5", changed, false));
    std::vector<std::string> reported;
    for (const auto& entry : changed)
        reported.push_back(entry.second.get<std::string>("control_name"));
    // The edited control comes first and those that reflect it follow. This is not the order of
    // the page, where the transmit load stands before the baud rate.
    EXPECT_EQ(reported,
        (std::vector<std::string> { "Choose a new base configuration", "Serial Baud Rate", "QVN P-Codes",
            "Estimated NMEA 0183 Transmit Load" }));
    // The blank before the number is part of the list's text, so a comparison without it would
    // fail.
    EXPECT_EQ(entryNamed(changed, "Serial Baud Rate").get<std::string>("cur_selection"), " 38400");
    const ptree& load = entryNamed(changed, "Estimated NMEA 0183 Transmit Load");
    EXPECT_EQ(load.get<std::string>("min"), "0");
    EXPECT_EQ(load.get<std::string>("max"), "200");
    // The load depends on the base configuration chosen, so only its form is checked: a number
    // written with a decimal point.
    EXPECT_NE(load.get<std::string>("value").find('.'), std::string::npos);

    try {
        ptree none;
        // A name that no described control has throws; it does not return false, which stands for
        // an edit with nothing to report.
        gateway.changeControlValue("Unknown", "1", none, true);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot find selected control_name: Unknown");
    }

    // An edit box reports when it loses focus, with every other control that has a warning.
    ZAVDocumentControls engine("Engine", "Engine (Offline)", 0, false, 9);
    // The groups are described before a control is changed or restored, here and in the other
    // tests, since a control is looked up by name among those the document has described.
    ptree groups;
    engine.describeGroups(groups);
    ptree typed;
    // While the box still has the focus, typing reports nothing and the tree stays empty. The same
    // text given again with the focus lost is reported, and comes back as the page shows it:
    // 12.345 as "12.3".
    EXPECT_FALSE(engine.changeControlValue("Level (Volts)_6", "12.345", typed, false));
    EXPECT_TRUE(typed.empty());
    ptree same;
    // Two channels with the same parameter give a warning. It is set up on G3 and G4, away from
    // the box edited next, so that Parameter_16 can appear in that report only because of its
    // warning.
    engine.changeControlValue("Parameter_16", "Engine Temperature", same, true);
    engine.changeControlValue("Parameter_17", "Engine Temperature", same, true);
    ptree left;
    ASSERT_TRUE(engine.changeControlValue("Level (Volts)_6", "12.345", left, true));
    EXPECT_EQ(left.front().second.get<std::string>("value"), "12.3");
    const std::vector<std::string> names = namesOf(left);
    EXPECT_NE(std::find(names.begin(), names.end(), "Parameter_16"), names.end()) << "it carries a warning";
}

TEST_F(DocumentDescriptions, StatusFollowsTheDeviceAndTheSyncFlag)
{
    KTRDocumentControls offline("Bridge", "Bridge (Offline)", 0, true, 2, services);
    // The status text is kept, not worked out on each call: attaching a device changes the
    // connection text at once, but the status text stays until updateStatusText is called.
    EXPECT_EQ(offline.getConnectionText(), "Offline configuration");
    EXPECT_EQ(offline.getStatusText(), "Configuration not attached to any Device");
    offline.setSynchronised(false);
    EXPECT_TRUE(offline.isSynchronised()) << "an offline document keeps its flag";
    offline.attachToDevice(77, "Quorvelin Gateway");
    EXPECT_EQ(offline.getConnectionText(), "This configuration is attached to device 'Quorvelin Gateway'");
    EXPECT_EQ(offline.getStatusText(), "Configuration not attached to any Device") << "until refreshed";
    offline.updateStatusText();
    EXPECT_EQ(offline.getStatusText(), "Configuration and Device synchronized");
    // The return value says whether anything changed, so the same value a second time gives false.
    // The first call also clears the synchronised flag and renews the status text, with no call of
    // updateStatusText between.
    EXPECT_TRUE(offline.setTranslateType(4));
    EXPECT_FALSE(offline.setTranslateType(4));
    EXPECT_EQ(offline.getStatusText(), "Configuration and Device not synchronized");
    // The constructor itself refuses 11 and throws, so no half-made document is left to use. The
    // other gateways here are made with 2 or 3.
    EXPECT_THROW(KTRDocumentControls("x", "x", 0, false, 11, services), CommonLib::QuorErr);
    KTRDocumentControls online("Bridge", "Bridge (SID 1)", 5, false, 2, services);
    EXPECT_EQ(online.getConnectionText(), "Online configuration");
}

TEST_F(DocumentDescriptions, SelectedControlsComeBackForEveryKindTheyAreSavedFor)
{
    ZAVDocumentControls source("Engine", "Engine (Offline)", 0, false, 9);
    ptree groups;
    source.describeGroups(groups);
    ptree change;
    // The parameter is chosen before the instance, reference value and gauge of its channel.
    // Gauge_16 starts with an empty list, as the first test shows, so the gauge has to wait until
    // the parameter has filled it.
    source.changeControlValue("Parameter_16", "Fluid Level", change, true);
    source.changeControlValue("Instance_16", "12", change, true);
    source.changeControlValue("RefVal_16", "Oil", change, true);
    source.changeControlValue("Gauge_16", "My tank", change, true);
    source.changeControlValue("Level (Volts)_8", "22.5", change, true);
    ptree saved;
    source.getSelectedControls(saved);
    EXPECT_EQ(entryNamed(saved, "Gauge_16").get<std::string>("cur_selection"), "My tank");
    EXPECT_EQ(entryNamed(saved, "Level (Volts)_8").get<std::string>("value"), "22.5");

    ZAVDocumentControls target("Engine", "Engine 2 (Offline)", 0, false, 9);
    ptree targetGroups;
    target.describeGroups(targetGroups);
    ptree tree;
    tree.add_child("controls_selected_data", saved);
    ptree unknown;
    // Restoring passes over an entry whose control the document does not have, where
    // changeControlValue throws for one. A file may therefore name controls that this document
    // lacks and still open.
    unknown.put("control_name", "Nowhere_1");
    tree.get_child("controls_selected_data").push_back({ "", unknown });
    target.setSelectedControls(tree);
    ptree restored;
    target.getSelectedControls(restored);
    // Comparing the written texts covers names, values and order in one step, and shows that the
    // unknown entry was not taken into the document.
    EXPECT_EQ(writeDocumentJson(restored), writeDocumentJson(saved));

    // The gateway's button and progress bar are saved as values and come back too.
    KTRDocumentControls gateway("Bridge", "Bridge (Offline)", 0, false, 3, services);
    ptree controls;
    gateway.describeGlobalControls(controls);
    ptree buttonAndLoad;
    ptree button;
    // The wrapper names the button alone, yet the baud rate is checked below too: restoring the
    // button applies the base configuration it stands for, just as pressing it does.
    button.put("control_name", "Choose a new base configuration");
    button.put("value", "6");
    buttonAndLoad.push_back({ "", button });
    ptree wrapper;
    wrapper.add_child("controls_selected_data", buttonAndLoad);
    gateway.setSelectedControls(wrapper);
    ptree after;
    gateway.getSelectedControls(after);
    EXPECT_EQ(entryNamed(after, "Choose a new base configuration").get<std::string>("value"), "6");
    EXPECT_EQ(entryNamed(after, "Serial Baud Rate").get<std::string>("cur_selection"), " 38400");

    // An entry without its value gives none: noted with what the page shows in its place.
    ptree noValue = saved;
    // Works on a copy, so that the saved list stays whole. The entry keeps its name and loses only
    // its value, which makes it a known control with nothing given, unlike the unknown name tested
    // before.
    for (auto& [unnamed, entry] : noValue)
        if (entry.get<std::string>("control_name") == "Level (Volts)_8")
            entry.erase("value");
    ptree badTree;
    badTree.add_child("controls_selected_data", noValue);
    // Clears what earlier restores may have noted, so the text checked below belongs to this
    // restore alone.
    target.clearValueNotes();
    target.setSelectedControls(badTree);
    EXPECT_TRUE(target.lacksValues());
    // The note gives the value the control kept, 22.5 from the earlier restore, and does not blank
    // it. Level (Volts)_8 is told by its row on the page, A3.
    EXPECT_EQ(target.valueNotesText(),
        "The file does not give every value. The page shows its own in their place, and the configuration counts "
        "as changed until it is saved:\nA3 Level (Volts): '22.5'");
}

// A device record with product information carrying that software version.
std::shared_ptr<QuorKitLib::NMEADeviceInfo> deviceWithFirmware(const std::string& software)
{
    // The 30 given here is also the source of the frame below, so that the product information
    // comes from the address of the device it is set on.
    auto device = std::make_shared<QuorKitLib::NMEADeviceInfo>(
        QuorKitLib::NMEAname(0xC032870022212345ull), 30, true, true, false);
    std::vector<std::uint8_t> data { 0x34, 0x08, 0xD2, 0x04 };
    // The first and last of these texts come back in the refusal as 'ZAV-1 (SID 4711)'. The second
    // holds two version numbers with a comma between, and it is the one after the comma that
    // counts as the firmware: "1.000,1.010" gives 1010.
    for (const std::string& text : { std::string("ZAV-1"), software, std::string("ZAV-1 [24]"), std::string("4711") }) {
        std::string padded = text;
        // Each text takes exactly 32 bytes, filled with blanks or cut, so that the next one starts
        // at a fixed place. The data are 4 + 4 * 32 + 2 = 134 bytes whatever version is passed in.
        padded.resize(32, ' ');
        data.insert(data.end(), padded.begin(), padded.end());
    }
    data.push_back(1);
    data.push_back(1);
    N2KMsg_s frame {};
    frame.PGN = 126996;
    frame.priority = 6;
    frame.source = 30;
    frame.destination = 255;
    frame.length = static_cast<std::uint32_t>(data.size());
    std::memcpy(frame.data, data.data(), data.size());
    device->setProductInfo(N2KMsg(frame));
    return device;
}

TEST_F(DocumentDescriptions, AnEngineConfigurationWithACustomGaugeNeedsFirmwareOneTen)
{
    ZAVDocumentControls engine("Engine", "Engine (Offline)", 0, false, 9);
    const auto old = deviceWithFirmware("1.000,1.009");
    const auto current = deviceWithFirmware("1.000,1.010");
    // Checks the helper first: if the product information had not been read, or the wrong number
    // of the pair taken, the refusals below would prove nothing about the firmware limit.
    ASSERT_GE(current->productInfoState(), 4);
    ASSERT_EQ(current->productInfo().firmwareVersionCode(), 1010);
    EXPECT_TRUE(engine.acceptsDevice(old)) << "no custom gauge";
    ptree groups;
    engine.describeGroups(groups);
    ptree change;
    engine.changeControlValue("Parameter_16", "Fluid Level", change, true);
    engine.changeControlValue("Gauge_16", "My tank", change, true);
    try {
        // A refusal is thrown with its reason and not returned as false. Version 1009 is one below
        // the limit of 1010, and the device with exactly 1010 is accepted at the end, so the limit
        // itself is enough.
        engine.acceptsDevice(old);
        FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
            "As at least one Custom Gauge selected in configuration, device 'ZAV-1 (SID 4711)' requires its firmware "
            "to be updated to v1.010 or higher before it can accept this configuration");
    }
    EXPECT_TRUE(engine.acceptsDevice(current));
}

// A refused value is named by the row and column its page shows it under, and shown as text a box
// can hold on one line in the order it was written: control characters, invalid UTF-8 bytes, line
// and paragraph separators and direction controls written out, what is shown cut once written out.
TEST_F(DocumentDescriptions, ARefusalNamesTheControlAsItsPageLabelsItAndShowsTheValueReadably)
{
    struct Shown {
        std::string value;
        std::string shown;
    };
    // Needed for characters of several bytes and for escapes, which the std::string constructor
    // that repeats a single char cannot build.
    const auto repeated = [](const std::string& text, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i)
            out += text;
        return out;
    };
    const Shown shown[] = {
        { "Above", "Above" },
        { "\x1b[31mred\a", "\\x1B[31mred\\x07" },
        { "a\tb\nc\r", "a\\tb\\nc\\r" },
        { "Caf\xC3\xA9 \xFF\xC3", "Caf\xC3\xA9 \\xFF\\xC3" },
        { "\xC2\x85 next line", "\\u0085 next line" },
        // U+2028, U+2029; U+202E, U+2067, U+200F, U+061C.
        { "one\xE2\x80\xA8two\xE2\x80\xA9", "one\\u2028two\\u2029" },
        { "\xE2\x80\xAE"
          "evil\xE2\x81\xA7\xE2\x80\x8F\xD8\x9C",
            "\\u202Eevil\\u2067\\u200F\\u061C" },
        // A character a box shows as itself, however wide, is one character.
        { repeated("\xEF\xB7\xBD", 61), repeated("\xEF\xB7\xBD", kShownValueLength) + "... (183 bytes)" },
        { std::string(32000, 'A'), std::string(kShownValueLength, 'A') + "... (32000 bytes)" },
        // Cut once written out, after whole characters: never inside one, nor inside \x07.
        { std::string(kShownValueLength - 1, 'A') + "\xC3\xA9" + "B",
            std::string(kShownValueLength - 1, 'A') + "\xC3\xA9... (62 bytes)" },
        { std::string(50, '\a') + std::string(31950, 'B'), repeated("\\x07", 15) + "... (32000 bytes)" },
        { "AB" + repeated("\xE2\x80\xA8", 20), "AB" + repeated("\\u2028", 9) + "... (62 bytes)" },
    };
    for (const Shown& c : shown)
        EXPECT_EQ(shownValue(c.value), c.shown) << c.value.substr(0, 20);

    ZAVDocumentControls engine("Engine", "Engine (Offline)", 0, false, 9);
    ptree groups;
    engine.describeGroups(groups);
    KTRDocumentControls gateway("Bridge", "Bridge (Offline)", 0, false, 3, services);
    ptree controls;
    gateway.describeGlobalControls(controls);
    // A value that is a tree and not a text has no text to show. One whose children have empty
    // names is shown as '[...]', one with named children as '{...}'.
    ptree list;
    list.push_back({ "", ptree("1") });
    ptree object;
    object.put("rate", "38400");
    // One row for each refusal: the document, the control, the key its value is given under and
    // the start of the message expected. The pointers are to the two documents above, which live
    // as long as the table.
    struct Refused {
        DocumentControls* document;
        std::string control;
        std::string key;
        ptree value;
        std::string text;
    };
    // The number in a control's name selects its row on the page: 6 is A1, 8 is A3, 14 is G1 and
    // 16 is G3. The gateway's controls have no row, so their messages give the label alone.
    const Refused refused[] = {
        { &engine, "Trigger_6", "cur_selection", ptree("Upward"), "The value 'Upward' given for A1 Trigger" },
        { &engine, "Gauge_14", "cur_selection", list, "The value '[...]' given for G1 Gauge" },
        { &engine, "Level (Volts)_8", "value", object, "The value '{...}' given for A3 Level (Volts)" },
        { &engine, "Instance_16", "cur_selection", ptree(std::string(32000, '\x1b')),
            "The value '" + std::string() +
                [] {
                    // An escape character is written out as four characters, so a quarter of the
                    // limit, fifteen of them, fills it exactly.
                    std::string escaped;
                    for (std::size_t i = 0; i < kShownValueLength / 4; ++i)
                        escaped += "\\x1B";
                    return escaped;
                }()
                + "... (32000 bytes)' given for G3 Instance" },
        { &gateway, "Serial Baud Rate", "serial_baud_rate", ptree("fast"),
            "The value 'fast' given for Serial Baud Rate" },
        { &gateway, "QVN P-Codes", "p_code", list, "The value '[...]' given for QVN P-Codes" },
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.control);
        ptree data;
        // The gateway's settings are given straight under their own keys to setPortSettings, the
        // engine's as an entry of the saved control list. Both ways must end in the same wording.
        if (c.document == &gateway) {
            data.add_child(c.key, c.value);
        } else {
            ptree entry;
            entry.put("control_name", c.control);
            entry.add_child(c.key, c.value);
            ptree entries;
            entries.push_back({ "", entry });
            data.add_child("controls_selected_data", entries);
        }
        try {
            if (c.document == &gateway)
                gateway.setPortSettings(data);
            else
                c.document->setSelectedControls(data);
            // Notes the failure and goes on, so one value wrongly taken does not hide the cases
            // after it.
            ADD_FAILURE() << "taken";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.text + " is none of its choices.");
        }
    }
}

std::vector<std::uint8_t> builtImage(DocumentControls& document)
{
    std::vector<std::uint8_t> bytes;
    // The bytes are appended, so the vector has to start empty for the result to be the image
    // alone.
    document.buildDatabaseImage()->appendBytes(bytes);
    return bytes;
}

// The image of an engine monitor whose G1 holds, under key, a curve of another catalogue, as a
// program with that catalogue writes it; ours is installed again before it returns.
std::vector<std::uint8_t> imageWithTheirCurve(
    std::shared_ptr<const StandardsLib::IGaugeCatalogueSource> ours, const std::string& key, const std::string& name)
{
    auto theirs = std::make_shared<FakeGaugeSource>();
    // The key and the name differ on purpose in the calls: the gauge is chosen by the name its
    // list shows, but the image carries the key, and that is what a reader without this gauge gets
    // to see.
    theirs->builtIn.push_back(std::make_shared<FakeGauge>(key, name, 37, false, 3));
    StandardsLib::installGaugeCatalogueSource(theirs);
    ZAVDocumentControls device("Engine", "Engine (device)", 0, false, 9);
    ptree groups, change;
    device.describeGroups(groups);
    device.changeControlValue("Gauge_14", name, change, true);
    std::vector<std::uint8_t> image = builtImage(device);
    // The catalogue is changed back only after the image is built, as both the choice of the gauge
    // and the writing of its curve need theirs.
    StandardsLib::installGaugeCatalogueSource(std::move(ours));
    return image;
}

// A gauge that no list of this computer holds keeps the text its data give, with the curve they
// give for it: such data open, are saved again as they came, say what is missing, and are written
// to a device only where they hold the curve.
TEST_F(DocumentDescriptions, AGaugeThisComputerDoesNotHaveKeepsItsTextAndTheCurveItsDataGive)
{
    // G1 as a device holds a curve of another catalogue; G3 a custom gauge, then deleted.
    const std::vector<std::uint8_t> deviceImage = imageWithTheirCurve(gauges, "THEIR_CURVE", "Theirs, Temperature");
    ZAVDocumentControls read("Engine", "Engine (read)", 0, false, 9);
    // Zero means that the image was taken. The controls are described after this, so that they
    // show what the image holds.
    ASSERT_EQ(read.loadDatabaseImage(deviceImage), 0);
    ptree groups, change;
    read.describeGroups(groups);
    read.changeControlValue("Parameter_16", "Fluid Level", change, true);
    read.changeControlValue("Gauge_16", "My tank", change, true);
    ptree saved;
    read.getSelectedControls(saved);
    // The block is found by the number of the gauge control, 14 for G1. The test keeps these bytes
    // as the measure for everything written later.
    const std::vector<std::uint8_t> curve = gaugeBlockIn(deviceImage, 14);
    ASSERT_FALSE(curve.empty());
    EXPECT_EQ(entryNamed(saved, "Gauge_14").get<std::string>("cur_selection"), "THEIR_CURVE");
    EXPECT_EQ(entryNamed(saved, "Gauge_14").get<std::string>("gauge_block"), hexText(curve)) << "the curve goes along";
    EXPECT_EQ(entryNamed(saved, "Gauge_16").count("gauge_block"), 0u) << "a gauge the lists hold goes by name";

    gauges->custom.erase(gauges->custom.begin()); // "My tank" deleted
    // Made after the deletion, so its lists never held "My tank". Its entry was saved by name
    // alone, so there is no curve to fall back on, while G1 brings its own in gauge_block.
    ZAVDocumentControls opened("Engine", "Engine (Offline)", 0, false, 9);
    ptree openedGroups;
    opened.describeGroups(openedGroups);
    ptree file;
    file.add_child("controls_selected_data", saved);
    opened.setSelectedControls(file);
    ptree again;
    opened.getSelectedControls(again);
    EXPECT_EQ(writeDocumentJson(again), writeDocumentJson(saved)) << "saved again as it came";
    EXPECT_EQ(opened.unlistedGaugesText(true),
        "The configuration names gauges that this computer does not have.\n"
        "Not in this computer's catalogue, and the configuration does not hold their curves: it cannot be sent "
        "until they are there (custom gauges: import them with the Custom Gauge Manager) or others are chosen:\n"
        "G3 Gauge: 'My tank'\n"
        "Curves this program does not list; the file holds them, and a send writes them as they stand:\n"
        "G1 Gauge: 'THEIR_CURVE'");
    try {
        // The device has firmware new enough for custom gauges, so the refusal can only come from
        // the missing curve. It must name G3 and leave out G1, whose curve the data hold.
        opened.acceptsDevice(deviceWithFirmware("1.000,1.010"));
        ADD_FAILURE() << "a channel without its curve was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("\nG3 Gauge: 'My tank'"), std::string::npos) << error.what();
        EXPECT_EQ(std::string(error.what()).find("G1 Gauge"), std::string::npos) << error.what();
    }

    // Another gauge for G3: the device's curve is written for G1 byte for byte.
    opened.changeControlValue("Gauge_16", "VDO, Tank 10-180", change, true);
    EXPECT_TRUE(opened.acceptsDevice(deviceWithFirmware("1.000,1.010")));
    EXPECT_EQ(gaugeBlockIn(builtImage(opened), 14), curve);

    // A curve that is not one a device's record gives under the value refuses the data; so does a
    // curve written as an object or a list, told as a curve, not as a value of the list.
    struct Given {
        ptree curve;
        std::string refusal;
    };
    std::vector<Given> given;
    // Three kinds of damage: a text that is not hexadecimal, a block without its first byte (two
    // digits to a byte), and one of the right length whose last byte is replaced by 0x58.
    for (const std::string& damaged :
        { std::string("zz"), hexText(curve).substr(2), hexText({ curve.begin(), curve.end() - 1 }) + "58" })
        given.push_back({ ptree(damaged), "The gauge curve given for G1 Gauge is damaged." });
    ptree object;
    object.put("bytes", hexText(curve));
    ptree list;
    list.push_back({ "", ptree(hexText(curve)) });
    for (const auto& [written, shown] : { std::make_pair(object, "{...}"), std::make_pair(list, "[...]") })
        given.push_back({ written,
            "The gauge curve given for G1 Gauge is '" + std::string(shown)
                + "', where a curve is written as a text of hexadecimal digits." });
    // The curve is added as a subtree, so the same helper can give it as a text, an object or a
    // list.
    const auto dataGiving = [](const ptree& curve) {
        ptree entry;
        entry.put("control_name", "Gauge_14");
        entry.put("cur_selection", "THEIR_CURVE");
        entry.add_child("gauge_block", curve);
        ptree entries;
        entries.push_back({ "", entry });
        ptree data;
        data.add_child("controls_selected_data", entries);
        return data;
    };
    for (const Given& c : given) {
        try {
            opened.setSelectedControls(dataGiving(c.curve));
            ADD_FAILURE() << "taken: " << c.refusal;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.refusal);
        }
    }

    // A whole block whose fields are no gauge's is one a device may hold, and its read's file gives
    // it back: kept as given, told with what, and written as it stands.
    struct Field {
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    // Offsets into the block, each with the bytes put there. Offset 16 is used twice: 0x55 is no
    // known marker, while 0x00 is a valid one that does not fit the equation the curve still has.
    // The points start at 24 and take 16 bytes each, so 24 + 16 + 8 = 48 is the second number of
    // the second point. With the lowest byte first, the two long values are the smallest and
    // largest 64-bit integers.
    const Field fields[] = {
        { 16, { 0x55 }, "has the source marker 0x55, where a catalogue gauge has 0xFA and a custom gauge 0x00" },
        { 17, { 0xFF }, "has the equation kind 255, where the catalogue's equations have 0 or 1" },
        { 16, { 0x00 }, "is a custom gauge's with an equation" },
        { 19, { 0x01 }, "has other than 0 in the two bytes after its text length" },
        { 21, { 0x00 }, "has other than 0xFD in the two bytes before its point count" },
        { 8, { 0, 0, 0, 0, 0, 0, 0, 0x80 }, "has a coefficient at an end of the 64-bit range" },
        { 24 + 16 + 8, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F },
            "has a point at an end of the 64-bit range" },
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.fault);
        // A new copy for each case, so that one fault is present at a time. The bytes are
        // overwritten in place and the length stays, which is why the block counts as whole and is
        // kept, not refused as damaged.
        std::vector<std::uint8_t> odd = curve;
        std::copy(field.bytes.begin(), field.bytes.end(), odd.begin() + static_cast<std::ptrdiff_t>(field.at));
        opened.setSelectedControls(dataGiving(ptree(hexText(odd))));
        EXPECT_NE(opened.unlistedGaugesText(true).find(
                      "\nCurves the page cannot read as a gauge's (what in brackets); the file holds them, and a send "
                      "writes them as they stand:\nG1 Gauge: 'THEIR_CURVE' (the curve "
                      + std::string(field.fault) + ")"),
            std::string::npos)
            << opened.unlistedGaugesText(true);
        EXPECT_EQ(gaugeBlockIn(builtImage(opened), 14), odd);
    }
}

// The text a configuration file holds of an engine monitor's controls, read back as opening it
// reads it: without degree signs.
ptree throughAFile(const ptree& controls)
{
    // Wrapped just as setSelectedControls expects it, so a caller can hand the result straight to
    // a document.
    ptree file;
    file.add_child("controls_selected_data", controls);
    std::string text;
    // Encoding and decoding are run one after the other, and the degree signs must be gone from
    // the decoded text. This is what leaves the documents below to find gauges by names without
    // them.
    EXPECT_EQ(decodeConfigFile(encodeConfigFile(writeDocumentJson(file)), text), 0);
    EXPECT_EQ(text.find("\u00B0"), std::string::npos);
    return readDocumentJson(text);
}

// A custom gauge whose name holds a degree sign is found again from the configuration that names
// it without the sign, and sent under its own key. Where several gauges' names differ only by
// degree signs the configuration cannot tell which it names: it is told so, and not sent as it
// stands. So is a custom gauge of no points, which measures nothing.
TEST_F(DocumentDescriptions, ACustomGaugesNameWithoutItsDegreeSignsFindsItsGauge)
{
    const auto tank = std::make_shared<FakeGauge>("Tank 90\u00B0", "Tank 90\u00B0", 45, true, 2);
    gauges->custom.push_back(tank);
    // Without its sign the second name equals the first, so "Bilge 50" in a file fits both. "Tank
    // 90" fits one gauge only and can be resolved.
    for (const char* name : { "Bilge 50", "Bilge 50\u00B0" })
        gauges->custom.push_back(std::make_shared<FakeGauge>(name, name, 45, true, 2));
    gauges->custom.push_back(std::make_shared<FakeGauge>("Empty tank", "Empty tank", 45, true, 0));
    ZAVDocumentControls made("Engine", "Engine (Offline)", 0, false, 9);
    ptree groups, change;
    made.describeGroups(groups);
    // As the page gives them: its lists show no degree sign either.
    const std::pair<const char*, const char*> chosen[]
        = { { "Gauge_16", "Tank 90" }, { "Gauge_17", "Bilge 50" }, { "Gauge_18", "Empty tank" } };
    for (const auto& [gauge, name] : chosen) {
        // "Gauge_" has six characters, so substr(6) of "Gauge_16" is "16" and the parameter set is
        // Parameter_16, that of the same channel. It goes first because the gauge list depends on
        // it.
        made.changeControlValue("Parameter_" + std::string(gauge).substr(6), "Fluid Level", change, true);
        made.changeControlValue(gauge, name, change, true);
    }
    ptree saved;
    made.getSelectedControls(saved);

    ZAVDocumentControls opened("Engine", "Engine (Offline)", 0, false, 9);
    opened.describeGroups(groups);
    opened.setSelectedControls(throughAFile(saved));
    // G3 is not mentioned, as "Tank 90" leads to a single gauge. The two remaining problems each
    // have a section of their own, with an empty line between.
    EXPECT_EQ(opened.gaugesText(),
        "The configuration names gauges by names that more than one gauge of this computer answers to: names that "
        "differ only by degree signs, which a configuration does not keep, or by blanks at their ends, which do not "
        "tell gauges apart, or a custom gauge named as a catalogue gauge or its key. Rename such custom gauges with "
        "the Custom Gauge Manager and then choose the renamed gauge for each channel, as the configuration names the "
        "gauge by the name it had; or choose other gauges:\n"
        "G4 Gauge: 'Bilge 50' ('Bilge 50', 'Bilge 50\u00B0')\n\n"
        "The configuration names custom gauges of no points, which measure nothing: it cannot be sent until they are "
        "given points with the Custom Gauge Manager or others are chosen:\n"
        "G5 Gauge: 'Empty tank'");
    const auto device = deviceWithFirmware("1.000,1.010");
    try {
        // Both G4 and G5 stand in the way, but the refusal gives the ambiguous name alone; the
        // gauge without points is not told here.
        opened.acceptsDevice(device);
        ADD_FAILURE() << "sent";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
            "The configuration cannot be sent. The configuration names gauges by names that more than one gauge of "
            "this computer answers to: names that differ only by degree signs, which a configuration does not keep, "
            "or by blanks at their ends, which do not tell gauges apart, or a custom gauge named as a catalogue gauge "
            "or its key. Rename such custom gauges with the Custom Gauge Manager and then choose the renamed gauge for "
            "each channel, as the configuration names the gauge by the name it had; or choose other gauges first:\n"
            "G4 Gauge: 'Bilge 50' ('Bilge 50', 'Bilge 50\u00B0')");
    }
    // Once both channels have a gauge that is listed once and has points, the text is empty and
    // the device is accepted.
    for (const char* gauge : { "Gauge_17", "Gauge_18" })
        opened.changeControlValue(gauge, "VDO, Tank 10-180", change, true);
    EXPECT_EQ(opened.gaugesText(), "");
    EXPECT_TRUE(opened.acceptsDevice(device));
    // The block carries the full key with its degree sign, although the file named the gauge
    // without it.
    EXPECT_EQ(gaugeBlockIn(builtImage(opened), 16), tank->deviceBlock("Tank 90\u00B0"));
}

// A device's curve whose key holds a degree sign, of a gauge this computer does not have, comes
// back from the file saved from its read (which holds the key without the sign) and is written as
// the device held it.
TEST_F(DocumentDescriptions, ADevicesCurveWhoseKeyHoldsADegreeSignComesBackFromItsFile)
{
    const std::vector<std::uint8_t> deviceImage = imageWithTheirCurve(gauges, "OIL 120\u00B0C", "Theirs, Oil");
    ZAVDocumentControls read("Engine", "Engine (read)", 0, false, 9);
    ASSERT_EQ(read.loadDatabaseImage(deviceImage), 0);
    ptree groups;
    read.describeGroups(groups);
    ptree saved;
    read.getSelectedControls(saved);

    ZAVDocumentControls opened("Engine", "Engine (Offline)", 0, false, 9);
    opened.describeGroups(groups);
    opened.setSelectedControls(throughAFile(saved));
    // The page shows the key as the file holds it, "OIL 120C". The curve still counts as the one
    // belonging to that text, though the key inside the block has the sign.
    EXPECT_EQ(opened.unlistedGaugesText(true),
        "The configuration names gauges that this computer does not have.\n"
        "Curves this program does not list; the file holds them, and a send writes them as they stand:\n"
        "G1 Gauge: 'OIL 120C'");
    EXPECT_TRUE(opened.acceptsDevice(deviceWithFirmware("1.000,1.010")));
    // Equal bytes mean that the key is written from the stored block and not from the text in the
    // file, which has lost the sign.
    EXPECT_EQ(gaugeBlockIn(builtImage(opened), 14), gaugeBlockIn(deviceImage, 14));
}

} // namespace

} // namespace document_controls_test_cases
