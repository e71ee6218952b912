/*
 * Checks decimal arithmetic on FieldValue, an integer with a power-of-ten exponent, a multiplier
 * and a status. The functions work in place: a test builds a value with valueOf, applies an
 * operation and reads back the number, the exponent and the status. The status carries most
 * failures, so a wrong result shows there and not in a return value; parsing has a result code
 * besides. Several cases sit just on either side of a limit, such as sixteen decimal places or the
 * ends of int64.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/errors/QVNErrorCode.h"
#include "standards/tables/FieldValue.h"

namespace field_value_test_cases {

namespace {

// The defaults give a valid value in plain units; a multiplier of 0 makes a value unusable even
// when its status is valid.
FieldValue valueOf(
    std::int64_t value, std::int8_t exponent, std::int8_t multiplier = 1, std::int32_t status = FIELD_VALID)
{
    return FieldValue { value, exponent, multiplier, status };
}

TEST(FieldValueRescale, RoundsHalfAwayFromZeroAndRefusesMoreThanSixteenPlaces)
{
    struct Case {
        std::int64_t value;
        std::int8_t from, to;
        std::int64_t expected;
        std::int32_t status;
    };
    // A coarser exponent divides and rounds: -150 at 10^-2 is -1.5 and becomes -2, while -1.49
    // becomes -1. A finer one multiplies: 5 moved by 16 places is 5 x 10^16, but 17 places are
    // refused.
    const Case cases[] = {
        { 123, -2, 0, 1, FIELD_VALID },
        { -150, -2, 0, -2, FIELD_VALID },
        { 150, -2, 0, 2, FIELD_VALID },
        { -149, -2, 0, -1, FIELD_VALID },
        { 5, 0, -16, 50000000000000000LL, FIELD_VALID },
        { 5, 0, -17, 5, FIELD_OVERFLOW }, // left as it was
        { 7, 3, 1, 700, FIELD_VALID },
    };
    for (const Case& c : cases) {
        FieldValue v = valueOf(c.value, c.from);
        FieldValue_rescale(&v, c.to);
        EXPECT_EQ(v.value, c.expected) << c.value << " from " << int(c.from) << " to " << int(c.to);
        EXPECT_EQ(v.status, c.status);
        // After a refusal the exponent must stay too, or the unchanged number would stand for
        // another quantity.
        EXPECT_EQ(v.decimalExponent, c.status == FIELD_VALID ? c.to : c.from);
    }
}

TEST(FieldValueRescale, AProductBeyondInt64IsAnOverflowNotAWrappedValue)
{
    // Sixteen places are allowed, so it is the product that fails here: 1000 x 10^16 = 10^19,
    // above the int64 limit of about 9.22 x 10^18.
    FieldValue v = valueOf(1000, 0);
    FieldValue_rescale(&v, -16); // 10^19 does not fit
    EXPECT_EQ(v.status, FIELD_OVERFLOW);
    EXPECT_EQ(v.value, 1000);
    EXPECT_EQ(v.decimalExponent, 0);
}

// A 64-bit field read from a message may hold any value: coarsening one at either end of the
// range rounds instead of overflowing.
TEST(FieldValueRescale, ValuesAtTheEndsOfTheRangeRoundWithoutOverflow)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Adding half the divisor before dividing would overflow at this end of the range, so the
    // rounding has to work without that sum.
    FieldValue high = valueOf(kMax, -9);
    FieldValue_rescale(&high, 0);
    EXPECT_EQ(high.value, 9223372037LL); // 9223372036.854775807 rounds up
    EXPECT_EQ(high.status, FIELD_VALID);
    FieldValue low = valueOf(kMin, -9);
    FieldValue_rescale(&low, 0);
    EXPECT_EQ(low.value, -9223372037LL);
    FieldValue near = valueOf(kMax - 10, -1);
    FieldValue_rescale(&near, 0);
    EXPECT_EQ(near.value, 922337203685477580LL); // ...579.7 rounds up
}

TEST(FieldValueRescale, UnusableValuesAreLeftAlone)
{
    // The status is looked at first: an unavailable value keeps its number and its exponent.
    FieldValue v = valueOf(123, -2, 1, FIELD_NOT_AVAILABLE);
    FieldValue_rescale(&v, 0);
    EXPECT_EQ(v.value, 123);
    EXPECT_EQ(v.decimalExponent, -2);
}

TEST(FieldValueMulDiv, RoundsHalvesAwayFromZeroForBothSigns)
{
    struct Case {
        std::int64_t value;
        std::int32_t factor;
        std::uint32_t divisor;
        std::int64_t expected;
    };
    // The result is value x factor / divisor. 7 x 3 / 2 = 10.5 becomes 11 and -10.5 becomes -11;
    // -4 / 3 = -1.33 goes to -1 and -5 / 3 = -1.67 to -2. The divisor is unsigned, so a negative
    // ratio carries its sign in the factor.
    const Case cases[] = {
        { 5, 1, 2, 3 },
        { -5, 1, 2, -3 },
        { 7, 3, 2, 11 },
        { -7, 3, 2, -11 },
        { -4, 1, 3, -1 },
        { -5, 1, 3, -2 },
        { 4, 1, 3, 1 },
        { 9, -1, 1, -9 },
    };
    for (const Case& c : cases) {
        FieldValue v = valueOf(c.value, 0);
        FieldValue_mulDiv(&v, c.factor, c.divisor);
        EXPECT_EQ(v.value, c.expected) << c.value << " x " << c.factor << " / " << c.divisor;
        EXPECT_EQ(v.status, FIELD_VALID);
    }
}

TEST(FieldValueMulDiv, LargeValuesDropSixPlacesFirst)
{
    // 10^13 is cut to 10^7 and the exponent raised from -9 to -3, which makes room for the product
    // at the price of six digits. 9 x 10^9 / 463 is 19438444.92.
    FieldValue v = valueOf(10000000000000LL, -9); // above the guard
    FieldValue_mulDiv(&v, 900, 463);
    EXPECT_EQ(v.decimalExponent, -3);
    EXPECT_EQ(v.value, 19438445); // 10000000 x 900 / 463, rounded
}

TEST(FieldValueMulDiv, AnOverflowingProductIsOutOfRangeNotWrapped)
{
    // No digits are dropped at this size, and 9 x 10^12 x 2 x 10^9 = 1.8 x 10^22 exceeds int64.
    // The value goes to the end of the range that matches its sign.
    FieldValue v = valueOf(9000000000000LL, 0); // just below the guard
    FieldValue_mulDiv(&v, 2000000000, 1);
    EXPECT_EQ(v.status, FIELD_OUT_OF_RANGE);
    EXPECT_EQ(v.value, std::numeric_limits<std::int64_t>::max());
    FieldValue n = valueOf(-9000000000000LL, 0);
    FieldValue_mulDiv(&n, 2000000000, 1);
    EXPECT_EQ(n.status, FIELD_OUT_OF_RANGE);
    EXPECT_EQ(n.value, std::numeric_limits<std::int64_t>::min());
}

TEST(FieldValueArithmetic, SetResolutionTurnsPlainValuesIntoDictionaryUnits)
{
    // A negative multiplier stands for a fraction: -4 means units of 1/4, so 1000 becomes 4000.
    FieldValue quarter = valueOf(1000, 0); // 1000 rpm into 1/4 rpm
    FieldValue_setResolution(&quarter, 0, -4);
    EXPECT_EQ(quarter.value, 4000);
    EXPECT_EQ(quarter.multiplier, -4);
    // 12.34 / 0.005 = 2468.
    FieldValue fives = valueOf(1234, -2); // 12.34 into units of 5 x 10^-3
    FieldValue_setResolution(&fives, -3, 5);
    EXPECT_EQ(fives.value, 2468);
    EXPECT_EQ(fives.multiplier, 5);
    FieldValue same = valueOf(15, -1);
    FieldValue_setResolution(&same, -2, 1);
    EXPECT_EQ(same.value, 150);
    // A multiplier of zero gives the value no size, so it is not converted and 15 stays.
    FieldValue zero = valueOf(15, -1, 0);
    FieldValue_setResolution(&zero, -2, 1);
    EXPECT_EQ(zero.value, 15);
}

TEST(FieldValueArithmetic, AddAndSubtractRescaleTheOtherValue)
{
    FieldValue a = valueOf(500000000, -7); // 50 degrees
    FieldValue b = valueOf(1, -3); // 0.001
    // The operand is brought to the exponent of the target first: 0.001 becomes 10000 x 10^-7, and
    // 500000000 - 10000 = 499990000. A caller that needs the operand in its old scale must keep a
    // copy.
    FieldValue_subtract(&a, &b);
    EXPECT_EQ(a.value, 499990000);
    EXPECT_EQ(b.decimalExponent, -7); // b was rescaled in place
    FieldValue c = valueOf(10, 0);
    FieldValue na = valueOf(3, 0, 1, FIELD_NOT_AVAILABLE);
    // An unavailable operand leaves the sum as it was.
    FieldValue_add(&c, &na);
    EXPECT_EQ(c.value, 10);
    FieldValue_addNumber(&c, 15, -1); // 1.5 rounds to 2 whole units
    EXPECT_EQ(c.value, 12);
    // 2 x 10^1 = 20, and 12 - 20 = -8.
    FieldValue_subtractNumber(&c, 2, 1); // 20
    EXPECT_EQ(c.value, -8);
    // 20 places are too many to scale, so the bare 7 is added: -8 + 7 = -1.
    FieldValue_addNumber(&c, 7, 20); // more than 16 places: unscaled
    EXPECT_EQ(c.value, -1);
}

TEST(FieldValueArithmetic, SquareRootRoundsToTheNearestUnit)
{
    FieldValue v = valueOf(2, -1); // 0.2
    // The exponent is kept, so the root is rounded to the resolution of the input.
    FieldValue_sqrt(&v);
    EXPECT_EQ(v.value, 4); // 0.4, the nearest tenth of 0.447
    EXPECT_EQ(v.decimalExponent, -1);
    FieldValue big = valueOf(1000000, 0);
    FieldValue_sqrt(&big);
    EXPECT_EQ(big.value, 1000);
    // The root of a negative number is refused by status; the number stays.
    FieldValue negative = valueOf(-4, 0);
    FieldValue_sqrt(&negative);
    EXPECT_EQ(negative.status, FIELD_SIGN_ERROR);
    EXPECT_EQ(negative.value, -4);
}

TEST(FieldValueArithmetic, WrapFoldsOnceAndClampLimits)
{
    struct Case {
        std::int64_t value;
        std::int64_t wrapped;
    };
    // One span of 360 is added or taken away at most, so 730 ends at 370, still outside the range.
    // A caller whose value may be several turns off has to fold more than once.
    for (const Case& c : { Case { 370, 10 }, Case { -10, 350 }, Case { 730, 370 }, Case { 200, 200 } }) {
        FieldValue v = valueOf(c.value, 0);
        FieldValue_wrap(&v, 0, 360);
        EXPECT_EQ(v.value, c.wrapped) << c.value;
    }
    // The limits are whole units and are scaled to the exponent of the value: -190 + 360 = 170
    // degrees, stored as 1700000000.
    FieldValue scaled = valueOf(-1900000000, -7); // -190 degrees
    FieldValue_wrap(&scaled, -180, 180);
    EXPECT_EQ(scaled.value, 1700000000);
    FieldValue high = valueOf(95000, -3);
    FieldValue_clamp(&high, -90, 90);
    EXPECT_EQ(high.value, 90000);
    // FieldValue_clamp keeps the status valid, whereas FieldValue_clampToType reports a capped
    // value as out of range.
    EXPECT_EQ(high.status, FIELD_VALID);
}

TEST(FieldValueArithmetic, ClampToTypeCapsAtTheTypesValidMaximum)
{
    FieldValue v = valueOf(300, 0);
    // 252 leaves 253 to 255, the top three codes of a byte, free for their special meanings.
    FieldValue_clampToType(&v, 14);
    EXPECT_EQ(v.value, 252);
    EXPECT_EQ(v.status, FIELD_OUT_OF_RANGE);
    // The cap works on the upper end alone; a negative number passes through.
    FieldValue negative = valueOf(-5, 0);
    FieldValue_clampToType(&negative, 14);
    EXPECT_EQ(negative.value, -5);
    EXPECT_EQ(negative.status, FIELD_VALID);
    FieldValue wide = valueOf(0x7FFFFFFFFFFFFFFFLL, 0);
    FieldValue_clampToType(&wide, 18);
    EXPECT_EQ(wide.value, 0x7FFFFFFFFFFFFFFCLL);
    // Type 7 sets no maximum, so 1000 passes.
    FieldValue bits = valueOf(1000, 0);
    FieldValue_clampToType(&bits, 7);
    EXPECT_EQ(bits.value, 1000);
}

TEST(FieldValueParse, DecimalTexts)
{
    struct Case {
        const char* text;
        int result;
        std::int64_t value;
        std::int8_t exponent;
        std::int32_t status;
    };
    // The exponent is minus the number of digits behind the first point: "12.34" gives 1234 and
    // -2, and "1.2.3" gives 123 and -2. Text that is too long returns 0 and fails by status alone,
    // so a caller has to look at both. After an error the digits read so far remain in the value.
    const Case cases[] = {
        { "12.34", 0, 1234, -2, FIELD_VALID },
        { "-0.5", 0, -5, -1, FIELD_VALID },
        { "1234567890123456", 0, 1234567890123456LL, 0, FIELD_ERROR }, // sixteen digits: too long
        { "12345678901234.5678", 0, 123456789012345LL, -1, FIELD_VALID }, // read up to position 15
        { "7x", QVN_ERR_PARSE_BAD_CHARACTER, 7, 0, FIELD_ERROR },
        { "1.2.3", 0, 123, -2, FIELD_VALID },
    };
    for (const Case& c : cases) {
        FieldValue v = valueOf(0, 0);
        EXPECT_EQ(FieldValue_parse(c.text, &v), c.result) << c.text;
        EXPECT_EQ(v.value, c.value) << c.text;
        EXPECT_EQ(v.decimalExponent, c.exponent) << c.text;
        EXPECT_EQ(v.status, c.status) << c.text;
    }
    // Empty text is no error: the result is 0, the status says not available and the old number
    // stays.
    FieldValue kept = valueOf(42, 3);
    EXPECT_EQ(FieldValue_parse("", &kept), 0);
    EXPECT_EQ(kept.status, FIELD_NOT_AVAILABLE);
    EXPECT_EQ(kept.value, 42);
    // With no digit to replace it, the kept 42 just takes the sign.
    EXPECT_EQ(FieldValue_parse("-", &kept), 0);
    EXPECT_EQ(kept.value, -42);
    EXPECT_EQ(FieldValue_parse(nullptr, &kept), QVN_ERR_PARSE_NO_TEXT);
}

TEST(FieldValueStatus, TextsAndUsability)
{
    EXPECT_STREQ(FieldStatus_text(FIELD_VALID), "Valid");
    EXPECT_STREQ(FieldStatus_text(FIELD_MULTIPLIER_ZERO), "Multipler set to zero");
    EXPECT_STREQ(FieldStatus_text(FIELD_BAD_STATUS_ACCESS), "Access to the status flag was invalid");
    EXPECT_STREQ(FieldStatus_text(15), "Unknown field status!!");
    // The status is valid here, yet the zero multiplier decides both the text and the usability.
    const FieldValue zeroMultiplier = valueOf(1, 0, 0);
    EXPECT_STREQ(FieldValue_statusText(&zeroMultiplier), "Multipler set to zero");
    EXPECT_FALSE(FieldValue_isUsable(&zeroMultiplier));
    // Out of range holds a code or a capped value, not the quantity.
    const FieldValue outOfRange = valueOf(1, 0, 1, FIELD_OUT_OF_RANGE);
    EXPECT_FALSE(FieldValue_isUsable(&outOfRange));
    EXPECT_FALSE(FieldStatus_isUsable(FIELD_OUT_OF_RANGE));
    EXPECT_TRUE(FieldStatus_isUsable(FIELD_DERIVED));
    EXPECT_FALSE(FieldStatus_isUsable(FIELD_INVALID));
    // Starts uninitialised on purpose of the calls below: each has to set what is read afterwards.
    FieldValue init;
    // Takes a whole number and stores it at the given exponent: 5 becomes 500 x 10^-2.
    FieldValue_initScaled(&init, 5, -2);
    EXPECT_EQ(init.value, 500);
    EXPECT_EQ(init.decimalExponent, -2);
    // The first exponent belongs to the number passed, the second to the stored one: 12.34 held in
    // tenths is 123.
    FieldValue_initWithExponent(&init, 1234, -2, -1);
    EXPECT_EQ(init.value, 123);
    EXPECT_EQ(init.decimalExponent, -1);
    FieldValue_initNotAvailable(&init);
    EXPECT_EQ(init.status, FIELD_NOT_AVAILABLE);
    EXPECT_EQ(init.multiplier, 1);
}

} // namespace

} // namespace field_value_test_cases
