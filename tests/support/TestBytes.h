#pragma once
#include "common/support/ByteZoz.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Byte-level builders for tests that feed decoders the bytes a device would send.

using Bytes = std::vector<std::uint8_t>;

// n bytes counting up from first.
inline Bytes counting(std::size_t n, std::uint8_t first = 0)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(first + i);
    return b;
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes le16(std::uint16_t v)
{
    return { static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8) };
}
inline Bytes le32(std::uint32_t v)
{
    return { static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
        static_cast<std::uint8_t>(v >> 24) };
}

// Writes code into bits [bitOffset, bitOffset + bits) of the bytes, least significant bit first
// as NMEA 2000 fields lie; the other bits keep their values.
inline void putBits(Bytes& bytes, std::uint32_t bitOffset, std::uint32_t bits, std::uint64_t code)
{
    for (std::uint32_t bit = 0; bit < bits; ++bit) {
        const auto mask = static_cast<std::uint8_t>(1u << ((bitOffset + bit) % 8));
        std::uint8_t& byte = bytes[(bitOffset + bit) / 8];
        byte = (code >> bit) & 1 ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
    }
}

// A read view over the bytes; they must outlive it.
inline ByteZoz viewOf(const Bytes& bytes)
{
    ByteZoz z;
    byteZozInitView(&z, bytes.data(), bytes.size());
    return z;
}
