/*
 * Finds databases, blocks and entries in a raw image by following the sizes stored in their
 * headers. DBImage_findDatabase locates a database, DBImage_findBlock turns one of its blocks into
 * a view, and DBImage_entry takes single entries out of that view. The name, N2K and N183 readers
 * chain the first two steps. No state is kept between calls, so the views are usable only as long
 * as the caller's bytes are. The CRC functions work on the whole image, independently of this
 * walk.
 */
#include "standards/database/DBImageReader.h"

#include "common/checksums/CRC32STM32.h"
#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBImageFormat.h"

using namespace StandardsLib;

namespace {

void clearView(DBBlockView* view)
{
    *view = DBBlockView { nullptr, 0, nullptr, nullptr };
}

std::uint32_t offsetOf(const std::uint8_t* image, const std::uint8_t* database)
{
    return static_cast<std::uint32_t>(database - image);
}

} // namespace

const std::uint8_t* DBImage_findDatabase(const std::uint8_t* image, std::uint32_t length, std::uint32_t type)
{
    if (image == nullptr || length < kDBHeaderSize)
        return nullptr;
    // Only the first header's word at offset 8 is used, as the number of databases to visit.
    std::uint32_t remaining = dbReadU32(image + 8);
    if (remaining == 0xFFFFFFFFu)
        return nullptr; // erased flash
    // 64 bits wide, so that adding a stored size cannot wrap. From offset 16, a size of 0xFFFFFFF0
    // gives 0x100000000 and ends the loop, where 32 bits would return to 0.
    std::uint64_t offset = 0;
    while (remaining > 0 && offset + kDBHeaderSize <= length) {
        const std::uint8_t* header = image + offset;
        if (dbReadU32(header) == type)
            return header;
        const std::uint32_t size = dbReadU32(header + 4);
        // A size that cannot even hold the header would not advance the walk.
        if (size < kDBHeaderSize)
            return nullptr;
        offset += size;
        --remaining;
    }
    return nullptr;
}

// Reads the first 8 bytes without a length, so the caller must know that a header is there.
// Pointers from DBImage_findDatabase meet this, as it returns only headers that fit.
bool DBImage_isValidDatabase(const std::uint8_t* database)
{
    if (database == nullptr)
        return false;
    const std::uint32_t type = dbReadU32(database);
    return dbReadU32(database + 4) <= kDBMaxDatabaseSize
        && (type == kDBTypeGateway || type == kDBTypeN2KOnly || type == kDBTypeEngineMonitor);
}

int DBImage_findBlock(const std::uint8_t* database, std::uint32_t key, std::uint32_t available, DBBlockView* view)
{
    clearView(view);
    if (!DBImage_isValidDatabase(database))
        return QVN_ERR_DB_BLOCK_NOT_FOUND;
    const std::uint32_t databaseSize = dbReadU32(database + 4);
    // Blocks are read only where both the database and the image have them.
    const std::uint64_t limit = databaseSize < available ? databaseSize : available;
    // The first block follows the database header directly, and each block's size includes its own
    // header, so adding the size leads to the next one.
    std::uint64_t offset = kDBHeaderSize;
    while (offset + kDBHeaderSize <= limit) {
        const std::uint8_t* block = database + offset;
        const std::uint32_t size = dbReadU32(block + 4);
        // Ends the whole search, not just this block: without a usable size there is no way to
        // reach the next header.
        if (size < kDBHeaderSize || offset + size > limit)
            return QVN_ERR_DB_BLOCK_NOT_FOUND;
        if (dbReadU32(block) != key) {
            offset += size;
            continue;
        }
        const std::uint32_t count = dbReadU32(block + 8);
        const std::uint8_t* end = block + size;
        if ((dbReadU32(block + 12) & kDBIndexFlag) != 0) {
            // One uint16 per entry, rounded up to whole 4-byte words: 3 entries take (3 + 1) / 2 *
            // 4 = 8 bytes. The 64-bit count keeps 0xFFFFFFFF from wrapping to a length of 0.
            const std::uint64_t indexLength = (std::uint64_t { count } + 1) / 2 * 4;
            // The subtraction cannot wrap, because a size below the header size was refused above.
            if (indexLength > size - kDBHeaderSize)
                return QVN_ERR_DB_BLOCK_NOT_FOUND;
            *view = DBBlockView { block + kDBHeaderSize + indexLength, count, block + kDBHeaderSize, end };
        } else {
            *view = DBBlockView { block + kDBHeaderSize, count, nullptr, end };
        }
        return 0;
    }
    return QVN_ERR_DB_BLOCK_NOT_FOUND;
}

