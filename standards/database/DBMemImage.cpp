/*
 * Assembles a flash image in a fixed array, writing at a moving address and remembering the
 * highest address reached. A block is opened with beginBlock, its entries are announced with
 * markEntry before their bytes are written, and endBlock goes back to fill in the header and, if
 * wanted, an index. serialise then pads the used bytes and appends the CRC. Writes outside the
 * capacity throw a QuorErr, whereas serialise reports a bad size by its return value.
 */
#include "standards/database/DBMemImage.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "standards/database/DBImageReader.h"

#include <algorithm>

#include <cstdio>
#include <string>

namespace StandardsLib {

namespace {

    // The format must consume exactly two unsigned values, as a and b are passed on unchecked by
    // the compiler.
    [[noreturn]] void throwRange(const char* where, const char* format, std::uint32_t a, std::uint32_t b)
    {
        char text[160];
        std::snprintf(text, sizeof text, format, a, b);
        throw CommonLib::QuorErr(QVN_ERR_DB_IMAGE_RANGE, text, where);
    }

} // namespace

DBMemImage::DBMemImage()
{
    storage_.fill(0xFF);
}

DBMemImage::~DBMemImage() = default;

void DBMemImage::reset()
{
    // Refills the storage because bytes skipped by alignment are not written and must read as
    // erased flash. The capacity is kept.
    storage_.fill(0xFF);
    address_ = 0;
    usedSize_ = 0;
    alignment_ = 1;
}

void DBMemImage::setCapacity(std::uint32_t capacity)
{
    capacity_ = capacity < kDBStorageSize ? capacity : kDBStorageSize;
}

void DBMemImage::setAlignment(std::uint32_t alignment)
{
    // aligned works with a bit mask, which needs a power of two; other values fall back to 1,
    // meaning no rounding.
    alignment_ = (alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8) ? alignment : 1;
}

std::uint32_t DBMemImage::aligned(std::uint32_t address) const
{
    // Rounds up: with alignment 4, address 13 becomes (13 + 3) & ~3 = 16, and 16 stays 16.
    return (address + alignment_ - 1) & ~(alignment_ - 1);
}

void DBMemImage::raiseUsed(std::uint32_t address)
{
    // Never lowers the mark, so going back to write a header does not shorten the image.
    if (address > usedSize_)
        usedSize_ = address;
}

void DBMemImage::setAddress(std::uint32_t address)
{
    // Checked before rounding: a rounded address equal to the capacity is refused by the next write.
    if (address >= capacity_)
        throwRange("DBMemImage::setAddress", "DBMemImage::setAddress outside memory range (addr=%u capacity=%u)",
            address, capacity_);
    address_ = aligned(address);
    raiseUsed(address_);
}

void DBMemImage::writeByte(std::uint8_t value)
{
    if (address_ >= capacity_)
        throwRange("DBMemImage::setAddress", "DBMemImage::setAddress outside memory range (addr=%u capacity=%u)",
            address_, capacity_);
    storage_[address_++] = value;
    raiseUsed(address_);
}

void DBMemImage::writeBytes(const std::uint8_t* bytes, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        writeByte(bytes[i]);
    // Aligned once after the whole run, so the bytes of one call stay contiguous.
    alignAddress();
}

void DBMemImage::alignAddress()
{
    address_ = aligned(address_);
    raiseUsed(address_);
}

void DBMemImage::beginBlock(std::uint32_t key, bool withIndex)
{
    // The header is only skipped here, since its size and count are known at endBlock. Open blocks
    // form a stack: markEntry and endBlock act on the one opened last.
    openBlocks_.push_back(OpenBlock { address_, key, {}, withIndex });
    address_ += kDBHeaderSize;
}

void DBMemImage::markEntry()
{
    if (openBlocks_.empty())
        throwRange("DBMemImage::markEntry", "DBMemImage::markEntry no open block (addr=%u capacity=%u)", address_,
            capacity_);
    openBlocks_.back().entryAddresses.push_back(address_);
}

void DBMemImage::endBlock(std::uint32_t entryCount)
{
    if (openBlocks_.empty())
        throwRange("DBMemImage::endBlock", "DBMemImage::endBlock no open block (addr=%u capacity=%u)", address_,
            capacity_);
    OpenBlock& block = openBlocks_.back();
    const std::uint32_t end = address_;
    std::uint32_t size = end - block.start;
    std::uint32_t indexLength = 0;
    std::uint32_t flags = 0;
    // A block without marked entries gets neither index nor flag, even if an index was asked for.
    // Otherwise the index is sized by the marks while the header carries entryCount; the two must
    // agree, because DBImage_findBlock derives the index length from the header's count.
    if (block.withIndex && !block.entryAddresses.empty()) {
        indexLength = dbIndexLength(static_cast<std::uint32_t>(block.entryAddresses.size()));
        flags = kDBIndexFlag;
        size += indexLength;
    }
    // Everything is checked before anything is written, so a block that cannot be closed leaves
    // the image as it was (and stays open).
    const std::uint64_t next = std::uint64_t { end } + indexLength;
    if (indexLength > 0 && next >= capacity_)
        throwRange("DBMemImage::moveBlock",
            "DBMemImage::moveBlock Cannot move database block outside memory image capacity! (new_loc=%u "
            "capacity=%u)",
            block.start + kDBHeaderSize + indexLength, capacity_);
    if (next >= capacity_)
        throwRange("DBMemImage::setAddress", "DBMemImage::setAddress outside memory range (addr=%u capacity=%u)",
            static_cast<std::uint32_t>(next), capacity_);

    // setAddress rounds up, so the block must have begun on an aligned address for the header to
    // land in the space left for it.
    setAddress(block.start);
    // Key, size, count and flags, lowest byte first, at offsets 0, 4, 8 and 12, where
    // DBImage_findBlock reads them.
    for (const std::uint32_t word : { block.key, size, entryCount, flags })
        for (int shift = 0; shift < 32; shift += 8)
            writeByte(static_cast<std::uint8_t>(word >> shift));
    alignAddress();
    if (indexLength > 0)
        moveBlock(block, end, indexLength);
    // Moves past the shifted entries, so that the next block does not overwrite them.
    setAddress(static_cast<std::uint32_t>(next));
    // Comes last because block refers to this element, and so that a throw above leaves the block
    // open.
    openBlocks_.pop_back();
}

void DBMemImage::moveBlock(const OpenBlock& block, std::uint32_t end, std::uint32_t indexLength)
{
    const std::uint32_t first = block.start + kDBHeaderSize;
    raiseUsed(end + indexLength);
    // Highest byte first, each source byte erased after it is read, so the gap for the index is 0xFF.
    for (std::uint32_t i = end; i > first; --i) {
        storage_[i - 1 + indexLength] = storage_[i - 1];
        storage_[i - 1] = 0xFF;
    }
    std::uint32_t at = first;
    // Offsets are relative to the first mark, so the shift does not alter them: entries at 40, 48
    // and 60 give 0, 8 and 20. The reader adds them to the address just after the index, so the
    // first entry must directly follow the header.
    const std::uint32_t base = block.entryAddresses.front();
    for (const std::uint32_t entry : block.entryAddresses) {
        const std::uint32_t offset = entry - base;
        storage_[at++] = static_cast<std::uint8_t>(offset);
        storage_[at++] = static_cast<std::uint8_t>(offset >> 8);
    }
    // Fills the spare value that dbIndexLength counted: 3 entries use 6 bytes of an 8-byte index.
    if (block.entryAddresses.size() % 2 != 0) {
        storage_[at++] = 0xFF;
        storage_[at++] = 0xFF;
    }
}

void DBMemImage::copyIntoStorage(const std::uint8_t* bytes, std::uint32_t count)
{
    // Excess bytes are dropped silently. The write address and used size do not change.
    if (count > kDBStorageSize)
        count = kDBStorageSize;
    std::copy(bytes, bytes + count, storage_.begin());
}

int DBMemImage::serialise(int size, std::vector<std::uint8_t>& out) const
{
    out.clear();
    // A negative size means just the used bytes plus the CRC, 0 the full capacity, and a positive
    // one the exact total.
    const std::uint64_t total = size < 0 ? std::uint64_t { usedSize_ } + 4 : size == 0 ? capacity_ : std::uint64_t(size);
    // The used bytes and the CRC word must both fit: anything less is no image.
    if (total < 4 || usedSize_ > total - 4)
        return QVN_ERR_DB_IMAGE_RANGE;
    out.reserve(total);
    out.assign(storage_.begin(), storage_.begin() + usedSize_);
    // With 100 used bytes and a total of 8192, bytes 100 to 8187 become 0xFF and the CRC takes the
    // last 4. The padding is part of the checksum, as DBImage_checkCrc expects.
    out.resize(total - 4, 0xFF);
    const std::uint32_t word = DBImage_crc(out.data(), static_cast<std::uint32_t>(out.size()));
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(word >> shift));
    return 0;
}

} // namespace StandardsLib
