/*
 * Computes a reflected CRC-32 a byte at a time from a table made at compile time, carrying the
 * register from call to call so data may arrive in pieces.
 */
#include "common/checksums/CRC32.h"

#include <array>

namespace CommonLib {

namespace {

// Each entry is eight single-bit steps done ahead: 128 shifts down to 1 in seven steps, and the
// eighth leaves 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t entry = i;
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 1) != 0 ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
        table[i] = entry;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

} // namespace

void CRC32::update(std::uint8_t byte)
{
    register_ = (register_ >> 8) ^ kTable[(register_ ^ byte) & 0xFF];
}

std::uint32_t CRC32::update(const std::uint8_t* bytes, std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i)
        update(bytes[i]);
    return value();
}

} // namespace CommonLib
