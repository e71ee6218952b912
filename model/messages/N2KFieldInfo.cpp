/*
 * Makes the texts a message window shows for one field of an NMEA 2000 message: number, name, raw
 * number, value and unit. The field row gives the field's place in the PGN, and the dictionary
 * entry gives its type, width and quantity. The value path first deals with fields that are not
 * plain numbers, such as texts, byte arrays, floats and NAMEs, and then decodes the rest in a
 * fixed order: raw bits, reserved codes, offset, text. Lengths are checked against the received
 * payload before bytes are read, as a message may end early.
 */
#include "model/messages/N2KFieldInfo.h"

#include "common/format/SafeFormat.h"
#include "model/messages/N2KMsg.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/ValueText.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// These constants are compared with ddIndex, so they hold only while the dictionary table keeps
// its row numbering.
constexpr std::uint16_t kReservedRow = 1;
constexpr std::uint16_t kBinaryDataRow = 4;
constexpr std::uint16_t kDscAddressRow = 12;
constexpr std::uint16_t kInfoDscSymbolStringRow = 15;
constexpr std::uint16_t kInfoBinaryBitFieldRow = 141;
constexpr std::uint16_t kManufacturerCodeRow = 171;
constexpr std::uint16_t kFixedAsciiRow = 191;
constexpr std::uint16_t kAisSpareRow = 307;
constexpr std::uint32_t kAisMultipleSlotsPgn = 129812;

// Serves both as exception text and as a returned cell text, so a misaligned field looks the same
// either way.
const char* const kUnaligned = "N2KFieldInfo::Unaligned Byte Access";
// Bit fields wider than this are raw bytes, not numbers.
constexpr std::uint32_t kWidestBitNumber = 56;

bool isInteger(std::uint32_t dataType)
{
    // Relies on the integer types standing together in the enumeration; a type inserted between
    // these two would count as an integer.
    return dataType >= N2KDT_INT8 && dataType <= N2KDT_UINT64;
}

bool isBitField(std::uint32_t dataType)
{
    return dataType == N2KDT_BITS || dataType == N2KDT_BITS0;
}

std::uint8_t kindOf(const LibN2KFieldKind_s* kind)
{
    // A field without a kind entry counts as N2KFK_OTHER, so callers need no null test and the
    // switches take their default.
    return kind != nullptr ? kind->kind : static_cast<std::uint8_t>(N2KFK_OTHER);
}

bool isName(const LibN2KFieldKind_s* kind, const LibN2KDD_s* dd)
{
    return kindOf(kind) == N2KFK_NAME && dd->bitLength == 64;
}

std::string integerText(const FieldValue& v)
{
    return formatString("%lld", static_cast<long long>(v.value));
}

// "3 (Check Engine, Over Temperature)": the number, then the names of its set bits.
std::string bitNamesText(const FieldValue& v, const LibN2KFieldKind_s* kind, std::uint32_t bits)
{
    std::string names;
    // The bound of 64 keeps the shift defined, whatever width the dictionary gives.
    for (std::uint32_t bit = 0; bit < bits && bit < 64; ++bit) {
        if (((static_cast<std::uint64_t>(v.value) >> bit) & 1) == 0)
            continue;
        const char* name = LibN2K_bitName(kind, bit);
        if (!names.empty())
            names += ", ";
        // An unnamed bit still shows: a value of 5 whose bit 2 has no name lists the name of bit 0
        // and then "Bit 2".
        names += name != nullptr ? std::string(name) : formatString("Bit %u", bit);
    }
    const std::string number = integerText(v);
    return names.empty() ? number : number + " (" + names + ")";
}

// A PGN number with the name of its own row; catch-all rows name no PGN.
std::string pgnText(const FieldValue& v)
{
    const std::string number = integerText(v);
    const LibN2KPGN_s* row = LibN2K_findPGN(static_cast<std::uint32_t>(v.value));
    if (row == nullptr || (LibN2K_pgnKind(*row) & N2KKIND_PLACEHOLDER) != 0 || row->name == nullptr)
        return number;
    return number + " (" + row->name + ")";
}

