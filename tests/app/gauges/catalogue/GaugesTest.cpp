/*
 * Pins down the content and the lookup rules of the built-in gauge catalogue. A data type is
 * selected first; counting, names by index and searches by key or name then see that selection
 * alone, while entries() and the longest name length span the whole catalogue. keysByType holds
 * the expected keys and their order, and selectedKeys reads the actual ones back through the
 * display names. The last test follows every entry through to its interpolation table and its
 * device block.
 */
#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/registry/Interpolations.h"
#include "common/support/DegreeSigns.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace gauges_test_cases {

namespace {

using namespace QuorKitLib;

// Every catalogue key, data type by data type, in the order the user is offered them.
const std::vector<std::pair<std::int32_t, std::vector<std::string>>>& keysByType()
{
    // Static because callers get a reference to it. The order of the rows matters as much as the
    // order of the keys in a row, since the rows joined together are compared with entries().
    static const std::vector<std::pair<std::int32_t, std::vector<std::string>>> keys {
        { 45, { "EQ21_L_T_2", "EQ30_L_T_2", "EQ32_L_T_1", "EQ21_L_T_3", "EQ22_L_T_2", "EQ31_L_T_2", "EQ33_L_T_1", "EQ22_L_T_3", "EQ23_L_T_1", "EQ24_L_T_3", "EQ25_L_T_3" } },
        { 25, { "EQ12_P_B_T_1_BP", "EQ12_P_B_T_3_BP", "EQ12_P_B_T_20_BP", "EQ12_P_B_T_4_BP", "EQ27_P_B_T_4_BP", "EQ20_P_B_T_1_BP", "EQ13_P_B_T_3_BP", "EQ13_P_B_T_20_BP", "EQ13_P_B_T_4_BP", "EQ28_P_B_T_4_BP", "EQ40_P_B_T_3_BP", "EQ40_P_B_T_4_BP", "EQ14_P_B_T_3_BP", "EQ14_P_B_T_4_BP", "EQ15_P_P_T_3_BP", "EQ16_P_P_T_10_BP", "EQ17_P_P_T_3_BP", "EQ17_P_P_T_8_BP", "EQ34_P_P_T_3_BP", "EQ34_P_P_T_10_BP", "EQ39_P_B_T_22_BP", "EQ43_P_P_T_11_BP", "EQ55_P_P_T_11_BP" } },
        { 26, { "EQ12_P_B_T_3_CP", "EQ12_P_B_T_20_CP", "EQ12_P_B_T_4_CP", "EQ27_P_B_T_4_CP", "EQ13_P_B_T_3_CP", "EQ13_P_B_T_20_CP", "EQ13_P_B_T_4_CP", "EQ28_P_B_T_4_CP", "EQ40_P_B_T_3_CP", "EQ40_P_B_T_4_CP", "EQ14_P_B_T_3_CP", "EQ14_P_B_T_4_CP", "EQ15_P_P_T_3_CP", "EQ16_P_P_T_10_CP", "EQ17_P_P_T_3_CP", "EQ17_P_P_T_8_CP", "EQ34_P_P_T_3_CP", "EQ34_P_P_T_10_CP", "EQ43_P_P_T_11_CP", "EQ55_P_P_T_11_CP" } },
        { 31, { "EQ12_P_B_T_3_OP", "EQ12_P_B_T_20_OP", "EQ12_P_B_T_4_OP", "EQ27_P_B_T_4_OP", "EQ13_P_B_T_3_OP", "EQ13_P_B_T_20_OP", "EQ13_P_B_T_4_OP", "EQ28_P_B_T_4_OP", "EQ40_P_B_T_3_OP", "EQ40_P_B_T_4_OP", "EQ14_P_B_T_3_OP", "EQ14_P_B_T_4_OP", "EQ15_P_P_T_3_OP", "EQ16_P_P_T_10_OP", "EQ17_P_P_T_3_OP", "EQ17_P_P_T_8_OP", "EQ34_P_P_T_3_OP", "EQ34_P_P_T_10_OP", "EQ38_P_B_T_21_OP", "EQ43_P_P_T_11_OP", "EQ55_P_P_T_11_OP" } },
        { 29, { "EQ12_P_B_T_1_FP", "EQ12_P_B_T_3_FP", "EQ12_P_B_T_20_FP", "EQ12_P_B_T_4_FP", "EQ27_P_B_T_4_FP", "EQ24_P_B_T_1_FP", "EQ13_P_B_T_3_FP", "EQ13_P_B_T_20_FP", "EQ13_P_B_T_4_FP", "EQ28_P_B_T_4_FP", "EQ40_P_B_T_3_FP", "EQ40_P_B_T_4_FP", "EQ14_P_B_T_3_FP", "EQ14_P_B_T_4_FP", "EQ15_P_P_T_3_FP", "EQ16_P_P_T_10_FP", "EQ17_P_P_T_3_FP", "EQ17_P_P_T_8_FP", "EQ34_P_P_T_3_FP", "EQ34_P_P_T_10_FP", "EQ43_P_P_T_11_FP", "EQ55_P_P_T_11_FP" } },
        { 98, { "EQ12_P_B_T_3_TOP", "EQ12_P_B_T_20_TOP", "EQ12_P_B_T_4_TOP", "EQ27_P_B_T_4_TOP", "EQ12_P_B_T_6_TOP", "EQ12_P_B_T_7_TOP", "EQ13_P_B_T_3_TOP", "EQ13_P_B_T_20_TOP", "EQ13_P_B_T_4_TOP", "EQ28_P_B_T_4_TOP", "EQ13_P_B_T_6_TOP", "EQ13_P_B_T_7_TOP", "EQ40_P_B_T_3_TOP", "EQ40_P_B_T_4_TOP", "EQ14_P_B_T_3_TOP", "EQ14_P_B_T_4_TOP", "EQ19_P_B_T_6_TOP", "EQ15_P_P_T_3_TOP", "EQ16_P_P_T_10_TOP", "EQ17_P_P_T_3_TOP", "EQ17_P_P_T_8_TOP", "EQ17_P_P_T_7_TOP", "EQ34_P_P_T_3_TOP", "EQ34_P_P_T_10_TOP", "EQ43_P_P_T_11_TOP", "EQ55_P_P_T_11_TOP" } },
        { 32, { "EQ1_T_C_T_1_EOT", "EQ26_T_C_T_1_EOT", "EQ9_T_C_T_2_EOT", "EQ2_T_C_T_24_EOT", "EQ3_T_C_T_1_EOT", "EQ29_T_C_T_1_EOT", "EQ10_T_C_T_2_EOT", "EQ4_T_C_T_24_EOT", "EQ41_T_C_T_1_EOT", "EQ5_T_C_T_1_EOT", "EQ6_T_C_T_21_EOT", "EQ11_T_C_T_21_EOT", "EQ7_T_C_T_21_EOT", "EQ35_T_C_T_24_EOT", "EQ36_T_C_T_25_EOT", "EQ42_T_C_T_27_EOT", "EQ54_T_C_T_28_EOT" } },
        { 37, { "EQ1_T_C_T_1_ET", "EQ26_T_C_T_1_ET", "EQ9_T_C_T_2_ET", "EQ2_T_C_T_24_ET", "EQ3_T_C_T_1_ET", "EQ29_T_C_T_1_ET", "EQ10_T_C_T_2_ET", "EQ4_T_C_T_24_ET", "EQ41_T_C_T_1_ET", "EQ5_T_C_T_1_ET", "EQ6_T_C_T_21_ET", "EQ11_T_C_T_21_ET", "EQ7_T_C_T_21_ET", "EQ35_T_C_T_24_ET", "EQ36_T_C_T_25_ET", "EQ37_T_C_T_26_ET", "EQ42_T_C_T_27_ET", "EQ54_T_C_T_28_ET" } },
        { 99, { "EQ1_T_C_T_1_TOT", "EQ26_T_C_T_1_TOT", "EQ9_T_C_T_2_TOT", "EQ2_T_C_T_24_TOT", "EQ3_T_C_T_1_TOT", "EQ29_T_C_T_1_TOT", "EQ10_T_C_T_2_TOT", "EQ4_T_C_T_24_TOT", "EQ41_T_C_T_1_TOT", "EQ5_T_C_T_1_TOT", "EQ6_T_C_T_21_TOT", "EQ11_T_C_T_21_TOT", "EQ7_T_C_T_21_TOT", "EQ35_T_C_T_24_TOT", "EQ36_T_C_T_25_TOT", "EQ42_T_C_T_27_TOT", "EQ54_T_C_T_28_TOT" } },
        { 38, { "EQ44_T_T_13_ETT", "EQ45_T_T_17_ETT", "EQ46_T_T_10_ETT", "EQ56_T_T_7_ETT", "EQ47_T_T_2_ETT", "EQ48_T_T_4_ETT", "EQ49_T_T_7_ETT", "EQ57_T_T_21_ETT", "EQ50_T_T_18_ETT", "EQ51_T_T_19_ETT", "EQ52_T_T_20_ETT", "EQ53_T_T_8_ETT" } },
    };
    return keys;
}

// Goes from index to name to key, so it also exercises keyOfName. That works only while display
// names are unique within the selection: two gauges sharing a name could not both be traced back
// to their own keys.
std::vector<std::string> selectedKeys(const Gauges& gauges)
{
    std::vector<std::string> keys;
    for (std::uint32_t i = 0; i < gauges.count(); ++i)
        keys.push_back(gauges.keyOfName(gauges.nameAt(i)));
    return keys;
}

TEST(GaugeCatalogue, HoldsEveryKeyOfEachDataTypeInOrder)
{
    Gauges gauges;
    EXPECT_EQ(gauges.entries().size(), 187u);
    // The counts are stated apart from the key lists, so a key dropped from both the catalogue and
    // its list still shows up. They add up to the 187 entries expected above.
    const std::map<std::int32_t, std::size_t> counts { { 45, 11 }, { 25, 23 }, { 26, 20 }, { 31, 21 }, { 29, 22 },
        { 98, 26 }, { 32, 17 }, { 37, 18 }, { 99, 17 }, { 38, 12 } };
    std::vector<std::string> all;
    for (const auto& [type, keys] : keysByType()) {
        gauges.select(type);
        EXPECT_EQ(gauges.count(), counts.at(type)) << type;
        EXPECT_EQ(selectedKeys(gauges), keys) << type;
        all.insert(all.end(), keys.begin(), keys.end());
    }
    // The entries are the data types one after the other, in the same order.
    std::vector<std::string> entries;
    for (const Gauges::Entry& entry : gauges.entries())
        entries.push_back(entry.first);
    EXPECT_EQ(entries, all);
}

TEST(GaugeCatalogue, ANewCatalogueSelectsNothing)
{
    Gauges gauges;
    EXPECT_EQ(gauges.count(), 0u);
    EXPECT_EQ(gauges.selectedDataType(), 0);
    // An index past the end yields this placeholder text instead of failing; with nothing
    // selected, that already holds for index 0.
    EXPECT_EQ(gauges.nameAt(0), "No Gauge Defined");
    EXPECT_EQ(gauges.findByKey("EQ12_P_B_T_1_BP"), nullptr);
    EXPECT_EQ(gauges.longestNameLength(), 45u);
}

TEST(GaugeCatalogue, LooksUpOnlyTheSelection)
{
    Gauges gauges;
    gauges.select(25);
    EXPECT_EQ(gauges.nameAt(0), "VDO, 12V, EU, 0 to 2 Bar");
    EXPECT_EQ(gauges.keyOfName("VDO, 12V, EU, 0 to 2 Bar"), "EQ12_P_B_T_1_BP");
    // Type 25 has 23 gauges at indexes 0 to 22, so 23 is the first index past the end.
    EXPECT_EQ(gauges.nameAt(23), "No Gauge Defined");
    const Gauge* boost = gauges.findByKey("EQ12_P_B_T_1_BP");
    ASSERT_NE(boost, nullptr);
    EXPECT_EQ(gauges.findByName("VDO, 12V, EU, 0 to 2 Bar"), boost);

    // The same display name exists under several data types, so the selection decides which gauge
    // it means. After the switch it leads to the FP key, and the BP key is no longer found
    // although its entry is still in the catalogue.
    gauges.select(29);
    const Gauge* fuel = gauges.findByName("VDO, 12V, EU, 0 to 2 Bar");
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(fuel, gauges.findByKey("EQ12_P_B_T_1_FP"));
    EXPECT_EQ(gauges.findByKey("EQ12_P_B_T_1_BP"), nullptr);
    EXPECT_EQ(gauges.keyOfName("no such gauge"), "");
    EXPECT_EQ(gauges.findByName("no such gauge"), nullptr);
    // Still 45, although the selection has changed twice: the length is taken over all entries.
    // The name at index 0 of type 38, checked below, is one that has exactly 45 characters.
    EXPECT_EQ(gauges.longestNameLength(), 45u);

    gauges.select(38);
    EXPECT_EQ(gauges.count(), 12u);
    EXPECT_EQ(gauges.nameAt(0), "Generic: SPR/Eling, 12V / 24V, US, 190 to 0 R");
}

TEST(GaugeCatalogue, ShowsTemperatureRangesWithoutTheDegreeSign)
{
    Gauges gauges;
    gauges.select(37);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < gauges.count(); ++i)
        names.push_back(gauges.nameAt(i));
    EXPECT_EQ(names.front(), "VDO, 12V, EU, 40 to 120C");
    // The engine temperature sender of the 6LP stands between Wema and the first Murphy sender.
    EXPECT_EQ(names[14], "Wema, 12V, EU, 40 to 120C");
    EXPECT_EQ(names[15], "Yanmar 6LP, 12V, EU, 40 to 120C");
    EXPECT_EQ(names[16], "Murphy EGS21, 12V, US, 100 to 250F");
    // The gauge at index 15 is offered for type 37 alone, which is why that type has 18 entries
    // and types 32 and 99 have 17 each.
    for (const std::int32_t other : { 32, 99 }) {
        gauges.select(other);
        EXPECT_EQ(gauges.findByName("Yanmar 6LP, 12V, EU, 40 to 120C"), nullptr) << other;
    }
    for (const Gauges::Entry& entry : gauges.entries()) {
        const std::string name = entry.second->displayName();
        // In UTF-8 the degree sign is the two bytes C2 B0. Looking for each byte by itself also
        // catches a sign that was only half removed.
        EXPECT_EQ(name.find('\xB0'), std::string::npos) << name;
        EXPECT_EQ(name.find('\xC2'), std::string::npos) << name;
    }
    // The sign goes whole, wherever it stands; other text stays as it is.
    EXPECT_EQ(CommonLib::withoutDegreeSigns("\u00B0100 to 250\u00B0F\u00B0"), "100 to 250F");
    // The second character here, C2 BA, shares its first byte with the degree sign, so removal has
    // to match both bytes together; dropping each C2 would damage it.
    EXPECT_EQ(CommonLib::withoutDegreeSigns("caf\u00E9 \u00BA"), "caf\u00E9 \u00BA");
    // The sign is taken out of both parts of the name, not only out of the temperature range.
    EXPECT_EQ(Gauge("EQ1", "T_C_Table 1", 37, "Mak\u00B0er", "12V, 40 to 120\u00B0C").displayName(),
        "Mak\u00B0er, 12V, 40 to 120C");
}

