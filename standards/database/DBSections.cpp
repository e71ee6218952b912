/*
 * Finds records in the NMEA 2000, NMEA 0183 and analogue blocks by position, by key or through an
 * entry index, and decodes single bytes and bits of them. A caller first gets a record pointer
 * from a lookup by position or key, then hands it to the field lookups and the flag tests. A null
 * from one step may be passed on to the next, which answers null, false or 0 in turn. The analogue
 * part has its own path: load fills three views, and the entry accessors then read them through
 * their indexes.
 */
#include "standards/database/DBSections.h"

#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBImageFormat.h"
#include "standards/tables/CN183Lib.h"

using StandardsLib::dbReadU16;
using StandardsLib::dbReadU32;

namespace {

constexpr std::uint32_t kN2KRecord = StandardsLib::kDBN2KPGNEntrySize;
constexpr std::uint32_t kN183Record = StandardsLib::kDBN183SentenceEntrySize;
constexpr std::uint32_t kFieldRecord = 8;

// The number of records that lie whole inside the block, at most its count.
std::uint32_t fittingCount(const DBBlockView& view, std::uint32_t size)
{
    // An indexed block holds entries at listed offsets instead of an array of equal records, so it
    // counts as having none here.
    if (view.entries == nullptr || view.index != nullptr)
        return 0;
    // A count larger than the block is cut down: 40 bytes with 16-byte records have room for 2,
    // even if the count says 5.
    const std::uint64_t room = static_cast<std::uint64_t>(view.end - view.entries) / size;
    return view.count < room ? view.count : static_cast<std::uint32_t>(room);
}

// Binary search by a key read from each record: lo moves to mid (not past it), so a key
// between two records ends the search when lo and mid meet.
template <typename KeyOf>
const std::uint8_t* search(const DBBlockView& view, std::uint32_t size, std::int64_t key, KeyOf keyOf)
{
    std::uint32_t lo = 0;
    std::uint32_t hi = fittingCount(view, size);
    while (lo < hi) {
        const std::uint32_t mid = (lo + hi) / 2;
        // Widened before multiplying, so a large index cannot wrap the byte offset.
        const std::uint8_t* record = view.entries + std::uint64_t { mid } * size;
        // Both sides are 64-bit, so the difference of two 32-bit keys cannot overflow. The records
        // must be in ascending order of this same key value.
        const std::int64_t difference = key - keyOf(record);
        if (difference == 0)
            return record;
        if (difference > 0) {
            // Once hi is lo + 1, mid equals lo and cannot advance. Searching keys 10 and 20 for
            // 15, mid 1 lowers hi to 1, then mid 0 is too small and equals lo, so the search ends.
            if (lo == mid)
                return nullptr;
            lo = mid;
        } else {
            if (hi == mid)
                return nullptr;
            hi = mid;
        }
    }
    return nullptr;
}

const std::uint8_t* fieldRecord(const DBBlockView& fields, std::uint64_t index)
{
    // A 16-bit base plus a 32-bit offset can pass 32 bits; such an index is refused here, since
    // the cast below would wrap it to a low one.
    if (index > 0xFFFFFFFFu)
        return nullptr;
    return DBImage_entry(&fields, static_cast<std::uint32_t>(index), kFieldRecord);
}

std::int64_t n183CodeOf(const std::uint8_t* record)
{
    // Signed to match N183_formatterCode, because both the search and N183Record_isFormatter
    // compare the two values.
    return static_cast<std::int32_t>(dbReadU32(record));
}

} // namespace

bool N2KSection_isValid(const DBN2KView* view)
{
    // The lookups below test the view for null but not this mark, so a caller that depends on it
    // asks here.
    return view != nullptr && view->valid != 0;
}

const std::uint8_t* N2KSection_pgnAt(const DBN2KView* view, std::uint32_t i)
{
    return view != nullptr ? DBImage_entry(&view->pgns, i, kN2KRecord) : nullptr;
}

const std::uint8_t* N2KSection_findPGN(const DBN2KView* view, std::uint32_t pgn)
{
    if (view == nullptr)
        return nullptr;
    return search(view->pgns, kN2KRecord, pgn, [](const std::uint8_t* r) { return std::int64_t { dbReadU32(r) }; });
}

const std::uint8_t* N2KSection_fieldOf(const DBN2KView* view, const std::uint8_t* record, std::uint32_t i)
{
    if (view == nullptr || record == nullptr)
        return nullptr;
    // Bytes 4 and 5 give the record's first field as an index into the field block of the whole
    // section. The offset i is not compared with the record's own field count, so the caller keeps
    // to that.
    return fieldRecord(view->fields, std::uint64_t { dbReadU16(record + 4) } + i);
}

