/*
 * Builds NMEA 2000 messages in one buffer and passes them to the output callback. There are two
 * ways in: N2KController_sendRecord fills the fields of a database record from the repository, and
 * N2KController_streamEvent takes the items of a decoded NMEA 0183 stream between BEGIN and END.
 * Stream items are written on arrival, or held and laid out at END when the PGN has fields without
 * an offset of their own. Both ways share the buffer, the current record and the PGN, where PGN 0
 * means that no message is being built, so each begins by clearing them.
 */
#include "standards/translation/output/N2KController.h"

#include <algorithm>
#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "standards/database/DBSections.h"
#include "standards/repository/Repository.h"
#include "standards/repository/RepositoryCursor.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/decoder/N2KFieldGap.h"
#include "standards/translation/decoder/N2KFieldRecord.h"
#include "standards/translation/engine/InstanceSet.h"

namespace {

constexpr std::uint32_t kOutputPgnGnssErrorStatistics = 129547;
constexpr std::uint32_t kOutputPgnDscCall = 129808;
constexpr std::uint32_t kOutputPgnSatellitesInView = 129540;
constexpr std::uint32_t kOutputPgnTemperature = 130310;
constexpr std::uint32_t kOutputPgnProprietary = 65535;
// Used in place of the record's length byte.
constexpr std::uint32_t kDscCallLength = 78;
constexpr std::uint32_t kProprietaryLength = 8;
constexpr std::uint8_t kProprietaryPriority = 6;
constexpr std::uint32_t kManufacturerCode = 591;
constexpr std::uint32_t kIndustryMarine = 4;
constexpr std::uint32_t kSatelliteInSolutionField = 8;
constexpr std::uint32_t kBufferBits = kN2KControllerBufferSize * 8;
// Marks that the size of the first binary slot has not been written yet; addSlotSize needs that
// one to add to.
constexpr std::uint32_t kNoSlotSize = 0xFFFFFFFF;
// Variable strings: a length byte and an encoding byte (1: ASCII) before the text.
constexpr std::uint32_t kStringHeader = 2;
// A variable string is shortened so that it ends no later than this byte offset.
constexpr std::uint32_t kLongestStringEnd = 222;
constexpr std::uint32_t kAtoNNameFixedPart = 20;
// Proprietary stream items 0-6 go to these fields of the proprietary layout.
constexpr int kProprietaryFieldOfItem[] = { 3, 5, 6, 8, 9, 11, 12 };

// Leaves priority, addresses and the bytes in the buffer alone; start sets them for the next
// message.
void clear(N2KController* c)
{
    c->pgn = 0;
    c->set = nullptr;
    c->record = nullptr;
    c->streamIgnored = 0;
    N2KHeldStream_clear(&c->held);
    c->slotSizeAt = kNoSlotSize;
    byteZozRewind(&c->buffer);
}

// Fills the buffer with 0xFF and takes the record's length. A length beyond the buffer leaves
// the length 0, which sendRecord refuses.
int start(N2KController* c, const std::uint8_t* record)
{
    if (record == nullptr)
        return QVN_ERR_TR_MISSING;
    const std::uint32_t pgn = dbRecordPgn(record);
    std::uint32_t length = record[N2KRecordByte::kLength];
    // The DSC test comes first, so that PGN gets its fixed length even if its record has tuples.
    // For other tuple records 255 is provisional: build and beginStream replace it once they know
    // the real length.
    if (pgn == kOutputPgnDscCall)
        length = kDscCallLength;
    else if (N2KRecord_hasRepeatGroup(record))
        length = 255;
    byteZozFill(&c->buffer, 0xFF);
    c->buffer.length = length <= kN2KControllerBufferSize ? length : 0;
    c->pgn = pgn;
    c->priority = N2KRecord_priority(record);
    c->source = 0;
    // 255 is the global address, so the message goes to all nodes.
    c->destination = 255;
    c->record = record;
    return 0;
}

bool isSignedDD(const LibN2KDD_s* dd)
{
    return LibN2K_ddClass(dd) == N2KCLASS_SIGNED;
}

// A value that cannot be written leaves the field's not-available pattern.
void writeN2KValue(N2KController* c, const N2KFieldRecord& f, const LibN2KDD_s* dd, FieldValue v, std::uint32_t at)
{
    const bool signedField = isSignedDD(dd);
    bool written = false;
    // A negative number in an unsigned field would turn into a large positive one, so it gets the
    // not-available pattern. An out-of-range value gets a second chance as valid, because the
    // limits that count here are those of this field.
    if ((v.status == FIELD_VALID || v.status == FIELD_DERIVED || v.status == FIELD_OUT_OF_RANGE)
        && (signedField || v.value >= 0)) {
        if (v.status == FIELD_OUT_OF_RANGE)
            v.status = FIELD_VALID;
        // Scaling to the field's resolution has to come before the clamp, which compares with the
        // limits of the raw field type.
        FieldValue_setResolution(&v, dd->decimalExponent, static_cast<std::int8_t>(dd->multiplier));
        FieldValue_clampToType(&v, dd->dataType);
        // A value the clamp marks as out of range is still written, with the number the clamp left
        // in it.
        if (FieldValue_isUsable(&v) || v.status == FIELD_OUT_OF_RANGE) {
            valueToFieldBits(&c->buffer, &v, static_cast<int>(f.bitLength), static_cast<int>(at));
            written = true;
        }
    }
    if (written)
        return;
    FieldValue pattern { 0, 0, 1, FIELD_VALID };
    const std::uint32_t bits = std::min<std::uint32_t>(f.bitLength, 64);
    // A shift by 64 is undefined in C++, hence the separate case. For 16 bits, ones is 0xFFFF: an
    // unsigned field gets that, and a signed one gets 0x7FFF, its largest positive number.
    const std::uint64_t ones = bits >= 64 ? ~0ULL : (1ULL << bits) - 1;
    if (dd->dataType == N2KDT_BITS0)
        pattern.value = 0;
    else if (signedField)
        pattern.value = static_cast<std::int64_t>(ones >> 1);
    else
        pattern.value = static_cast<std::int64_t>(ones);
    valueToFieldBits(&c->buffer, &pattern, static_cast<int>(f.bitLength), static_cast<int>(at));
}

// Keys are raw numbers, so they skip the scaling and clamping of writeN2KValue; 0xFF goes in as it
// is.
void writeKey(N2KController* c, const N2KFieldRecord& f, std::uint8_t value, std::uint32_t at)
{
    const FieldValue v { value, 0, 1, FIELD_VALID };
    valueToFieldBits(&c->buffer, &v, static_cast<int>(f.bitLength), static_cast<int>(at));
}

// Reads the text from the repository straight into c->bytes, the storage behind c->buffer. That
// works on whole bytes, so a field that starts inside a byte is refused.
int writeText(N2KController* c, const N2KFieldRecord& f, std::uint32_t at)
{
    RepositoryCursor cursor;
    if (RepositoryCursor_open(&cursor, c->repos, f.type, false) != 0)
        return QVN_ERR_TR_MISSING;
    const std::uint32_t n = f.bitLength / 8;
    if (at % 8 != 0 || at / 8 + n > kN2KControllerBufferSize)
        return QVN_ERR_TR_PGN_TOO_LONG;
    RepositoryCursor_find(&cursor, 0, 0, false);
    const int rc = RepositoryCursor_read(&cursor, c->bytes + at / 8, n);
    // The length grows even when the read fails, so the field keeps its place in the message.
    c->buffer.length = std::max<std::uint64_t>(c->buffer.length, at / 8 + n);
    return rc == 0 ? 0 : QVN_FIELD_LEFT_NOT_AVAILABLE;
}

// Writes one field of the current record at the bit position.
int writeField(N2KController* c, const N2KFieldRecord& f, std::uint32_t at)
{
    const InstanceSet* set = c->set;
    if (f.flags & N2KFIELD_REFERENCE) {
        // Without a reference nothing is written and the field keeps its fill. The error lets
        // build give up the PGN if the field is critical.
        const std::uint8_t reference = set != nullptr ? InstanceSet_reference(set, f.type) : 0xFF;
        if (reference == 0xFF)
            return QVN_ERR_TR_NO_KEY;
        writeKey(c, f, reference, at);
        return 0;
    }
    if (f.flags & N2KFIELD_INSTANCE) {
        // Unlike a missing reference, a missing instance is written, as 0xFF, and reported as
        // well.
        const std::uint8_t instance = set != nullptr ? InstanceSet_instance(set) : 0xFF;
        writeKey(c, f, instance, at);
        return instance == 0xFF ? QVN_ERR_TR_NO_KEY : 0;
    }
    const LibN2KDD_s* dd = LibN2K_dd(f.ddIndex);
    if (dd == nullptr)
        return QVN_ERR_TR_MISSING;
    if (dd->dataType == N2KDT_CHAR8)
        return writeText(c, f, at);
    const LibN2KRepositoryType_s* row = LibN2K_repositoryType(f.type);
    const std::int32_t kind = row != nullptr ? static_cast<std::int32_t>(row->referenceKind) : 0;
    // Without an instance set, types that need no reference are read at reference 0 and instance
    // 0. Types that do need one get 0xFF, the mark for a missing key.
    std::uint8_t reference = set != nullptr ? InstanceSet_reference(set, kind) : (kind == 0 ? 0 : 0xFF);
    std::uint8_t instance = set != nullptr ? InstanceSet_instance(set) : 0;
    // Field 1 of this PGN reads reference 0 and field 2 reads reference 1, both at instance 0,
    // whatever the set says.
    if (c->pgn == kOutputPgnTemperature && f.fieldNumber <= 2) {
        reference = f.fieldNumber == 1 ? 0 : 1;
        instance = 0;
    } else if (c->pgn == kOutputPgnSatellitesInView && f.fieldNumber == kSatelliteInSolutionField) {
        // While tuples are written, instance is the tuple's number. This field is stored under
        // another number, which the lookup value gives; without a usable lookup it becomes 0xFF.
        FieldValue lookup;
        if (Repos_fetch(c->repos, RD_GNSS_SatSolutionLookup, 0, instance, false, &lookup) == 0
            && FieldValue_isUsable(&lookup)) {
            FieldValue_rescale(&lookup, 0);
            instance = static_cast<std::uint8_t>(lookup.value);
        } else {
            instance = 0xFF;
        }
    }
    FieldValue v;
    Repos_fetch(c->repos, f.type, reference, instance, false, &v);
    writeN2KValue(c, f, dd, v, at);
    // The field has been written either way, with the value or with its not-available pattern. The
    // result only tells build whether it counts.
    return FieldValue_isUsable(&v) ? 0 : QVN_FIELD_LEFT_NOT_AVAILABLE;
}

// Tuple fields write with the tuple's number as the instance.
void setInstance(N2KController* c, std::uint8_t instance)
{
    if (c->set != nullptr)
        c->set->instance = instance;
}

// The count is stored under the type named in the record. Missing, unusable and negative counts
// give 0, so the PGN goes out with its fixed part alone. The limit of 255 keeps the tuple numbers
// within the 8-bit instance.
std::uint32_t tupleCount(N2KController* c)
{
    FieldValue v;
    const std::uint8_t type = c->record[N2KRecordByte::kTupleCountType];
    if (type == 0 || Repos_fetch(c->repos, type, 0, 0, false, &v) != 0 || !FieldValue_isUsable(&v))
        return 0;
    FieldValue_rescale(&v, 0);
    return v.value > 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(v.value, 255)) : 0;
}

