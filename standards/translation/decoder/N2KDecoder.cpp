/*
 * Turns one received message into repository writes and sink events, guided by the database's
 * record for its PGN. N2KDecoder_decode reads the key fields into a RefTable first, then the fixed
 * fields, then the repeated ones. The order matters: storing a value looks up the references and
 * instance that the keys gave, and the repeat count is fetched from the repository. A FollowCursor
 * hands the end of one field to the next, for fields that have no bit offset of their own. Kept
 * types are stored, the others go to the sink, whose stream is closed last.
 */
#include "standards/translation/decoder/N2KDecoder.h"

#include <algorithm>

#include "common/support/ByteZoz.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBSections.h"
#include "standards/repository/Repository.h"
#include "standards/repository/RepositoryCursor.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/decoder/N2KFieldGap.h"
#include "standards/translation/decoder/N2KFieldRecord.h"

namespace {

constexpr std::uint32_t kPgnGnssErrorStatistics = 129547;
constexpr std::uint32_t kPgnDscCall = 129808;
constexpr std::uint32_t kPgnSatellitesInView = 129540;
constexpr std::uint32_t kPgnTemperature = 130310;
constexpr std::uint32_t kPgnAisClassBStaticA = 129809;
constexpr std::uint32_t kPgnAisClassBStaticB = 129810;
constexpr std::uint32_t kPgnProprietary = 65535;
constexpr std::uint32_t kDscRepeats = 4;
constexpr std::uint32_t kMaxSolutionSatellites = 18;
constexpr std::uint32_t kMaxRepeats = 255;
constexpr std::uint32_t kAisBinaryCap = 127;
constexpr std::uint32_t kBitsOfSubIdentifier = 8;
constexpr std::uint32_t kSubIdentifierOffset = 16;

struct Field {
    const std::uint8_t* bytes; // of the message
    std::uint32_t length; // bytes of the message
    std::uint32_t offset; // first bit of the field
};

// The sum is taken in 64 bits, so a large offset cannot wrap round and seem to fit. A field may
// end exactly at the payload's end: bit 56 plus 8 bits fits a 64-bit payload.
bool fitsFrame(const N2KDecoder* d, std::uint64_t firstBit, std::uint64_t bits)
{
    return firstBit + bits <= d->payloadBits;
}

// A byte view over n bytes of the message from byte position at; nothing when they do not lie
// inside it.
bool byteView(const N2KDecoder* d, std::uint64_t at, std::uint64_t n, ByteZoz* view)
{
    // With n = 0 and at equal to the length this passes and gives an empty view.
    if (at + n > d->message.length)
        return false;
    byteZozInitView(view, d->message.data + at, n);
    return true;
}

// The value of a plain numeric field; false when the field is of no numeric kind.
bool readNumber(const N2KDecoder* d, const N2KFieldRecord& f, const LibN2KDD_s* dd, std::uint32_t at, FieldValue* v)
{
    if (dd == nullptr)
        return false;
    if (dd->dataType == N2KDT_BITS || dd->dataType == N2KDT_BITS0) {
        // Wider bit fields are not read; decodeField then steps over them by their bit length.
        if (f.bitLength > 56)
            return false;
        fieldBitsToValue(v, static_cast<int>(f.bitLength), d->message.data, static_cast<int>(at),
            (f.flags & N2KFIELD_NULL_CHECK) != 0);
        return true;
    }
    // Depends on the order of the data type enumeration: what comes after N2KDT_BITS0 is decoded
    // as an integer by its dictionary row.
    if (dd->dataType > N2KDT_BITS0) {
        Repos_decodeIntegerField(v, dd, d->message.data, static_cast<int>(f.bitLength), at);
        return true;
    }
    return false;
}

// Stores text without looking at the message's keys. Text longer than the type's value size is cut
// to it, so 40 bytes for a 20-byte value keep the first 20. A type that cannot be opened or found
// is dropped silently.
void storeRaw(N2KDecoder* d, std::uint32_t type, const std::uint8_t* bytes, std::uint32_t n)
{
    RepositoryCursor c;
    if (RepositoryCursor_open(&c, d->repos, static_cast<std::int32_t>(type), false) != 0)
        return;
    if (!RepositoryCursor_find(&c, 0, 0, true))
        return;
    RepositoryCursor_write(&c, bytes, std::min<std::uint32_t>(n, c.valueSize), FIELD_VALID, d->message.source, 0, 0);
}

// A variable-length text field: length byte L (text + 2), encoding byte 1 (ASCII), text.
// Returns the bits consumed (0 when malformed) and the text's byte position and size.
std::uint32_t variableText(const N2KDecoder* d, std::uint32_t at, std::uint32_t* textAt, std::uint32_t* textLength)
{
    const std::uint32_t first = at / 8;
    if (first + 2 > d->message.length)
        return 0;
    const std::uint8_t length = d->message.data[first];
    // The length byte counts itself and the encoding byte, so 2 is a valid empty text and 7 means
    // 5 characters and 56 bits consumed. Any other encoding yields 0, after which the following
    // field has no known position.
    if (d->message.data[first + 1] != 1 || length <= 1)
        return 0;
    *textAt = first + 2;
    *textLength = length - 2u;
    return length * 8u;
}

// Fields 1 and 2 of the temperature message get the fixed references 0 and 1 instead of a key's
// value. Other fields use the reference kind of their repository type, which gives 255 when the
// message carried no key of that kind.
std::uint8_t referenceFor(const N2KDecoder* d, const N2KFieldRecord& f, const LibN2KRepositoryType_s* row)
{
    if (d->message.PGN == kPgnTemperature && (f.fieldNumber == 1 || f.fieldNumber == 2))
        return f.fieldNumber == 1 ? 0 : 1;
    return RefTable_reference(d->refs, static_cast<std::int32_t>(row->referenceKind));
}

// The AIS binary data of a field of type RD_AIS_BinaryDataFieldSize1: its bit count, in the
// field's own bits, precedes it. This holds for the multiple slot binary message (PGN 129812)
// too, whose one count covers the data of all its slots.
std::uint32_t aisBinary(N2KDecoder* d, const N2KFieldRecord& f, std::uint32_t at)
{
    // The data is handed on as a view of whole bytes, so it has to start on a byte boundary.
    if (at % 8 != 0)
        return 0;
    const std::uint32_t first = at / 8;
    const std::uint32_t sizeBytes = f.bitLength / 8;
    if (f.bitLength == 0 || f.bitLength > 32 || !fitsFrame(d, at, f.bitLength))
        return 0;
    const std::uint32_t bits = readBits32(d->message.data, at, f.bitLength);
    // 1023 / 8 is already 127, so the cap takes over exactly where the quotient would exceed it.
    std::uint32_t n = bits >= 1024 ? kAisBinaryCap : bits / 8;
    // Only the bytes the message holds are handed on.
    const std::uint32_t dataAt = first + sizeBytes;
    n = dataAt < d->message.length ? std::min(n, d->message.length - dataAt) : 0;
    ByteZoz view;
    if (byteView(d, dataAt, n, &view))
        Sink_emitItem(d->sink, SINK_EVENT_BYTES, RD_AIS_BinaryDataField1, &view);
    return bits;
}

// Decodes one plain field starting at bit at64; returns the bits it consumed.
std::uint32_t decodeField(N2KDecoder* d, const N2KFieldRecord& f, std::uint64_t at64, std::uint8_t k)
{
    const std::uint32_t type = f.type;
    // These bytes are emitted together with the size field that precedes them, see aisBinary.
    if (type == RD_AIS_BinaryDataField1)
        return 0;
    // This must come before the narrowing to 32 bits: kN2KNoPosition is 2^40, whose low 32 bits
    // are 0, so it would otherwise turn into the first bit of the message.
    if (at64 >= d->payloadBits)
        return 0;
    const auto at = static_cast<std::uint32_t>(at64);
    const LibN2KRepositoryType_s* row = LibN2K_repositoryType(static_cast<int>(type));
    if (row == nullptr)
        return f.bitLength;
    // The field's own dictionary row tells how it is encoded in the message.
    const LibN2KDD_s* dd = LibN2K_dd(f.ddIndex);
    // Decides the destination: kept types go to the repository, the others to the sink.
    const bool kept = (LibN2K_repositoryFlags(*row) & N2KREPO_NOT_KEPT) == 0;
    const std::uint32_t dataType = dd != nullptr ? dd->dataType : 0;

    if (dataType == N2KDT_CHAR8) {
        const std::uint32_t n = f.bitLength / 8;
        // Text is taken as whole bytes, so it must be byte-aligned. A fixed-length text that is
        // only partly inside the message is left out entirely, not shortened.
        if (at % 8 != 0 || at / 8 + n > d->message.length)
            return 0;
        if (kept) {
            storeRaw(d, type, d->message.data + at / 8, n);
        } else {
            ByteZoz view;
            byteZozInitView(&view, d->message.data + at / 8, n);
            Sink_emitItem(d->sink, SINK_EVENT_BYTES, type, &view);
        }
        return f.bitLength;
    }
    if (dataType == N2KDT_CH8OR16) {
        std::uint32_t textAt = 0;
        std::uint32_t textLength = 0;
        // The consumed bits come from the length byte alone. When the text runs past the message,
        // a field that follows it is therefore placed past the end too and is not read.
        const std::uint32_t consumed = variableText(d, at, &textAt, &textLength);
        // A text longer than the message is not read.
        if (consumed == 0 || textAt + textLength > d->message.length)
            return consumed;
        if (kept) {
            storeRaw(d, type, d->message.data + textAt, textLength);
        } else {
            ByteZoz view;
            byteZozInitView(&view, d->message.data + textAt, textLength);
            Sink_emitItem(d->sink, SINK_EVENT_BYTES, type, &view);
        }
        return consumed;
    }
    if (!kept && type == RD_AIS_BinaryDataFieldSize1)
        return aisBinary(d, f, at);

    // A numeric field that runs past the payload is not read.
    if (!fitsFrame(d, at, f.bitLength))
        return 0;
    FieldValue v;
    // A field of no numeric kind is skipped, but its length is still reported so that the next
    // field keeps its position.
    if (!readNumber(d, f, dd, at, &v))
        return f.bitLength;
    if (kept) {
        // An instance key applies to all repetitions. Without one the repetition number serves as
        // instance, so the third repetition is stored under instance 2.
        const std::uint8_t instance = RefTable_instanceSeen(d->refs) > 0 ? RefTable_instance(d->refs) : k;
        Repos_store(d->repos, type, referenceFor(d, f, row), instance, &v, d->message.source);
        return f.bitLength;
    }
    // The message id opens the AIS stream, so it has to come before the other AIS fields in the
    // record; items emitted earlier find no open stream and are dropped.
    if (type == RD_AIS_MessageID) {
        const std::uint8_t part = d->message.PGN == kPgnAisClassBStaticB ? 1 : 0;
        Sink_beginAISMessage(d->sink, kSinkChannelN2K, static_cast<std::uint8_t>(v.value), part, 0);
        // For these two PGNs the part number is derived from the PGN, 0 for 129809 and 1 for
        // 129810, and is sent ahead of the message id.
        if (d->message.PGN == kPgnAisClassBStaticA || d->message.PGN == kPgnAisClassBStaticB) {
            FieldValue partValue;
            FieldValue_initScaled(&partValue, part, 0);
            Sink_emitValue(d->sink, RD_AIS_MessagePartNum, &partValue);
        }
    }
    Sink_emitValue(d->sink, type, &v);
    return f.bitLength;
}

// Collects the keys in a pass of its own, so that a key placed behind the data it qualifies still
// applies. Only fields with their own bit offset can serve: the marker kN2KFollowsPrevious, 65535,
// lies beyond the largest payload of 1792 bits and fails fitsFrame.
void readKeys(N2KDecoder* d)
{
    for (std::uint32_t i = 0; i < d->record[N2KRecordByte::kFieldCount]; ++i) {
        const std::uint8_t* bytes = N2KSection_fieldOf(d->section, d->record, i);
        if (bytes == nullptr)
            break;
        const N2KFieldRecord f = N2KFieldRecord_read(bytes);
        if ((f.flags & N2KFIELD_KEY_MASK) == 0 || f.bitLength > 56 || !fitsFrame(d, f.bitOffset, f.bitLength))
            continue;
        FieldValue v;
        fieldBitsToValue(&v, static_cast<int>(f.bitLength), d->message.data, static_cast<int>(f.bitOffset),
            (f.flags & N2KFIELD_NULL_CHECK) != 0);
        // If both key flags are set, the field counts as a reference. Of several instance keys the
        // last one holds.
        if (f.flags & N2KFIELD_REFERENCE)
            RefTable_setReference(d->refs, f.type, static_cast<std::uint8_t>(v.value));
        else
            RefTable_setInstance(d->refs, static_cast<std::uint8_t>(v.value));
    }
}

// Where the field after f starts when f, begun at bit at, consumed the bits. A variable-length
// field that could not be read leaves the rest of the message without positions.
std::uint64_t nextFieldPosition(const N2KFieldRecord& f, std::uint64_t at, std::uint32_t consumed)
{
    // A result of 0 normally means the field was not read, and its fixed length is stepped over:
    // an unread 24-bit field at bit 8 puts the next at bit 32. For the binary data field 0 is the
    // regular result and is used as it is.
    if (consumed > 0 || f.type == RD_AIS_BinaryDataField1)
        return at + consumed;
    if (f.bitLength == kN2KVariableLength)
        return kN2KNoPosition;
    return at + f.bitLength;
}

// Where the next field starts that has no bit offset of its own, after the field last decoded.
struct FollowCursor {
    // A bit position in the message, or kN2KNoPosition once a length could not be determined. A
    // later field with its own offset makes it usable again.
    std::uint64_t next;
    std::int32_t lastField; // -1 before the first
};

// Plain fields from..to-1 of the record; returns the bits they consumed. A field with its own bit
// offset starts there (plus the addition of earlier repetitions); one that follows a
// variable-length field starts where the field before it ended.
std::uint32_t decodeRange(
    N2KDecoder* d, std::uint32_t from, std::uint32_t to, std::uint32_t addition, std::uint8_t k, FollowCursor* cursor)
{
    std::uint32_t consumed = 0;
    for (std::uint32_t i = from; i < to; ++i) {
        const std::uint8_t* bytes = N2KSection_fieldOf(d->section, d->record, i);
        if (bytes == nullptr)
            break;
        const N2KFieldRecord f = N2KFieldRecord_read(bytes);
        // The cursor already runs through earlier repetitions, so only fixed offsets need the
        // addition: offset 40 with 64 bits consumed before starts at 104.
        const std::uint64_t at = f.bitOffset == kN2KFollowsPrevious
            ? N2KFieldGap_follow(d->message.PGN, cursor->lastField, f.fieldNumber, cursor->next)
            : std::uint64_t { f.bitOffset } + addition;
        // Set only after the position is computed, because N2KFieldGap_follow needs the number of
        // the field before this one.
        cursor->lastField = f.fieldNumber;
        // readKeys has already taken the keys; here they only move the cursor.
        if ((f.flags & N2KFIELD_KEY_MASK) != 0) {
            cursor->next = at + f.bitLength;
            continue;
        }
        const std::uint32_t used = decodeField(d, f, at, k);
        cursor->next = nextFieldPosition(f, at, used);
        consumed += used;
    }
    return consumed;
}

// The count is fetched from the repository, so the fixed fields must be decoded first for a count
// they carry to be the current one. A PGN without a count type repeats 0 times, except the DSC
// call with its 4.
std::uint32_t repeatCount(N2KDecoder* d)
{
    const std::uint8_t countType = d->record[N2KRecordByte::kTupleCountType];
    if (countType == 0)
        return d->message.PGN == kPgnDscCall ? kDscRepeats : 0;
    FieldValue v;
    if (Repos_fetch(d->repos, countType, 0, 0, false, &v) != 0 || !FieldValue_isUsable(&v))
        return 0;
    FieldValue_rescale(&v, 0);
    // Limits the count to 0-255: -1 gives 0 and 300 gives 255. The repetition number thus stays at
    // 254 or less and fits the instance byte.
    return v.value < 0 ? 0 : static_cast<std::uint32_t>(std::min<std::int64_t>(v.value, kMaxRepeats));
}

void decodeRepeats(N2KDecoder* d, FollowCursor* cursor)
{
    const std::uint32_t fieldCount = d->record[N2KRecordByte::kFieldCount];
    const std::uint32_t start = d->record[N2KRecordByte::kTupleFirstField];
    // Clipped so that the group cannot reach past the record's fields.
    const std::uint32_t end = std::min(fieldCount, start + d->record[N2KRecordByte::kFieldsPerTuple]);
    const std::uint32_t count = repeatCount(d);
    std::uint32_t addition = 0;
    for (std::uint32_t k = 0;; ++k) {
        const std::uint32_t consumed = decodeRange(d, start, end, addition, static_cast<std::uint8_t>(k), cursor);
        addition += consumed;
        // The test follows the pass, so counts of 0 and 1 both give one pass. Stopping when
        // nothing was consumed keeps the loop from reading the same bits again, since the addition
        // would not grow.
        if (k + 1 >= count || consumed == 0 || addition >= d->payloadBits)
            break;
    }
}

// A value that is found but not usable is treated like a missing one.
bool fetchUsable(RepositoryContext* repos, std::int32_t type, std::uint8_t instance, bool shadow, FieldValue* v)
{
    return Repos_fetch(repos, type, 0, instance, shadow, v) == 0 && FieldValue_isUsable(v);
}

// Which satellites in view the solution uses: RD_GNSS_SatSolutionLookup holds their positions
// in view, those of PRNs 33-64 first, then 1-32, then 65-99.
void deriveSolutionSatellites(N2KDecoder* d)
{
    FieldValue v;
    if (!fetchUsable(d->repos, RD_GNSSNumSVsInView, 0, false, &v))
        return;
    FieldValue_rescale(&v, 0);
    if (v.value <= 0)
        return;
    // Bounds the loop to the size of the arrays below: with 24 satellites in view, only the first
    // 18 are looked at.
    const auto inView = static_cast<std::uint32_t>(std::min<std::int64_t>(v.value, kMaxSolutionSatellites));
    std::uint8_t taken[kMaxSolutionSatellites];
    std::int64_t prns[kMaxSolutionSatellites];
    std::uint32_t count = 0;
    for (std::uint32_t j = 0; j < inView && count < kMaxSolutionSatellites; ++j) {
        FieldValue prn;
        FieldValue status;
        if (!fetchUsable(d->repos, RD_GNSS_SatPRNStatus, static_cast<std::uint8_t>(j), false, &status))
            continue;
        FieldValue_rescale(&status, 0);
        if (status.value != 2 && status.value != 5)
            continue;
        if (!fetchUsable(d->repos, RD_GNSS_SatPRN, static_cast<std::uint8_t>(j), true, &prn))
            continue;
        FieldValue_rescale(&prn, 0);
        taken[count] = static_cast<std::uint8_t>(j);
        prns[count] = prn.value;
        ++count;
    }
    // Done before storing, so that entries of an earlier message with more satellites do not
    // remain behind the new ones.
    Repos_markNoData(d->repos, RD_GNSS_SatSolutionLookup);
    static const std::int64_t kRanges[3][2] = { { 33, 64 }, { 1, 32 }, { 65, 99 } };
    std::uint8_t instance = 0;
    // One pass per range gives the order, and within a range the order in view is kept. PRNs 5, 40
    // and 70 at positions 0, 1 and 2 are stored as 1, 0, 2. A PRN outside the ranges, such as 120,
    // is left out.
    for (const auto& range : kRanges) {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (prns[i] < range[0] || prns[i] > range[1])
                continue;
            FieldValue index;
            repositoryScaleValue(&index, RD_GNSS_SatSolutionLookup, taken[i]);
            Repos_store(d->repos, RD_GNSS_SatSolutionLookup, 0, instance++, &index, d->message.source);
        }
    }
}

