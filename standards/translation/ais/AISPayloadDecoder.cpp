/*
 * Walks an AIS payload field by field in the order of the message's table rows and sends each
 * result to a sink as a number or as bytes. The walk keeps one bit position that moves past each
 * field read, and it holds back values that need a later one: the distances to bow and port, and
 * an aid to navigation's name. Fields with their own packing are decoded separately from those the
 * tables can scale. The walk ends at the first field the payload is too short for, and a name
 * still held goes out at the end.
 */
#include <cmath>
#include <cstring>

#include "common/support/ByteZoz.h"
#include "standards/repository/DateTimeTracker.h"
#include "standards/tables/AISCursor.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/ais/AISFieldRows.h"
#include "standards/translation/ais/AISReassembly.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/decoder/DecodedItemSink.h"

namespace {

constexpr std::uint32_t kDecodedVariableBits = 255;
constexpr std::uint32_t kMessage24 = 24;
constexpr std::uint32_t kMessage25 = 25;
constexpr std::uint32_t kMessage26 = 26;
constexpr std::uint32_t kCommunicationStateBits = 24;
// No payload holds more characters than this, so it sizes the text buffers, with one more for the
// terminator.
constexpr std::uint32_t kMaxTextCharacters = kAISMaxPayloadBits / 6;
constexpr std::int64_t kRateOfTurnNotAvailable = -128;
// The rate of turn indicator is 4.733 x the square root of the rate in degrees per minute.
constexpr double kDecodedRateOfTurnFactor = 4.733;
// A tracked date from this year on is not used to complete a month and day.
constexpr std::uint32_t kLastTrackedYear = 2118;

bool isTextField(std::uint32_t aisField)
{
    switch (aisField) {
    case AISF_CALL_SIGN:
    case AISF_NAME:
    case AISF_DESTINATION:
    case AISF_VENDOR_ID:
    case AISF_NAME_EXTENSION:
    case AISF_SAFETY_TEXT:
        return true;
    default:
        return false;
    }
}

// State of one walk. Offsets count bits from the start of the payload. The bow and port values
// mean something only once their flags are set.
struct PayloadWalk {
    DecodedItemSink* sink;
    const std::uint8_t* payload;
    std::uint32_t bits;
    std::uint32_t position;
    DateTimeTracker* tracker;
    std::int64_t toBow;
    std::int64_t toPort;
    bool haveBow;
    bool havePort;
    char name[kMaxTextCharacters + 1]; // an aid to navigation's name, waiting for its extension
    std::uint32_t nameLength;
    bool namePending;
};

void emitPayloadNumber(PayloadWalk* w, std::uint32_t type, double number, std::int32_t status)
{
    FieldValue v {};
    v.multiplier = 1;
    v.status = status;
    // A number the dictionary type does not take is still sent, marked as an error, so the sink
    // sees that the field was there.
    if (!DictionaryValue_set(&v, static_cast<std::int32_t>(type), number))
        v.status = FIELD_ERROR;
    Sink_emitValue(w->sink, type, &v);
}

void emitPayloadBytes(PayloadWalk* w, std::uint32_t type, const void* bytes, std::uint64_t n)
{
    ByteZoz view;
    byteZozInitView(&view, bytes, n);
    Sink_emitItem(w->sink, SINK_EVENT_BYTES, type, &view);
}

// Reads at the walk's position without moving it; the callers add the width themselves. The output
// needs room for kMaxTextCharacters + 1.
std::uint32_t readText(const PayloadWalk* w, std::uint32_t bits, char* out)
{
    std::uint32_t n = 0;
    for (std::uint32_t b = 0; b + 6 <= bits && n < kMaxTextCharacters; b += 6) {
        auto c = static_cast<char>(readBitsReversed(w->payload, static_cast<int>(w->position + b), 6));
        // Undoes the six-bit packing: 1 becomes 'A' and 0 becomes '@', while codes from 32 up are
        // already the character. Padding is not trimmed.
        if (c < 32)
            c = static_cast<char>(c + 64);
        out[n++] = c;
    }
    out[n] = '\0';
    return n;
}

void flushName(PayloadWalk* w)
{
    // Clearing the flag makes the name go out once, whether the extension row or the end of the
    // walk gets here first.
    if (!w->namePending)
        return;
    emitPayloadBytes(w, RD_AIS_AToNName, w->name, w->nameLength);
    w->namePending = false;
}

// The calendar date of a month and day whose year the date tracker supplies: the tracker's
// year, or the next one when the month has already passed. Without a tracked year there is no
// date.
bool yearOfMonth(DateTimeTracker* tracker, std::uint32_t month, std::uint32_t* year)
{
    if (tracker == nullptr)
        return false;
    N2KCalendarDate today {};
    // With today in November 2024, month 2 gives 2025 and month 11 gives 2024, even for a day that
    // has already passed.
    const std::int32_t status = DateTimeTracker_currentDate(tracker, &today);
    if (!FieldStatus_isUsable(status) || today.year < 1970 || today.year >= kLastTrackedYear)
        return false;
    *year = month < today.month ? today.year + 1 : today.year;
    return true;
}

void emitDays(PayloadWalk* w, std::uint32_t type, std::uint32_t year, std::uint32_t month, std::uint32_t day, bool known)
{
    // A missing month or day is sent as 0 and falls out here, as does a date without a known year.
    // The type is still reported, as not available.
    if (!known || month < 1 || month > 12 || day < 1 || day > 31) {
        emitPayloadNumber(w, type, 0, FIELD_NOT_AVAILABLE);
        return;
    }
    const N2KCalendarDate date { day, month, year };
    FieldValue days {};
    FieldValue_fromDate(&date, &days);
    emitPayloadNumber(w, type, static_cast<double>(days.value), days.status == FIELD_VALID ? FIELD_VALID : FIELD_NOT_AVAILABLE);
}

void emitSpecial(PayloadWalk* w, std::uint32_t aisField, std::uint32_t type, std::int64_t raw)
{
    switch (aisField) {
    case AISF_RATE_OF_TURN: {
        // +127 and -127 tell a turn to starboard or port faster than 5 degrees in 30 s from a
        // vessel without a turn indicator. The rate field has no code of its own for that: the
        // formula's 720 degrees a minute keeps the direction, which is what the report says.
        if (raw == kRateOfTurnNotAvailable) {
            emitPayloadNumber(w, type, 0, FIELD_NOT_AVAILABLE);
            return;
        }
        // Squaring loses the direction, so the sign is put back. An indicator of 15 gives (15 /
        // 4.733) squared, about 10 degrees a minute, which is then sent in radians per second.
        const double root = static_cast<double>(raw) / kDecodedRateOfTurnFactor;
        const double degreesPerMinute = raw < 0 ? -root * root : root * root;
        emitPayloadNumber(w, type, degreesPerMinute * (3.14159265358979323846 / 180.0 / 60.0), FIELD_VALID);
        return;
    }
    case AISF_UTC_DATE: {
        // The year lies above 4 bits of month and 5 of day: 1036460 splits into 2024, 5 and 12.
        // Year 0 means no date.
        const auto year = static_cast<std::uint32_t>(raw >> 9);
        const auto month = static_cast<std::uint32_t>((raw >> 5) & 0xF);
        const auto day = static_cast<std::uint32_t>(raw & 0x1F);
        emitDays(w, type, year, month, day, year != 0);
        return;
    }
    // This field has no year, so without a usable tracked date it is reported as not available
    // even when month and day are good.
    case AISF_ETA_DATE: {
        const auto month = static_cast<std::uint32_t>((raw >> 5) & 0xF);
        const auto day = static_cast<std::uint32_t>(raw & 0x1F);
        std::uint32_t year = 0;
        const bool known = yearOfMonth(w->tracker, month, &year);
        emitDays(w, type, year, month, day, known);
        return;
    }
    case AISF_UTC_TIME:
    case AISF_ETA_TIME: {
        const bool withSeconds = aisField == AISF_UTC_TIME;
        // A time with seconds has 6 more bits below the minutes: 926 without seconds is hour 14,
        // minute 30.
        const std::int64_t hours = withSeconds ? raw >> 12 : raw >> 6;
        const std::int64_t minutes = withSeconds ? (raw >> 6) & 0x3F : raw & 0x3F;
        const std::int64_t seconds = withSeconds ? raw & 0x3F : 0;
        // The codes for a missing time, hour 24 and minute or second 60, end here together with
        // other impossible times.
        if (hours > 23 || minutes > 59 || seconds > 59) {
            emitPayloadNumber(w, type, 0, FIELD_NOT_AVAILABLE);
            return;
        }
        emitPayloadNumber(w, type, static_cast<double>(hours * 3600 + minutes * 60 + seconds), FIELD_VALID);
        return;
    }
    default:
        break;
    }
}

// Has to name the same rows as the cases of emitSpecial, whose default sends nothing: a row listed
// only here would vanish from the output.
bool isSpecial(std::uint32_t aisField)
{
    return aisField == AISF_RATE_OF_TURN || aisField == AISF_UTC_DATE || aisField == AISF_ETA_DATE
        || aisField == AISF_UTC_TIME || aisField == AISF_ETA_TIME;
}

void emitPlain(PayloadWalk* w, const AISCursor* c, std::uint32_t type, std::int64_t raw)
{
    FieldValue v {};
    v.value = raw;
    v.multiplier = 1;
    v.status = FIELD_VALID;
    // The range is checked on the raw number, before scaling, because the codes for special states
    // are raw values. If the check changes the status, the value goes out unscaled with that
    // status.
    AISCursor_checkRange(c, &v);
    if (v.status != FIELD_VALID) {
        Sink_emitValue(w->sink, type, &v);
        return;
    }
    double number = static_cast<double>(raw);
    const auto exponent = static_cast<std::int8_t>(AISCursor_fieldExponent(c));
    number *= std::pow(10.0, exponent);
    const LibN2KAisConversion_s* conversion = AISCursor_conversion(c);
    // The exponent is applied first, then the ratio, then the offset; the payload builder runs the
    // same steps backwards.
    if (conversion != nullptr && conversion->denominator != 0) {
        number = number * conversion->numerator / conversion->denominator;
        number += conversion->offsetMantissa * std::pow(10.0, static_cast<std::int8_t>(conversion->offsetExponent & 0xFF));
    }
    emitPayloadNumber(w, type, number, FIELD_VALID);
}

// The binary data of a message, from the (byte-aligned) position to the end of the payload;
// for message 26 the communication state that closes a radio message stays outside it.
void emitBinary(PayloadWalk* w, std::uint32_t messageId, bool binaryOnly, bool destinationSkipped)
{
    // The data starts at the next whole byte, so 42 bits read so far move the start to 48.
    std::uint32_t start = (w->position + 7) / 8 * 8;
    std::uint32_t end = w->bits;
    if (messageId == kMessage26 && !binaryOnly && end >= start + kCommunicationStateBits)
        end -= kCommunicationStateBits;
    // Rounding up can pass the end of a short payload; the data is then empty instead of its
    // length wrapping round.
    if (end < start)
        end = start;
    const std::uint32_t length = end - start;
    if (messageId == kMessage26) {
        std::uint32_t left = length;
        // Message 26 reports its size in five parts, the first with more room when there is no
        // destination. A broadcast with 400 bits reports 104, 224, 72, 0 and 0. The loop relies on
        // the five size types being numbered in a row.
        const std::uint32_t firstSlot = destinationSkipped || binaryOnly ? 104 : 72;
        for (std::uint32_t slot = 0; slot < 5; ++slot) {
            const std::uint32_t room = slot == 0 ? firstSlot : 224;
            const std::uint32_t size = left < room ? left : room;
            emitPayloadNumber(w, RD_AIS_BinaryDataFieldSize1 + slot, size, FIELD_VALID);
            left -= size;
        }
    } else {
        emitPayloadNumber(w, RD_AIS_BinaryDataFieldSize1, length, FIELD_VALID);
    }
    // The parts split only the sizes; the data itself goes out as one run, with a partial last
    // byte passed whole.
    emitPayloadBytes(w, RD_AIS_BinaryDataField1, w->payload + start / 8, (length + 7) / 8);
    w->position = end;
}

} // namespace

