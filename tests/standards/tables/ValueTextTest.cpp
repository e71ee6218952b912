/*
 * Checks the exact text that field values turn into, and the conversions between raw values and
 * times, dates and positions. The tests build a FieldValue with valueOf and, where the form
 * depends on the field, pair it with a dictionary row found through ddOfField or LibN2K_dd. The
 * result is compared with a literal string, so even a change in the wording of an error text fails
 * here. The first test covers the choice of form by row, and the later ones call the helpers for
 * decimals, units, bytes, bits, times, dates and positions directly. No test depends on another
 * having run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "standards/tables/FieldDateTime.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/ValueText.h"

namespace {

// The number meant is value x 10^exponent, then times the multiplier, or divided by it when it is
// negative: 3 with -3 and 5 is 0.015, and 1001 with 0 and -4 is 250.25.
FieldValue valueOf(
    std::int64_t value, std::int8_t exponent, std::int8_t multiplier = 1, std::int32_t status = FIELD_VALID)
{
    return FieldValue { value, exponent, multiplier, status };
}

// The dictionary row of a field of the table, so that texts are checked against real rows.
const LibN2KDD_s* ddOfField(std::uint32_t pgn, std::uint32_t field)
{
    const LibN2KPGNField_s* f = LibN2K_findPGNField(LibN2K_findPGN(pgn), field);
    // A field that is not found yields nullptr, which the table-driven test below catches before
    // it uses the row.
    return f ? LibN2K_dd(f->ddIndex) : nullptr;
}

struct TextCase {
    const char* what;
    const LibN2KDD_s* dd;
    FieldValue value;
    bool withUnit;
    bool converted;
    const char* expected;
};

TEST(ValueTextField, FormsChosenByTheDictionaryRow)
{
    // Rows 22, 23 and 2 are taken by dictionary index; the others are reached through a PGN and
    // the position of the field in it, counted from 0.
    const LibN2KDD_s* latitude = LibN2K_dd(22);
    const LibN2KDD_s* longitude = LibN2K_dd(23);
    const LibN2KDD_s* date = ddOfField(129033, 0);
    const LibN2KDD_s* time = ddOfField(129033, 1);
    const LibN2KDD_s* depth = ddOfField(128267, 1);
    const LibN2KDD_s* temperature = ddOfField(130312, 3);
    const LibN2KDD_s* speed = ddOfField(128259, 1);
    const LibN2KDD_s* pressure = ddOfField(130310, 3);
    const LibN2KDD_s* log = ddOfField(128275, 2);
    const LibN2KDD_s* heading = ddOfField(127250, 1);
    const LibN2KDD_s* statusPair = LibN2K_dd(2);
    // Worked values: -1 at 1e-7 degrees is 0.000006 minutes, so the S must come from the sign of
    // the value, not from its zero degrees. Day 11016 is 10957 days to 1 January 2000 plus 59.
    // 36615000 at 1e-4 is 3661.5 s, or 01:01:01.500. A converted date or depth expects an empty
    // text, while a converted latitude becomes plain decimal degrees.
    const TextCase cases[] = {
        { "latitude", latitude, valueOf(515000000, -7), true, false, "51\xB0 30.000000' N" },
        { "southern latitude", latitude, valueOf(-515000000, -7), true, false, "51\xB0 30.000000' S" },
        { "western longitude", longitude, valueOf(-45000000, -7), true, false, "04\xB0 30.000000' W" },
        { "minutes below ten", longitude, valueOf(50500000, -7), true, false, "05\xB0 03.000000' E" },
        { "a hair south", latitude, valueOf(-1, -7), true, false, "00\xB0 00.000006' S" },
        { "three-digit degrees", longitude, valueOf(1795000000, -7), true, false, "179\xB0 30.000000' E" },
        { "latitude converted", latitude, valueOf(515000000, -7), true, true, "51.5000000\xB0" },
        { "epoch date", date, valueOf(0, 0), true, false, "01/01/1970" },
        { "leap day", date, valueOf(11016, 0), true, false, "29/02/2000" },
        { "date converted", date, valueOf(11016, 0), true, true, "" },
        { "time with milliseconds", time, valueOf(36615000, -4), true, false, "01:01:01.500" },
        { "whole seconds", time, valueOf(36610000, -4), true, false, "01:01:01" },
        { "depth with unit", depth, valueOf(1234, -2), true, false, "12.34 Metre" },
        { "depth without unit", depth, valueOf(1234, -2), false, false, "12.34" },
        { "depth converted", depth, valueOf(1234, -2), true, true, "" },
        { "voyage distance in NM", log, valueOf(1852, 0), true, true, "1.000" },
        { "temperature in Celsius", temperature, valueOf(29315, -2), true, true, "20.00" },
        { "freezing", temperature, valueOf(26315, -2), true, true, "-10.00" },
        { "speed in knots", speed, valueOf(1000, -2), true, true, "19.44" },
        { "pressure in psi", pressure, valueOf(1013, 2), true, true, "14.69" },
        { "radians", heading, valueOf(5000, -4), true, false, "0.5000 Radians" },
        { "radians in degrees", heading, valueOf(5000, -4), true, true, "28.648 Degrees" },
        { "status pair", statusPair, valueOf(1, 0), true, false, "1 (Yes,On,Enabled,Set,'1')" },
        { "not available", depth, valueOf(0, -2, 1, FIELD_NOT_AVAILABLE), true, false, "Data not available" },
        { "no row", nullptr, valueOf(1, 0), true, false, "Null LibN2KDD_s" },
    };
    for (const TextCase& c : cases) {
        // Only the "no row" case may have a null row; for any other it means the table lookup
        // failed, and the assertion ends the test there.
        if (c.what != std::string("no row")) {
            ASSERT_NE(c.dd, nullptr) << c.what;
        }
        EXPECT_EQ(LibN2K_fieldToText(&c.value, c.dd, c.withUnit, c.converted), c.expected) << c.what;
    }
}

TEST(ValueTextDecimal, DigitsPointAndSign)
{
    struct Case {
        FieldValue value;
        // -1 keeps the places the exponent gives, so 1234 with -2 prints 12.34; 0 or more rounds
        // to that many places.
        std::int8_t decimals;
        const char* expected;
    };
    // Halves round away from zero, so -0.5 gives -1 while -0.49 gives 0. The smallest 64-bit value
    // prints one short, because its magnitude does not fit in a signed 64-bit integer. A status
    // other than valid, or a zero multiplier, replaces the number with a message.
    const Case cases[] = {
        { valueOf(1234, -2), -1, "12.34" },
        { valueOf(5, -3), -1, "0.005" },
        { valueOf(123, -3), -1, "0.123" }, // as many digits as places
        { valueOf(std::numeric_limits<std::int64_t>::max(), -2), -1, "92233720368547758.07" },
        { valueOf(12, 2), -1, "1200" },
        { valueOf(-1234, -2), 1, "-12.3" },
        { valueOf(-4, -1), 0, "0" }, // rounds to zero: no minus sign
        { valueOf(-49, -2), 0, "0" },
        { valueOf(-5, -1), 0, "-1" },
        { valueOf(-4, -2), -1, "-0.04" },
        { valueOf(1001, 0, -4), 2, "250.25" },
        { valueOf(3, -3, 5), -1, "0.015" },
        { valueOf(std::numeric_limits<std::int64_t>::min(), 0), -1, "-9223372036854775807" },
        { valueOf(1, 0, 1, FIELD_OUT_OF_RANGE), -1, "Out of range" },
        { valueOf(0, 2), -1, "0" },
        { valueOf(1, 0, 0), -1, "Multipler set to zero" },
        { valueOf(1, 0, 1, FIELD_TIME_OUT), 2, "Time Out" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldValue_toText(&c.value, c.decimals), c.expected);
}

TEST(ValueTextUnits, UnitHelpers)
{
    const LibN2KDD_s* depth = ddOfField(128267, 1);
    EXPECT_EQ(LibN2K_ddUnitName(depth), "Metre");
    EXPECT_EQ(LibN2K_ddUnitName(nullptr), "");
    std::string text = "3";
    LibN2K_appendUnit(depth, text, false);
    EXPECT_EQ(text, "3");
    LibN2K_appendUnit(LibN2K_dd(2), text, true); // no unit
    EXPECT_EQ(text, "3");
    const FieldValue v = valueOf(300, -2);
    EXPECT_EQ(LibN2K_valueWithUnits(&v, depth, true), "3.00 Metres");
    // v also amounts to 3 once scaled, yet it finds no text, while the plain 3 below does: the
    // lookup does not match on the scaled value.
    EXPECT_EQ(LibN2K_enumText(2, &v), "");
    const FieldValue three = valueOf(3, 0);
    EXPECT_EQ(LibN2K_enumText(2, &three), "Unavailable");
}

TEST(ValueTextBytes, HexDecimalAndAsciiTexts)
{
    const std::uint8_t two[] = { 0x01, 0xAB };
    // The separator stands only between hex bytes, whereas the decimal form below also puts it
    // after the last one. The prefix is repeated for each byte.
    EXPECT_EQ(Repos_bytesToHexText(two, 2, nullptr, " "), "01 AB");
    EXPECT_EQ(Repos_bytesToHexText(two, 2, "0x", ","), "0x01,0xAB");
    EXPECT_EQ(Repos_bytesToHexText(nullptr, 2, nullptr, nullptr), "None");
    EXPECT_EQ(Repos_bytesToHexText(two, 0, nullptr, nullptr), "<Zero size array>");
    const std::vector<std::uint8_t> many(1001, 0);
    EXPECT_EQ(Repos_bytesToHexText(many.data(), 1001, nullptr, nullptr), "ERROR: ARRAY SIZE > 1000!");
    const std::uint8_t dec[] = { 1, 200 };
    EXPECT_EQ(Repos_bytesToDecimalText(dec, 2, nullptr, ","), "1,200,");
    EXPECT_EQ(Repos_bytesToDecimalText(dec, 0, nullptr, ","), "");
    // 0xC1 lies outside 7-bit ASCII and ends the text, so the C after it is dropped.
    const std::uint8_t text[] = { 'A', 'B', 0xC1, 'C' };
    EXPECT_EQ(Repos_asciiToString(text, 4), "AB");
    EXPECT_EQ(Repos_bytesToString(text, 1), "A");
}

TEST(ValueTextBytes, LengthPrefixedStringsAndDscAddresses)
{
    // The first byte is the total length including the two header bytes, here 2 + 3 characters,
    // and the second is the type code. A length of 2 is therefore a valid empty string.
    const std::uint8_t abc[] = { 5, 1, 'A', 'B', 'C' };
    EXPECT_EQ(Repos_stringLauToText(abc, 5), "ABC");
    EXPECT_EQ(Repos_stringLauToText(abc, 4), "Buffer size gievn is too small [Size=4, Expected 5]");
    const std::uint8_t unicode[] = { 5, 0, 'A', 'B', 'C' };
    EXPECT_EQ(Repos_stringLauToText(unicode, 5), "Not a valid string type [Code=0]");
    const std::uint8_t empty[] = { 2, 1 };
    EXPECT_EQ(Repos_stringLauToText(empty, 2), "");
    // 0xFF ends the text early even though the length byte promises more characters.
    const std::uint8_t cut[] = { 5, 1, 'A', 0xFF, 'C' };
    EXPECT_EQ(Repos_stringLauToText(cut, 5), "A");
    // Each byte holds two decimal digits, 0 to 99, and keeps its leading zero: 1 becomes 01. The
    // value 100 below does not fit two digits, so the text stops before it.
    const std::uint8_t address[] = { 1, 23, 45, 67, 89 };
    EXPECT_EQ(Repos_dscAddressToText(address, 5), "0123456789");
    const std::uint8_t partial[] = { 1, 23, 45, 67, 100 };
    EXPECT_EQ(Repos_dscAddressToText(partial, 5), "01234567");
    EXPECT_EQ(Repos_dscAddressToText(address, 4), "Error - DSC Message address not 5 bytes");
}

TEST(ValueTextBits, BinaryDigits)
{
    // Room for 64 binary digits and the terminating null; the limit of 64 checked at the end keeps
    // a larger requested width within it.
    char out[65];
    const FieldValue five = valueOf(5, 0);
    Repos_bitsToText(out, &five, 8, false);
    EXPECT_STREQ(out, "101");
    Repos_bitsToText(out, &five, 8, true);
    EXPECT_STREQ(out, "00000101");
    const FieldValue zero = valueOf(0, 0);
    // Without padding, leading zeros are dropped, so zero leaves no digits at all.
    Repos_bitsToText(out, &zero, 8, false);
    EXPECT_STREQ(out, "");
    const FieldValue top = valueOf(std::numeric_limits<std::int64_t>::min(), 0);
    Repos_bitsToText(out, &top, 80, true); // limited to 64
    EXPECT_EQ(std::string(out), "1" + std::string(63, '0'));
}

TEST(ValueTextTime, TimeOfDayAndItsParts)
{
    const FieldValue invalid = valueOf(0, -4, 1, FIELD_NOT_AVAILABLE);
    EXPECT_EQ(Repos_timeOfDayText(&invalid), "00:00:00(Invalid)");
    // 170 x 3600 + 36 x 60 = 614160.
    const FieldValue hours = valueOf(614160, 0); // engine hours are not reduced to a day
    EXPECT_EQ(Repos_timeOfDayText(&hours), "170:36:00");
    N2KTimeOfDay t { 1, 1, 1, 500000 };
    FieldValue v {};
    // 1 h 1 min 1.5 s is 3661.5 s, held as microseconds with exponent -6.
    EXPECT_EQ(FieldValue_fromTimeOfDay(&t, &v), 3661500000LL);
    EXPECT_EQ(v.decimalExponent, -6);
    N2KTimeOfDay back {};
    FieldValue_toTimeOfDay(&v, &back);
    EXPECT_EQ(back.hours, 1u);
    EXPECT_EQ(back.seconds, 1u);
    EXPECT_EQ(back.microseconds, 500000u);
    // Each entry is one past the largest allowed hour, minute or second. The zero returned is also
    // a valid midnight, so callers must look at the status.
    for (N2KTimeOfDay bad :
        { N2KTimeOfDay { 24, 0, 0, 0 }, N2KTimeOfDay { 0, 60, 0, 0 }, N2KTimeOfDay { 0, 0, 60, 0 } }) {
        EXPECT_EQ(FieldValue_fromTimeOfDay(&bad, &v), 0);
        EXPECT_EQ(v.status, FIELD_NOT_AVAILABLE);
    }
}

TEST(ValueTextDate, DayCountsAndCalendarDatesRoundTrip)
{
    // Every day from 1970 to the end of 2099 converts to a date and back.
    for (std::int32_t days = 0; days <= 47481; ++days) {
        N2KCalendarDate date {};
        daysToDate(days, FIELD_VALID, &date);
        FieldValue back {};
        FieldValue_fromDate(&date, &back);
        // An assertion rather than an expectation, so a broken conversion stops at the first wrong
        // day instead of reporting thousands.
        ASSERT_EQ(back.value, days) << date.day << "/" << date.month << "/" << date.year;
        ASSERT_EQ(back.status, FIELD_VALID);
    }
    N2KCalendarDate end {};
    daysToDate(47481, FIELD_VALID, &end);
    EXPECT_EQ(end.day, 31u);
    EXPECT_EQ(end.month, 12u);
    EXPECT_EQ(end.year, 2099u);

    // Starts non-zero to show that daysToDate overwrites the date when the status is not valid.
    // FieldValue_toDate below behaves differently: it leaves its output as it was, so the caller
    // must check the status first.
    N2KCalendarDate none { 1, 1, 1 };
    daysToDate(100, FIELD_INVALID, &none);
    EXPECT_EQ(none.year, 0u);
    N2KCalendarDate untouched { 7, 7, 2007 };
    const FieldValue unusable = valueOf(0, 0, 1, FIELD_NOT_AVAILABLE);
    FieldValue_toDate(&unusable, &untouched);
    EXPECT_EQ(untouched.year, 2007u);

    FieldValue v {};
    const N2KCalendarDate early { 1, 1, 1969 };
    FieldValue_fromDate(&early, &v);
    EXPECT_EQ(v.status, FIELD_ERROR);
    EXPECT_EQ(v.value, 0);
    // The day count is still worked out, 32 - 1 = 31 days after 1 January 1970, so only the status
    // tells that the date was refused.
    const N2KCalendarDate badDay { 32, 1, 1970 };
    FieldValue_fromDate(&badDay, &v);
    EXPECT_EQ(v.status, FIELD_ERROR);
    EXPECT_EQ(v.value, 31);
}

TEST(ValueTextPosition, HemisphereDegreesMinutesSeconds)
{
    // The fraction 0.8568 x 60 gives 51.408 minutes, and 0.408 x 60 gives 24.48 seconds. Degrees
    // and minutes are positive whole numbers; the sign survives only as the hemisphere, S for a
    // latitude and W for a longitude.
    const FieldValue south = valueOf(-338568000, -7); // -33.8568
    N2KPosition p {};
    FieldValue_toLatitude(&south, &p);
    EXPECT_EQ(p.hemisphere, 'S');
    EXPECT_EQ(p.degrees, 33u);
    EXPECT_EQ(p.minutes, 51u);
    EXPECT_NEAR(p.minutesWithFraction, 51.408, 1e-6);
    EXPECT_NEAR(p.seconds, 24.48, 1e-4);
    FieldValue_toLongitude(&south, &p);
    EXPECT_EQ(p.hemisphere, 'W');
}

} // namespace
