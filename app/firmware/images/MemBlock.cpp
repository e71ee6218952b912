/*
 * Implements a single block of image bytes and the ordering of blocks by start address. Reads and
 * writes through read() and write() tolerate addresses outside the block, while operator[] throws
 * for them. The constructor copies the source, so length and the size of bytes agree, which the
 * index arithmetic relies on.
 */
#include "app/firmware/images/MemBlock.h"

#include "common/checksums/CRC32.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <cstdio>

namespace QuorKitLib {

MemBlock::MemBlock(std::uint32_t start_, std::uint32_t length_, const std::uint8_t* source)
    : start(start_)
    , length(length_)
    , bytes(source, source + length_)
{
}

std::uint8_t& MemBlock::operator[](std::uint32_t address)
{
    if (!contains(address)) {
        char text[64];
        std::snprintf(text, sizeof text, "MemBlock Memory access error at address = %X", address);
        throw CommonLib::QuorErr(QVN_ERR_MEM_ACCESS, text, "MemBlock::operator[]");
    }
    return bytes[address - start];
}

bool MemBlock::overlaps(std::uint32_t first, std::uint32_t last) const
{
    // An empty block inside the range would otherwise satisfy the enclosing test below.
    if (length == 0)
        return false;
    // The third test catches a range that encloses the block: 0x0F0..0x200 around 0x100..0x10F has
    // neither end inside. Adding 1 in 64 bits keeps a last of 0xFFFFFFFF from wrapping to 0.
    return contains(first) || contains(last) || (first <= start && std::uint64_t(last) + 1 >= end());
}

std::uint8_t MemBlock::read(std::uint32_t address) const
{
    return contains(address) ? bytes[address - start] : 0xFF;
}

void MemBlock::write(std::uint32_t address, std::uint8_t value)
{
    if (contains(address))
        bytes[address - start] = value;
}

void MemBlock::addToCrc32(CommonLib::CRC32& crc) const
{
    crc.update(bytes.data(), bytes.size());
}

void MemBlock::dump(std::string& text) const
{
    char header[48];
    // Addresses are in hex but the length is decimal; even a ten-digit length fits the buffer.
    std::snprintf(header, sizeof header, "%08X::%08X (%02u) = ", start, static_cast<std::uint32_t>(end() - 1), length);
    text += header;
    static const char digits[] = "0123456789ABCDEF";
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
}

bool MemBlockPred::operator()(const MemBlock& a, const MemBlock& b) const
{
    // Throws from within whatever search or sort uses the predicate.
    if (a.start == b.start && a.length != b.length)
        throw CommonLib::QuorErr(
            QVN_ERR_MEM_DUPLICATE_BLOCK, "Duplicate block found with different size", "MemBlockPred::operator()");
    return a.start < b.start;
}

} // namespace QuorKitLib
