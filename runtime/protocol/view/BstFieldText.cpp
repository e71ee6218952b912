/*
 * Turns raw bytes of a BST payload into display text. bstFieldText picks the route by kind: texts,
 * arrays and long ids are read straight from the payload, while number kinds go through
 * bstFieldValue, which assembles the value and sorts out the status codes, and then through
 * numericText. Only a valid value reaches numericText; any other shows as its status text. Lengths
 * are cut to the bytes that exist before reading, and no state is kept between calls.
 */
#include "runtime/protocol/view/BstFieldText.h"

#include "common/format/SafeFormat.h"
#include "common/models/IdentifierNames.h"
#include "common/support/DayNumber.h"
#include "common/support/DayTime.h"
#include "runtime/protocol/view/BstNames.h"
#include "standards/tables/ValueText.h"

#include <algorithm>
#include <cinttypes>
#include <iterator>

namespace QuorKitLib {

namespace {

constexpr std::size_t kArrayChunk = 332;
constexpr std::size_t kFixedTextLength = 32;

// Starts at the last byte, so 34 12 becomes 0x1234. Callers here pass at most 8 bytes; with more,
// the last ones would be shifted out.
std::uint64_t littleEndian(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

// Relies on the signed kinds standing together in the enum: a kind inserted between BSTK_S8 and
// BSTK_S64 would be sign-extended too.
bool isSignedKind(BstDataKind_e kind)
{
    return kind >= BSTK_S8 && kind <= BSTK_S64;
}

// Text up to a terminator: devices pad with 0 or with 0xFF.
std::string terminatedText(const std::uint8_t* bytes, std::size_t count)
{
    std::size_t n = 0;
    // The length test has to come first, or a text without terminator would be read one byte past
    // its end.
    while (n < count && bytes[n] != 0 && bytes[n] != 0xFF)
        ++n;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

const char* plural(std::uint32_t count, const char* one, const char* many)
{
    return count == 1 ? one : many;
}

// Hours also appear as 0 once there are days. 90061 gives "90061 seconds (1 day, 1 hour, 1 minute)
// "; the odd second shows only in the total, and the text ends with a space.
std::string durationText(std::uint32_t seconds)
{
    const std::uint32_t days = seconds / 86400;
    const std::uint32_t hours = seconds / 3600 % 24;
    const std::uint32_t minutes = seconds / 60 % 60;
    std::string text = formatString("%u seconds (", seconds);
    if (days != 0)
        text += formatString("%u %s, ", days, plural(days, "day", "days"));
    if (days != 0 || hours != 0)
        text += formatString("%u %s, ", hours, plural(hours, "hour", "hours"));
    text += formatString("%u %s) ", minutes, plural(minutes, "minute", "minutes"));
    return text;
}

std::string rateText(std::uint32_t ms)
{
    if (ms == 0)
        return formatString("Disabled (%u)", ms);
    if (ms == 0xFFFF)
        return formatString("Non-periodic (%u)", ms);
    return formatString("%u milliseconds", ms);
}

std::string binaryText(const FieldValue& value, std::uint32_t bits)
{
    // Room for 64 digits and a terminator; the kinds below ask for at most 32.
    char digits[65];
    Repos_bitsToText(digits, &value, bits, true);
    return formatString("%s (b)", digits);
}

std::string maskText(std::uint64_t mask)
{
    static constexpr const char* kMasks[] = { "Match 1 PGN from any SA (%d)", "Match 256 PGNs from any SA (%d)",
        "Match 4096 PGNs from any SA (%d)", "Match 65536 PGNs from any SA (%d)" };
    // The mask comes from the payload, so it is checked before it selects one of the four formats.
    if (mask >= std::size(kMasks))
        return {};
    return formatString(kMasks[mask], static_cast<int>(mask));
}

// bits holds the raw unsigned pattern and value the sign-extended number, and each kind takes the
// form it needs. An empty result means the kind has no number format here.
std::string numericText(BstDataKind_e kind, const FieldValue& value, std::uint64_t bits, std::uint16_t modelId,
    const std::uint8_t* bytes, std::size_t count)
{
    const auto u32 = static_cast<std::uint32_t>(bits);
    switch (kind) {
    case BSTK_U8:
    case BSTK_U16:
    case BSTK_U32:
    case BSTK_U64:
        return formatString("%" PRIu64, bits);
    case BSTK_S8:
    case BSTK_S16:
    case BSTK_S32:
    case BSTK_S64:
        return formatString("%" PRId64, value.value);
    case BSTK_BOOL:
        return bits == 1 ? "True" : bits == 0 ? "False" : formatString("(%u)", u32);
    case BSTK_BIN8:
        return binaryText(value, 8);
    case BSTK_BIN16:
        return binaryText(value, 16);
    case BSTK_BIN32:
        return binaryText(value, 32);
    case BSTK_HEX16:
        return formatString("0x%04X", u32);
    case BSTK_HEX32:
        return formatString("0x%08X", u32);
    case BSTK_DEC_HEX32:
        return formatString("%u / 0x%08X", u32, u32);
    case BSTK_VERSION_100:
        return formatString("v%0.2f", u32 / 100.0);
    case BSTK_VERSION_1000:
        return formatString("v%0.3f", u32 / 1000.0);
    case BSTK_DAY_NUMBER: {
        CalendarDate date {};
        dayNumberToDate(u32, &date);
        return formatString("%02u/%02u/%u", static_cast<unsigned>(date.day), static_cast<unsigned>(date.month),
            static_cast<unsigned>(date.year));
    }
    case BSTK_DAY_FRACTION: {
        ClockTime time {};
        dayFractionToTime(static_cast<std::uint16_t>(u32), &time);
        return formatString("%02u:%02u:%02u", static_cast<unsigned>(time.hours), static_cast<unsigned>(time.minutes),
            static_cast<unsigned>(time.seconds));
    }
    case BSTK_RATE_MS16:
    case BSTK_RATE_MS32:
        return rateText(u32);
    case BSTK_TIME_MS16:
    case BSTK_TIME_MS32:
        return formatString("%u milliseconds", u32);
    case BSTK_SECONDS32:
        return durationText(u32);
    case BSTK_MICROSECONDS32:
        return formatString("%u microseconds", u32);
    case BSTK_PICOSECONDS64:
        // Appending the two zeros keeps every 64-bit count exact; multiplying could overflow.
        return bits == 0 ? std::string("0 picoseconds") : formatString("%" PRIu64 "00 picoseconds", bits);
    case BSTK_MODEL_ID:
        return formatString("%s (%u)", CommonLib::modelName(static_cast<std::uint16_t>(u32)), u32);
    case BSTK_MODEL_SUB_ID:
        return formatString("%s (%u)", CommonLib::interfaceTypeName(static_cast<std::uint16_t>(u32)).c_str(), u32);
    case BSTK_OPERATING_MODE:
        return formatString("%s (%u)", operatingModeName(modelId, static_cast<std::uint16_t>(u32)), u32);
    case BSTK_HARDWARE_PROTOCOL:
        return formatString("%s (%u)", hardwareProtocolName(static_cast<std::uint8_t>(u32)), u32);
    case BSTK_PGN24:
    case BSTK_PGN32:
        return formatString("%06u (0x%05X)", u32, u32);
    case BSTK_NAME64:
        return formatString("0x%" PRIX64 " (No breakdown)", bits);
    case BSTK_STRUCTURE_VARIANT:
        return formatString("%u (0x%08X)", u32, u32);
    case BSTK_BLOCKS256:
        // The count is in units of 256, so 0x12 shows as 0x00001200.
        return formatString("0x%08X", u32 * 256u);
    case BSTK_CODEC:
        return formatString("%s (%u)", CommonLib::codecName(static_cast<std::uint16_t>(u32)), u32);
    case BSTK_ARCHITECTURE:
        return formatString("%s (%u)", CommonLib::processorName(static_cast<std::uint16_t>(u32)), u32);
    case BSTK_RX_PGN_MASK:
        return maskText(bits);
    case BSTK_STEP_OF_MAX:
        // The step is in the low half and the maximum in the high half: 0x00050002 shows as "2 of
        // 5".
        return formatString("%u of %u", u32 & 0xFFFF, u32 >> 16);
    case BSTK_MAC64:
        return hexPairsText(bytes, count, ":");
    case BSTK_CRC_SIZE:
    case BSTK_VARIANT_ARRAY_ID:
    case BSTK_VOLTAGE:
    case BSTK_CURRENT:
    case BSTK_TEMPERATURE:
    case BSTK_HUMIDITY:
    case BSTK_FREQUENCY:
        // These kinds hand over the whole value instead of the bits, so the decimal exponent
        // copied from the kind goes along.
        return FieldValue_toText(&value, -1);
    default:
        return {};
    }
}

} // namespace

FieldValue bstFieldValue(const BstDataKind& kind, const std::uint8_t* bytes, std::size_t count)
{
    FieldValue value {};
    value.multiplier = 1;
    value.decimalExponent = kind.decimalExponent;
    // The smallest of the three limits keeps the read inside both the field and the payload.
    const std::size_t width = std::min<std::size_t>({ kind.size, 8, count });
    // A width of 0 must stop here, because the sign test below would shift by 8 * 0 - 1.
    if (bytes == nullptr || width == 0 || kind.size > 8) {
        value.status = FIELD_NOT_AVAILABLE;
        return value;
    }
    const std::uint64_t bits = littleEndian(bytes, width);
    // Shifting a 64-bit number by 64 is undefined, so the full width has its own case. For 2 bytes
    // this gives 0xFFFF, which makes 0xFFFE and 0xFFFD the other two status codes.
    const std::uint64_t allSet = width == 8 ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << (8 * width)) - 1;
    if (bits == allSet)
        value.status = FIELD_NOT_AVAILABLE;
    else if (bits == allSet - 1)
        value.status = FIELD_OUT_OF_RANGE;
    else if (bits == allSet - 2)
        value.status = FIELD_RESERVED;
    else
        value.status = FIELD_VALID;
    std::uint64_t extended = bits;
    // Fills the bits above the field with ones when its top bit is set: a one-byte 0x80 becomes
    // -128.
    if (isSignedKind(kind.kind) && width < 8 && (bits >> (8 * width - 1)) != 0)
        extended |= ~allSet;
    value.value = static_cast<std::int64_t>(extended);
    return value;
}

std::string bstFieldText(BstDataKind_e kind, const std::uint8_t* payload, std::size_t payloadLength, std::size_t offset,
    std::uint16_t modelId)
{
    // An offset behind the end is pulled back to the end and leaves a rest of 0, so each kind
    // below sees an empty field.
    const std::uint8_t* at = payload + std::min(offset, payloadLength);
    const std::size_t rest = offset < payloadLength ? payloadLength - offset : 0;
    switch (kind) {
    case BSTK_TEXT:
        return terminatedText(at, rest);
    case BSTK_TEXT32:
        return terminatedText(at, std::min(rest, kFixedTextLength));
    case BSTK_LENGTH_TEXT:
        // The first byte must equal the length of the whole payload, and the second is skipped
        // unread. A mismatch gives an empty text.
        if (rest < 2 || at[0] != payloadLength)
            return {};
        return std::string(reinterpret_cast<const char*>(at + 2), rest - 2);
    case BSTK_SIZED_ARRAY: {
        // The array length is the byte just before the array, so offset 0 has none. In 03 AA BB CC
        // with offset 1 the size is 3 and the text "AA BB CC". A size above the rest gives an
        // empty text, not a partial array.
        const std::size_t size = offset > 0 && offset <= payloadLength ? payload[offset - 1] : 0;
        return size <= rest ? bstArrayText(at, size) : std::string();
    }
    case BSTK_UNIQUE_ID96:
        return hexPairsText(at, std::min<std::size_t>(rest, 12), "");
    case BSTK_REMAINING_ARRAY:
        return bstArrayText(at, rest);
    case BSTK_NULL:
        return "Null / non-present field";
    default:
        break;
    }
    const BstDataKind& record = bstDataKind(kind);
    const FieldValue value = bstFieldValue(record, at, rest);
    if (value.status != FIELD_VALID)
        return FieldValue_statusText(&value);
    const std::size_t width = std::min<std::size_t>(record.size, rest);
    // The bits are read again without sign extension, and the raw bytes go along for kinds shown
    // byte by byte.
    return numericText(kind, value, littleEndian(at, std::min<std::size_t>(width, 8)), modelId, at, width);
}

std::string bstArrayText(const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    for (std::size_t start = 0; start < count; start += kArrayChunk) {
        const std::uint8_t* chunk = bytes + start;
        const std::size_t n = std::min(kArrayChunk, count - start);
        // Each chunk is judged by itself. Of 336 printable bytes the first 332 show as text, but
        // the last 4 only as hex pairs, because a run must be longer than 4.
        if (n > 4 && isPrintableText(chunk, n))
            text += "\"" + bytesToDisplayText(chunk, n) + "\" (" + hexPairsText(chunk, n, " ") + ")";
        else
            text += hexPairsText(chunk, n, " ");
    }
    return text;
}

bool isPrintableText(const std::uint8_t* bytes, std::size_t count)
{
    // Written as i + 1 < count because count - 1 would wrap for 0. Leaving out the last byte lets
    // a text with a closing 0 pass; it then shows as "<NUL>".
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::uint8_t b = bytes[i];
        if (!((b >= 0x20 && b <= 0x7D) || b == '\r' || b == '\n'))
            return false;
    }
    return true;
}

std::string bytesToDisplayText(const std::uint8_t* bytes, std::size_t count)
{
    static constexpr const char* kControlNames[32] = { "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",
        "HT", "LF", "VT", "FF", "CR", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",
        "SUB", "ESC", "FS", "GS", "RS", "US" };
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        // The test also keeps the index inside the 32 names. CR and LF count as printable above
        // but still show by name.
        if (b < 0x20)
            text += std::string("<") + kControlNames[b] + ">";
        else if (b == 0x7F)
            text += "<DEL>";
        else if (b >= 0x80)
            text += formatString("<%02X>", static_cast<unsigned>(b));
        else
            text += static_cast<char>(b);
    }
    return text;
}

std::string hexPairsText(const std::uint8_t* bytes, std::size_t count, const char* separator)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // Put before each pair except the first, so no separator trails.
        if (i != 0)
            text += separator;
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

} // namespace QuorKitLib
