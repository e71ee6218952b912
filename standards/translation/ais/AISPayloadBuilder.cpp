/*
 * Packs values that arrive one at a time into the bits of one AIS message. A begin call picks the
 * message's table rows, clears the buffer and sets the fixed length; value and bytes calls then
 * look up the bit position of their type, encode and write. Positions depend on shared state,
 * namely the rows left out and the size of the binary data inserted so far, so a call that changes
 * either one affects where later fields land. The length functions are read once the values are
 * in.
 */
#include "standards/translation/ais/AISPayloadBuilder.h"

#include <cmath>
#include <cstring>

#include "common/support/ByteZoz.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/FieldDateTime.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/ais/AISFieldRows.h"
#include "standards/translation/convert/DictionaryValue.h"

namespace {

constexpr std::uint32_t kNameCharacters = 20;
constexpr std::uint32_t kNameExtensionCharacters = 14;

// A table width of 255 marks a variable-length field; it is given room for 966 bits, which is 161
// characters of 6 bits.
constexpr std::uint32_t kVariableBits = 255;
constexpr std::uint32_t kVariableTextBits = 966;
constexpr double kRateOfTurnFactor = 4.733;
// The indicator's range is -127..127; 127 (720 degrees a minute) is also what a received fast
// turn without a turn indicator reads as, so passing one on keeps its indicator.
constexpr double kRateOfTurnLargestIndicator = 127;

struct Placement {
    std::uint32_t aisField;
    std::uint32_t position;
    std::uint32_t bits;
    bool found;
};

// The map row of the type in the message, the variant's left-out rows skipped, and its bit
// position: the bits of the fields before it, binary data not counted.
Placement place(AISPayloadBuilder* b, std::uint32_t type)
{
    Placement p {};
    AISCursor c = b->cursor;
    std::uint32_t position = 0;
    const std::uint32_t fields = AISCursor_fieldCount(&c);
    for (std::uint32_t k = 0; k < fields; ++k) {
        if (static_cast<std::int32_t>(k) >= b->skipFirst && static_cast<std::int32_t>(k) <= b->skipLast)
            continue;
        AISCursor_selectField(&c, k);
        const std::uint32_t aisField = AISCursor_aisField(&c);
        std::uint32_t bits = AISCursor_fieldBits(&c);
        if (AISCursor_repositoryType(&c) == type) {
            p = { aisField, position, bits == kVariableBits ? kVariableTextBits : bits, true };
            // A second row of the same type (a name's extension) is looked up by its caller.
            return p;
        }
        // Binary data starts on a byte boundary: with 42 bits before it and 16 bits inserted, the
        // next field starts at 48 + 16 = 64. Until data has been inserted it takes no room.
        if (aisField == AISF_BINARY_DATA && b->binaryBits > 0)
            position = (position + 7) / 8 * 8 + b->binaryBits;
        else if (aisField != AISF_BINARY_DATA && bits != kVariableBits)
            position += bits;
    }
    return p;
}

// Sums the table widths of rows first to last, both included, stopping at the message's last row.
std::uint32_t rowBits(const AISPayloadBuilder* b, std::uint32_t first, std::uint32_t last)
{
    AISCursor c = b->cursor;
    std::uint32_t bits = 0;
    for (std::uint32_t k = first; k <= last && k < AISCursor_fieldCount(&c); ++k) {
        AISCursor_selectField(&c, k);
        bits += AISCursor_fieldBits(&c);
    }
    return bits;
}

void writeRaw(AISPayloadBuilder* b, std::uint32_t position, std::uint32_t bits, std::int64_t raw)
{
    // A field that does not fit the buffer as a whole is dropped rather than cut. The limit of 56
    // bits also keeps the shift for the mask within 64 bits.
    if (bits == 0 || bits > 56 || position + bits > kAISBuilderBytes * 8)
        return;
    ByteZoz buffer;
    byteZozInitExternal(&buffer, b->bytes, kAISBuilderBytes);
    buffer.length = kAISBuilderBytes;
    // The mask turns a negative number into two's complement of the field's width: -128 in 8 bits
    // becomes 0x80.
    const std::int64_t masked = raw & ((std::int64_t { 1 } << bits) - 1);
    writeBitsReversed(&buffer, &masked, static_cast<int>(bits), static_cast<int>(position));
    // The length only grows here, so writing inside the fixed part leaves it as begin set it.
    if (position + bits > b->bits)
        b->bits = position + bits;
}

// The table's own raw code for a missing value, or 0 when the field has no range row.
std::int64_t notAvailable(const AISCursor* c)
{
    const LibN2KAisRange_s* range = c->field != nullptr ? LibN2K_aisRangeRow(c->field->range) : nullptr;
    return range != nullptr ? range->notAvailable : 0;
}

// Gives the raw integer for a value. Turn rate, dates and times have their own packing and their
// own code for a missing value; other fields take both from the tables, through the row selected
// in the cursor.
std::int64_t encode(const AISCursor* c, std::uint32_t aisField, const FieldValue* value)
{
    const bool usable = FieldValue_isUsable(value);
    const double number = DictionaryValue_number(value);
    switch (aisField) {
    case AISF_RATE_OF_TURN: {
        if (!usable)
            return -128;
        // Radians per second become degrees per minute. A rate of 10 degrees a minute gives 4.733
        // x 3.162 = 14.97, sent as 15; the sign is put back after the root.
        const double degreesPerMinute = number / (3.14159265358979323846 / 180.0 / 60.0);
        double indicator = kRateOfTurnFactor * std::sqrt(std::fabs(degreesPerMinute));
        indicator = indicator > kRateOfTurnLargestIndicator ? kRateOfTurnLargestIndicator : indicator;
        const auto rounded = static_cast<std::int64_t>(std::llround(indicator));
        return degreesPerMinute < 0 ? -rounded : rounded;
    }
    case AISF_UTC_DATE:
    case AISF_ETA_DATE: {
        if (!usable)
            return 0;
        N2KCalendarDate date {};
        daysToDate(static_cast<std::int32_t>(std::llround(number)), FIELD_VALID, &date);
        // Month and day share 9 bits, the day in the low 5: 12 May is 5 x 32 + 12 = 172. A full
        // date puts the year above them, so 2024 adds 2024 x 512.
        if (aisField == AISF_ETA_DATE)
            return date.month * 32 + date.day;
        return static_cast<std::int64_t>(date.year) * 512 + date.month * 32 + date.day;
    }
    case AISF_UTC_TIME:
    case AISF_ETA_TIME: {
        // Hour 24 and minute 60 (and second 60) lie outside the clock and stand for a missing
        // time.
        if (!usable)
            return aisField == AISF_ETA_TIME ? 24 * 64 + 60 : 24 * 4096 + 60 * 64 + 60;
        // The remainder brings a time rounded up to 86400 back to midnight instead of hour 24,
        // which would read as missing.
        const auto seconds = static_cast<std::int64_t>(std::llround(number)) % 86400;
        // 52200 seconds is 14:30, packed as 14 x 64 + 30 = 926.
        if (aisField == AISF_ETA_TIME)
            return seconds / 3600 * 64 + seconds / 60 % 60;
        return seconds / 3600 * 4096 + seconds / 60 % 60 * 64 + seconds % 60;
    }
    default:
        break;
    }
    if (!usable)
        return notAvailable(c);
    double raw = number;
    const LibN2KAisConversion_s* conversion = AISCursor_conversion(c);
    // Undoes the decoder's conversion in reverse order: the offset comes off first, then the ratio
    // is inverted. A zero numerator would divide by zero, so such a row is not applied.
    if (conversion != nullptr && conversion->numerator != 0) {
        raw -= conversion->offsetMantissa * std::pow(10.0, static_cast<std::int8_t>(conversion->offsetExponent & 0xFF));
        raw = raw * conversion->denominator / conversion->numerator;
    }
    // The field's decimal exponent is taken out last: with exponent -1, 12.3 becomes 123.
    raw /= std::pow(10.0, static_cast<std::int8_t>(AISCursor_fieldExponent(c)));
    return std::llround(raw);
}

// Writes an integer that is already in the field's raw unit, past the scaling in encode.
void placeNumber(AISPayloadBuilder* b, std::uint32_t type, std::int64_t raw)
{
    const Placement p = place(b, type);
    if (p.found)
        writeRaw(b, p.position, p.bits, raw);
}

} // namespace

