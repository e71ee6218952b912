#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauges.h"
#include "app/gauges/support/GaugeFolder.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace custom_gauges_test_cases {

namespace {

using namespace QuorKitLib;

std::string gaugeFile(int type)
{
    return "{\"rdt\": \"" + std::to_string(type) + "\", \"points\": [{\"in\": \"1\", \"out\": \"2\"}]}";
}

std::vector<std::string> keysOf(const CustomGauges& gauges)
{
    std::vector<std::string> keys;
    for (const auto& [key, gauge] : gauges.gauges())
        keys.push_back(key);
    return keys;
}

std::vector<std::string> selectedNames(const CustomGauges& gauges)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < gauges.count(); ++i)
        names.push_back(gauges.nameAt(i));
    return names;
}

class CustomGaugeFolder : public ::testing::Test {
protected:
    GaugeFolder folder;
};

TEST_F(CustomGaugeFolder, OnlyGaugeFilesBecomeGauges)
{
    folder.write("Oil.quoj", gaugeFile(31));
    folder.write("Oil.txt", "a note about the oil gauge"); // same stem: still one gauge
    folder.write("Coolant.quoj", gaugeFile(37));
    folder.write("Backup.quoj.bak", gaugeFile(37));
    folder.write(".quoj", gaugeFile(37));
    folder.write("readme", "text");
    std::filesystem::create_directory(folder.file("Archive.quoj"));
    std::filesystem::create_directory(folder.file("old"));
    folder.write("old/Fuel.quoj", gaugeFile(29));

    CustomGauges gauges;
    EXPECT_EQ(keysOf(gauges), (std::vector<std::string> { "Coolant", "Oil" }));
    // Known by name only: nothing is read until asked.
    for (const auto& [key, gauge] : gauges.gauges()) {
        EXPECT_EQ(gauge->dataType(), 0) << key;
        EXPECT_EQ(gauge->displayName(), key);
    }
    for (const std::int32_t type : { 31, 37, 45 }) {
        gauges.select(type);
        EXPECT_EQ(gauges.count(), 0u) << type;
    }
    gauges.clear();
    EXPECT_EQ(gauges.loadFolder(true), 0);
    gauges.select(31);
    EXPECT_EQ(selectedNames(gauges), (std::vector<std::string> { "Oil" }));
    EXPECT_EQ(gauges.findByKey("Oil")->points().size(), 1u);
}

TEST_F(CustomGaugeFolder, AMissingFolderIsMadeAndAnUnreadableFileLeavesAnEmptyGauge)
{
    folder.removeFolder();
    CustomGauges gauges;
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
    EXPECT_TRUE(gauges.gauges().empty());

    folder.write("Broken.quoj", "{ not json");
    EXPECT_EQ(gauges.loadFolder(true), 0);
    ASSERT_EQ(gauges.gauges().count("Broken"), 1u);
    EXPECT_EQ(gauges.gauges().at("Broken")->dataType(), 0);
    EXPECT_EQ(gauges.gauges().at("Broken")->points().size(), 0u);
    // Such a gauge is offered for no channel, not even one switched off (data type 0), where it
    // stood as a gauge of no points in place of "No Gauge Defined".
    gauges.select(0);
    EXPECT_EQ(gauges.count(), 0u);
    EXPECT_EQ(gauges.findByKey("Broken"), nullptr);

    // A file where the folder should be: the folder cannot even be looked at.
    folder.removeFolder();
    const std::filesystem::path gaugesFolder = std::filesystem::path(folder.path()).parent_path();
    std::ofstream(gaugesFolder) << "in the way";
    CustomGauges blocked;
    EXPECT_EQ(blocked.loadFolder(false), QVN_ERR_GAUGE_FOLDER);
    EXPECT_TRUE(blocked.gauges().empty());
    // A folder that cannot be made.
    folder.user().set("XDG_DATA_HOME", "/proc/quorvelin-gauge-test");
    CustomGauges nowhere;
    EXPECT_EQ(nowhere.loadFolder(false), QVN_ERR_FOLDER_NOT_CREATED);
}

TEST_F(CustomGaugeFolder, SelectionListsOneDataTypeInKeyOrder)
{
    for (const auto& [name, type] : std::initializer_list<std::pair<const char*, int>> {
             { "b oil", 31 }, { "A oil", 31 }, { "a oil", 31 }, { "tank", 45 } })
        folder.write(std::string(name) + ".quoj", gaugeFile(type));
    CustomGauges gauges;
    gauges.loadFolder(true);
    gauges.select(31);
    EXPECT_EQ(selectedNames(gauges), (std::vector<std::string> { "A oil", "a oil", "b oil" }));
    EXPECT_EQ(gauges.nameAt(3), "No Gauge Defined");
    EXPECT_EQ(gauges.keyOfName("a oil"), "a oil");
    EXPECT_EQ(gauges.keyOfName("tank"), "");
    EXPECT_EQ(gauges.findByName("tank"), nullptr);
    EXPECT_EQ(gauges.findByKey("tank"), nullptr);
    EXPECT_EQ(gauges.longestNameLength(), 5u);
    gauges.select(45);
    EXPECT_EQ(gauges.findByName("tank"), gauges.findByKey("tank"));
    EXPECT_NE(gauges.findByKey("tank"), nullptr);
}

