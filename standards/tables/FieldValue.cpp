/*
 * Does the arithmetic on fixed-point field values, changing the caller's record in place.
 * FieldValue_rescale is the common step: the initialisers, addition, subtraction, resolution
 * changes and the bounds of wrap and clamp use it to bring quantities to one exponent. A step that
 * fails records this in the status, and later arithmetic then finds the value unusable and returns
 * without touching it. The errors of a chain of calls can therefore be checked once at its end.
 * The tables are constant, so the only state is in the records passed in.
 */
#include "standards/tables/FieldValue.h"

#include <cstdint>
#include <limits>

#include "common/errors/QVNErrorCode.h"

namespace {

// Indexed by the exponent itself, so an index must be checked against kFieldValueMaxScale first.
constexpr std::int64_t kPowersOfTen[kFieldValueMaxScale + 1] = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
};

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Largest magnitude that mulDiv multiplies without first dropping six decimal places.
constexpr std::int64_t kMulDivGuard = 9223372036854LL;

// Out of range (status 2) holds the code or a capped value, not the quantity: it is no value
// to compute with, show or keep in preference to another.
bool statusUsable(std::int32_t status)
{
    return status == FIELD_VALID || status == FIELD_DERIVED;
}

// Division rounding half away from zero (divisor above 0). The remainder decides the rounding,
// so values near the ends of the range (a 64-bit field read from a message) do not overflow.
std::int64_t roundedDivide(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    const std::int64_t remainder = value % divisor;
    // Compares the remainder with what is left of the divisor instead of doubling it. 25 / 10 has
    // quotient 2 and remainder 5, and 5 >= 5 gives 3; -25 / 10 gives -3 through the second test,
    // and -24 / 10 stays at -2.
    if (remainder >= divisor - remainder)
        return quotient + 1;
    if (-remainder >= divisor + remainder)
        return quotient - 1;
    return quotient;
}

// A whole number as a value at the given exponent (rounding when the exponent is above 0).
std::int64_t wholeUnitsAt(std::int32_t number, std::int8_t exponent)
{
    // 360 at exponent -1 gives 3600; at exponent 2 it gives 4, rounded from 3.6.
    FieldValue bound { number, 0, 1, FIELD_VALID };
    if (exponent != 0)
        FieldValue_rescale(&bound, exponent);
    return bound.value;
}

// Indexed by data type - 9, so the order of the rows matters. Each bound is 3 below the largest
// code of the integer it is held in, which keeps the reserved, out of range and not available
// codes out of the valid values.
const std::int64_t kTypeMaxima[] = {
    0x7C, // 9 int8
    0x7FFC, // 10 int16
    0x7FFFFC, // 11 int24
    0x7FFFFFFC, // 12 int32
    0x7FFFFFFFFFFFFFFCLL, // 13 int64
    0xFC, // 14 uint8
    0xFFFC, // 15 uint16
    0xFFFFFC, // 16 uint24
    0xFFFFFFFCLL, // 17 uint32
    0x7FFFFFFFFFFFFFFCLL, // 18 uint48: held in an int64, so the int64 bound
};

} // namespace

// An exponent outside the table gives 0, so a caller that divides by the result must test it
// first.
std::int64_t FieldValue_powerOfTen(int exponent)
{
    return (exponent >= 0 && exponent <= kFieldValueMaxScale) ? kPowersOfTen[exponent] : 0;
}

void FieldValue_initNotAvailable(FieldValue* v)
{
    v->value = 0;
    v->decimalExponent = 0;
    // With a multiplier of 0, FieldValue_statusText would report the multiplier instead of the
    // missing data.
    v->multiplier = 1;
    v->status = FIELD_NOT_AVAILABLE;
}

void FieldValue_initScaled(FieldValue* v, std::int32_t number, std::int8_t exponent)
{
    // The record must be complete and valid before rescaling, because FieldValue_rescale reads the
    // old exponent and ignores unusable values.
    v->value = number;
    v->decimalExponent = 0;
    v->multiplier = 1;
    v->status = FIELD_VALID;
    if (exponent != 0)
        FieldValue_rescale(v, exponent);
}