// 0, QVN_ERR_TR_PGN_NOT_BUILT, or QVN_ERR_TR_PGN_TOO_LONG when the tuples do not fit.
int build(N2KController* c, const std::uint8_t* record)
{
    const int rc = start(c, record);
    if (rc != 0)
        return rc;
    const std::uint32_t fieldCount = record[N2KRecordByte::kFieldCount];
    const bool tuples = N2KRecord_hasRepeatGroup(record);
    // Without tuples this is the field count, so the first loop below covers the whole record.
    const std::uint32_t tupleFirst = tuples ? std::min<std::uint32_t>(record[N2KRecordByte::kTupleFirstField], fieldCount)
                                            : fieldCount;
    // A length of 0 means start found the record too long. With tuples the length is worked out
    // later, so it says nothing yet.
    if (!tuples && c->buffer.length == 0)
        return QVN_ERR_TR_PGN_TOO_LONG;
    std::uint32_t succeeded = 0;
    for (std::uint32_t i = 0; i < tupleFirst; ++i) {
        const std::uint8_t* bytes = N2KSection_fieldOf(c->section, record, i);
        if (bytes == nullptr)
            break;
        const N2KFieldRecord f = N2KFieldRecord_read(bytes);
        const int written = writeField(c, f, f.bitOffset);
        // A failed critical field ends the build at once. Other failures merely do not count, and
        // one counted success is enough to send.
        if (written == 0 && (f.flags & N2KFIELD_COUNTS_AS_VALID))
            ++succeeded;
        else if (written != 0 && (f.flags & N2KFIELD_CRITICAL))
            return QVN_ERR_TR_PGN_NOT_BUILT;
    }
    if (tuples) {
        const std::uint32_t n = tupleCount(c);
        const std::uint32_t perTuple = record[N2KRecordByte::kFieldsPerTuple];
        const std::uint32_t bitsPerTuple = record[N2KRecordByte::kBitsPerTuple];
        const std::uint8_t* firstBytes = N2KSection_fieldOf(c->section, record, tupleFirst);
        // The offset of the first tuple field is also the size of the fixed part.
        const std::uint32_t base = firstBytes != nullptr ? N2KFieldRecord_read(firstBytes).bitOffset : 0;
        // setInstance changes the caller's set, so its instance is put back after the loop, also
        // when the tuples did not fit.
        const std::uint8_t savedInstance = c->set != nullptr ? c->set->instance : 0;
        c->buffer.length = 0;
        bool fitted = false;
        for (std::uint32_t j = 0;; ++j) {
            if (j >= n) {
                // With base 24, 48 bits per tuple and 3 tuples: (3 * 48 + 24) / 8 = 21 bytes.
                c->buffer.length = (j * bitsPerTuple + base) / 8;
                fitted = true;
                break;
            }
            // Checked before the tuple is written, so none is begun that would pass the end of the
            // buffer.
            if (base + (j + 1) * bitsPerTuple > kBufferBits)
                break;
            setInstance(c, static_cast<std::uint8_t>(j));
            for (std::uint32_t k = tupleFirst; k < tupleFirst + perTuple && k < fieldCount; ++k) {
                const std::uint8_t* bytes = N2KSection_fieldOf(c->section, record, k);
                if (bytes == nullptr)
                    break;
                const N2KFieldRecord f = N2KFieldRecord_read(bytes);
                // Offsets in the record are those of tuple 0. With 48 bits per tuple, a field at
                // bit 24 lands at bit 120 in tuple 2.
                if (writeField(c, f, f.bitOffset + j * bitsPerTuple) == 0 && (f.flags & N2KFIELD_COUNTS_AS_VALID))
                    ++succeeded;
            }
        }
        setInstance(c, savedInstance);
        if (!fitted)
            return QVN_ERR_TR_PGN_TOO_LONG;
    }
    return succeeded == 0 ? QVN_ERR_TR_PGN_NOT_BUILT : 0;
}

