/*
 * Converts the text of header elements to numbers by scanning from the front and stopping at the
 * first character that does not fit. Whole decimal numbers pass through readDecimal, which records
 * what it saw without throwing, and within, which applies the range; each public function then
 * decides whether missing digits mean a default or an error. Hexadecimal, floating-point and
 * version values have scans of their own. Values that do not fit end in refuse, so they share one
 * error code and wording. No state is kept between calls.
 */
#include "app/firmware/quop/QuopMetaValues.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace QuorKitLib {

namespace {

// Compares characters directly, so the locale plays no part and a negative char needs no cast, as
// std::isspace would require.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns text.size() when only white space is left, so callers test the bound before indexing.
std::size_t skipSpace(const std::string& text, std::size_t at = 0)
{
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return at;
}

[[noreturn]] void refuse(const std::string& element, const std::string& value, const std::string& range)
{
    throw CommonLib::QuorErr(QVN_ERR_QUOP_META_VALUE,
        "Meta header element " + element + " value \"" + value + "\" is not " + range, "MetaQuop::parse");
}

struct Decimal {
    bool negative = false;
    bool hasDigits = false;
    bool overflow = false; // beyond 64 bits
    std::uint64_t magnitude = 0;
};

// Keeps scanning after an overflow. The flag stays set, but magnitude is then no longer the number
// read, so overflow must be tested first, as within does.
Decimal readDecimal(const std::string& text)
{
    Decimal d;
    std::size_t at = skipSpace(text);
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        d.negative = text[at++] == '-';
    for (; at < text.size() && isDigit(text[at]); ++at) {
        d.hasDigits = true;
        const unsigned digit = static_cast<unsigned>(text[at] - '0');
        // Tests before multiplying, since unsigned arithmetic would wrap silently. With magnitude
        // 1844674407370955161 a next digit 5 still fits, giving 2^64 - 1, while a 6 sets the flag.
        if (d.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            d.overflow = true;
        else
            d.magnitude = d.magnitude * 10 + digit;
    }
    return d;
}

// The magnitude is limited to the int64 maximum before the sign is applied, so the negation cannot
// overflow. As a result -2^63 is refused whatever min is. "-0" becomes 0 and passes a range
// starting at 0.
bool within(const Decimal& d, std::int64_t min, std::int64_t max, std::int64_t& out)
{
    if (d.overflow || d.magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return false;
    out = d.negative ? -static_cast<std::int64_t>(d.magnitude) : static_cast<std::int64_t>(d.magnitude);
    return out >= min && out <= max;
}

constexpr const char* kVersionRange = "a version of at most 2147483.647";

std::string rangeText(std::int64_t min, std::int64_t max)
{
    return "a number from " + std::to_string(min) + " to " + std::to_string(max);
}

} // namespace

std::int64_t quopDecimalPrefix(const std::string& element, const std::string& value, std::int64_t min, std::int64_t max)
{
    const Decimal d = readDecimal(value);
    // The default 0 is returned without a range check, even if min is above 0. quopHasDecimal
    // tells a missing number from a written zero.
    if (!d.hasDigits)
        return 0;
    std::int64_t out = 0;
    if (!within(d, min, max, out))
        refuse(element, value, rangeText(min, max));
    return out;
}

bool quopHasDecimal(const std::string& value)
{
    return readDecimal(value).hasDigits;
}

std::uint16_t quopId16(const std::string& element, const std::string& value)
{
    const Decimal d = readDecimal(value);
    std::int64_t out = 0;
    // Unlike quopDecimalPrefix, missing digits are an error here, so an empty element cannot turn
    // into id 0. "12abc" gives 12.
    if (!d.hasDigits || !within(d, 0, 0xFFFF, out))
        refuse(element, value, rangeText(0, 0xFFFF));
    return static_cast<std::uint16_t>(out);
}

std::uint32_t quopHex32(const std::string& element, const std::string& value)
{
    std::size_t at = skipSpace(value);
    // Checks the bound itself, so it may be asked about positions past the end, as the prefix test
    // and the loop do.
    const auto isHex = [&](std::size_t i) {
        return i < value.size()
            && (isDigit(value[i]) || (value[i] >= 'a' && value[i] <= 'f') || (value[i] >= 'A' && value[i] <= 'F'));
    };
    // The prefix is skipped only if a hexadecimal digit follows. "0x1F" gives 31, but for "0x"
    // alone the scan starts at the 0 and gives 0, not the value for an absent number.
    if ((value.compare(at, 2, "0x") == 0 || value.compare(at, 2, "0X") == 0) && isHex(at + 2))
        at += 2;
    if (!isHex(at))
        return 0xFFFFFFFF;
    std::uint64_t result = 0;
    for (; isHex(at); ++at) {
        const char c = value[at];
        // Setting bit 0x20 maps A-F to a-f, so 'B' becomes 'b' and gives 11.
        const unsigned digit = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        result = result * 16 + digit;
        // Checked after each digit, so the 64-bit result never grows beyond 36 bits. Leading zeros
        // do not count toward the limit.
        if (result > 0xFFFFFFFFu)
            refuse(element, value, "a hexadecimal number of 32 bits");
    }
    return static_cast<std::uint32_t>(result);
}

double quopDecimalDouble(const std::string& element, const std::string& value)
{
    std::size_t at = skipSpace(value);
    // std::from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
    if (at < value.size() && value[at] == '+')
        ++at;
    double out = 0.0;
    const char* first = value.data() + at;
    const auto [end, error] = std::from_chars(first, value.data() + value.size(), out, std::chars_format::fixed);
    if (error == std::errc::invalid_argument)
        return 0.0;
    // from_chars also reads "inf" and "nan" as numbers; the isfinite test turns those away.
    if (error != std::errc() || !std::isfinite(out))
        refuse(element, value, "a finite number");
    return out;
}

int quopVersionThousandths(const std::string& value)
{
    std::size_t at = skipSpace(value);
    bool negative = false;
    if (at < value.size() && (value[at] == '+' || value[at] == '-'))
        negative = value[at++] == '-';
    bool digits = false;
    std::int64_t thousandths = 0;
    for (; at < value.size() && isDigit(value[at]); ++at) {
        digits = true;
        thousandths = thousandths * 10 + (value[at] - '0');
        // Checking inside the loop keeps the 64-bit value small enough for the next digit and for
        // the multiplication by 1000, however long the text is.
        if (thousandths > std::numeric_limits<int>::max())
            refuse("firmware_version", value, kVersionRange);
    }
    thousandths *= 1000;
    if (at < value.size() && value[at] == '.') {
        std::int64_t scale = 100;
        // The scale runs 100, 10, 1 and then 0, so further digits add nothing: "1.0309" is 1000 +
        // 30 = 1030, and "1.5" is 1500.
        for (++at; at < value.size() && isDigit(value[at]); ++at, scale /= 10) {
            digits = true;
            thousandths += (value[at] - '0') * scale;
        }
    }
    if (!digits)
        return 0;
    // The earlier check covers only the whole part: 3000000 passes it but is 3000000000
    // thousandths. 2147483.647 is the largest value accepted.
    if (thousandths > std::numeric_limits<int>::max())
        refuse("firmware_version", value, kVersionRange);
    return static_cast<int>(negative ? -thousandths : thousandths);
}

} // namespace QuorKitLib