// Decodes into a message the sink already has open, or opens one from the payload's own header.
// The tracker may be null, in which case arrival dates have no year.
void AISPayload_decode(DecodedItemSink* sink, const std::uint8_t* payload, std::uint32_t bits, bool binaryOnly,
    DateTimeTracker* tracker)
{
    if (sink == nullptr || payload == nullptr)
        return;
    if (sink->state == 0) {
        // Without the header there is no message id to read, so a payload of binary data alone
        // needs a message already begun in the sink.
        if (binaryOnly || bits < 6)
            return;
        std::uint8_t messageId = 0;
        std::uint8_t part = 0;
        messageId = static_cast<std::uint8_t>(readBitsReversed(payload, 0, 6));
        // In a message 24 shorter than 40 bits the part cannot be read and stays 0.
        if (messageId == kMessage24 && bits >= 40)
            part = static_cast<std::uint8_t>(readBitsReversed(payload, 38, 2));
        Sink_beginAISMessage(sink, kSinkChannelN183, messageId, part, 0);
        if (sink->state == 0)
            return; // a message the AIS tables do not describe
    }
    AISCursor c;
    AISCursor_reset(&c);
    // The rows are chosen by the id and part held in the sink, not read again from the payload.
    AISCursor_findMessage(&c, sink->ais.messageId, sink->ais.part);
    if (!AISCursor_isValid(&c))
        return;
    const std::uint32_t messageId = sink->ais.messageId;

    PayloadWalk w {};
    w.sink = sink;
    w.payload = payload;
    w.bits = bits;
    w.tracker = tracker;
    bool skipping = binaryOnly; // ABM/BBM: the fields before the binary data are not in the payload
    bool skipDestination = false;
    const std::uint32_t fields = AISCursor_fieldCount(&c);
    for (std::uint32_t k = 0; k < fields; ++k) {
        AISCursor_selectField(&c, k);
        const std::uint32_t aisField = AISCursor_aisField(&c);
        const std::uint32_t type = AISCursor_repositoryType(&c);
        std::uint32_t width = AISCursor_fieldBits(&c);
        if (aisField == AISF_BINARY_DATA) {
            emitBinary(&w, messageId, binaryOnly, skipDestination);
            if (binaryOnly)
                break;
            skipping = false;
            continue;
        }
        // Rows skipped here or below leave the position alone, since the payload holds no bits for
        // them.
        if (skipping)
            continue;
        // A broadcast radio message 25 or 26 has no destination (and its spare).
        if (skipDestination && (type == RD_AIS_DestID1 || (aisField == 38 && k > 0)))
            continue;
        // A variable-length field takes what is left in whole characters: 100 remaining bits give
        // 96.
        if (width == kDecodedVariableBits)
            width = w.bits > w.position ? (w.bits - w.position) / 6 * 6 : 0;
        if (isTextField(aisField)) {
            if (aisField == AISF_NAME_EXTENSION) {
                // Whatever of the extension the message carries, up to its 14 characters.
                const std::uint32_t available = w.bits > w.position ? (w.bits - w.position) / 6 * 6 : 0;
                width = available < width ? available : width;
                // The extension is read straight behind the held name, so both leave as one text.
                if (w.namePending && width > 0) {
                    w.nameLength += readText(&w, width, w.name + w.nameLength);
                    w.position += width;
                }
                flushName(&w);
                continue;
            }
            // Fixed-width text that is cut short is not sent in part, unlike the extension above.
            if (w.position + width > w.bits)
                break;
            char text[kMaxTextCharacters + 1];
            const std::uint32_t n = readText(&w, width, text);
            w.position += width;
            // Held until the extension row or the end of the walk, because the rest of the name
            // comes later in the message.
            if (type == RD_AIS_AToNName) {
                std::memcpy(w.name, text, n + 1);
                w.nameLength = n;
                w.namePending = true;
                continue;
            }
            emitPayloadBytes(&w, type, text, n);
            continue;
        }
        if (width == 0 || w.position + width > w.bits)
            break; // a field that runs past the payload is not read
        const LibN2KAisField_s* row = LibN2K_aisFieldRow(aisField);
        // The lowest flag bit of the table row marks a signed field.
        const bool isSigned = row != nullptr && (row->flag & 1) != 0;
        std::int64_t raw = readBitsReversed(payload, static_cast<int>(w.position), static_cast<int>(width));
        // The bits arrive unsigned, so a set top bit means subtracting the field's full range: 200
        // in 8 bits becomes 200 - 256 = -56.
        if (isSigned && width < 64 && (raw >> (width - 1)) != 0)
            raw -= std::int64_t { 1 } << width;
        w.position += width;
        // From here on the destination rows are passed over. The indicator itself is still sent as
        // a plain value below.
        if (aisField == AISF_DESTINATION_INDICATOR && raw == 0
            && (messageId == kMessage25 || messageId == kMessage26))
            skipDestination = true;
        // The bow distance is not sent on its own: bow 70 and stern 30 give length 100, followed
        // by the stern's own value of 30. Port and starboard give the beam in the same way.
        if (aisField == AISF_TO_BOW) {
            w.toBow = raw;
            w.haveBow = true;
            continue;
        }
        if (aisField == AISF_TO_PORT) {
            w.toPort = raw;
            w.havePort = true;
            continue;
        }
        if (aisField == AISF_TO_STERN && w.haveBow) {
            emitPayloadNumber(&w, RD_AIS_Length, static_cast<double>(w.toBow + raw), FIELD_VALID);
        } else if (aisField == AISF_TO_STARBOARD && w.havePort) {
            emitPayloadNumber(&w, RD_AIS_Beam, static_cast<double>(w.toPort + raw), FIELD_VALID);
        }
        if (isSpecial(aisField)) {
            emitSpecial(&w, aisField, type, raw);
            continue;
        }
        emitPlain(&w, &c, type, raw);
    }
    // Sends a name that met no extension row, or whose message ended early.
    flushName(&w);
}