// Hands the controller itself to the callback, which can read the buffer, PGN and addresses during
// the call. Clearing pgn afterwards makes later stream events do nothing until the next BEGIN.
void send(N2KController* c)
{
    if (c->pgn != 0 && c->buffer.length > 0 && c->out != nullptr)
        c->out(c->outUser, c);
    c->record = nullptr;
    c->pgn = 0;
}

// The field record of the current PGN that carries the type, with its index.
const std::uint8_t* streamField(N2KController* c, std::uint32_t type, std::uint32_t* index)
{
    for (std::uint32_t i = 0; i < c->record[N2KRecordByte::kFieldCount]; ++i) {
        const std::uint8_t* bytes = N2KSection_fieldOf(c->section, c->record, i);
        if (bytes == nullptr)
            return nullptr;
        // The type byte is compared before the record is decoded. Key fields are passed over even
        // when their type matches, since stream items never fill them.
        if (bytes[7] == type && (N2KFieldRecord_read(bytes).flags & N2KFIELD_KEY_MASK) == 0) {
            *index = i;
            return bytes;
        }
    }
    return nullptr;
}

// A field of the fixed part has its own offset. A tuple field goes to the current end of the
// buffer, so the order of arrival decides its place.
std::uint32_t streamPosition(N2KController* c, const N2KFieldRecord& f, std::uint32_t index)
{
    return index < c->record[N2KRecordByte::kTupleFirstField] ? f.bitOffset
                                                              : static_cast<std::uint32_t>(c->buffer.length * 8);
}