void AISPayloadBuilder_begin(AISPayloadBuilder* b, std::uint8_t messageId, std::uint8_t part)
{
    std::memset(b->bytes, 0, sizeof(b->bytes));
    b->bits = 0;
    AISCursor_reset(&b->cursor);
    AISCursor_findMessage(&b->cursor, messageId, part);
    b->skipFirst = 1000;
    b->skipLast = -1;
    b->binaryBits = 0;
    // Clearing this mask is what retires the previous message's length, beam, aft and starboard,
    // which are not reset themselves.
    b->dimensionsSeen = 0;
    b->transceiver = 128;
    // When the tables give no such message the builder stays closed, and the value and bytes calls
    // return without writing.
    b->open = AISCursor_isValid(&b->cursor);
    if (!b->open)
        return;
    // The message is as long as its fixed fields, whichever of them the stream gives; a name
    // extension only takes room when the name is longer than its field.
    AISCursor c = b->cursor;
    const std::uint32_t fields = AISCursor_fieldCount(&c);
    for (std::uint32_t k = 0; k < fields; ++k) {
        AISCursor_selectField(&c, k);
        const std::uint32_t bits = AISCursor_fieldBits(&c);
        const std::uint32_t aisField = AISCursor_aisField(&c);
        if (aisField != AISF_BINARY_DATA && aisField != AISF_NAME_EXTENSION && bits != kVariableBits)
            b->bits += bits;
    }
    // The message id (and the part of message 24) come with the stream's begin, whether or not
    // a value repeats them.
    writeRaw(b, 0, 6, messageId);
    // The decoder reads the part from the same two bits to pick the map rows.
    if (messageId == 24)
        writeRaw(b, 38, 2, part);
}

