/*
 * Holds a firmware image as a vector of blocks that addBlock() keeps non-empty, disjoint and
 * sorted by address. The other methods depend on that order: firstNotBefore() finds a place by
 * binary search, copyOut() builds reads, page copies, comparisons and range checksums on it, and
 * writeBytes() does the same for writes. Address sums are made in 64 bits so that ranges near the
 * top of the address space do not wrap.
 */
#include "app/firmware/images/MemBlocks.h"

#include "common/checksums/CRC16.h"
#include "common/checksums/CRC32.h"
#include "common/checksums/CRC32STM32.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "model/messages/QuorZoz.h"

#include <algorithm>
#include <cstring>

namespace QuorKitLib {

namespace {

// Ranges carry an exclusive 32-bit end, so no block may hold the very last address.
constexpr std::uint64_t addressSpaceEnd = 0xFFFFFFFFull;

// Addresses are walked in chunks so the range checksums need no buffer of the range's size.
constexpr std::uint32_t walkChunk = 4096;

} // namespace

// Finds the first block that ends beyond the address, which either holds it or is the next one
// above. With blocks 0x100..0x10F and 0x200..0x20F, 0x108 gives the first, 0x110 the second and
// 0x210 the end iterator. The search is valid because ends ascend along with starts in a sorted,
// disjoint list.
std::vector<MemBlock>::const_iterator MemBlocks::firstNotBefore(std::uint64_t address) const
{
    return std::lower_bound(m_blocks.begin(), m_blocks.end(), address,
        [](const MemBlock& block, std::uint64_t a) { return block.end() <= a; });
}

void MemBlocks::copyOut(std::uint64_t address, std::uint8_t* destination, std::uint64_t count) const
{
    // Keeps memset from being handed a null destination for an empty copy.
    if (count == 0)
        return;
    // Gaps are handled by filling everything with 0xFF and laying the held bytes over it. Reading
    // 4 bytes at 0x10E with a block 0x100..0x10F copies two bytes and leaves two at 0xFF.
    std::memset(destination, 0xFF, count);
    const std::uint64_t stop = address + count;
    for (auto it = firstNotBefore(address); it != m_blocks.end() && it->start < stop; ++it) {
        std::uint64_t from = std::max<std::uint64_t>(address, it->start);
        std::uint64_t to = std::min<std::uint64_t>(stop, it->end());
        std::memcpy(destination + (from - address), it->bytes.data() + (from - it->start), to - from);
    }
}

void MemBlocks::dump(std::shared_ptr<CommonLib::ILogger> logger)
{
    for (const MemBlock& block : m_blocks) {
        std::string line;
        block.dump(line);
        logger->logText(line);
    }
}

bool MemBlocks::isRangeFree(std::uint32_t first, std::uint32_t last)
{
    // last is inclusive, unlike the end of an AddressRange.
    return std::none_of(
        m_blocks.begin(), m_blocks.end(), [&](const MemBlock& block) { return block.overlaps(first, last); });
}

std::uint32_t MemBlocks::totalSize()
{
    // Cannot overflow: disjoint blocks below address 0xFFFFFFFF hold at most 0xFFFFFFFF bytes
    // together.
    std::uint32_t total = 0;
    for (const MemBlock& block : m_blocks)
        total += block.length;
    return total;
}

void MemBlocks::addBlock(std::uint32_t start, std::uint32_t length, const std::uint8_t* bytes)
{
    if (length == 0)
        return;
    // Start 0xFFFFFFF0 with length 0x0F ends at 0xFFFFFFFF and is accepted; length 0x10 is
    // refused.
    if (std::uint64_t(start) + length > addressSpaceEnd)
        throw CommonLib::QuorErr(
            QVN_ERR_MEM_OVERLAP, "Block reaches the last address of the address space", "MemBlocks::addBlock");
    MemBlock block(start, length, bytes);
    // Gives the insertion point that keeps the vector sorted. The predicate may throw here, before
    // anything has changed.
    auto it = std::lower_bound(m_blocks.begin(), m_blocks.end(), block, MemBlockPred());
    if (it != m_blocks.end() && it->start == start) {
        if (it->length != length)
            throw CommonLib::QuorErr(
                QVN_ERR_MEM_DUPLICATE_BLOCK, "Duplicate block found with different size", "MemBlockPred::operator()");
        *it = std::move(block);
        return;
    }
    // Blocks that share addresses would make every read and write ambiguous.
    bool overlapsNext = it != m_blocks.end() && it->start < block.end();
    // Looking at the two neighbours is enough, since blocks farther away lie beyond them. Touching
    // is allowed: after 0x100..0x10F, a block at 0x110 passes but one at 0x108 is refused.
    bool overlapsPrevious = it != m_blocks.begin() && std::prev(it)->end() > start;
    if (overlapsNext || overlapsPrevious)
        throw CommonLib::QuorErr(
            QVN_ERR_MEM_OVERLAP, "Block overlaps a block already in the image", "MemBlocks::addBlock");
    m_blocks.insert(it, std::move(block));
}

bool MemBlocks::compare(IMemBlock& other)
{
    auto* image = dynamic_cast<MemBlocks*>(&other);
    if (image == nullptr)
        return false;
    if (m_blocks.empty())
        return image->m_blocks.empty();
    std::vector<std::uint8_t> theirs;
    for (const MemBlock& block : m_blocks) {
        theirs.resize(block.length);
        // Reading through copyOut() makes the other image's block boundaries irrelevant, so the
        // same bytes compare equal however they are split.
        image->copyOut(block.start, theirs.data(), block.length);
        if (theirs != block.bytes)
            return false;
    }
    return true;
}

std::uint32_t MemBlocks::mergeBlocks()
{
    if (m_blocks.size() < 2)
        return 0;
    std::vector<MemBlock> merged;
    for (MemBlock& block : m_blocks) {
        // Sorted order means a block can only continue the run just before it. Blocks
        // 0x000..0x0FF, 0x100..0x17F and 0x200..0x2FF become 0x000..0x17F and 0x200..0x2FF, and
        // the result is 2.
        if (!merged.empty() && merged.back().end() == block.start) {
            MemBlock& run = merged.back();
            run.bytes.insert(run.bytes.end(), block.bytes.begin(), block.bytes.end());
            run.length += block.length;
        } else {
            merged.push_back(std::move(block));
        }
    }
    m_blocks = std::move(merged);
    return static_cast<std::uint32_t>(m_blocks.size());
}

void MemBlocks::pageRanges(std::uint32_t pageSize, std::vector<AddressRange>& ranges)
{
    // Checked before merging so a refused call leaves the image as it was.
    if (pageSize == 0 || (pageSize & (pageSize - 1)) != 0)
        throw CommonLib::QuorErr(QVN_ERR_MEM_PAGE_SIZE,
            "Cannot calculate valid page mask - page size is not an exact power of two", "pageMask");
    // Widened before inverting so the upper 32 bits of the mask are set; from + pageSize can reach
    // 0x100000000, which a 32-bit mask would cut to 0.
    const std::uint64_t mask = ~std::uint64_t(pageSize - 1);
    // Without this, two touching blocks that meet inside a page would yield two pieces for that
    // page.
    mergeBlocks();
    for (const MemBlock& block : m_blocks) {
        const std::uint64_t end = block.end();
        std::uint64_t from = block.start;
        while (from < end) {
            // Steps to the next page boundary or the block's end, whichever comes first. With page
            // size 0x100, a block 0x1F0..0x30F gives 0x1F0-0x200, 0x200-0x300 and 0x300-0x310 with
            // exclusive ends. The result always exceeds from, so the loop ends.
            std::uint64_t to = std::min(end, (from + pageSize) & mask);
            ranges.emplace_back(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
            from = to;
        }
    }
}

void MemBlocks::readPage(const AddressRange& range, QuorZoz& buffer)
{
    buffer.clear();
    if (buffer.capacity() < range.size())
        throw CommonLib::QuorErr(
            QVN_ERR_BUFFER_DID_NOT_FIT, "QuorZoz capacity too small to contain memory page!", "MemBlocks::readPage");
    copyOut(range.start, buffer.data(), range.size());
    // copyOut() writes through the raw pointer, so the length has to be recorded separately.
    buffer.record()->length = range.size();
}

std::uint32_t MemBlocks::lowestAddress()
{
    // An image starting at address 0 gives the same answer as an empty one; blockCount() tells
    // them apart.
    return m_blocks.empty() ? 0 : m_blocks.front().start;
}

std::uint32_t MemBlocks::highestAddress()
{
    return m_blocks.empty() ? 0 : static_cast<std::uint32_t>(m_blocks.back().end() - 1);
}

void MemBlocks::blockRanges(std::vector<AddressRange>& ranges)
{
    ranges.clear();
    // The exclusive end fits 32 bits because addBlock() refuses a block holding 0xFFFFFFFF.
    for (const MemBlock& block : m_blocks)
        ranges.emplace_back(block.start, static_cast<std::uint32_t>(block.end()));
}

std::uint16_t MemBlocks::crc16(std::uint32_t start, std::uint32_t end)
{
    CommonLib::CRC16 crc(0, 0x1021);
    std::uint8_t chunk[walkChunk];
    // A range of 10000 bytes goes through as 4096, 4096 and 1808. An end at or below start feeds
    // nothing.
    for (std::uint64_t at = start; at < end;) {
        std::uint64_t n = std::min<std::uint64_t>(walkChunk, end - at);
        copyOut(at, chunk, n);
        crc.update(chunk, n);
        at += n;
    }
    return crc.value();
}

std::uint32_t MemBlocks::crc32()
{
    CommonLib::CRC32 crc;
    for (const MemBlock& block : m_blocks)
        block.addToCrc32(crc);
    return crc.value();
}

std::uint32_t MemBlocks::crc32Stm32(std::uint32_t start, std::uint32_t end)
{
    DeviceLib::CRC32STM32 crc;
    std::uint8_t chunk[walkChunk];
    for (std::uint64_t at = start; at < end;) {
        std::uint64_t n = std::min<std::uint64_t>(walkChunk, end - at);
        copyOut(at, chunk, n);
        // Rounds up to whole words: 5 bytes become 8, with three of 0xFF. walkChunk is a multiple
        // of 4, so padding can occur only in the last chunk and never overruns the buffer. Another
        // chunk size could put padding in the middle of the range.
        std::uint64_t padded = (n + 3) & ~std::uint64_t(3);
        std::memset(chunk + n, 0xFF, padded - n);
        for (std::uint64_t i = 0; i < padded; i += 4)
            crc.update(std::uint32_t(chunk[i]) | std::uint32_t(chunk[i + 1]) << 8 | std::uint32_t(chunk[i + 2]) << 16
                | std::uint32_t(chunk[i + 3]) << 24);
        at += n;
    }
    return crc.value();
}

std::uint64_t MemBlocks::readLittleEndian(std::uint32_t address, unsigned count) const
{
    // Limits count to 8.
    std::uint8_t bytes[8];
    copyOut(address, bytes, count);
    std::uint64_t value = 0;
    // Runs from the highest byte down so the lowest address ends up least significant: bytes 34 12
    // give 0x1234.
    for (unsigned i = count; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

std::uint8_t MemBlocks::read_u8(std::uint32_t address)
{
    return static_cast<std::uint8_t>(readLittleEndian(address, 1));
}

std::uint16_t MemBlocks::read_u16(std::uint32_t address)
{
    return static_cast<std::uint16_t>(readLittleEndian(address, 2));
}

std::uint32_t MemBlocks::read_u32(std::uint32_t address)
{
    return static_cast<std::uint32_t>(readLittleEndian(address, 4));
}

std::uint64_t MemBlocks::read_u64(std::uint32_t address)
{
    return readLittleEndian(address, 8);
}

void MemBlocks::read_u8Array(std::uint32_t address, std::uint8_t* destination, std::uint32_t count)
{
    copyOut(address, destination, count);
}

void MemBlocks::writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count, const char* operation)
{
    // Every byte must have a block before any is stored: the blocks holding them must follow
    // one another without a gap from the one holding the first address. An empty write still
    // needs a block at its address.
    const std::uint64_t stop = std::uint64_t(address) + std::max<std::uint32_t>(count, 1);
    // firstNotBefore() returns a const iterator; going through its index gives a writable one.
    const auto first = m_blocks.begin() + (firstNotBefore(address) - m_blocks.cbegin());
    bool held = first != m_blocks.end() && first->start <= address;
    std::uint64_t covered = held ? first->end() : address;
    // Extends covered across touching blocks until it reaches stop. For 4 bytes at 0x10E with
    // blocks 0x100..0x10F and 0x110..0x11F, stop is 0x112 and covered goes from 0x110 to 0x120, so
    // the write is accepted.
    for (auto it = held ? first + 1 : m_blocks.end(); it != m_blocks.end() && covered < stop && it->start == covered;
         ++it)
        covered = it->end();
    if (!held || covered < stop)
        throw CommonLib::QuorErr(
            QVN_ERR_MEM_NO_BLOCK, std::string(operation) + " - Failed to find a Block to write to", operation);
    // Each block takes its share, two bytes apiece in that example. The bound uses count, not
    // stop, so an empty write changes nothing.
    for (auto block = first; block != m_blocks.end() && block->start < address + std::uint64_t(count); ++block) {
        std::uint64_t from = std::max<std::uint64_t>(address, block->start);
        std::uint64_t to = std::min<std::uint64_t>(address + std::uint64_t(count), block->end());
        std::memcpy(block->bytes.data() + (from - block->start), bytes + (from - address), to - from);
    }
}

void MemBlocks::writeLittleEndian(std::uint32_t address, std::uint64_t value, unsigned count, const char* operation)
{
    std::uint8_t bytes[8];
    // Lowest byte first, the reverse of readLittleEndian(): 0x1234 is stored as 34 12.
    for (unsigned i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    writeBytes(address, bytes, count, operation);
}

void MemBlocks::write_u8(std::uint32_t address, std::uint8_t value)
{
    writeLittleEndian(address, value, 1, "MemBlocks::write_u8");
}

void MemBlocks::write_u16(std::uint32_t address, std::uint16_t value)
{
    writeLittleEndian(address, value, 2, "MemBlocks::write_u16");
}

void MemBlocks::write_u32(std::uint32_t address, std::uint32_t value)
{
    writeLittleEndian(address, value, 4, "MemBlocks::write_u32");
}

void MemBlocks::write_u64(std::uint32_t address, std::uint64_t value)
{
    writeLittleEndian(address, value, 8, "MemBlocks::write_u64");
}

void MemBlocks::write_u8Array(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count)
{
    writeBytes(address, bytes, count, "MemBlocks::write_u8Array");
}

void MemBlocks::appendBytes(std::vector<std::uint8_t>& out)
{
    // Gaps are not filled, so offsets stop matching addresses after one: with blocks 0x00..0x0F
    // and 0x20..0x2F, address 0x20 lands 0x10 bytes into the appended data.
    for (const MemBlock& block : m_blocks)
        out.insert(out.end(), block.bytes.begin(), block.bytes.end());
}

bool MemBlocks::isBlank()
{
    // Gaps need no test because they read as 0xFF anyway.
    return std::all_of(m_blocks.begin(), m_blocks.end(), [](const MemBlock& block) {
        return std::all_of(block.bytes.begin(), block.bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
    });
}

} // namespace QuorKitLib