// A binary message of several slots comes with one size per slot; a PGN with one size field
// for all its data gets their sum there.
int addSlotSize(N2KController* c, const FieldValue* v)
{
    std::uint32_t index = 0;
    const std::uint8_t* bytes = streamField(c, RD_AIS_BinaryDataFieldSize1, &index);
    // The first slot's size comes first.
    if (bytes == nullptr || c->slotSizeAt == kNoSlotSize || !FieldValue_isUsable(v))
        return QVN_ERR_TR_MISSING;
    const N2KFieldRecord f = N2KFieldRecord_read(bytes);
    if (f.bitLength == 0 || f.bitLength > 32)
        return QVN_ERR_TR_MISSING;
    // The position is remembered from the first size, because streamPosition would now give the
    // end of the buffer for a tuple field.
    const std::uint32_t at = c->slotSizeAt;
    FieldValue sum {};
    // Reads back what was written so far and adds to it: slots of 40 and 24 leave 40 and then 64
    // in the field.
    fieldBitsToValue(&sum, static_cast<int>(f.bitLength), c->bytes, static_cast<int>(at), true);
    if (!FieldValue_isUsable(&sum))
        return QVN_ERR_TR_MISSING;
    FieldValue slot = *v;
    FieldValue_rescale(&slot, 0);
    sum.value += slot.value;
    valueToFieldBits(&c->buffer, &sum, static_cast<int>(f.bitLength), static_cast<int>(at));
    return 0;
}