// 1852 at exponent -3 with target -1 becomes 19, rounded from 18.52 tenths.
void FieldValue_initWithExponent(
    FieldValue* v, std::int32_t number, std::int8_t numberExponent, std::int8_t targetExponent)
{
    v->value = number;
    v->decimalExponent = numberExponent;
    v->multiplier = 1;
    v->status = FIELD_VALID;
    if (targetExponent != 0)
        FieldValue_rescale(v, targetExponent);
}

bool FieldValue_isUsable(const FieldValue* v)
{
    return statusUsable(v->status) && v->multiplier != 0;
}

bool FieldStatus_isUsable(std::int32_t status)
{
    return statusUsable(status);
}

// The texts are string literals that last for the whole program and must not be freed.
const char* FieldStatus_text(std::int32_t status)
{
    switch (status) {
    case FIELD_VALID:
        return "Valid";
    case FIELD_DERIVED:
        return "Derived";
    case FIELD_OUT_OF_RANGE:
        return "Out of range";
    case FIELD_INVALID:
        return "Invalid";
    case FIELD_NOT_AVAILABLE:
        return "Data not available";
    case FIELD_TIME_OUT:
        return "Time Out";
    case FIELD_ERROR:
        return "Error";
    case FIELD_SIGN_ERROR:
        return "Sign Error";
    case FIELD_MULTIPLIER_ZERO:
        return "Multipler set to zero";
    case FIELD_OVERFLOW:
        return "Overflow Error";
    case FIELD_RESERVED:
        return "RESERVED";
    case FIELD_N183_UNITS_INCORRECT:
        return "N183 Units Incorrect";
    case FIELD_N183_UNITS_MISSING:
        return "N183 Units Missing";
    case FIELD_NO_DATA_YET:
        return "No Data Yet";
    case FIELD_BAD_STATUS_ACCESS:
        return "Access to the status flag was invalid";
    default:
        return "Unknown field status!!";
    }
}

const char* FieldValue_statusText(const FieldValue* v)
{
    if (v->multiplier == 0)
        return FieldStatus_text(FIELD_MULTIPLIER_ZERO);
    return FieldStatus_text(v->status);
}

// 1234 at exponent -2 becomes 123400 at -4 and 123 at -1. Going coarser drops digits for good:
// scaling back from -1 gives 1230.
void FieldValue_rescale(FieldValue* v, std::int8_t exponent)
{
    if (!statusUsable(v->status) || v->decimalExponent == exponent)
        return;
    // Taken as int, since two int8 exponents can lie up to 255 apart.
    const int d = v->decimalExponent > exponent ? v->decimalExponent - exponent : exponent - v->decimalExponent;
    if (d > kFieldValueMaxScale) {
        v->status = FIELD_OVERFLOW;
        return;
    }
    const std::int64_t scale = kPowersOfTen[d];
    if (v->decimalExponent > exponent) {
        std::int64_t scaled;
        if (__builtin_mul_overflow(v->value, scale, &scaled)) {
            // The value cannot be held at the finer exponent: kept as it was.
            v->status = FIELD_OVERFLOW;
            return;
        }
        v->value = scaled;
    } else {
        v->value = roundedDivide(v->value, scale);
    }
    v->decimalExponent = exponent;
}

// The old multiplier is not converted when it differs from the new one, so a value to be given a
// new multiplier should come in with multiplier 1.
void FieldValue_setResolution(FieldValue* v, std::int8_t exponent, std::int8_t multiplier)
{
    if (!statusUsable(v->status) || v->multiplier == 0)
        return;
    if (multiplier == v->multiplier) {
        FieldValue_rescale(v, exponent);
    } else if (multiplier < -1) {
        v->multiplier = multiplier;
        // Multiplying before the exponent changes saves the fraction: 2.5, held as 25 at -1, goes
        // to quarters at exponent 0 as 100, then 10. Rounding first would give 12.
        v->value *= -multiplier;
        FieldValue_rescale(v, exponent);
    } else {
        FieldValue_rescale(v, exponent);
        if (multiplier > 1) {
            v->multiplier = multiplier;
            // This division truncates: 109 in units of 5 becomes 21.
            v->value /= multiplier;
        }
    }
}

