#pragma once
#include "app/firmware/images/IMemBlock.h"
#include "app/firmware/images/MemBlock.h"

#include <vector>

namespace QuorKitLib {

// The firmware image. Blocks are kept sorted by start and never overlap, so the block holding
// an address is found by a binary search and a byte walk moves a block cursor forward.
class MemBlocks : public IMemBlock {
public:
    MemBlocks() = default;

    void dump(std::shared_ptr<CommonLib::ILogger> logger) override;
    bool isRangeFree(std::uint32_t first, std::uint32_t last) override;
    void clear() override { m_blocks.clear(); }
    std::uint32_t totalSize() override;
    std::uint32_t blockCount() override { return static_cast<std::uint32_t>(m_blocks.size()); }
    void addBlock(std::uint32_t start, std::uint32_t length, const std::uint8_t* bytes) override;
    bool compare(IMemBlock& other) override;
    std::uint32_t mergeBlocks() override;
    void pageRanges(std::uint32_t pageSize, std::vector<AddressRange>& ranges) override;
    void readPage(const AddressRange& range, QuorZoz& buffer) override;
    std::uint32_t lowestAddress() override;
    std::uint32_t highestAddress() override;
    void blockRanges(std::vector<AddressRange>& ranges) override;
    std::uint16_t crc16(std::uint32_t start, std::uint32_t end) override;
    std::uint32_t crc32() override;
    std::uint32_t crc32Stm32(std::uint32_t start, std::uint32_t end) override;
    std::uint8_t read_u8(std::uint32_t address) override;
    std::uint16_t read_u16(std::uint32_t address) override;
    std::uint32_t read_u32(std::uint32_t address) override;
    std::uint64_t read_u64(std::uint32_t address) override;
    void read_u8Array(std::uint32_t address, std::uint8_t* destination, std::uint32_t count) override;
    void write_u8(std::uint32_t address, std::uint8_t value) override;
    void write_u16(std::uint32_t address, std::uint16_t value) override;
    void write_u32(std::uint32_t address, std::uint32_t value) override;
    void write_u64(std::uint32_t address, std::uint64_t value) override;
    void write_u8Array(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count) override;
    void appendBytes(std::vector<std::uint8_t>& out) override;
    bool isBlank() override;

    // The blocks in ascending start order.
    const std::vector<MemBlock>& blocks() const { return m_blocks; }

private:
    // Copies count bytes from address on, each from the block holding it, 0xFF elsewhere.
    // Addresses past 0xFFFFFFFF read as 0xFF too.
    void copyOut(std::uint64_t address, std::uint8_t* destination, std::uint64_t count) const;
    // The first block that has not ended before the address.
    std::vector<MemBlock>::const_iterator firstNotBefore(std::uint64_t address) const;
    std::uint64_t readLittleEndian(std::uint32_t address, unsigned count) const;
    // Stores the bytes where they live, or raises QVN_ERR_MEM_NO_BLOCK with the operation's
    // text, writing nothing, when any of them has no block.
    void writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count, const char* operation);
    void writeLittleEndian(std::uint32_t address, std::uint64_t value, unsigned count, const char* operation);

    std::vector<MemBlock> m_blocks;
};

} // namespace QuorKitLib