int streamValue(N2KController* c, std::uint32_t type, const FieldValue* v)
{
    std::uint32_t index = 0;
    const std::uint8_t* bytes = streamField(c, type, &index);
    // Sizes 2 to 5 are added up only when the PGN has no field of its own for them.
    if (bytes == nullptr && type > RD_AIS_BinaryDataFieldSize1 && type <= RD_AIS_BinaryDataFieldSize5)
        return addSlotSize(c, v);
    if (bytes == nullptr)
        return QVN_ERR_TR_MISSING;
    const N2KFieldRecord f = N2KFieldRecord_read(bytes);
    const LibN2KDD_s* dd = LibN2K_dd(f.ddIndex);
    if (dd == nullptr)
        return QVN_ERR_TR_MISSING;
    const std::uint32_t at = streamPosition(c, f, index);
    if (type == RD_AIS_BinaryDataFieldSize1)
        c->slotSizeAt = at;
    writeN2KValue(c, f, dd, *v, at);
    return 0;
}

// Writes a bytes item of the field at byte position at; *end is the byte after what it takes.
int writeBytes(N2KController* c, const N2KFieldRecord& f, std::uint32_t type, const ByteZoz* item, std::uint32_t at,
    std::uint32_t* end)
{
    const LibN2KDD_s* dd = LibN2K_dd(f.ddIndex);
    auto count = static_cast<std::uint32_t>(item->length);
    std::uint32_t fieldEnd = 0;
    if (dd != nullptr && dd->dataType == N2KDT_CH8OR16) {
        if (at + kStringHeader >= kN2KControllerBufferSize)
            return QVN_ERR_TR_STREAM_TOO_LONG;
        // The length byte counts its two header bytes too. Five characters at byte 10 give length
        // 7, text from byte 12 and an end at 17. At byte 200, 50 characters are cut to 20, because
        // 222 - 200 leaves 22 bytes with the header.
        std::uint32_t length = std::min(count + kStringHeader, kLongestStringEnd - std::min(at, kLongestStringEnd));
        std::uint32_t textAt = at + kStringHeader;
        // A name item of fewer than 20 bytes is placed behind 20 bytes that are left untouched but
        // counted. Five characters at byte 10 then give length 27 and text from byte 32.
        if (type == RD_AIS_AToNName && count < kAtoNNameFixedPart) {
            length += kAtoNNameFixedPart;
            textAt += kAtoNNameFixedPart;
        }
        c->bytes[at] = static_cast<std::uint8_t>(length);
        c->bytes[at + 1] = 1;
        fieldEnd = at + length;
        at = textAt;
        // The text takes no more than the length byte gives it.
        count = std::min(count, fieldEnd > at ? fieldEnd - at : 0);
    } else if (dd != nullptr && dd->dataType == N2KDT_CHAR8) {
        // A fixed text field takes no more than its own bytes.
        count = std::min(count, f.bitLength / 8);
        // A short text still takes its whole field, and the rest of the field keeps its fill.
        fieldEnd = at + f.bitLength / 8;
    }
    // Tested before the copy. Data that would end exactly at the end of the buffer is refused as
    // well.
    if (at + count >= kN2KControllerBufferSize)
        return QVN_ERR_TR_STREAM_TOO_LONG;
    if (count > 0)
        std::memcpy(c->bytes + at, item->data, count);
    *end = std::max(fieldEnd, at + count);
    // The length only grows, so an item for an earlier field does not cut off what is already
    // there.
    c->buffer.length = std::max<std::uint64_t>(c->buffer.length, *end);
    return 0;
}

