/*
 * Checks two lookups over the generated tables: the reference names a repository type offers, and
 * the position of a field within an AIS message. The first maps between text and reference number
 * in both directions. The second walks a message's fields adding up bit widths until one matches,
 * so a failed search yields the width of everything it counted.
 */
#include <gtest/gtest.h>

#include "standards/tables/AISCursor.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/access/AisFieldLookup.h"
#include "standards/translation/access/ReposDTHelper.h"

namespace reference_lookups_test_cases {

using QuorKitLib::ReposDTHelper;

namespace {

TEST(ReposDTHelper, ListsAndParsesTheReferencesOfAType)
{
    const ReposDTHelper cog(RD_COG);
    EXPECT_EQ(cog.referenceKind(), 1u);
    EXPECT_EQ(cog.referenceChoiceCount(), 2u);
    EXPECT_EQ(cog.referenceText(1), "Magnetic");
    EXPECT_EQ(cog.referenceText(77), "");

    struct Case {
        std::int32_t type;
        const char* text;
        std::optional<std::uint8_t> expected;
    };
    // Two outcomes without a match must stay apart: an unknown name gives no value at all, whereas
    // a type without references gives 255 whatever the text.
    const Case cases[] = {
        { RD_COG, "True", 0 },
        { RD_COG, "Magnetic", 1 },
        { RD_COG, "true", std::nullopt }, // exact comparison: no match, not value 0
        { RD_COG, "", std::nullopt },
        { RD_NONE, "anything", 255 },
        { RD_Temperature, "Outside", 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReposDTHelper(c.type).referenceFromText(c.text), c.expected) << c.type << " " << c.text;
}

const LibN2KAisMessage_s* positionReport()
{
    AISCursor cursor;
    AISCursor_reset(&cursor);
    AISCursor_findMessage(&cursor, 1, 0);
    return cursor.message;
}

TEST(AisFieldLookup, FindsAFieldAndItsBitOffset)
{
    const LibN2KAisMessage_s* message = positionReport();
    ASSERT_NE(message, nullptr);
    ASSERT_GE(message->fieldCount, 4);
    // Message 1 starts: message id (6 bits), repeat indicator (2), MMSI (30).
    std::uint32_t offset = 99;
    // Both outputs start at 99, a value the search should not produce, so an output left unwritten
    // shows up as a failure.
    std::uint32_t position = 99;
    const LibN2KAisFieldMap_s* mmsi = LibN2K_findAisMessageField(
        message, RD_AIS_UserID, &offset, &position, kAisSkipNoneFirst, kAisSkipNoneLast);
    ASSERT_NE(mmsi, nullptr);
    EXPECT_EQ(offset, 8u);
    // Positions count from zero: the MMSI is the third field, after 6 + 2 = 8 bits.
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(LibN2K_aisFieldBitOffset(message, mmsi->aisField), 8u);

    // Skipped positions neither match nor count: without the MMSI (30 bits) and the
    // navigational status (4 bits) nothing matches and 134 of the 168 bits are counted.
    EXPECT_EQ(LibN2K_findAisMessageField(message, RD_AIS_UserID, &offset, nullptr, 2, 3), nullptr);
    EXPECT_EQ(offset, 134u);

    std::uint32_t total = 0;
    EXPECT_EQ(LibN2K_findAisMessageField(message, 0xFFFF, &total, nullptr, kAisSkipNoneFirst, kAisSkipNoneLast),
        nullptr);
    EXPECT_EQ(total, 168u); // a position report is 168 bits
    // Unlike the search above, this lookup answers 0 for an unknown field, which is also the
    // offset of a message's first field, so 0 alone does not prove a match.
    EXPECT_EQ(LibN2K_aisFieldBitOffset(message, 0xFFFF), 0u);
}

} // namespace

} // namespace reference_lookups_test_cases