// A 64-bit ISO NAME as the unsigned number it is; it has no reserved codes.
std::string nameText(const std::uint8_t* bytes)
{
    std::uint64_t name = 0;
    // The first byte is the least significant, so 01 02 followed by six zeros gives 513. Eight
    // bytes are read without a check; the caller must know that they are there.
    for (unsigned i = 0; i < 8; ++i)
        name |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return formatString("%llu", static_cast<unsigned long long>(name));
}

// Whole minutes as hours, minutes and seconds.
std::string minutesText(const FieldValue& v)
{
    // Works on a copy, so the caller's value stays in minutes; 90 minutes are formatted as 5400
    // seconds.
    FieldValue seconds = v;
    FieldValue_multiply(&seconds, 60);
    return Repos_timeOfDayText(&seconds);
}

} // namespace

// A bit offset of 24 gives byte 3, and one of 20 throws. Callers that must not throw test the
// alignment first.
std::uint32_t N2KFieldInfo::byteIndex() const
{
    if (m_bitOffset % 8 != 0)
        throw std::runtime_error(kUnaligned);
    return m_bitOffset / 8;
}

std::uint32_t N2KFieldInfo::byteSize() const
{
    // A length of 0xFFFF means that the field runs to the end of the payload: from byte 4 of a
    // 10-byte message it has 6 bytes. A start at or behind the end gives 0 instead of wrapping
    // below zero.
    if (m_fieldRow != nullptr && m_fieldRow->bitLength == 0xFFFF) {
        const std::uint32_t index = byteIndex();
        const std::uint32_t length = m_message->length();
        return index < length ? length - index : 0;
    }
    const std::uint32_t bits = m_fieldRow != nullptr ? m_fieldRow->bitLength : 0;
    if (bits % 8 != 0)
        throw std::runtime_error(kUnaligned);
    return bits / 8;
}

// Numeric fields are read with their dictionary width; the readers take no bytes for widths
// above 64 bits (they answer "not available"), so only the narrower ones can overrun.
bool N2KFieldInfo::readsBeyondPayload() const
{
    // Counts in bits: in an 8-byte payload a 16-bit field at offset 56 would end at 72, beyond 64,
    // while an 8-bit field there ends at 64 and still fits.
    return m_dd->bitLength <= 64 && m_bitOffset + m_dd->bitLength > m_message->length() * 8u;
}

std::string N2KFieldInfo::numberText() const
{
    return formatString("%u", m_number);
}

std::string N2KFieldInfo::name() const
{
    return m_fieldRow != nullptr && m_fieldRow->name != nullptr ? m_fieldRow->name : "";
}

std::uint32_t N2KFieldInfo::bitWidth() const
{
    if (m_fieldRow == nullptr || m_dd == nullptr)
        return 0;
    // The listed rows are general containers whose width differs from field to field, so the field
    // row gives it. Other rows use the dictionary width, unless that is 0.
    switch (m_fieldRow->ddIndex) {
    case kReservedRow:
    case kBinaryDataRow:
    case kInfoDscSymbolStringRow:
    case kFixedAsciiRow:
    case kAisSpareRow:
        return m_fieldRow->bitLength;
    default:
        return m_dd->bitLength != 0 ? m_dd->bitLength : m_fieldRow->bitLength;
    }
}

// Gives the decoded number before offset, unit or lookup name is applied. Types that are neither
// bit fields nor integers have no such number and give an empty text.
std::string N2KFieldInfo::rawText() const
{
    if (m_dd == nullptr)
        return std::string();
    switch (m_dd->dataType) {
    case N2KDT_CH8OR16:
        return "ch8or16 - add renderer";
    case N2KDT_CHAR16:
        return "ch16n - add renderer";
    case N2KDT_CHAR8:
        return "ch8n - add renderer";
    default:
        break;
    }
    if (!isBitField(m_dd->dataType) && !isInteger(m_dd->dataType))
        return std::string();
    if (readsBeyondPayload())
        return FieldStatus_text(FIELD_NOT_AVAILABLE);
    // A NAME that is not on a byte boundary falls through to the general decoding below.
    if (isName(LibN2K_fieldKind(m_fieldRow), m_dd) && m_bitOffset % 8 == 0)
        return nameText(m_message->data() + m_bitOffset / 8);
    FieldValue value {};
    if (isBitField(m_dd->dataType)) {
        fieldBitsToValue(
            &value, static_cast<int>(m_dd->bitLength), m_message->data(), static_cast<int>(m_bitOffset), false);
        // Applied here without asking the lookup first, unlike in valueTextUnchecked, so a code
        // that has a name there may still count as no value here.
        applyTopCodes(&value);
    } else
        Repos_decodeIntegerField(&value, m_dd, m_message->data(), static_cast<int>(m_dd->bitLength), m_bitOffset);
    if (!FieldValue_isUsable(&value))
        return "Invalid value";
    return formatString("%lld", static_cast<long long>(value.value));
}