// Reached only when the database has no enabled record for the PGN. The message must hold at least
// three bytes, and the third must be 0.
void decodeProprietary(N2KDecoder* d)
{
    if ((d->flags & N2K_DECODER_PROPRIETARY_STATUS) == 0 || d->message.PGN != kPgnProprietary)
        return;
    if (!fitsFrame(d, kSubIdentifierOffset, kBitsOfSubIdentifier))
        return;
    FieldValue sub;
    fieldBitsToValue(&sub, kBitsOfSubIdentifier, d->message.data, kSubIdentifierOffset, true);
    if (sub.value != 0)
        return;
    Sink_beginProprietary(d->sink, kSinkChannelN2K, 1);
    for (std::uint32_t i = 0; i < LibN2K_propFieldCount(); ++i) {
        const std::uint32_t bits = LibN2K_propFieldBits(static_cast<int>(i));
        const std::uint32_t offset = LibN2K_propFieldOffset(static_cast<int>(i));
        // Fields past the payload are left out, so a short message gives fewer items; each item
        // still carries its field position i.
        if (bits == 0 || !fitsFrame(d, offset, bits))
            continue;
        FieldValue v;
        fieldBitsToValue(&v, static_cast<int>(bits), d->message.data, static_cast<int>(offset), true);
        Sink_emitItem(d->sink, SINK_EVENT_PROPRIETARY_FIELD, i, &v);
    }
    Sink_end(d->sink);
}

} // namespace

