/*
 * Checks how the fields of an NMEA 0183 sentence become display rows. A row may cover several
 * sentence fields, such as a number and its unit letter, and its span decides where the next row
 * starts. The tests parse literal sentences and compare the joined texts, the start positions and
 * the number of rows when a group repeats. Two tests work on field definitions directly, to reach
 * combinations of type and unit without needing a sentence for them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/messages/N183Msg.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/generated/N0183Vocabulary.h"
#include "N183TestMessages.h"

namespace n183_field_info_test_cases {

namespace {

using n183test::message;

// The degree sign as a single Latin-1 byte. It has to stay a literal of its own: a hex escape
// takes in all hex digits that follow, so in DEG "C Sea" the C would otherwise become part of the
// escape.
#define DEG "\xB0"

std::vector<std::string> valuesOf(N183Msg& m)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < m.rowCount(); ++i)
        out.push_back(m.fieldAt(i)->valueText());
    return out;
}

// number() is the one-based place of a row's first sentence field, so gaps between the results
// show how many fields a row took.
std::vector<std::uint32_t> positionsOf(N183Msg& m)
{
    std::vector<std::uint32_t> out;
    for (unsigned i = 0; i < m.rowCount(); ++i)
        out.push_back(m.fieldAt(i)->number());
    return out;
}

TEST(N183FieldValues, ValuesJoinTheirSentenceFields)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> values;
    };
    // A row's text can depend on a neighbouring field: in MWV the letter R or T turns 338 into a
    // relative or a theoretical angle. Rows past the end of a sentence still appear, as "(null)".
    const Case cases[] = {
        { "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
            { "12:35:19", "48" DEG " 07.038' N", "011" DEG " 31.000' E", "1", "08", "0.9", "545.4 Metres",
                "46.9 Metres", "(null)", "(null)" } },
        { "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
            { "12:35:19", "A", "48" DEG " 07.038' N", "011" DEG " 31.000' E", "022.4 Knots", "084.4" DEG " True",
                "23-03-94", "003.1" DEG " W", "(null)", "(null)" } },
        { "$HCHDG,182.1,00.0,E,00.0,E", { "182.1" DEG " Magnetic", "00.0" DEG " E", "00.0" DEG " E" } },
        { "$IIMWV,338,R,13.41,N,A*2C", { "338" DEG " Relative/Apparent", "13.41 Knots", "A" } },
        { "$IIMWV,338,T,13.41,N,A", { "338" DEG " Theoretical/True", "13.41 Knots", "A" } },
        { "$IIVWR,039,L,08.10,N,04.17,M,,K",
            { "039" DEG " Left", "08.10 Knots Relative", "04.17 Metre/Sec Relative", "(null)" } },
        { "$IIHDT,274.0,M", { "274.0" DEG " Magnetic" } },
        { "$IIXTE,A,A,0.67,L,N,D", { "A", "A", "0.67 NM", "Left", "D" } },
        { "$GPZDA,201530.00,04,07,2002,00,00*60", { "20:15:30.00", "04-07-2002", "00" } },
        { "$IIMTW,12.5,C", { "12.5 " DEG "C Sea" } },
        { "$IIRSA,10.5,A,,V", { "10.5" DEG, "(null)" } },
        { "$TIROT,-12.5,A", { "-12.5" DEG "/Minute" } },
        { "$GPDTM,W84,,0.0,N,0.0,E,0.0,W84", { "W84", "(null)", "0.0' N", "0.0' E", "0.0 Metres", "W84" } },
    };
    for (const Case& c : cases) {
        N183Msg m = message(c.sentence);
        EXPECT_EQ(valuesOf(m), c.values) << c.sentence;
    }
}

TEST(N183FieldValues, PositionsAdvanceByEachValuesSpan)
{
    N183Msg rmc = message("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,S");
    // Latitude starts at 3 and takes its N along, so longitude starts at 5. The variation at 10
    // takes its W, which moves the next row to 12, while the six-digit date at 9 is a single
    // field.
    EXPECT_EQ(positionsOf(rmc), (std::vector<std::uint32_t> { 1, 2, 3, 5, 7, 8, 9, 10, 12, 13 }));
    N183Msg mda = message("$WIMDA,30.0,I,1.01,B,20.0,C,15.0,C,50,,10.0,C,90,T,92,M,10,N,5.1,M");
    EXPECT_EQ(positionsOf(mda), (std::vector<std::uint32_t> { 1, 3, 5, 7, 9, 10, 11, 13, 15, 17, 19 }));
}

// The message is a temporary that lives until the end of the full expression, long enough for
// valueText. Splitting such a line would need a named message.
TEST(N183FieldValues, LettersAndDirections)
{
    // Direction to steer: L, R, anything else.
    EXPECT_EQ(message("$IIRMB,A,0.66,L,003,004").fieldAt(2)->valueText(), "Left");
    EXPECT_EQ(message("$IIRMB,A,0.66,R,003,004").fieldAt(2)->valueText(), "Right");
    EXPECT_EQ(message("$IIRMB,A,0.66,X,003,004").fieldAt(2)->valueText(), "(null)");
    // An angle without its side reads as right.
    EXPECT_EQ(message("$IIVWR,039,,08.10,N").fieldAt(0)->valueText(), "039" DEG " Right");
}

TEST(N183FieldValues, MissingFieldsShowNull)
{
    N183Msg gll = message("$GPGLL,,,,,,V");
    // Fields that are empty and fields beyond the end read the same: the first three rows are
    // empty in the sentence, the last one is not in it.
    EXPECT_EQ(valuesOf(gll), (std::vector<std::string> { "(null)", "(null)", "(null)", "V", "(null)" }));
    N183Msg cut = message("$GPRMC,123519");
    // The row count follows the sentence's definition rather than its contents, so one field still
    // gives ten rows.
    ASSERT_EQ(cut.rowCount(), 10u);
    EXPECT_EQ(cut.fieldAt(2)->valueText(), "(null)");
    EXPECT_EQ(cut.fieldAt(9)->valueText(), "(null)");
}

// Separators are put in by character position. Latitude needs two digits before the degree sign
// and longitude three, so "48" gets one and "01" does not. A time of four digits is split, giving
// "12:35:", while three digits are left as they are.
TEST(N183FieldValues, ShortTextsAreShownAsTheyAre)
{
    EXPECT_EQ(message("$GPGLL,4,N,1,E,1,A").fieldAt(0)->valueText(), "4' N");
    EXPECT_EQ(message("$GPGLL,48,N,01,E,1,A").fieldAt(0)->valueText(), "48" DEG " ' N");
    EXPECT_EQ(message("$GPGLL,48,N,01,E,1,A").fieldAt(1)->valueText(), "01' E");
    EXPECT_EQ(message("$GPGLL,48,N,01,E,123,A").fieldAt(2)->valueText(), "123");
    EXPECT_EQ(message("$GPGLL,48,N,01,E,1235,A").fieldAt(2)->valueText(), "12:35:");
    EXPECT_EQ(message("$GPRMC,1,A,,,,,,,231").fieldAt(6)->valueText(), "231");
}

TEST(N183FieldValues, UnitsAreInsideTheValue)
{
    N183Msg m = message("$IIMTW,12.5,C");
    // The unit is already part of valueText, "12.5 °C Sea", so the separate units text stays empty
    // and a display that shows both does not repeat it.
    EXPECT_EQ(m.fieldAt(0)->unitsText(), "");
    EXPECT_FALSE(m.fieldAt(0)->unitsInValue());
    EXPECT_EQ(m.fieldAt(0)->numberText(), "1");
    EXPECT_EQ(m.fieldAt(0)->name(), "Water Temperature");
}

TEST(N183FieldList, AGroupRepeatsAsOftenAsTheSentenceCarriesItUpToItsMaximum)
{
    // GSV: three numbering rows, then four rows per satellite, at most four satellites.
    struct Case {
        const char* sentence;
        unsigned rows;
    };
    // Three numbering fields come first, then four per satellite. Eleven fields give (11 - 3) / 4
    // = 2 repeats. An incomplete first group still counts as one, and the third sentence has data
    // for more than four satellites but stops at four.
    const Case cases[] = {
        { "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00", 3 + 3 * 4 }, // 15 fields: 3 repeats
        { "$GPGSV,3,3,11,22", 3 + 4 }, // 5 fields: taken once
        { "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00,14,1,1,1,15,1,1", 3 + 4 * 4 },
        { "$GPGSV,3,3,11,22,42,067,42,24,14,311,43", 3 + 2 * 4 },
    };
    for (const Case& c : cases) {
        N183Msg m = message(c.sentence);
        EXPECT_EQ(m.rowCount(), c.rows) << c.sentence;
        const std::vector<std::uint32_t> positions = positionsOf(m);
        // Positions must keep rising by one across the border between two repeats, not start again
        // with each group.
        for (std::size_t i = 1; i < positions.size(); ++i)
            EXPECT_EQ(positions[i], positions[i - 1] + 1) << c.sentence;
    }
    N183Msg three = message(cases[0].sentence);
    // Row 7 is 3 + 4, the first row of the second satellite.
    EXPECT_EQ(three.fieldAt(7)->name(), "Satellite ID Number");
    EXPECT_EQ(three.fieldAt(7)->valueText(), "04");
    EXPECT_EQ(three.fieldAt(8)->valueText(), "15" DEG);
}

TEST(N183FieldList, SpanRules)
{
    CN183Field_s row {};
    row.unitSymbolField = 0xFF;
    row.validityField = 0xFF;
    // In these cases 0xFF stands for a row with no unit letter or no validity field.
    struct Case {
        std::uint32_t dataType, unitType;
        std::uint8_t unitSymbol, validity;
        std::uint32_t span;
    };
    // A unit letter usually adds one field to the span. Cross-track error is different because its
    // unit comes after the direction letter: in "0.67,L,N" the distance takes one field, and the
    // direction takes two to step over the N. A validity field counts for AngleDeg and DegPerMin
    // but not for AngleDegTrue.
    const Case cases[] = {
        { DT0183_Latitude, 0, 0xFF, 0xFF, 2 },
        { DT0183_AngleLR, 0, 0xFF, 0xFF, 2 },
        { DT0183_LR, 0, 4, 0xFF, 2 },
        { DT0183_LR, 0, 0xFF, 0xFF, 1 },
        { DT0183_VariableNumber, UT183_AngleDeg, 0xFF, 1, 2 },
        { DT0183_VariableNumber, UT183_DegPerMin, 0xFF, 1, 2 },
        { DT0183_VariableNumber, UT183_AngleDegTrue, 0xFF, 1, 1 },
        { DT0183_Date, 0, 0xFF, 0xFF, 3 },
        { DT0183_VariableNumber, UT183_SpeedKnots, 0xFF, 0xFF, 1 },
        { DT0183_VariableNumber, UT183_AngleDegTrue, 1, 0xFF, 2 },
        { DT0183_VariableNumber, UT183_WindDirApparent, 1, 0xFF, 2 },
        { DT0183_VariableNumber, UT183_DistanceNm, 1, 0xFF, 2 },
        { DT0183_XTE, UT183_DistanceNm, 4, 0xFF, 1 },
        { DT0183_VariableNumber, UT183_SpeedKnots, 1, 0xFF, 2 },
        { DT0183_VariableNumber, UT183_WindSpdMetresPerSecMag, 1, 0xFF, 2 },
        { DT0183_VariableNumber, UT183_EngineValidate, 0, 0xFF, 1 },
        { DT0183_VariableNumber, UT183_HumidityOutside, 0, 0xFF, 1 },
    };
    for (const Case& c : cases) {
        row.dataType = c.dataType;
        row.unitType = c.unitType;
        row.unitSymbolField = c.unitSymbol;
        row.validityField = c.validity;
        EXPECT_EQ(N183FieldInfo::span(row), c.span) << c.dataType << "/" << c.unitType;
    }
}

TEST(N183FieldList, WindDirTheoreticalIsUndefinedWhateverItHolds)
{
    N183Msg m = message("$IIMWV,10,T,5,N,A");
    N183FieldInfo field(&m);
    // Works on a copy of the definition, so changing the unit type leaves the row that m uses as
    // it was.
    CN183Field_s row = *m.fieldAt(0)->definition();
    row.unitType = UT183_WindDirTheoretical;
    field.assign(1, &row);
    EXPECT_EQ(field.valueText(), "!! Undefined !!");
}

} // namespace

} // namespace n183_field_info_test_cases