const std::uint8_t* N2KSection_findFieldByRepositoryType(
    const DBN2KView* view, const std::uint8_t* record, std::uint32_t type)
{
    if (view == nullptr || record == nullptr)
        return nullptr;
    // Byte 6 is the record's field count. The first field that cannot be read ends the search, as
    // the ones after it have still higher indexes.
    for (std::uint32_t i = 0; i < record[6]; ++i) {
        const std::uint8_t* field = N2KSection_fieldOf(view, record, i);
        if (field == nullptr)
            return nullptr;
        if (field[7] == type)
            return field;
    }
    return nullptr;
}

std::uint8_t N2KRecord_priority(const std::uint8_t* record)
{
    // Byte 13 is shared: priority in the low three bits, receive in 0x40, transmit in 0x80. A
    // value of 0xC6 means priority 6 with both directions enabled.
    return record != nullptr ? record[13] & 7 : 0;
}

bool N2KRecord_rxEnabled(const std::uint8_t* record)
{
    return record != nullptr && (record[13] & 0x40) != 0;
}

bool N2KRecord_txEnabled(const std::uint8_t* record)
{
    return record != nullptr && (record[13] & 0x80) != 0;
}

bool N2KRecord_isPeriodic(const std::uint8_t* record)
{
    return record != nullptr && dbReadU16(record + 14) < 0xFFFE;
}

bool N2KRecord_hasRepeatGroup(const std::uint8_t* record)
{
    // 255 in byte 8 stands for no repeat group.
    return record != nullptr && record[8] < 255;
}

std::int32_t N183_formatterCode(const char* letters)
{
    if (letters == nullptr)
        return 0;
    // Letters fill the code from the top byte down and the lowest byte stays 0: "VDO" gives
    // 0x56444F00. Shorter text leaves its unused bytes 0. A second or third character above 0x7F
    // is sign-extended and so also sets the bits above its own byte.
    std::uint32_t code = 0;
    for (int i = 0; i < 3 && letters[i] != 0; ++i)
        code |= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(letters[i])))
            << (24 - 8 * i);
    return static_cast<std::int32_t>(code);
}

const std::uint8_t* N183Section_sentenceAt(const DBN183View* view, std::uint32_t i)
{
    return view != nullptr ? DBImage_entry(&view->sentences, i, kN183Record) : nullptr;
}

const std::uint8_t* N183Section_findSentence(const DBN183View* view, const char* letters)
{
    if (view == nullptr || letters == nullptr)
        return nullptr;
    return search(view->sentences, kN183Record, N183_formatterCode(letters), n183CodeOf);
}

const std::uint8_t* N183Section_fieldAt(const DBN183View* view, std::uint32_t i)
{
    return view != nullptr ? DBImage_entry(&view->fields, i, kFieldRecord) : nullptr;
}

const std::uint8_t* N183Section_fieldOf(const DBN183View* view, const std::uint8_t* sentence, std::uint32_t i)
{
    if (view == nullptr || sentence == nullptr)
        return nullptr;
    // Same scheme as for PGN records, but the first field index is in bytes 8 and 9 and the field
    // count in byte 10.
    return fieldRecord(view->fields, std::uint64_t { dbReadU16(sentence + 8) } + i);
}

const std::uint8_t* N183Section_findFieldByRepositoryType(
    const DBN183View* view, const std::uint8_t* sentence, std::uint32_t type)
{
    if (view == nullptr || sentence == nullptr)
        return nullptr;
    for (std::uint32_t i = 0; i < sentence[10]; ++i) {
        const std::uint8_t* field = N183Section_fieldOf(view, sentence, i);
        if (field == nullptr)
            return nullptr;
        // The type is byte 4 of a 0183 field record, where NMEA 2000 field records have it in byte
        // 7.
        if (field[4] == type)
            return field;
    }
    return nullptr;
}

std::uint32_t N183Section_fieldSpan(const DBN183View* view, const std::uint8_t* sentence)
{
    if (view == nullptr || sentence == nullptr || sentence[10] == 0)
        return 0;
    const std::uint8_t* last = N183Section_fieldOf(view, sentence, sentence[10] - 1u);
    if (last == nullptr)
        return 0;
    const CN183DataType_s* type = CN183Lib_dataType(last[1]);
    // A last field numbered 5 whose type has 2 in the low span bits gives 7. An unknown type adds
    // nothing.
    return last[0] + (type != nullptr ? (type->span & 7) : 0);
}