TEST_F(CustomGaugeFolder, ChangesWorkOnTheGaugesAndLeaveTheSelectionToSelect)
{
    CustomGauges gauges;
    EXPECT_EQ(gauges.longestNameLength(), 1u);
    auto oil = std::make_shared<CustomGauge>(31);
    oil->setName("Oil");
    gauges.add("Oil", oil);
    gauges.add("Oil", std::make_shared<CustomGauge>(31)); // taken: the first stays
    EXPECT_EQ(gauges.gauges().at("Oil"), oil);
    EXPECT_EQ(gauges.count(), 0u);
    gauges.select(31);
    EXPECT_EQ(gauges.count(), 1u);

    EXPECT_FALSE(gauges.nameTakenByOther("Oil", oil.get()));
    EXPECT_TRUE(gauges.nameTakenByOther("Oil", nullptr));
    EXPECT_FALSE(gauges.nameTakenByOther("Fuel", nullptr));

    gauges.rename("Oil", "Oil");
    EXPECT_EQ(keysOf(gauges), (std::vector<std::string> { "Oil" }));
    gauges.rename("Fuel", "Other");
    EXPECT_EQ(keysOf(gauges), (std::vector<std::string> { "Oil" }));
    gauges.rename("Oil", "Engine oil");
    EXPECT_EQ(keysOf(gauges), (std::vector<std::string> { "Engine oil" }));
    EXPECT_EQ(gauges.gauges().at("Engine oil"), oil);

    gauges.remove("Engine oil");
    gauges.remove("Engine oil");
    EXPECT_TRUE(gauges.gauges().empty());
    EXPECT_EQ(gauges.count(), 1u); // until the next select
    gauges.clear();
    gauges.select(31);
    EXPECT_EQ(gauges.count(), 0u);
}

// The name a custom gauge may be given: one by which a configuration (which keeps no degree sign
// and does not count blanks at a value's ends) and a device's database (which keeps the key) find
// it alone among the catalogue's gauges of its type and every other custom gauge.
TEST_F(CustomGaugeFolder, ANameThatAConfigurationWouldFindWithAnotherGaugeClashes)
{
    const Gauges catalogue;
    CustomGauges gauges;
    for (const auto& [name, type] : { std::pair { "Tank 90", 45 }, { "Oil", 31 } }) {
        auto held = std::make_shared<CustomGauge>(type);
        held->setName(name);
        gauges.add(name, held);
    }
    const CustomGauge* oil = gauges.gauges().at("Oil").get();
    using Clash = GaugeNameClash_s;
    struct Case {
        const char* name;
        int type;
        const CustomGauge* renamed; // the gauge given the name; none for a new one
        Clash::Kind_e kind;
        const char* other = "";
    };
    const Case cases[] = {
        { "VDO, 12V, EU, 40 to 120\u00B0C", 37, nullptr, Clash::kCatalogueName, "VDO, 12V, EU, 40 to 120C" },
        { "VDO, 12V, US, 240 to 33 R", 45, nullptr, Clash::kCatalogueName, "VDO, 12V, US, 240 to 33 R" },
        { "EQ21_L_T_3", 45, nullptr, Clash::kCatalogueKey, "VDO, 12V, US, 240 to 33 R" },
        { "EQ21_L_T_2\u00B0", 45, nullptr, Clash::kCatalogueKey, "VDO, 12V, EU, 3 to 180 R" },
        // Only the catalogue's gauges of the type: a level gauge may bear a temperature gauge's name.
        { "VDO, 12V, EU, 40 to 120C", 45, nullptr, Clash::kNone },
        { "\u00B0", 45, nullptr, Clash::kNoName },
        { "\u00B0\u00B0", 31, oil, Clash::kNoName },
        { "Tank 9\u00B00", 45, nullptr, Clash::kCustomName, "Tank 90" },
        // Every other custom gauge, whatever its type; the gauge's own name is its own.
        { "Tank 90\u00B0", 31, oil, Clash::kCustomName, "Tank 90" },
        { "Oil\u00B0", 31, oil, Clash::kNone },
        { "Oil\u00B0", 31, nullptr, Clash::kCustomName, "Oil" },
        // Nor does a configuration's reader count blanks at a value's ends.
        { "Tank 90 ", 45, nullptr, Clash::kCustomName, "Tank 90" },
        { "EQ21_L_T_2 ", 45, nullptr, Clash::kCatalogueKey, "VDO, 12V, EU, 3 to 180 R" },
        { " VDO, 12V, US, 240 to 33 R", 45, nullptr, Clash::kCatalogueName, "VDO, 12V, US, 240 to 33 R" },
        { " \u00B0 ", 45, nullptr, Clash::kNoName },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Clash clash = gauges.clashOf(c.name, c.type, c.renamed, catalogue);
        EXPECT_EQ(clash.kind, c.kind);
        EXPECT_EQ(clash.other, c.other);
    }
}

} // namespace

} // namespace custom_gauges_test_cases