TEST(GaugeCatalogue, DisplayNamesAreUniqueWithinEachDataType)
{
    Gauges gauges;
    for (const auto& [type, keys] : keysByType()) {
        gauges.select(type);
        // A new set for each data type, because names may repeat between types and only have to
        // differ within one. insert() reports false in its second member when the name was already
        // there.
        std::set<std::string> names;
        for (std::uint32_t i = 0; i < gauges.count(); ++i)
            EXPECT_TRUE(names.insert(gauges.nameAt(i)).second) << gauges.nameAt(i);
    }
}

TEST(GaugeCatalogue, AddingUnderATakenKeyKeepsTheFirstGauge)
{
    Gauges gauges;
    gauges.select(45);
    const Gauge* first = gauges.findByKey("EQ21_L_T_2");
    // This gauge has the same content as the one accepted further down, so the refusal comes from
    // the taken key alone.
    EXPECT_FALSE(gauges.add("EQ21_L_T_2", std::make_unique<Gauge>("EQ1", "Level_table 1", 45, "Other", "gauge")));
    EXPECT_EQ(gauges.entries().size(), 187u);
    // Selects again so that the lookup runs on the catalogue as it stands after the refused add;
    // the pointer must still be the first gauge's.
    gauges.select(45);
    EXPECT_EQ(gauges.findByKey("EQ21_L_T_2"), first);
    EXPECT_TRUE(gauges.add("EQ1_L_T_1", std::make_unique<Gauge>("EQ1", "Level_table 1", 45, "Other", "gauge")));
    EXPECT_EQ(gauges.entries().size(), 188u);
    // The key is free here, so it is the null gauge that is refused.
    EXPECT_FALSE(gauges.add("EQ1_X", nullptr));
}