void AISPayloadBuilder_value(AISPayloadBuilder* b, std::uint32_t type, const FieldValue* value)
{
    if (!b->open)
        return;
    const double number = DictionaryValue_number(value);
    const bool usable = FieldValue_isUsable(value);
    // Kept beside the payload and never written into its bits.
    if (type == RD_AIS_TransceiverInfo) {
        b->transceiver = usable ? static_cast<std::uint8_t>(std::llround(number)) : 128;
        return;
    }
    const std::uint8_t id = b->cursor.messageId;
    // A zero indicator means a broadcast without a destination. The skipLast test lets the message
    // be shortened only once, and the indicator itself is still written below. It has to come
    // before the fields behind the destination, because bits already written are not moved.
    if (type == RD_AIS_DestinationIndicator && usable && number == 0 && (id == 25 || id == 26) && b->skipLast < 0) {
        b->skipFirst = 5; // the destination and its spare
        b->skipLast = 6;
        // The message is shorter by them.
        const std::uint32_t skipped = rowBits(b, 5, 6);
        b->bits = b->bits > skipped ? b->bits - skipped : 0;
    }
    // Dimensions arrive as length and beam with the reference point's distances to stern and
    // starboard; the message carries the four distances.
    switch (type) {
    case RD_AIS_Length:
        b->length = std::llround(number);
        b->dimensionsSeen |= usable ? 1 : 0;
        break;
    case RD_AIS_PositionRefAft:
        b->aft = std::llround(number);
        b->dimensionsSeen |= usable ? 2 : 0;
        break;
    case RD_AIS_Beam:
        b->beam = std::llround(number);
        b->dimensionsSeen |= usable ? 4 : 0;
        break;
    case RD_AIS_PositionRefStarboard:
        b->starboard = std::llround(number);
        b->dimensionsSeen |= usable ? 8 : 0;
        break;
    default: {
        const Placement p = place(b, type);
        // This also catches a type whose row has been left out of the variant.
        if (!p.found)
            return; // no map row in this message
        AISCursor c = b->cursor;
        // A fresh cursor is set on the row that was found, because encode takes the range,
        // exponent and conversion from the selected field.
        AISCursor_findMessage(&c, b->cursor.messageId, b->cursor.part);
        const std::uint32_t fields = AISCursor_fieldCount(&c);
        for (std::uint32_t k = 0; k < fields; ++k) {
            AISCursor_selectField(&c, k);
            if (AISCursor_repositoryType(&c) == type && AISCursor_aisField(&c) == p.aisField)
                break;
        }
        writeRaw(b, p.position, p.bits, encode(&c, p.aisField, value));
        return;
    }
    }
    // Either value of a pair may come first; nothing is written until both are in. Length 100 with
    // aft 30 writes 70 into the row typed as length, which carries the distance to the bow, and 30
    // into the aft row.
    if ((b->dimensionsSeen & 3) == 3) {
        placeNumber(b, RD_AIS_Length, b->length - b->aft);
        placeNumber(b, RD_AIS_PositionRefAft, b->aft);
    }
    // Works the same way for the width: beam 20 with starboard 8 writes 12 to port and 8 to
    // starboard.
    if ((b->dimensionsSeen & 12) == 12) {
        placeNumber(b, RD_AIS_Beam, b->beam - b->starboard);
        placeNumber(b, RD_AIS_PositionRefStarboard, b->starboard);
    }
}