bool N183Field_isText(const std::uint8_t* field)
{
    if (field == nullptr)
        return false;
    const CN183DataType_s* type = CN183Lib_dataType(field[1]);
    // Bit 3 of span marks text; it is separate from the low three bits that N183Section_fieldSpan
    // adds up.
    return type != nullptr && (type->span & 8) != 0;
}

bool N183Record_isFormatter(const std::uint8_t* record, const char* letters)
{
    return record != nullptr && n183CodeOf(record) == N183_formatterCode(letters);
}

bool N183Record_hasTuples(const std::uint8_t* record)
{
    return record != nullptr && record[N183REC_TUPLE_SIZE] != 0 && record[N183REC_TUPLE_FIRST] != 0xFF;
}

bool N183Record_isVDO(const std::uint8_t* record)
{
    return N183Record_isFormatter(record, "VDO");
}

bool N183Record_isABM(const std::uint8_t* record)
{
    return N183Record_isFormatter(record, "ABM");
}

bool N183Record_isBBM(const std::uint8_t* record)
{
    return N183Record_isFormatter(record, "BBM");
}

bool N183Record_isEncapsulated(const std::uint8_t* record)
{
    // Byte 11 holds the flags: 0x04 encapsulated, 0x20 event, 0x40 receive, 0x80 transmit.
    return record != nullptr && (record[11] & 0x04) != 0;
}

bool N183Record_isEvent(const std::uint8_t* record)
{
    return record != nullptr && (record[11] & 0x20) != 0;
}

bool N183Record_rxEnabled(const std::uint8_t* record)
{
    return record != nullptr && (record[11] & 0x40) != 0;
}

bool N183Record_txEnabled(const std::uint8_t* record)
{
    return record != nullptr && (record[11] & 0x80) != 0;
}

DBAnlg::DBAnlg()
    : DBAnlgAccess_s {}
{
}

int DBAnlg::load(const std::uint8_t* image, std::uint32_t length)
{
    // Cleared before the search, so a failed load does not leave views of an earlier image behind.
    inputs = config = third = DBBlockView {};
    const std::uint8_t* database = DBImage_findDatabase(image, length, StandardsLib::kDBTypeEngineMonitor);
    if (database == nullptr)
        return QVN_ERR_DB_BLOCK_NOT_FOUND;
    // The bytes from the database start to the image end bound the block searches: a database at
    // offset 200 of a 1000-byte image leaves 800.
    const auto available = static_cast<std::uint32_t>(length - (database - image));
    DBImage_findBlock(database, StandardsLib::kDBKeyAnalogueInputs, available, &inputs);
    DBImage_findBlock(database, StandardsLib::kDBKeyAnalogueConfig, available, &config);
    DBImage_findBlock(database, StandardsLib::kDBKeyAnalogueThird, available, &third);
    return 0;
}

namespace {

const std::uint8_t* indexedEntry(const DBBlockView& view, std::uint32_t i)
{
    // DBImage_entry also serves plain arrays, so a block without an index is turned away before
    // the call.
    if (view.index == nullptr)
        return nullptr;
    return DBImage_entry(&view, i, StandardsLib::kDBAnalogueConfigHeadSize);
}

} // namespace

const std::uint8_t* DBAnlg::inputEntry(std::uint32_t i) const
{
    return indexedEntry(inputs, i);
}

const std::uint8_t* DBAnlg::configEntry(std::uint32_t i) const
{
    return indexedEntry(config, i);
}

const std::uint8_t* DBAnlg::thirdEntry(std::uint32_t i) const
{
    return indexedEntry(third, i);
}

std::uint32_t DBAnlg::configRoom(const std::uint8_t* entry) const
{
    // A pointer from elsewhere, such as an entry of the input block, gets 0.
    if (entry == nullptr || config.entries == nullptr || entry < config.entries || entry >= config.end)
        return 0;
    // The entry ends where the next one the index names starts, else with the block.
    const auto at = static_cast<std::uint64_t>(entry - config.entries);
    auto end = static_cast<std::uint64_t>(config.end - config.entries);
    // The index is not assumed to be in offset order, so all of it is scanned for the nearest
    // larger offset. With offsets 0, 100 and 40 in a 160-byte block, the entry at 40 ends at 100
    // and holds 60 bytes. Slots that name the same offset do not shorten the entry.
    for (std::uint32_t i = 0; config.index != nullptr && i < config.count; ++i) {
        const std::uint64_t other = dbReadU16(config.index + 2 * std::uint64_t { i });
        if (other > at && other < end)
            end = other;
    }
    return static_cast<std::uint32_t>(end - at);
}