TEST(GaugeCatalogue, EveryGaugeNamesARegisteredTableAndYieldsABlock)
{
    Gauges gauges;
    std::set<std::string> tables;
    std::set<std::string> equations;
    for (const Gauges::Entry& entry : gauges.entries()) {
        const Gauge& gauge = *entry.second;
        EXPECT_FALSE(gauge.isCustom());
        EXPECT_NE(Interpolations::find(gauge.tableName()), nullptr) << entry.first;
        tables.insert(gauge.tableName());
        equations.insert(gauge.equationName());
        std::uint32_t size = 0;
        const auto block = gauge.deviceBlob(entry.first, size);
        // Must be an assertion that stops the test: a gauge with an unknown table has no block,
        // and the table found by name is dereferenced right below.
        ASSERT_NE(block, nullptr) << entry.first;
        const std::size_t points = Interpolations::find(gauge.tableName())->size();
        EXPECT_EQ(size, 24 + 16 * points + entry.first.size()) << entry.first;
        // 361 bytes is what 20 points and a key of 17 characters come to: 24 + 320 + 17.
        EXPECT_LE(size, 361u);
    }
    EXPECT_EQ(tables.size(), 35u);
    // Gauges share tables and equations, hence far fewer names than the 187 entries. The numbers
    // in the keys run from EQ1 to EQ57 without EQ8 and EQ18, which makes 55.
    EXPECT_EQ(equations.size(), 55u);
    for (const char* unused : { "EQ8", "EQ18", "SEQ1" })
        EXPECT_EQ(equations.count(unused), 0u) << unused;
}

} // namespace

} // namespace gauges_test_cases