int streamBytes(N2KController* c, std::uint32_t type, const ByteZoz* item)
{
    std::uint32_t index = 0;
    const std::uint8_t* bytes = streamField(c, type, &index);
    if (bytes == nullptr || item == nullptr)
        return QVN_ERR_TR_MISSING;
    const N2KFieldRecord f = N2KFieldRecord_read(bytes);
    std::uint32_t end = 0;
    // The bit position is divided down to a whole byte.
    return writeBytes(c, f, type, item, streamPosition(c, f, index) / 8, &end);
}

// Places one held field at bit *at (or its held item, when the stream sent one) and moves *at
// past it. A variable string the stream left out is written empty, so that the fields after it
// keep their places.
int placeHeld(N2KController* c, const N2KFieldRecord& f, const N2KHeldItem* item, std::uint64_t* at)
{
    const LibN2KDD_s* dd = LibN2K_dd(f.ddIndex);
    const bool variableString = dd != nullptr && dd->dataType == N2KDT_CH8OR16;
    // Variable strings take this path even without an item, as they need their length byte in any
    // case. The view of length 0 below gives an empty string: length 2 and encoding 1.
    if (variableString || (item != nullptr && item->isBytes)) {
        if (*at % 8 != 0 || *at / 8 >= kN2KControllerBufferSize)
            return QVN_ERR_TR_PGN_TOO_LONG;
        ByteZoz view;
        if (item != nullptr && item->isBytes)
            N2KHeldStream_view(&c->held, item, &view);
        else
            byteZozInitView(&view, c->bytes, 0);
        // After a variable string the next field starts at the real end, so an empty one at byte
        // 10 puts it at byte 12. Other bytes items move on by the declared width of their field.
        std::uint32_t end = 0;
        const int rc = writeBytes(c, f, f.type, &view, static_cast<std::uint32_t>(*at / 8), &end);
        if (rc != 0)
            return rc;
        *at = variableString ? std::uint64_t { end } * 8 : *at + f.bitLength;
        return 0;
    }
    if (f.bitLength == kN2KVariableLength)
        return QVN_ERR_TR_MISSING; // no way to tell where the fields after it start
    if (*at + f.bitLength > kBufferBits)
        return QVN_ERR_TR_PGN_TOO_LONG;
    // A key field gets no value but still takes up its bits below, so the fields after it stay in
    // place.
    if (dd != nullptr && (f.flags & N2KFIELD_KEY_MASK) == 0) {
        if (item != nullptr) {
            writeN2KValue(c, f, dd, item->value, static_cast<std::uint32_t>(*at));
        } else if (isSignedDD(dd)) {
            // As in the fixed part: the 0xFF fill would read -1 in a signed field.
            FieldValue none {};
            FieldValue_initNotAvailable(&none);
            writeN2KValue(c, f, dd, none, static_cast<std::uint32_t>(*at));
        }
    }
    *at += f.bitLength;
    // Rounds up to whole bytes: an end at bit 37 needs 5 bytes.
    c->buffer.length = std::max<std::uint64_t>(c->buffer.length, (*at + 7) / 8);
    return 0;
}

// Lays out the held items of the stream in field order: a field with a bit offset of its own
// starts there, any other right after the field before it; the tuple items follow the fixed
// part in the order they came. QVN_ERR_TR_PGN_TOO_LONG when they do not fit the PGN.
int layoutHeld(N2KController* c)
{
    const std::uint8_t* record = c->record;
    const std::uint32_t fieldCount = record[N2KRecordByte::kFieldCount];
    const std::uint32_t tupleFirst = std::min<std::uint32_t>(fieldCount, record[N2KRecordByte::kTupleFirstField]);
    std::uint64_t at = 0;
    std::int32_t last = -1;
    // at and last carry over from call to call, through the fixed fields and then the tuples.
    // N2KFieldGap_follow needs the number of the field before, and last is -1 at the start when
    // there is none.
    const auto place = [&](const N2KFieldRecord& f, const N2KHeldItem* item) {
        at = f.bitOffset == kN2KFollowsPrevious ? N2KFieldGap_follow(c->pgn, last, f.fieldNumber, at) : f.bitOffset;
        last = f.fieldNumber;
        return placeHeld(c, f, item, &at);
    };
    for (std::uint32_t i = 0; i < tupleFirst; ++i) {
        const std::uint8_t* bytes = N2KSection_fieldOf(c->section, record, i);
        if (bytes == nullptr)
            break;
        const N2KFieldRecord f = N2KFieldRecord_read(bytes);
        const N2KHeldItem* item = (f.flags & N2KFIELD_KEY_MASK) == 0 ? N2KHeldStream_last(&c->held, f.type) : nullptr;
        const int rc = place(f, item);
        if (rc != 0)
            return rc;
    }
    for (std::uint32_t k = 0; k < c->held.itemCount; ++k) {
        const N2KHeldItem* item = &c->held.items[k];
        std::uint32_t index = 0;
        const std::uint8_t* bytes = streamField(c, item->type, &index);
        // Items of the fixed part were placed by the loop above, so they are skipped here.
        if (bytes == nullptr || index < tupleFirst)
            continue;
        N2KFieldRecord f = N2KFieldRecord_read(bytes);
        f.bitOffset = kN2KFollowsPrevious; // tuples are appended
        const int rc = place(f, item);
        if (rc != 0)
            return rc;
    }
    return 0;
}

