#pragma once
#include "standards/database/DBImageReader.h"

#include <cstdint>

// Read-only lookups in the NMEA 2000 and NMEA 0183 sections of a database image, for the
// decoders and the translation engine. Records are handed out only when they lie whole inside
// their block; every accessor answers null, false or 0 for a missing record.

// --- NMEA 2000: 16-byte PGN records sorted by PGN, 8-byte field records ---
bool N2KSection_isValid(const DBN2KView* view);
const std::uint8_t* N2KSection_pgnAt(const DBN2KView* view, std::uint32_t i);
const std::uint8_t* N2KSection_findPGN(const DBN2KView* view, std::uint32_t pgn);
// Field record (the record's first field index + i), bounded by the section's field records
// only.
const std::uint8_t* N2KSection_fieldOf(const DBN2KView* view, const std::uint8_t* record, std::uint32_t i);
// The record's first field whose last byte (repository data type, or reference kind) is type.
const std::uint8_t* N2KSection_findFieldByRepositoryType(
    const DBN2KView* view, const std::uint8_t* record, std::uint32_t type);
std::uint8_t N2KRecord_priority(const std::uint8_t* record);
bool N2KRecord_rxEnabled(const std::uint8_t* record);
bool N2KRecord_txEnabled(const std::uint8_t* record);
// 0xFFFE and 0xFFFF mean not periodic.
bool N2KRecord_isPeriodic(const std::uint8_t* record);
bool N2KRecord_hasRepeatGroup(const std::uint8_t* record);

// --- NMEA 0183: 20-byte sentence records sorted by formatter code, 8-byte field records ---
// Bytes of a sentence record that the sentence parser and producer read.
enum N183SentenceRecordByte_e : std::uint32_t {
    N183REC_TALKER = 4,
    N183REC_FIELD_COUNT = 10,
    N183REC_FLAGS = 11,
    N183REC_TUPLE_FIRST = 12,
    N183REC_TUPLE_SIZE = 13,
    N183REC_TUPLE_COUNT_TYPE = 14,
    N183REC_TUPLES_MAX = 15,
    N183REC_TUPLE_COUNT_FIELD = 16,
    N183REC_GROUP = 17,
};
// The formatter code of three letters, taken as signed characters.
std::int32_t N183_formatterCode(const char* letters);
const std::uint8_t* N183Section_sentenceAt(const DBN183View* view, std::uint32_t i);
const std::uint8_t* N183Section_findSentence(const DBN183View* view, const char* letters);
const std::uint8_t* N183Section_fieldAt(const DBN183View* view, std::uint32_t i);
const std::uint8_t* N183Section_fieldOf(const DBN183View* view, const std::uint8_t* sentence, std::uint32_t i);
const std::uint8_t* N183Section_findFieldByRepositoryType(
    const DBN183View* view, const std::uint8_t* sentence, std::uint32_t type);
// The number of sentence fields the record describes: its last field's number plus that
// field's data type span; 0 without fields.
std::uint32_t N183Section_fieldSpan(const DBN183View* view, const std::uint8_t* sentence);
bool N183Field_isText(const std::uint8_t* field);
bool N183Record_isFormatter(const std::uint8_t* record, const char* letters);
// The record repeats a tuple of fields (a tuple size and a first tuple field are given).
bool N183Record_hasTuples(const std::uint8_t* record);
bool N183Record_isVDO(const std::uint8_t* record);
bool N183Record_isABM(const std::uint8_t* record);
bool N183Record_isBBM(const std::uint8_t* record);
bool N183Record_isEncapsulated(const std::uint8_t* record);
bool N183Record_isEvent(const std::uint8_t* record);
bool N183Record_rxEnabled(const std::uint8_t* record);
bool N183Record_txEnabled(const std::uint8_t* record);

// --- Engine monitor analogue inputs: three indexed blocks ---
class IDBAnlg {
public:
    virtual const std::uint8_t* inputEntry(std::uint32_t i) const = 0;
    virtual const std::uint8_t* configEntry(std::uint32_t i) const = 0;
    virtual std::uint32_t inputCount() const = 0;
    virtual std::uint32_t configCount() const = 0;
    virtual ~IDBAnlg() = default;
    virtual std::uint32_t thirdCount() const = 0;
    virtual const std::uint8_t* thirdEntry(std::uint32_t i) const = 0;
};

// Entries are handed out through the block's entry index only, and only when at least an
// entry head (8 bytes) lies inside the block; configRoom tells how many bytes an entry of the
// configuration block holds: up to the next entry the index names, or the block's end.
class DBAnlg : public DBAnlgAccess_s, public IDBAnlg {
public:
    DBAnlg();
    // Fills the views from the engine monitor database of the image; QVN_ERR_DB_BLOCK_NOT_FOUND
    // when it has none (the views stay empty).
    int load(const std::uint8_t* image, std::uint32_t length);

    const std::uint8_t* inputEntry(std::uint32_t i) const override;
    const std::uint8_t* configEntry(std::uint32_t i) const override;
    std::uint32_t inputCount() const override { return inputs.count; }
    std::uint32_t configCount() const override { return config.count; }
    std::uint32_t thirdCount() const override { return third.count; }
    const std::uint8_t* thirdEntry(std::uint32_t i) const override;
    std::uint32_t configRoom(const std::uint8_t* entry) const;
};
