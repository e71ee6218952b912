#pragma once
#include <cstdint>
#include <string>

// Plain readers of configuration database images read back from a device or a file. They point
// into the caller's bytes, never copy, never throw and never read outside the bytes they are
// given: every header, index and entry is bounded by its block, every block by its database and
// the image, so a corrupt or hostile image gives empty views, an empty name or
// QVN_ERR_DB_BLOCK_NOT_FOUND.

// One block's entries. end is one past the block's last byte that lies inside the image.
struct DBBlockView {
    const std::uint8_t* entries;
    std::uint32_t count;
    const std::uint8_t* index; // the entry index, or null when the block has none
    const std::uint8_t* end;
};

struct DBN2KView {
    DBBlockView pgns; // block 0x10702
    DBBlockView fields; // block 0x10703
    std::uint8_t valid;
};

struct DBN183View {
    DBBlockView sentences; // block 0x10502
    DBBlockView fields; // block 0x10503
    std::uint8_t valid;
};

struct DBAnlgAccess_s {
    DBBlockView inputs; // block 0x11000
    DBBlockView config; // block 0x11100
    DBBlockView third; // block 0x12000
};

// The first database header of that type, or null. The walk follows the count of the image's
// first header and stops at a header that does not fit or whose size cannot hold a header.
const std::uint8_t* DBImage_findDatabase(const std::uint8_t* image, std::uint32_t length, std::uint32_t type);

// A database header is usable when its size is at most 0x8000 and its type is one of the three.
bool DBImage_isValidDatabase(const std::uint8_t* database);

// Finds a block of the database; available is the number of image bytes from the database
// header on. 0 and the view filled, or QVN_ERR_DB_BLOCK_NOT_FOUND and the view cleared when the
// database is null or not valid, the block is absent, or its header or index do not fit.
int DBImage_findBlock(
    const std::uint8_t* database, std::uint32_t key, std::uint32_t available, DBBlockView* view);

// The first database of the types 0x10001, 0x10002, 0x10003, in this order; false with type
// 0x10000 and no database when there is none.
bool DBImage_detectType(
    const std::uint8_t* image, std::uint32_t length, std::uint32_t* type, const std::uint8_t** database);

// The bytes of the first entry of block 0x10200 up to its NUL, never beyond the block, as the
// device holds them (they need not be UTF-8: what shows them writes such bytes out); empty when
// the database or the block is missing.
std::string DBImage_readName(const std::uint8_t* image, std::uint32_t length, std::uint32_t type);

// The PGN view (valid also with no entries) and the field view; QVN_ERR_DB_BLOCK_NOT_FOUND with
// both empty when the PGN block is missing.
int DBImage_readN2K(DBN2KView* view, const std::uint8_t* image, std::uint32_t length, std::uint32_t type);

// Valid only when both blocks have entries; QVN_ERR_DB_BLOCK_NOT_FOUND when not.
int DBImage_readN183(DBN183View* view, const std::uint8_t* image, std::uint32_t length, std::uint32_t type);

// Entry i of a block, or null when i is not below the count or the entry's size bytes do not lie
// inside the block. Indexed blocks place entries by their index, the others every size bytes.
const std::uint8_t* DBImage_entry(const DBBlockView* view, std::uint32_t i, std::uint32_t size);

// The STM32 CRC of the first count bytes taken as little-endian words (a partial last word is
// not fed).
std::uint32_t DBImage_crc(const std::uint8_t* bytes, std::uint32_t count);

// A serialised image of at least a header and a CRC word whose last word is the CRC of the
// bytes before it.
bool DBImage_checkCrc(const std::uint8_t* image, std::uint32_t length);