void AISPayloadBuilder_bytes(AISPayloadBuilder* b, std::uint32_t type, const std::uint8_t* bytes, std::uint64_t n)
{
    if (!b->open)
        return;
    if (type == RD_AIS_BinaryDataField1) {
        // Behind the fixed fields, byte aligned.
        AISCursor c = b->cursor;
        std::uint32_t position = 0;
        const std::uint32_t fields = AISCursor_fieldCount(&c);
        for (std::uint32_t k = 0; k < fields; ++k) {
            if (static_cast<std::int32_t>(k) >= b->skipFirst && static_cast<std::int32_t>(k) <= b->skipLast)
                continue;
            AISCursor_selectField(&c, k);
            if (AISCursor_aisField(&c) == AISF_BINARY_DATA)
                break;
            position += AISCursor_fieldBits(&c);
        }
        const std::uint32_t start = (position + 7) / 8;
        // The fields after the binary data (message 26's communication state) were written
        // behind the data inserted so far: they move behind the new data.
        const std::uint32_t tailAt = start * 8 + b->binaryBits;
        const std::uint32_t tailBits = b->bits > tailAt ? b->bits - tailAt : 0;
        std::uint8_t tail[kAISBuilderBytes];
        const std::uint32_t tailBytes = (tailBits + 7) / 8;
        // The tail is saved before the area is cleared, and the call gives up while the buffer is
        // still untouched if the tail could not be put back.
        if (start + tailBytes > kAISBuilderBytes)
            return;
        // The tail begins on a whole byte, since start counts bytes and binaryBits is set as count
        // x 8, so it can be moved with plain copies.
        std::memcpy(tail, b->bytes + tailAt / 8, tailBytes);
        std::memset(b->bytes + start, 0, kAISBuilderBytes - start);
        // Data beyond the room left is cut. With start at 5 and a tail of 3 bytes, 192 of the 200
        // bytes remain.
        const std::uint64_t room = kAISBuilderBytes - start - tailBytes;
        const auto count = static_cast<std::uint32_t>(n < room ? n : room);
        std::memcpy(b->bytes + start, bytes, count);
        std::memcpy(b->bytes + start + count, tail, tailBytes);
        // The new size replaces the old one, as the new data replaces what an earlier call
        // inserted.
        b->binaryBits = count * 8;
        b->bits = (start + count) * 8 + tailBits;
        return;
    }
    Placement p = place(b, type);
    if (!p.found)
        return;
    const auto writeText = [b](std::uint32_t position, const std::uint8_t* text, std::uint64_t count) {
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint8_t c = text[i];
            // Six-bit text holds only codes 0 to 63: 'A' (65) becomes 1, digits and the space keep
            // their code, and lower-case letters turn into spaces.
            if (c >= 96)
                c = ' ';
            if (c >= 64)
                c = static_cast<std::uint8_t>(c - 64);
            writeRaw(b, position + static_cast<std::uint32_t>(i) * 6, 6, c);
        }
    };
    // Text longer than the field is cut. After shorter text the rest of the field keeps its bits,
    // which are zero after begin and read back as '@'.
    const std::uint32_t characters = p.bits / 6;
    writeText(p.position, bytes, n < characters ? n : characters);
    // An aid to navigation's name beyond its 20 characters goes on in the name extension, which
    // follows the fixed part of the message.
    if (type == RD_AIS_AToNName && n > kNameCharacters) {
        const std::uint64_t more = n - kNameCharacters < kNameExtensionCharacters ? n - kNameCharacters
                                                                                  : kNameExtensionCharacters;
        // The start is passed by value, so it stays put while each character written past the end
        // raises the length: a name of 25 characters adds 5 x 6 = 30 bits.
        writeText(b->bits, bytes + kNameCharacters, more);
    }
}

std::uint32_t AISPayloadBuilder_byteLength(const AISPayloadBuilder* b)
{
    return (b->bits + 7) / 8;
}

std::uint32_t AISPayloadBuilder_characters(const AISPayloadBuilder* b)
{
    // Counts from whole bytes, not bits: 168 bits are 21 bytes and give 28 characters.
    return (AISPayloadBuilder_byteLength(b) * 8 + 5) / 6;
}
