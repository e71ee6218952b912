/*
 * Feeds DSC and DSE sentences through the parser and checks the items that come out on the sink. A
 * DSC call becomes one stream with address, time, position and symbols; digits that cannot be read
 * yield filler bytes, an unusable value or no item, depending on the field. A call and the DSE
 * that refines its position share one stream, which stays open until both are in.
 */
#include <gtest/gtest.h>

#include <string>

#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/ParserFixture.h"

namespace dsc_input_test_cases {

namespace {

// An "E" in the expansion field announces that a DSE belongs to the call; left empty, the call
// stands alone.
std::string dsc(const std::string& address, const std::string& position, const std::string& time,
    const std::string& expansion = "")
{
    return withChecksum("$CDDSC,20," + address + ",00,21,26," + position + "," + time + ",,,B," + expansion);
}

std::string bytesOf(std::initializer_list<int> values)
{
    std::string s;
    for (const int v : values)
        s += static_cast<char>(v);
    return s;
}

TEST(DscInput, AddressTimeAndPositionAreReadDigitByDigit)
{
    ParserFixture f;
    ASSERT_EQ(f.input(dsc("3380400790", "1423108312", "2021")), 0);
    EXPECT_EQ(f.count(SINK_EVENT_BEGIN), 1u);
    EXPECT_EQ(f.count(SINK_EVENT_END), 1u);
    ASSERT_NE(f.item(RD_DSC_MessageAddress), nullptr);
    // Two digits go into one byte, so "07" becomes 7 and ten digits become five bytes.
    EXPECT_EQ(f.item(RD_DSC_MessageAddress)->bytes, bytesOf({ 33, 80, 40, 7, 90 }));
    EXPECT_NEAR(plainNumber(f.item(RD_DSC_UTCTimeOfPosition)->value), 20 * 3600 + 21 * 60, 0.01);
    // "1423108312" splits into quadrant 1, latitude 42 degrees 31 minutes and longitude 083
    // degrees 12 minutes.
    EXPECT_NEAR(plainNumber(f.item(RD_DSC_LatitudeOfVesselReported)->value), 42 + 31 / 60.0, 1e-6);
    EXPECT_NEAR(plainNumber(f.item(RD_DSC_LongitudeOfVesselReported)->value), -(83 + 12 / 60.0), 1e-6); // quadrant 1: west
    // Two-digit symbols are read as 100 plus their digits: "00" gives 100 and, below, "26" gives
    // 126.
    EXPECT_EQ(plainNumber(f.item(RD_DSC_CategorySymbol)->value), 100);
    // The type of communication travels as the subsequent communication.
    EXPECT_EQ(plainNumber(f.item(RD_DSC_SubsequentCommunicationOrSecondTelecommand)->value), 126);
}

TEST(DscInput, NonDigitsAreRefusedNotReadAsNine)
{
    ParserFixture f;
    ASSERT_EQ(f.input(dsc("33804A0790", "14231X8312", "2a21")), 0);
    // One bad character spoils the whole address: all five bytes are 0xFF, not just the pair
    // holding the letter.
    EXPECT_EQ(f.item(RD_DSC_MessageAddress)->bytes, std::string(5, '\xFF'));
    EXPECT_FALSE(FieldValue_isUsable(&f.item(RD_DSC_UTCTimeOfPosition)->value));
    // A position with a bad digit gives no item, whereas the bad time above is emitted as an
    // unusable value.
    EXPECT_EQ(f.item(RD_DSC_LatitudeOfVesselReported), nullptr);
    EXPECT_EQ(f.item(RD_DSC_LongitudeOfVesselReported), nullptr);
    // Minutes of 60 are no time either.
    ParserFixture g;
    g.input(dsc("3380400790", "1423108312", "2060"));
    EXPECT_FALSE(FieldValue_isUsable(&g.item(RD_DSC_UTCTimeOfPosition)->value));
}

TEST(DscInput, AnExpansionRefinesThePositionOfTheCallItFollows)
{
    ParserFixture f;
    // The DSE comes first and leaves its stream open for the held DSC.
    ASSERT_EQ(f.input(withChecksum("$CDDSE,1,1,A,3380400790,00,45894494")), 0);
    EXPECT_EQ(f.count(SINK_EVENT_END), 0u);
    ASSERT_EQ(f.input(dsc("3380400790", "1423108312", "2021", "E")), 0);
    EXPECT_EQ(f.count(SINK_EVENT_BEGIN), 1u);
    EXPECT_EQ(f.count(SINK_EVENT_END), 1u);
    EXPECT_EQ(plainNumber(f.item(RD_DSC_ExpansionFieldSymbol)->value), 100);
    // The eight DSE digits are decimals of the minutes: 4589 extends 31 to 31.4589 and 4494
    // extends 12 to 12.4494.
    EXPECT_NEAR(plainNumber(f.item(RD_DSC_LatitudeOfVesselReported)->value), 42 + 31.4589 / 60.0, 1e-6);
    EXPECT_NEAR(plainNumber(f.item(RD_DSC_LongitudeOfVesselReported)->value), -(83 + 12.4494 / 60.0), 1e-6);
    // The fractions served that call only.
    f.input(dsc("3380400790", "1423108312", "2021"));
    EXPECT_NEAR(plainNumber(f.item(RD_DSC_LatitudeOfVesselReported)->value), 42 + 31 / 60.0, 1e-6);
}

} // namespace

} // namespace dsc_input_test_cases
