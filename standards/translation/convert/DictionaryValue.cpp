/*
 * Converts between plain numbers and the stepped integers of the data dictionary, and between NMEA
 * 0183 units and standard ones. Both dictionary directions share one step size, built from a
 * decimal exponent and a multiplier, and both unit directions share one table of scale and offset,
 * so each pair stays consistent.
 */
#include "standards/translation/convert/DictionaryValue.h"

#include <cmath>

#include "standards/tables/LibN2KBinding.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The standard value is number x scale + offset; 20 degrees Celsius gives 20 x 1 + 273.15 =
// 293.15.
struct UnitFactor {
    double scale;
    double offset;
};

UnitFactor n183UnitFactor(std::uint32_t conversion)
{
    switch (conversion) {
    case 1:
        return { kPi / 180.0, 0.0 };
    case 3:
        // The extra division by 60 turns a rate per minute into one per second.
        return { kPi / 180.0 / 60.0, 0.0 };
    case 4:
        return { 1.8288, 0.0 };
    case 5:
        return { 0.3048, 0.0 };
    case 6:
        return { 0.0254, 0.0 };
    case 7:
        return { 1852.0, 0.0 };
    case 10:
        return { 100000.0, 0.0 };
    case 11:
        return { 3386.389, 0.0 };
    case 12:
        return { 1852.0 / 3600.0, 0.0 };
    case 13:
        return { 1000.0 / 3600.0, 0.0 };
    case 14:
        return { 0.44704, 0.0 };
    case 15:
        return { 1.0, 273.15 };
    default:
        return { 1.0, 0.0 };
    }
}

double dictionaryPowerOfTen(int exponent)
{
    static constexpr double kPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,
        1e14, 1e15, 1e16, 1e17, 1e18 };
    if (exponent >= 0 && exponent <= 18)
        return kPowers[exponent];
    if (exponent < 0 && exponent >= -18)
        return 1.0 / kPowers[-exponent];
    return std::pow(10.0, exponent);
}

// A negative multiplier divides: exponent -1 with multiplier -2 gives a step of 0.1 / 2 = 0.05.
// The values -1, 0 and 1 leave the power of ten as it is.
double unitOf(int exponent, int multiplier)
{
    double unit = dictionaryPowerOfTen(exponent);
    if (multiplier > 1)
        unit *= multiplier;
    else if (multiplier < -1)
        unit /= -multiplier;
    return unit;
}

} // namespace

double DictionaryValue_number(const FieldValue* v)
{
    if (!FieldValue_isUsable(v))
        return 0.0;
    return static_cast<double>(v->value) * unitOf(v->decimalExponent, v->multiplier);
}

bool DictionaryValue_set(FieldValue* v, std::int32_t repositoryType, double number)
{
    const LibN2KDD_s* dd = LibN2K_ddOfRepositoryType(LibN2K_repositoryType(repositoryType));
    if (dd == nullptr)
        return false;
    int multiplier = static_cast<std::int8_t>(dd->multiplier);
    if (multiplier == 0 || multiplier == -1)
        multiplier = 1;
    // With exponent -2 and multiplier 1, the number 12.34 becomes 1234 steps.
    const double steps = number / unitOf(dd->decimalExponent, multiplier);
    // Beyond what an int64 holds the value cannot be had: an error, not a wrapped number.
    if (!(std::fabs(steps) < 9.0e18)) {
        // NaN also ends here, as the negated comparison is true for it. Value, exponent and
        // multiplier keep their former contents, so the status must be checked.
        v->status = FIELD_ERROR;
        return true;
    }
    v->value = std::llround(steps);
    v->decimalExponent = dd->decimalExponent;
    v->multiplier = static_cast<std::int8_t>(multiplier);
    return true;
}

double N183Unit_toStandard(std::uint32_t conversion, double number)
{
    const UnitFactor f = n183UnitFactor(conversion);
    return number * f.scale + f.offset;
}

double N183Unit_fromStandard(std::uint32_t conversion, double number)
{
    const UnitFactor f = n183UnitFactor(conversion);
    // The offset comes off before the division, the reverse of the order used on the way in.
    return (number - f.offset) / f.scale;
}