// Keeps the pointers without taking ownership, so repository, section and sink must outlive the
// decoder. The flags start at 0: the proprietary status message is ignored until
// N2K_DECODER_PROPRIETARY_STATUS is set.
void N2KDecoder_init(N2KDecoder* decoder, RepositoryContext* repos, const DBN2KView* section, DecodedItemSink* sink)
{
    decoder->message = {};
    decoder->payloadBits = 0;
    decoder->repos = repos;
    decoder->section = section;
    decoder->record = nullptr;
    decoder->refs = nullptr;
    decoder->sink = sink;
    decoder->flags = 0;
}

void N2KDecoder_decode(N2KDecoder* decoder, const N2KPayload* message)
{
    if (message == nullptr || message->data == nullptr)
        return;
    // Copies the description only; data still points into the caller's buffer.
    decoder->message = *message;
    // The decoder never reads beyond the message's data, whatever length it claims.
    decoder->message.length = std::min(message->length, std::min(message->capacity, kN2KPayloadCapacity));
    decoder->payloadBits = decoder->message.length * 8;
    decoder->record = N2KSection_findPGN(decoder->section, message->PGN);
    if (decoder->record == nullptr || !N2KRecord_rxEnabled(decoder->record)) {
        decoder->record = nullptr;
        decodeProprietary(decoder);
        return;
    }
    // Group streams must be open before the first field is decoded, or its items would be dropped.
    // AIS streams are opened later, by the message id field.
    if (message->PGN == kPgnGnssErrorStatistics)
        Sink_beginGroup(decoder->sink, kSinkChannelN2K, kSinkGroupGST);
    else if (message->PGN == kPgnDscCall)
        Sink_beginGroup(decoder->sink, kSinkChannelN2K, kSinkGroupDSC);

    RefTable refs;
    RefTable_clear(&refs);
    decoder->refs = &refs;
    readKeys(decoder);
    const std::uint32_t fieldCount = decoder->record[N2KRecordByte::kFieldCount];
    const bool repeats = N2KRecord_hasRepeatGroup(decoder->record);
    const std::uint32_t fixedEnd
        = repeats ? std::min<std::uint32_t>(fieldCount, decoder->record[N2KRecordByte::kTupleFirstField]) : fieldCount;
    FollowCursor cursor { 0, -1 };
    decodeRange(decoder, 0, fixedEnd, 0, 0, &cursor);
    if (repeats)
        decodeRepeats(decoder, &cursor);
    // Works on the values stored by the repeats above, so it has to come after them.
    if (message->PGN == kPgnSatellitesInView)
        deriveSolutionSatellites(decoder);
    Sink_end(decoder->sink);
    // The table lives in this call's stack frame, so the pointer must not outlast it.
    decoder->refs = nullptr;
    decoder->record = nullptr;
}