std::string N2KFieldInfo::valueText(bool userUnits) const
{
    // A table cell must always get a text: nothing thrown below reaches the window code.
    try {
        return valueTextUnchecked(userUnits);
    } catch (const std::exception& error) {
        return error.what();
    }
}

// The order of the branches matters: each early one takes a class of fields that the numeric
// decoding at the end would misread. With userUnits set, texts, byte arrays, floats and NAMEs give
// an empty text, since there is nothing to convert.
std::string N2KFieldInfo::valueTextUnchecked(bool userUnits) const
{
    if (m_fieldRow == nullptr || m_dd == nullptr)
        return std::string();
    const std::uint8_t* payload = m_message->data();
    const std::uint32_t length = m_message->length();
    const std::uint32_t dataType = m_dd->dataType;

    // Texts come before the zero-width test below, which would blank a text row that has no width
    // in the dictionary.
    if (dataType == N2KDT_CHAR8 || dataType == N2KDT_CH8OR16) {
        if (userUnits)
            return std::string();
        if (m_bitOffset % 8 != 0)
            return kUnaligned;
        const std::uint32_t index = m_bitOffset / 8;
        if (index >= length)
            return FieldStatus_text(FIELD_NOT_AVAILABLE); // the message ends before the field
        const std::uint32_t available = length - index;
        // This string type gets the whole rest of the payload as its bound; the length in the
        // field row is not used.
        if (dataType == N2KDT_CH8OR16)
            return Repos_stringLauToText(payload + index, available);
        // Tested before byteSize is called, because that would throw for the same row.
        if (m_fieldRow->bitLength != 0xFFFF && m_fieldRow->bitLength % 8 != 0)
            return kUnaligned;
        // A fixed text the payload ends inside of shows what is there.
        std::uint32_t size = byteSize();
        // A 20-byte text with 12 bytes left is cut to 12, which keeps the reading inside the
        // payload.
        if (size > available)
            size = available;
        if (m_fieldRow->ddIndex == kDscAddressRow)
            return Repos_dscAddressToText(payload + index, size);
        return Repos_terminatedText(payload + index, size);
    }

    // Reserved and spare bits carry nothing to show, and a zero width leaves nothing to decode.
    if (m_fieldRow->ddIndex == kReservedRow || m_fieldRow->ddIndex == kAisSpareRow || m_dd->bitLength == 0)
        return std::string();

    if (m_fieldRow->ddIndex == kInfoBinaryBitFieldRow) {
        if (userUnits)
            return std::string();
        if (m_message->pgn() == kAisMultipleSlotsPgn)
            return "PGN 129812: AIS Message #26 multiple bit-fields for 5 slots - must complete";
        if (m_bitOffset % 8 != 0)
            return kUnaligned;
        const std::uint32_t index = m_bitOffset / 8;
        // A message that ends exactly where the array starts holds an array without elements; one
        // that ends earlier does not hold the field at all.
        if (index == length)
            return "Empty data array";
        if (index > length)
            return FieldStatus_text(FIELD_NOT_AVAILABLE);
        return Repos_bytesToHexText(payload + index, length - index, "", " ");
    }

    const LibN2KFieldKind_s* kind = LibN2K_fieldKind(m_fieldRow);
    // Width alone is not enough: the field must also be of the binary kind to be shown as bytes.
    const bool rawBytes = isBitField(dataType) && m_dd->bitLength > kWidestBitNumber;
    if (rawBytes && kindOf(kind) == N2KFK_BINARY) {
        // Binary data (an AIS binary payload, say): its bytes, up to the end of the message.
        if (userUnits)
            return std::string();
        if (m_bitOffset % 8 != 0)
            return kUnaligned;
        const std::uint32_t index = m_bitOffset / 8;
        if (index >= length)
            return FieldStatus_text(FIELD_NOT_AVAILABLE);
        std::uint32_t size = length - index;
        // Rounds up to whole bytes, so 20 bits show 3 bytes. The comparison rounds down and is
        // strict: 2 must be below the bytes left, so at least 3 are there and the rounded size
        // cannot pass the end.
        if (m_fieldRow->bitLength != 0xFFFF && m_fieldRow->bitLength / 8 < size)
            size = (m_fieldRow->bitLength + 7) / 8;
        return Repos_bytesToHexText(payload + index, size, "", " ");
    }

    // Stands after the text and binary branches, which may show a field that is cut short; a
    // number with missing bits would be wrong.
    if (readsBeyondPayload())
        return FieldStatus_text(FIELD_NOT_AVAILABLE); // a trailing field the message cuts short

    if (dataType == N2KDT_FLOAT32) {
        // IEEE single precision, little-endian; a NaN is the field's "not available".
        if (userUnits)
            return std::string();
        if (m_bitOffset % 8 != 0)
            return kUnaligned;
        // The 32 bits are copied into the float unchanged, not converted: the pattern 0x3F800000
        // reads as 1.
        const std::uint32_t bits = readBits32(payload, m_bitOffset, 32);
        float number;
        std::memcpy(&number, &bits, sizeof number);
        if (std::isnan(number))
            return FieldStatus_text(FIELD_NOT_AVAILABLE);
        return formatString("%g", static_cast<double>(number));
    }

    // Taken out before the numeric decoding, so that reserved-code handling does not touch an
    // identifier.
    if (isName(kind, m_dd)) {
        if (userUnits)
            return std::string();
        if (m_bitOffset % 8 != 0)
            return kUnaligned;
        return nameText(payload + m_bitOffset / 8);
    }

    // Shows the name with the code in brackets. The code is read as it stands, without
    // reserved-code handling.
    if (m_fieldRow->ddIndex == kManufacturerCodeRow) {
        if (userUnits)
            return std::string();
        FieldValue value {};
        fieldBitsToValue(&value, static_cast<int>(m_dd->bitLength), payload, static_cast<int>(m_bitOffset), false);
        std::string text = LibN2K_manufacturerName(static_cast<std::uint16_t>(value.value));
        text += " (";
        text += FieldValue_toText(&value, -1);
        text += ")";
        return text;
    }

    FieldValue value {};
    const int bits = static_cast<int>(m_dd->bitLength);
    // The lookup is asked while the raw code is still intact. If a 2-bit field holds 3 and its
    // lookup names 3, the code stays a value; otherwise applyTopCodes decides.
    if (isBitField(dataType)) {
        fieldBitsToValue(&value, bits, payload, static_cast<int>(m_bitOffset), false);
        // A code the lookup names shows its name, even one that names no value ("Reserved").
        if (!lookupNames(value, kind))
            applyTopCodes(&value);
    } else if (isInteger(dataType)) {
        Repos_decodeIntegerField(&value, m_dd, payload, bits, m_bitOffset);
    }
    // Comes after the reserved codes, because those are defined on the raw number and an offset
    // would move it away from them.
    fieldOffsetToValue(&value, m_dd);
    // A value with a status, or one wanted in user units, skips the special forms and gets the
    // general text at the end.
    if (FieldValue_isUsable(&value) && !userUnits) {
        switch (kindOf(kind)) {
        // Padding with zeros makes 1234567 show as 001234567.
        case N2KFK_MMSI:
            // Nine digits: the leading zeros of coast stations and groups are part of it.
            return formatString("%09lld", static_cast<long long>(value.value));
        case N2KFK_PGN:
            return pgnText(value);
        case N2KFK_BITLOOKUP:
            return bitNamesText(value, kind, m_dd->bitLength);
        case N2KFK_INDIRECT_LOOKUP:
            return indirectLookupText(value, kind);
        // Only durations counted in minutes are reformatted here; the others go on to the general
        // text.
        case N2KFK_DURATION:
            if (m_dd->quantity == N2KQ_TIME_MINUTES)
                return minutesText(value);
            break;
        default:
            break;
        }
    }
    // The unit is part of this text only if m_unitsInValue is set; otherwise unitsText supplies it
    // separately.
    return LibN2K_fieldToText(&value, m_dd, m_unitsInValue != 0, userUnits);
}