bool DBImage_detectType(
    const std::uint8_t* image, std::uint32_t length, std::uint32_t* type, const std::uint8_t** database)
{
    // The order decides when an image holds several types: a gateway database wins even if another
    // stands before it.
    for (const std::uint32_t candidate : { kDBTypeGateway, kDBTypeN2KOnly, kDBTypeEngineMonitor }) {
        if (const std::uint8_t* found = DBImage_findDatabase(image, length, candidate)) {
            *type = candidate;
            *database = found;
            return true;
        }
    }
    *type = kDBTypeNone;
    *database = nullptr;
    return false;
}

std::string DBImage_readName(const std::uint8_t* image, std::uint32_t length, std::uint32_t type)
{
    const std::uint8_t* database = DBImage_findDatabase(image, length, type);
    DBBlockView view;
    // The null test must come first, since the offset is computed from the pointer. The remaining
    // length cannot wrap, because a found header lies wholly within length.
    if (database == nullptr
        || DBImage_findBlock(database, kDBKeyName, length - offsetOf(image, database), &view) != 0 || view.count == 0)
        return {};
    std::string name;
    // The end test covers a name that fills its block without a NUL.
    for (const std::uint8_t* p = view.entries; p < view.end && *p != 0; ++p)
        name.push_back(static_cast<char>(*p));
    return name;
}

int DBImage_readN2K(DBN2KView* view, const std::uint8_t* image, std::uint32_t length, std::uint32_t type)
{
    clearView(&view->pgns);
    clearView(&view->fields);
    view->valid = 0;
    const std::uint8_t* database = DBImage_findDatabase(image, length, type);
    if (database == nullptr)
        return QVN_ERR_DB_BLOCK_NOT_FOUND;
    const std::uint32_t available = length - offsetOf(image, database);
    const int rc = DBImage_findBlock(database, kDBKeyN2KPGNs, available, &view->pgns);
    if (rc != 0)
        return rc;
    // The result is ignored on purpose of the view: a missing field block leaves it cleared, with
    // count 0, and the PGNs remain readable.
    DBImage_findBlock(database, kDBKeyN2KFields, available, &view->fields);
    view->valid = 1;
    return 0;
}

int DBImage_readN183(DBN183View* view, const std::uint8_t* image, std::uint32_t length, std::uint32_t type)
{
    clearView(&view->sentences);
    clearView(&view->fields);
    view->valid = 0;
    const std::uint8_t* database = DBImage_findDatabase(image, length, type);
    if (database == nullptr)
        return QVN_ERR_DB_BLOCK_NOT_FOUND;
    const std::uint32_t available = length - offsetOf(image, database);
    DBImage_findBlock(database, kDBKeyN183Sentences, available, &view->sentences);
    DBImage_findBlock(database, kDBKeyN183Fields, available, &view->fields);
    // The counts decide rather than the two results, as a missing block has count 0. On failure, a
    // block that was found still keeps its view, so callers must look at valid or the return
    // value.
    view->valid = view->sentences.count > 0 && view->fields.count > 0 ? 1 : 0;
    return view->valid ? 0 : QVN_ERR_DB_BLOCK_NOT_FOUND;
}

const std::uint8_t* DBImage_entry(const DBBlockView* view, std::uint32_t i, std::uint32_t size)
{
    if (view == nullptr || view->entries == nullptr || i >= view->count)
        return nullptr;
    const std::uint64_t room = static_cast<std::uint64_t>(view->end - view->entries);
    // Both kinds of offset count from the first entry, not from the block header. Without an
    // index, entry 2 of 8-byte entries starts at 16 and needs 24 bytes of room.
    const std::uint64_t offset
        = view->index != nullptr ? dbReadU16(view->index + 2 * std::uint64_t { i }) : std::uint64_t { i } * size;
    if (offset + size > room)
        return nullptr;
    return view->entries + offset;
}

std::uint32_t DBImage_crc(const std::uint8_t* bytes, std::uint32_t count)
{
    DeviceLib::CRC32STM32 crc;
    // With 10 bytes, the words at 0 and 4 are fed and the last 2 bytes are left out.
    for (std::uint32_t i = 0; i + 4 <= count; i += 4)
        crc.update(dbReadU32(bytes + i));
    return crc.value();
}

bool DBImage_checkCrc(const std::uint8_t* image, std::uint32_t length)
{
    if (image == nullptr || length < kDBHeaderSize + 4)
        return false;
    // length includes the CRC word: for 8192 bytes the CRC covers the first 8188 and is compared
    // with the word at 8188, the layout DBMemImage::serialise writes.
    return DBImage_crc(image, length - 4) == dbReadU32(image + length - 4);
}