// An item number outside the table or an unusable value leaves the 0xFF fill in its field. Item 0
// goes to layout field 3, for example.
void streamProprietary(N2KController* c, std::uint32_t item, const FieldValue* v)
{
    if (item >= std::size(kProprietaryFieldOfItem) || !FieldValue_isUsable(v))
        return;
    const int field = kProprietaryFieldOfItem[item];
    valueToFieldBits(&c->buffer, v, LibN2K_propFieldBits(field), static_cast<int>(LibN2K_propFieldOffset(field)));
}

// Picks the PGN from the kind of stream and prepares the buffer for it. A stream without a PGN, or
// whose record is missing, not enabled for sending or refused by start, is marked as ignored.
void beginStream(N2KController* c)
{
    clear(c);
    const DecodedItemSink* sink = c->sink;
    std::uint32_t pgn = 0;
    switch (Sink_kind(sink)) {
    case SINK_KIND_AIS: {
        const LibN2KPGN_s* row = LibN2K_pgnAt(AISCursor_pgnRow(&sink->ais));
        pgn = row != nullptr ? row->pgn : 0;
        break;
    }
    case SINK_KIND_GROUP:
        pgn = sink->value == kSinkGroupGST ? kOutputPgnGnssErrorStatistics
            : sink->value == kSinkGroupDSC ? kOutputPgnDscCall
                                           : 0;
        break;
    // This layout comes from the LibN2K functions and not from a database record, so c->record
    // stays null and the case returns before the record lookup.
    case SINK_KIND_PROPRIETARY: {
        byteZozFill(&c->buffer, 0xFF);
        c->buffer.length = kProprietaryLength;
        c->pgn = kOutputPgnProprietary;
        c->priority = kProprietaryPriority;
        c->source = 0;
        c->destination = 255;
        const FieldValue manufacturer { kManufacturerCode, 0, 1, FIELD_VALID };
        const FieldValue industry { kIndustryMarine, 0, 1, FIELD_VALID };
        valueToFieldBits(&c->buffer, &manufacturer, LibN2K_propFieldBits(0), 0);
        valueToFieldBits(&c->buffer, &industry, LibN2K_propFieldBits(2), static_cast<int>(LibN2K_propFieldOffset(2)));
        return;
    }
    default:
        break;
    }
    const std::uint8_t* record = pgn != 0 ? N2KSection_findPGN(c->section, pgn) : nullptr;
    if (record == nullptr || !N2KRecord_txEnabled(record) || start(c, record) != 0) {
        clear(c);
        // Set after clear, which would reset it.
        c->streamIgnored = 1;
        return;
    }
    for (std::uint32_t i = 0; i < record[N2KRecordByte::kFieldCount]; ++i) {
        const std::uint8_t* bytes = N2KSection_fieldOf(c->section, record, i);
        // A single field without its own offset is enough to hold the whole stream: its place
        // depends on the fields before it, whose items may come later.
        if (bytes != nullptr && N2KFieldRecord_read(bytes).bitOffset == kN2KFollowsPrevious)
            c->held.active = 1;
    }
    // Stream PGNs with tuples grow from their fixed part.
    if (N2KRecord_hasRepeatGroup(record) && c->pgn != kOutputPgnDscCall) {
        const std::uint32_t fixed = record[N2KRecordByte::kLength];
        // Replaces the provisional length from start. Tuple items are appended at this length, so
        // it has to end right after the fixed part.
        c->buffer.length = fixed < kN2KControllerBufferSize ? fixed : 0;
    }
    // A stream fills only the fields it carries. The others must read "not available": the
    // 0xFF fill is that for every field but a signed one, where it would read as -1.
    const std::uint32_t fixedFields = std::min<std::uint32_t>(
        record[N2KRecordByte::kFieldCount], record[N2KRecordByte::kTupleFirstField]);
    for (std::uint32_t i = 0; i < fixedFields; ++i) {
        const std::uint8_t* bytes = N2KSection_fieldOf(c->section, record, i);
        if (bytes == nullptr)
            break;
        const N2KFieldRecord f = N2KFieldRecord_read(bytes);
        const LibN2KDD_s* dd = LibN2K_dd(f.ddIndex);
        const std::uint64_t end = std::uint64_t { f.bitOffset } + f.bitLength;
        // Fields beyond the current length are left out. The sum for end is made in 64 bits so
        // that a large offset cannot wrap around and pass the test.
        if ((f.flags & N2KFIELD_KEY_MASK) == 0 && dd != nullptr && isSignedDD(dd) && end <= c->buffer.length * 8) {
            FieldValue none {};
            FieldValue_initNotAvailable(&none);
            writeN2KValue(c, f, dd, none, f.bitOffset);
        }
    }
}

} // namespace