// The field's own definition tells which of its top codes are no values, in whatever PGN
// holds it (and in a group-function pair, whose message is not the field's PGN); how the
// repository binds the field is no part of it. A row outside the tables keeps the usual codes.
void N2KFieldInfo::applyTopCodes(FieldValue* value) const
{
    const LibN2KFieldKind_s* kind = LibN2K_fieldKind(m_fieldRow);
    fieldTopCodesToStatus(value, static_cast<int>(m_dd->bitLength),
        kind != nullptr ? kind->topCodes : static_cast<std::uint8_t>(N2KTOP_BOTH));
}

bool N2KFieldInfo::lookupNames(const FieldValue& value, const LibN2KFieldKind_s* kind) const
{
    // The range test must come before the lookup, as the indirect one narrows the value to 8 bits:
    // 257 would become 1 and pick up a name that belongs to another code.
    if (value.value < 0 || value.value > 255)
        return false;
    switch (kindOf(kind)) {
    case N2KFK_LOOKUP:
        return LibN2K_findEnumValue(m_dd->ddNumber, static_cast<std::uint32_t>(value.value)) != nullptr;
    case N2KFK_INDIRECT_LOOKUP:
        return indirectLookupName(value, kind) != nullptr;
    default:
        return false;
    }
}

const char* N2KFieldInfo::indirectLookupName(const FieldValue& value, const LibN2KFieldKind_s* kind) const
{
    // The device function's meaning depends on the device class another field holds.
    const LibN2KPGN_s* definition = LibN2K_findPGN(m_message->pgn());
    // The selecting field is found by its number in the definition of the message's own PGN; 0xFF
    // means that the kind names none.
    const LibN2KPGNField_s* selecting
        = kind->selectingField != 0xFF ? LibN2K_findPGNField(definition, kind->selectingField) : nullptr;
    // The class is used as an 8-bit number, so a wider field is refused, as is one that has no
    // usable offset or lies beyond the payload. At offset 40 with 8 bits the message needs at
    // least 6 bytes.
    if (selecting == nullptr || selecting->bitOffset == 0xFFFF || selecting->bitLength > 8
        || selecting->bitOffset + selecting->bitLength > m_message->length() * 8u)
        return nullptr;
    const std::uint32_t deviceClass = readBits32(m_message->data(), selecting->bitOffset, selecting->bitLength);
    const char* name = LibN2K_deviceFunctionName(
        static_cast<std::uint8_t>(deviceClass), static_cast<std::uint8_t>(value.value), 0xFFFF);
    // The table's "Unrecognised" counts as no name. lookupNames then leaves the code to the
    // reserved-code handling, and the text falls back to the bare number.
    return name == nullptr || std::strcmp(name, "Unrecognised") == 0 ? nullptr : name;
}

