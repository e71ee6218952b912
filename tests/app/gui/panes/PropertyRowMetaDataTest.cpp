/*
 * Feeds literal JSON and typed text to three free functions and checks what they make of it. Full
 * metadata comes back as a struct whose unread fields keep their defaults, a lone stale flag as an
 * optional, and a typed entry as one of three verdicts. The tests share no state, so they can run
 * in any order.
 */
#include "app/gui/panes/PropertyRowMetaData.h"

#include <gtest/gtest.h>

namespace property_row_meta_data_test_cases {

namespace {

using GuiLib::NumericEntry_e;

TEST(PropertyRowMetaData, ReadsKeysInOrderAndKeepsWhatWasReadBeforeAFailure)
{
    // Flags and bounds are quoted strings here and bare booleans and numbers further down; both
    // forms have to be read.
    const auto full = GuiLib::parsePropertyRowMetaData(
        R"({"source_object":"NMEAname_R","stale":"true","write":"true","numeric":"true","min":"0","max":"12","desc":"Must be between 0 and 12"})");
    EXPECT_TRUE(full.write);
    EXPECT_TRUE(full.numeric);
    EXPECT_EQ(full.description, "Must be between 0 and 12");
    EXPECT_EQ(full.min, 0);
    EXPECT_EQ(full.max, 12);
    EXPECT_TRUE(full.stale);

    // Bounds are read only for numeric rows.
    const auto text = GuiLib::parsePropertyRowMetaData(
        R"({"write":true,"numeric":false,"desc":"Max 70 characters","max":70,"stale":false})");
    EXPECT_FALSE(text.numeric);
    EXPECT_EQ(text.max, 0);
    EXPECT_EQ(text.description, "Max 70 characters");

    // "max" unreadable: what came before stands, the rest keeps its defaults.
    const auto broken = GuiLib::parsePropertyRowMetaData(
        R"({"write":true,"numeric":true,"desc":"d","min":3,"max":"lots","stale":true})");
    EXPECT_TRUE(broken.numeric);
    EXPECT_EQ(broken.min, 3);
    EXPECT_EQ(broken.max, 0);
    // The JSON says true, but "stale" comes after the bad "max", so it is never reached.
    EXPECT_FALSE(broken.stale);

    const auto notJson = GuiLib::parsePropertyRowMetaData("{not json");
    EXPECT_FALSE(notJson.numeric);
    EXPECT_EQ(notJson.description, "");
}

TEST(PropertyRowMetaData, StaleFlagOnlyWhenReadable)
{
    EXPECT_EQ(GuiLib::parseStaleFlag(R"({"stale":"true"})"), true);
    EXPECT_EQ(GuiLib::parseStaleFlag(R"({"stale":false})"), false);
    // No value means unknown, which a caller can tell apart from a readable false.
    EXPECT_EQ(GuiLib::parseStaleFlag(R"({"write":true})"), std::nullopt);
    EXPECT_EQ(GuiLib::parseStaleFlag("nonsense"), std::nullopt);
}

TEST(PropertyRowMetaData, NumericEntriesAreJudgedAgainstTheBoundsAndTheIntRange)
{
    const std::pair<const char*, NumericEntry_e> cases[] = {
        { "70", NumericEntry_e::Accepted },
        { "0", NumericEntry_e::Accepted },
        { "+5", NumericEntry_e::Accepted },
        { "71", NumericEntry_e::OutOfRange },
        { "-1", NumericEntry_e::OutOfRange },
        { "", NumericEntry_e::OutOfRange },
        { "99999999999999999999999", NumericEntry_e::OutOfRange }, // beyond any integer type
        { "4294967296", NumericEntry_e::OutOfRange }, // beyond an int
        { "abc", NumericEntry_e::NotANumber },
        { "12abc", NumericEntry_e::NotANumber },
        { " 12", NumericEntry_e::NotANumber },
        { "1.5", NumericEntry_e::NotANumber },
        { "+", NumericEntry_e::NotANumber },
        { "+-3", NumericEntry_e::NotANumber },
    };
    // Both bounds are inclusive: 0 and 70 pass, -1 and 71 do not.
    for (const auto& [text, judged] : cases)
        EXPECT_EQ(GuiLib::judgeNumericEntry(text, 0, 70), judged) << '"' << text << '"';
}

} // namespace

} // namespace property_row_meta_data_test_cases
