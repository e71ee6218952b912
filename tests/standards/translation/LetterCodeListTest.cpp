/*
 * Checks the tables that turn NMEA 0183 letter codes and talker identifiers into numeric values,
 * and the letters back again. Codes without an entry fall to a default, so unknown input gets an
 * answer too. The two directions are tested apart because they need not mirror each other: in the
 * operating mode list '3' reads as 2, yet 3 is written as '3'.
 */
#include <gtest/gtest.h>

#include "standards/translation/engine/LetterCodeList.h"

namespace letter_code_list_test_cases {

namespace {

TEST(LetterCodeList, LettersAndValuesTranslateBothWaysWithDefaults)
{
    struct Case {
        LetterCodeList_e list;
        char letter;
        std::uint8_t value;
    };
    // Letter to value.
    const Case toValue[] = {
        { LCL_GNSS_STATUS, 'A', 1 },
        { LCL_GNSS_STATUS, 'V', 0 },
        { LCL_GNSS_STATUS, 'X', 15 }, // default
        { LCL_GNSS_INTEGRITY, 'V', 0 }, // the last pair is the first with "V"
        { LCL_GNSS_INTEGRITY, 'C', 2 },
        { LCL_DSC_ACKNOWLEDGEMENT, 'B', 122 },
        { LCL_DSC_ACKNOWLEDGEMENT, 'R', 117 },
        { LCL_STEERING_DIRECTION, 'L', 2 },
        { LCL_GNSS_OPERATING_MODE, '3', 2 },
        { LCL_POSITION_MODE, 'D', 1 },
    };
    for (const Case& c : toValue)
        EXPECT_EQ(LetterCode_toValue(c.list, c.letter), c.value) << c.list << " " << c.letter;
    // Value to letter.
    const Case toLetter[] = {
        { LCL_GNSS_STATUS, 'A', 3 },
        { LCL_GNSS_STATUS, 'V', 0 },
        { LCL_GNSS_STATUS, 'V', 15 }, // default letter
        { LCL_GNSS_QUALITY, 'N', 0 },
        { LCL_GNSS_POSITION_MODE, 'S', 8 },
        { LCL_HEADING_MODE, 'V', 9 },
        { LCL_GNSS_OPERATING_MODE, '3', 3 },
    };
    // The value is cast to int for the message, since a uint8_t would be printed as a character.
    for (const Case& c : toLetter)
        EXPECT_EQ(LetterCode_toLetter(c.list, c.value), c.letter) << c.list << " " << int(c.value);
}

TEST(LetterCodeList, TalkersGiveTimeSourceAndGnssType)
{
    EXPECT_EQ(TalkerCode_toValue(TCL_TIME_SOURCE, 'G', 'N'), 0);
    EXPECT_EQ(TalkerCode_toValue(TCL_TIME_SOURCE, 'Z', 'V'), 2);
    // A talker with no entry in the list gives 15, here "IN" and below "GA".
    EXPECT_EQ(TalkerCode_toValue(TCL_TIME_SOURCE, 'I', 'N'), 15);
    EXPECT_EQ(TalkerCode_toValue(TCL_GNSS_TYPE, 'G', 'L'), 1);
    EXPECT_EQ(TalkerCode_toValue(TCL_GNSS_TYPE, 'G', 'A'), 15);
}

} // namespace

} // namespace letter_code_list_test_cases
