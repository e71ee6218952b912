#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace CommonLib {
class CRC32;
}

namespace QuorKitLib {

// One contiguous run of image bytes placed at a 32-bit target address.
struct MemBlock {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::vector<std::uint8_t> bytes;

    MemBlock() = default;
    MemBlock(std::uint32_t start, std::uint32_t length, const std::uint8_t* source);

    // One past the last address; 64 bits so a block ending at the top of the address space
    // does not wrap to 0.
    std::uint64_t end() const { return std::uint64_t(start) + length; }

    // QuorErr QVN_ERR_MEM_ACCESS when the block does not hold the address.
    std::uint8_t& operator[](std::uint32_t address);
    bool contains(std::uint32_t address) const { return address >= start && address - start < length; }
    // Whether the inclusive range first..last shares an address with the block.
    bool overlaps(std::uint32_t first, std::uint32_t last) const;
    // 0xFF outside the block.
    std::uint8_t read(std::uint32_t address) const;
    // Does nothing outside the block.
    void write(std::uint32_t address, std::uint8_t value);
    void addToCrc32(CommonLib::CRC32& crc) const;
    // Appends "SSSSSSSS::LLLLLLLL (NN) = " and the bytes as hex pairs.
    void dump(std::string& text) const;
};

// Orders blocks by start. Equal starts with equal lengths are the same block; equal starts
// with different lengths raise QuorErr QVN_ERR_MEM_DUPLICATE_BLOCK.
struct MemBlockPred {
    bool operator()(const MemBlock& a, const MemBlock& b) const;
};

} // namespace QuorKitLib