// The sum keeps v's exponent, so other may lose digits: 12.5 + 2.75 at exponent -1 is 125 + 28 =
// 153. An unusable other is skipped and leaves v valid. Multipliers are not compared, so both must
// be the same.
void FieldValue_add(FieldValue* v, FieldValue* other)
{
    if (!FieldValue_isUsable(v) || !FieldValue_isUsable(other) || other->value == 0)
        return;
    FieldValue_rescale(other, v->decimalExponent);
    v->value += other->value;
}

// After FieldValue_add with the same record, other is already at v's exponent, so subtracting it
// restores v exactly.
void FieldValue_subtract(FieldValue* v, FieldValue* other)
{
    if (!FieldValue_isUsable(v) || !FieldValue_isUsable(other) || other->value == 0)
        return;
    FieldValue_rescale(other, v->decimalExponent);
    v->value -= other->value;
}

namespace {

std::int64_t numberAtExponent(std::uint32_t number, std::int8_t numberExponent, std::int8_t exponent)
{
    const int c = numberExponent - exponent;
    if (c > 0 && c <= kFieldValueMaxScale)
        return static_cast<std::int64_t>(number) * kPowersOfTen[c];
    if (c < 0 && -c <= kFieldValueMaxScale) {
        const std::int64_t scale = kPowersOfTen[-c];
        // Adding half the scale is enough to round here because the number is unsigned: 1234 at -2
        // taken to -1 is 1239 / 10 = 123.
        return (static_cast<std::int64_t>(number) + scale / 2) / scale;
    }
    return number;
}

} // namespace

// The number is unsigned, so a negative amount has to go through FieldValue_subtractNumber.
void FieldValue_addNumber(FieldValue* v, std::uint32_t number, std::int8_t exponent)
{
    if (!FieldValue_isUsable(v) || number == 0)
        return;
    v->value += numberAtExponent(number, exponent, v->decimalExponent);
}

void FieldValue_subtractNumber(FieldValue* v, std::uint32_t number, std::int8_t exponent)
{
    if (!FieldValue_isUsable(v) || number == 0)
        return;
    v->value -= numberAtExponent(number, exponent, v->decimalExponent);
}

// The exponent stays and the product must fit int64; FieldValue_mulDiv is the form that detects a
// larger one.
void FieldValue_multiply(FieldValue* v, std::int32_t factor)
{
    if (statusUsable(v->status) && factor != 1)
        v->value *= factor;
}

// Multiplies before dividing to keep the digits: 1000 x 1852 / 3600 gives 514, where dividing
// first would give 0. A divisor of 0 or 1 skips the division.
void FieldValue_mulDiv(FieldValue* v, std::int32_t factor, std::uint32_t divisor)
{
    if (!statusUsable(v->status))
        return;
    if (factor != 1) {
        // Up to the guard, a factor of a million still fits int64. Above it the last six digits
        // are cut off, and the exponent rises by 6 to keep the magnitude.
        if (v->value > kMulDivGuard || v->value < -kMulDivGuard) {
            v->decimalExponent = static_cast<std::int8_t>(v->decimalExponent + 6);
            v->value /= 1000000;
        }
        std::int64_t product;
        if (__builtin_mul_overflow(v->value, static_cast<std::int64_t>(factor), &product)) {
            // Even six places coarser the product does not fit: say so rather than wrap.
            const bool negative = (v->value < 0) != (factor < 0);
            v->value = negative ? kInt64Min : kInt64Max;
            v->status = FIELD_OUT_OF_RANGE;
            return;
        }
        v->value = product;
    }
    if (divisor > 1) {
        const std::int64_t q = divisor;
        const std::int64_t half = q / 2;
        if ((v->value > 0 && v->value > kInt64Max - half) || (v->value < 0 && v->value < kInt64Min + half)) {
            v->value /= q; // rounding would overflow; the truncated quotient is within half a unit
            return;
        }
        v->value = roundedDivide(v->value, q);
    }
}