// The buffer is bound to the controller's own byte array and the sink keeps a pointer to the
// controller, so the object must stay at its address afterwards. The buffer has to be bound before
// clear, which rewinds it.
void N2KController_init(N2KController* controller, RepositoryContext* repos, const DBN2KView* section,
    DecodedItemSink* sink, N2KPgnOut out, void* outUser)
{
    controller->repos = repos;
    controller->section = section;
    controller->sink = sink;
    controller->out = out;
    controller->outUser = outUser;
    controller->preSend = nullptr;
    controller->preSendUser = nullptr;
    controller->source = 0;
    controller->destination = 255;
    controller->priority = 0;
    byteZozInitExternal(&controller->buffer, controller->bytes, kN2KControllerBufferSize);
    clear(controller);
    Sink_setChannelCallback(sink, kSinkChannelN183, N2KController_streamEvent, controller);
}

// Builds one message and sends it if the build succeeds; otherwise nothing goes out and the error
// is returned. set may be null and is used only during the call, but its instance changes while
// tuples are written.
int N2KController_sendRecord(N2KController* controller, const std::uint8_t* record, InstanceSet* set)
{
    clear(controller);
    controller->set = set;
    const int rc = build(controller, record);
    if (rc == 0)
        send(controller);
    controller->set = nullptr;
    controller->record = nullptr;
    controller->pgn = 0;
    return rc;
}

void N2KController_streamEvent(void* user, std::uint32_t event, std::uint32_t type, const void* item)
{
    auto* c = static_cast<N2KController*>(user);
    if (event == SINK_EVENT_BEGIN) {
        beginStream(c);
        return;
    }
    if (c->streamIgnored || c->pgn == 0)
        return;
    if (event == SINK_EVENT_END) {
        // Held items are laid out first, and if they do not fit, nothing is sent. They are dropped
        // in both cases, so none reaches the next message.
        if (!c->held.active || layoutHeld(c) == 0)
            send(c);
        N2KHeldStream_clear(&c->held);
        return;
    }
    // Has to come before the test for a record, because the proprietary message has none.
    if (c->pgn == kOutputPgnProprietary) {
        if (event == SINK_EVENT_PROPRIETARY_FIELD)
            streamProprietary(c, type, static_cast<const FieldValue*>(item));
        return;
    }
    if (c->record == nullptr)
        return;
    if (c->held.active) {
        // Items of data types the PGN does not carry are dropped here, as below.
        std::uint32_t index = 0;
        if (streamField(c, type, &index) == nullptr)
            return;
        if (event == SINK_EVENT_VALUE)
            N2KHeldStream_addValue(&c->held, type, static_cast<const FieldValue*>(item));
        else if (event == SINK_EVENT_BYTES)
            N2KHeldStream_addBytes(&c->held, type, static_cast<const ByteZoz*>(item));
        return;
    }
    // The results are ignored: an item that is not carried or does not fit is skipped, and the
    // message goes on without it.
    if (event == SINK_EVENT_VALUE)
        streamValue(c, type, static_cast<const FieldValue*>(item));
    else if (event == SINK_EVENT_BYTES)
        streamBytes(c, type, static_cast<const ByteZoz*>(item));
}