std::string N2KFieldInfo::indirectLookupText(const FieldValue& value, const LibN2KFieldKind_s* kind) const
{
    const std::string number = integerText(value);
    const char* name = indirectLookupName(value, kind);
    return name != nullptr ? number + " (" + name + ")" : number;
}

std::string N2KFieldInfo::unitsText(bool userUnits) const
{
    // Without user units the dictionary's own unit name applies. The switch below goes by quantity
    // instead, and a quantity that has no case gives an empty text.
    if (!userUnits)
        return LibN2K_ddUnitName(m_dd);
    if (m_dd == nullptr)
        return std::string();
    switch (m_dd->quantity) {
    // Angles stored in radians are labelled in degrees too, since both quantities share one user
    // unit.
    case N2KQ_ANGLE_DEGREES:
    case N2KQ_ANGLE_RADIANS:
        return "Degree";
    case N2KQ_TEMPERATURE_K:
        // The space also ends the hex escape: a "C" directly after B0 would be read as one more
        // hex digit.
        return "\xB0 C";
    case N2KQ_DISTANCE_M:
        // Only the dictionary entry with exactly this name gets nautical miles; other distances in
        // metres show no user unit. Renaming the entry in the tables would drop the unit.
        return m_dd->name != nullptr && std::strcmp(m_dd->name, "Distance, voyage") == 0 ? "NM" : "";
    case N2KQ_SPEED_MS:
        return "Knots";
    case N2KQ_PRESSURE_PA:
        return "PSI";
    case N2KQ_ANGULAR_RATE:
        return "Degree per second";
    default:
        return std::string();
    }
}