void FieldValue_sqrt(FieldValue* v)
{
    // Zero is its own root, and the iteration below would divide by it.
    if (!statusUsable(v->status) || v->value == 0)
        return;
    if (v->value < 0) {
        v->status = FIELD_SIGN_ERROR;
        return;
    }
    // The exponent is halved at the end, so it must be even. 25 at -1 becomes 250 at -2, whose
    // root is 16 at -1, or 1.6. Testing against 0 also catches negative odd exponents, whose
    // remainder is -1.
    if (v->decimalExponent % 2 != 0) {
        v->decimalExponent = static_cast<std::int8_t>(v->decimalExponent - 1);
        v->value *= 10;
    }
    // Square root in 1/16 units (value x 256 under the root), so that the final shift rounds.
    const std::int64_t radicand = v->value * 256;
    std::int64_t x = radicand;
    // The step limit also ends roots whose estimate alternates between neighbours: a value of 63
    // swings between 126 and 127 sixteenths, and both round to 8.
    for (int step = 0; step < 30; ++step) {
        const std::int64_t next = (x + radicand / x) / 2;
        if (next == x)
            break;
        x = next;
    }
    // Adding 8, half of 16, rounds as the shift removes the sixteenths.
    v->value = (x + 8) >> 4;
    v->decimalExponent = static_cast<std::int8_t>(v->decimalExponent / 2);
}

void FieldValue_wrap(FieldValue* v, std::int32_t minimum, std::int32_t maximum)
{
    if (!FieldValue_isUsable(v))
        return;
    // Both bounds are brought to v's exponent. For 0 to 360 at exponent -1, 3700 becomes 100,
    // while 3600 itself stays. A value more than one span outside is still outside afterwards.
    const std::int64_t lo = wholeUnitsAt(minimum, v->decimalExponent);
    const std::int64_t hi = wholeUnitsAt(maximum, v->decimalExponent);
    if (v->value > hi)
        v->value -= hi - lo;
    else if (v->value < lo)
        v->value += hi - lo;
}

// The status stays usable after capping, unlike in FieldValue_clampToType, so later arithmetic
// goes on with the bound.
void FieldValue_clamp(FieldValue* v, std::int32_t minimum, std::int32_t maximum)
{
    if (!FieldValue_isUsable(v))
        return;
    const std::int64_t hi = wholeUnitsAt(maximum, v->decimalExponent);
    const std::int64_t lo = wholeUnitsAt(minimum, v->decimalExponent);
    if (v->value > hi)
        v->value = hi;
    else if (v->value < lo)
        v->value = lo;
}

// Compares the raw integer whatever its status or exponent, and has no lower bound. For type 9,
// 130 becomes 124 with status 2.
void FieldValue_clampToType(FieldValue* v, std::uint32_t dataType)
{
    if (dataType < 9 || dataType > 18)
        return;
    const std::int64_t maximum = kTypeMaxima[dataType - 9];
    if (v->value > maximum) {
        v->value = maximum;
        v->status = FIELD_OUT_OF_RANGE;
    }
}

// Text without a digit, such as an empty string, returns QVN_SUCCESS with status 4 and no number
// stored, so callers must look at the status as well as the return code.
int FieldValue_parse(const char* text, FieldValue* v)
{
    v->decimalExponent = 0;
    v->multiplier = 1;
    v->status = FIELD_NOT_AVAILABLE;
    if (text == nullptr)
        return QVN_ERR_PARSE_NO_TEXT;
    constexpr int kPositions = 16; // the sign included
    const bool negative = text[0] == '-';
    bool point = false;
    int pos = negative ? 1 : 0;
    // Characters after the sixteenth are neither read nor checked, which keeps the digits within
    // int64.
    for (; pos < kPositions && text[pos] != '\0'; ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            // The status doubles as the mark of the first digit, which replaces whatever the
            // record held before.
            if (v->status != FIELD_VALID) {
                v->status = FIELD_VALID;
                v->value = c - '0';
            } else {
                v->value = v->value * 10 + (c - '0');
            }
            // Each digit after the point lowers the exponent: "-12.5" ends as -125 at exponent -1.
            if (point)
                v->decimalExponent = static_cast<std::int8_t>(v->decimalExponent - 1);
        } else if (c == '.') {
            point = true;
        } else {
            v->status = FIELD_ERROR;
            return QVN_ERR_PARSE_BAD_CHARACTER;
        }
    }
    // With a point among the sixteen characters, the cut only loses decimals. Without one the
    // status becomes 6, even if the text ends exactly there, though the return code still reports
    // success.
    if (pos == kPositions && !point)
        v->status = FIELD_ERROR; // an integer too long to hold
    if (negative)
        v->value = -v->value;
    return QVN_SUCCESS;
}
