#pragma once
#include "app/firmware/images/AddressRange.h"

#include <cstdint>
#include <memory>
#include <vector>

class QuorZoz;

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// A firmware image: disjoint blocks of bytes at 32-bit addresses. Addresses no block holds
// read as 0xFF in every read, page copy, comparison and range checksum; multi-byte values are
// little-endian; writes never create blocks. Not locked: one thread at a time.
class IMemBlock {
public:
    // One line per block, in address order, through the logger's logText.
    virtual void dump(std::shared_ptr<CommonLib::ILogger> logger) = 0;
    // True when no block shares an address with the inclusive range first..last.
    virtual bool isRangeFree(std::uint32_t first, std::uint32_t last) = 0;
    virtual void clear() = 0;
    virtual std::uint32_t totalSize() = 0;
    virtual std::uint32_t blockCount() = 0;
    // Copies the bytes in. Length 0 is ignored; the same start and length replaces the held
    // block's bytes. QuorErr QVN_ERR_MEM_DUPLICATE_BLOCK for the same start with another
    // length, QVN_ERR_MEM_OVERLAP for a block sharing addresses with a held one or holding
    // address 0xFFFFFFFF (its end would not fit a range); the image is then unchanged.
    virtual void addBlock(std::uint32_t start, std::uint32_t length, const std::uint8_t* bytes) = 0;
    // True when every byte of this image's blocks equals the other's byte at the same address
    // (0xFF where the other holds none). One-sided: bytes only the other holds are not looked
    // at. False when the other is not a MemBlocks, or this is empty and the other is not.
    virtual bool compare(IMemBlock& other) = 0;
    // Joins blocks that follow each other without a gap. The block count afterwards, or 0 when
    // there were fewer than two blocks.
    virtual std::uint32_t mergeBlocks() = 0;
    // Merges, then appends to the list pieces covering every byte once, none crossing a page
    // boundary. QuorErr QVN_ERR_MEM_PAGE_SIZE, before anything is merged, for a page size that
    // is 0 or not a power of two.
    virtual void pageRanges(std::uint32_t pageSize, std::vector<AddressRange>& ranges) = 0;
    // Replaces the buffer's contents with the range's bytes. QuorErr QVN_ERR_BUFFER_DID_NOT_FIT,
    // the buffer left empty, when its capacity is below the range's size.
    virtual void readPage(const AddressRange& range, QuorZoz& buffer) = 0;
    // 0 for an empty image.
    virtual std::uint32_t lowestAddress() = 0;
    // The last address of the highest block; 0 for an empty image.
    virtual std::uint32_t highestAddress() = 0;
    // Clears the list and puts one range per block in it, in address order.
    virtual void blockRanges(std::vector<AddressRange>& ranges) = 0;
    // CRC-16/XMODEM (polynomial 0x1021 from 0) over start..end-1.
    virtual std::uint16_t crc16(std::uint32_t start, std::uint32_t end) = 0;
    // CRC-32 over the bytes of all blocks in address order; gaps contribute nothing.
    virtual std::uint32_t crc32() = 0;
    // The STM32 CRC over start..end-1 taken as little-endian words. A trailing part word is
    // padded with 0xFF, as unwritten flash reads.
    virtual std::uint32_t crc32Stm32(std::uint32_t start, std::uint32_t end) = 0;
    // Each byte is read from the block that holds it, 0xFF where none does.
    virtual std::uint8_t read_u8(std::uint32_t address) = 0;
    virtual std::uint16_t read_u16(std::uint32_t address) = 0;
    virtual std::uint32_t read_u32(std::uint32_t address) = 0;
    virtual std::uint64_t read_u64(std::uint32_t address) = 0;
    virtual void read_u8Array(std::uint32_t address, std::uint8_t* destination, std::uint32_t count) = 0;
    // Each byte is written into the block that holds it. QuorErr QVN_ERR_MEM_NO_BLOCK when a
    // byte of the value has no block; nothing is written then.
    virtual void write_u8(std::uint32_t address, std::uint8_t value) = 0;
    virtual void write_u16(std::uint32_t address, std::uint16_t value) = 0;
    virtual void write_u32(std::uint32_t address, std::uint32_t value) = 0;
    virtual void write_u64(std::uint32_t address, std::uint64_t value) = 0;
    virtual void write_u8Array(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count) = 0;
    // Appends the bytes of every block, in address order, to the vector.
    virtual void appendBytes(std::vector<std::uint8_t>& out) = 0;
    // True when every held byte is 0xFF, and for an empty image.
    virtual bool isBlank() = 0;
    virtual ~IMemBlock() = default;
};

} // namespace QuorKitLib
