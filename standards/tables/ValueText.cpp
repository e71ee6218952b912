/*
 * Turns decoded field values and raw payload bytes into display text. LibN2K_fieldToText is the
 * main entry: it settles a missing dictionary row and unusable values first, then picks a form by
 * the row's quantity, or hands over to convertedText for the mariner's units. The numeric forms
 * end in FieldValue_toText, which works on the integer and its decimal exponent without floating
 * point, and units or enumeration meanings are appended after it. The Repos_ functions are mostly
 * independent helpers for byte arrays, bits and times. Nothing is kept between calls.
 */
#include "standards/tables/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "common/format/SafeFormat.h"
#include "standards/tables/FieldDateTime.h"
#include "standards/tables/LibN2K.h"

namespace {

// Must stay the same byte as the \260 written in the format string of degreesMinutesText, since
// both paths there have to give identical text.
constexpr char kDegreeSign = '\xB0';
// 273.15 K as an integer, passed on together with the exponent -2.
constexpr std::uint32_t kCelsiusZeroInHundredths = 27315;

bool startsWith(const char* text, const char* prefix)
{
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The enumeration row naming a usable value of 0-255; null for none.
const LibN2KEnum_s* enumRow(std::uint32_t ddNumber, const FieldValue* v)
{
    // The limits apply to the raw integer, before exponent and multiplier, and keep a negative
    // value from wrapping into a large number in the cast below.
    if (!FieldValue_isUsable(v) || v->value < 0 || v->value > 255)
        return nullptr;
    return LibN2K_findEnumValue(ddNumber, static_cast<std::uint32_t>(v->value));
}

// Number, then unit, then the meaning in brackets, as in "3 (Live well)" for a row without a unit.
// The dictionary row must not be null: its number is read for the lookup.
std::string standardForm(const FieldValue* v, const LibN2KDD_s* dd, bool withUnit)
{
    std::string text = FieldValue_toText(v, -1);
    LibN2K_appendUnit(dd, text, withUnit);
    const LibN2KEnum_s* meaning = enumRow(dd->ddNumber, v);
    if (meaning != nullptr && meaning->text != nullptr && meaning->text[0] != '\0') {
        text += " (";
        text += meaning->text;
        text += ')';
    }
    return text;
}

// "%02u\260 %09.6f' %c" of a position. Positions come several to a message, so the text is put
// together by to_chars, which writes a double at a precision exactly as printf does in the C
// locale; only minutes that are not a finite number of at least 0 take printf itself.
std::string degreesMinutesText(const N2KPosition& p)
{
    char minutes[32];
    const auto written
        = std::to_chars(minutes, minutes + sizeof minutes, p.minutesWithFraction, std::chars_format::fixed, 6);
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // takes the printf path. So do minutes too long for the 32-character buffer.
    if (written.ec != std::errc() || !(p.minutesWithFraction >= 0.0))
        return formatString("%02u\260 %09.6f' %c", p.degrees, p.minutesWithFraction, p.hemisphere);
    const std::size_t minuteDigits = static_cast<std::size_t>(written.ptr - minutes);
    char degrees[16];
    const std::size_t degreeDigits
        = static_cast<std::size_t>(std::to_chars(degrees, degrees + sizeof degrees, p.degrees).ptr - degrees);
    std::string text;
    text.reserve(24);
    if (degreeDigits < 2)
        text += '0';
    text.append(degrees, degreeDigits);
    text += kDegreeSign;
    text += ' ';
    // The width 9 is two whole digits, the point and six decimals: 5.25 is written as "5.250000",
    // 8 characters, and gets one zero to read "05.250000".
    if (minuteDigits < 9)
        text.append(9 - minuteDigits, '0');
    text.append(minutes, minuteDigits);
    text += "' ";
    text += p.hemisphere;
    return text;
}

// The name's prefix decides between N/S and E/W handling, so renaming a dictionary row changes its
// text. A field in degrees with another name gives an empty string.
std::string positionText(const FieldValue* v, const LibN2KDD_s* dd)
{
    N2KPosition p {};
    if (startsWith(dd->name, "Latitude")) {
        FieldValue_toLatitude(v, &p);
        return degreesMinutesText(p);
    }
    if (startsWith(dd->name, "Longitude")) {
        FieldValue_toLongitude(v, &p);
        return degreesMinutesText(p);
    }
    return std::string();
}

// Expects a usable value and a row, both checked by LibN2K_fieldToText. The unit flag matters just
// for the radian quantities; degrees carry their sign regardless, and the other forms are bare
// numbers.
std::string convertedText(const FieldValue* v, const LibN2KDD_s* dd, bool withUnit)
{
    FieldValue copy = *v;
    switch (dd->quantity) {
    case N2KQ_ANGLE_DEGREES:
        return FieldValue_toText(v, -1) + kDegreeSign;
    case N2KQ_TEMPERATURE_K:
        FieldValue_subtractNumber(&copy, kCelsiusZeroInHundredths, -2);
        return FieldValue_toText(&copy, 2);
    case N2KQ_DISTANCE_M:
        // Distances are converted for this one dictionary name; others have no mariner's form and
        // return empty.
        if (dd->name == nullptr || std::strcmp(dd->name, "Distance, voyage") != 0)
            return std::string();
        // Lowering the exponent by 3 turns metres into kilometres without touching the digits. The
        // factor 1000/1852 then gives nautical miles: 18520 m is 18.520 km, which becomes 10.000.
        copy.decimalExponent = static_cast<std::int8_t>(copy.decimalExponent - 3);
        FieldValue_mulDiv(&copy, 1000, 1852);
        return FieldValue_toText(&copy, 3);
    case N2KQ_SPEED_MS:
        // 900/463 is 3600/1852 in lowest terms, metres per second to knots: 10 m/s reads 19.44.
        FieldValue_mulDiv(&copy, 900, 463);
        return FieldValue_toText(&copy, 2);
    case N2KQ_PRESSURE_PA:
        // Going to thousandths first gives the integer value fraction digits before the division.
        // 10/68947 is one psi per 6894.7 Pa, so 101325 Pa comes to about 14.7.
        FieldValue_rescale(&copy, -3);
        FieldValue_mulDiv(&copy, 10, 68947);
        return FieldValue_toText(&copy, 2);
    case N2KQ_ANGLE_RADIANS:
    case N2KQ_ANGULAR_RATE:
        return LibN2K_radiansToDegreesText(v, withUnit);
    default:
        return std::string();
    }
}

} // namespace

// The order of the checks matters: the helpers below read through both pointers without testing
// them. An unusable value therefore gives its status text in the converted form too.
std::string LibN2K_fieldToText(const FieldValue* v, const LibN2KDD_s* dd, bool withUnit, bool converted)
{
    if (dd == nullptr)
        return "Null LibN2KDD_s";
    if (!FieldValue_isUsable(v))
        return FieldValue_statusText(v);
    if (converted)
        return convertedText(v, dd, withUnit);
    switch (dd->quantity) {
    case N2KQ_ANGLE_DEGREES:
        return positionText(v, dd);
    case N2KQ_DATE: {
        N2KCalendarDate date {};
        FieldValue_toDate(v, &date);
        // The widths are minimums, so a year of four digits would print in full.
        return formatString("%02u/%02u/%02u", date.day, date.month, date.year);
    }
    // Radian quantities skip the enumeration lookup of standardForm and take the plural unit name.
    case N2KQ_ANGLE_RADIANS:
    case N2KQ_ANGULAR_RATE:
        return LibN2K_valueWithUnits(v, dd, withUnit);
    case N2KQ_TIME_SECONDS:
        return Repos_timeOfDayText(v);
    default:
        return standardForm(v, dd, withUnit);
    }
}

std::string FieldValue_toText(const FieldValue* v, std::int8_t decimals)
{
    if (!FieldValue_isUsable(v))
        return FieldValue_statusText(v);
    FieldValue copy = *v;
    // The sign is set aside so that rescaling and the multiplier work on the magnitude, giving a
    // value and its negative the same digits.
    const bool negative = copy.value < 0;
    if (negative) // the most negative value has no positive twin: held at the largest
        copy.value = copy.value == INT64_MIN ? INT64_MAX : -copy.value;
    if (decimals >= 0)
        FieldValue_rescale(&copy, static_cast<std::int8_t>(-decimals));
    // Applied after the rescale. A multiplier below -1 means division by its size: -4 turns 10
    // into 2, the fraction being dropped. Multipliers 1, 0 and -1 change nothing.
    if (copy.multiplier > 1)
        copy.value *= copy.multiplier;
    else if (copy.multiplier < -1)
        copy.value /= -copy.multiplier;
    // The magnitude as unsigned, so that the most negative value still prints.
    const std::uint64_t magnitude = static_cast<std::uint64_t>(copy.value);
    // The largest 64-bit magnitude has 20 digits.
    char digits[24];
    const std::size_t count
        = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    // Sign, digits, point and the zeros an exponent of at most 128 places adds.
    char text[24 + 2 + 128 + 4];
    char* at = text;
    // A negative value that rounds to zero reads as zero, not "-0".
    if (negative && magnitude != 0)
        *at++ = '-';
    const int e = copy.decimalExponent;
    if (e > 0 && magnitude != 0) { // 0 at exponent 2 reads 0, not 000
        at = std::copy(digits, digits + count, at);
        at = std::fill_n(at, e, '0');
    } else if (e < 0) {
        // The last -e digits after the point, with zeros before them as far as they need.
        const std::size_t places = static_cast<std::size_t>(-e);
        // With no digits left for the whole part a zero is written: 5 at exponent -3 reads
        // "0.005", 45 at -2 reads "0.45", and 0 at -2 reads "0.00".
        if (count <= places) {
            *at++ = '0';
            *at++ = '.';
            at = std::fill_n(at, places - count, '0');
            at = std::copy(digits, digits + count, at);
        } else {
            // 12345 at exponent -2 splits after count - places = 3 digits, giving "123.45".
            at = std::copy(digits, digits + count - places, at);
            *at++ = '.';
            at = std::copy(digits + count - places, digits + count, at);
        }
    } else {
        // Reached at exponent 0, and for a zero value with a positive exponent.
        at = std::copy(digits, digits + count, at);
    }
    return std::string(text, static_cast<std::size_t>(at - text));
}

// Empty both when no row names the value and when the row has no text; callers can't tell the two
// apart.
std::string LibN2K_enumText(std::uint32_t ddNumber, const FieldValue* v)
{
    const LibN2KEnum_s* row = enumRow(ddNumber, v);
    return row && row->text ? std::string(row->text) : std::string();
}

std::string LibN2K_ddUnitName(const LibN2KDD_s* dd)
{
    return dd && dd->unitName ? std::string(dd->unitName) : std::string();
}

void LibN2K_appendUnit(const LibN2KDD_s* dd, std::string& text, bool withUnit)
{
    if (withUnit && dd && dd->unitName && dd->unitName[0] != '\0') {
        text += ' ';
        text += dd->unitName;
    }
}

// unitName decides whether a unit is written, but the text comes from unitPlural, unlike
// LibN2K_appendUnit.
std::string LibN2K_valueWithUnits(const FieldValue* v, const LibN2KDD_s* dd, bool withUnit)
{
    std::string text = FieldValue_toText(v, -1);
    if (withUnit && dd && dd->unitName && dd->unitName[0] != '\0')
        text += formatString(" %s", dd->unitPlural ? dd->unitPlural : "");
    return text;
}

// The value is copied before any check, so it must not be null. 1.5708 radians reads "90.000".
std::string LibN2K_radiansToDegreesText(const FieldValue* v, bool withUnit)
{
    FieldValue degrees = *v;
    FieldValue_mulDiv(&degrees, 4068, 71); // 180 / pi, to better than 1 in 10^6
    std::string text = FieldValue_toText(&degrees, 3);
    if (withUnit)
        text += " Degrees";
    return text;
}

// The prefix precedes each byte, the separator stands just between bytes: 0A FF with "0x" and a
// blank gives "0x0A 0xFF". Null, empty and over 1000 bytes give fixed texts instead of an empty
// string.
std::string Repos_bytesToHexText(
    const std::uint8_t* bytes, std::uint32_t length, const char* prefix, const char* separator)
{
    if (bytes == nullptr)
        return "None";
    if (length == 0)
        return "<Zero size array>";
    if (length > 1000)
        return "ERROR: ARRAY SIZE > 1000!";
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(length * 3);
    for (std::uint32_t i = 0; i < length; ++i) {
        if (i > 0 && separator)
            text += separator;
        if (prefix)
            text += prefix;
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

// Unlike the hex form, the separator follows the last byte too: 1 and 20 with "," give "1,20,".
// Null or no bytes give an empty string, and there is no length limit.
std::string Repos_bytesToDecimalText(
    const std::uint8_t* bytes, std::uint32_t length, const char* prefix, const char* separator)
{
    std::string text;
    if (bytes == nullptr)
        return text;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (prefix)
            text += prefix;
        text += std::to_string(bytes[i]);
        if (separator)
            text += separator;
    }
    return text;
}

std::string Repos_asciiToString(const std::uint8_t* bytes, std::uint32_t length)
{
    std::string text;
    if (bytes == nullptr)
        return text;
    // A zero byte does not end the text; it is copied into the string.
    for (std::uint32_t i = 0; i < length && (bytes[i] & 0x80) == 0; ++i)
        text += static_cast<char>(bytes[i]);
    return text;
}

std::string Repos_terminatedText(const std::uint8_t* bytes, std::uint32_t length)
{
    if (bytes == nullptr)
        return std::string();
    std::uint32_t end = 0;
    while (end < length && bytes[end] != 0x00 && bytes[end] != 0xFF)
        ++end;
    // Runs after the terminator is found, so blanks padding the text before a NUL go too. Leading
    // blanks stay, and a field of blanks becomes empty.
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    return std::string(reinterpret_cast<const char*>(bytes), end);
}

std::string Repos_bytesToString(const std::uint8_t* bytes, std::uint32_t length)
{
    return Repos_asciiToString(bytes, length);
}

// Byte 0 is the total length including the two header bytes, byte 1 the encoding, of which just 1
// is accepted. The bytes 5, 1, 'A', 'B', 'C' give "ABC". The encoding is checked before the
// length, so a bad code is reported even for a truncated buffer.
std::string Repos_stringLauToText(const std::uint8_t* bytes, std::uint32_t bufferSize)
{
    if (bytes == nullptr || bufferSize < 2) {
        // A single byte is already the declared length and is reported as the expected size;
        // otherwise the two header bytes are the minimum.
        const unsigned expected = (bytes != nullptr && bufferSize == 1) ? bytes[0] : 2u;
        return formatString("Buffer size gievn is too small [Size=%u, Expected %u]", bufferSize, expected);
    }
    if (bytes[1] != 1)
        return formatString("Not a valid string type [Code=%u]", static_cast<unsigned>(bytes[1]));
    const std::uint32_t total = bytes[0];
    if (bufferSize < total)
        return formatString("Buffer size gievn is too small [Size=%u, Expected %u]", bufferSize, total);
    // The test also keeps total - 2 from wrapping when the declared length is 0 or 1.
    return total > 2 ? Repos_terminatedText(bytes + 2, total - 2) : std::string();
}

std::string Repos_dscAddressToText(const std::uint8_t* bytes, std::uint32_t length)
{
    if (bytes == nullptr || length != 5)
        return "Error - DSC Message address not 5 bytes";
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i) {
        // Each byte holds two decimal digits, so 5 becomes "05". Bytes of 100 or more are left
        // out, which makes the text shorter than ten digits.
        if (bytes[i] < 100) {
            text += static_cast<char>('0' + bytes[i] / 10);
            text += static_cast<char>('0' + bytes[i] % 10);
        }
    }
    return text;
}

void Repos_bitsToText(char* out, const FieldValue* v, std::uint32_t bitCount, bool keepLeadingZeros)
{
    // Also bounds the output to 64 digits and the NUL, and keeps the shift below the width of the
    // type.
    if (bitCount > 64)
        bitCount = 64;
    const std::uint64_t raw = static_cast<std::uint64_t>(v->value);
    std::uint32_t n = 0;
    // While set, zero bits are skipped: 5 in 8 bits gives "101" instead of "00000101", and a zero
    // value gives an empty string.
    bool leading = !keepLeadingZeros;
    for (std::uint32_t i = bitCount; i-- > 0;) {
        const bool one = (raw >> i) & 1;
        if (leading && !one)
            continue;
        leading = false;
        out[n++] = one ? '1' : '0';
    }
    out[n] = '\0';
}

std::string Repos_timeOfDayText(const FieldValue* v)
{
    if (!FieldValue_isUsable(v))
        return formatString("%02d:%02d:%02u(Invalid)", 0, 0, 0u);
    N2KTimeOfDay t {};
    FieldValue_toTimeOfDay(v, &t);
    // Truncated, not rounded: 250999 microseconds show as ".250", and anything under 1000 shows no
    // fraction.
    const unsigned ms = t.microseconds / 1000;
    if (ms != 0)
        return formatString(
            "%02d:%02d:%02u.%03u", static_cast<int>(t.hours), static_cast<int>(t.minutes), t.seconds, ms);
    return formatString("%02d:%02d:%02u", static_cast<int>(t.hours), static_cast<int>(t.minutes), t.seconds);
}
