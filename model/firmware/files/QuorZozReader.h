#pragma once
#include <cstdint>

struct ByteZoz;

namespace QuorKitLib {

// Sequential little-endian reader over a buffer's bytes in use. The error is sticky: once a
// read runs short it stays QVN_ERR_BUFFER_INDEX for the rest of the walk.
//
// The multi-byte reads flag a value that ends exactly at the end of the buffer (two bytes left
// for a 16-bit read, four or fewer for a 32-bit read) while still reading it whole; readers of
// recorded blocks use the flag as their end-of-data signal.
class QuorZozReader {
public:
    QuorZozReader(const ByteZoz& buffer, std::uint64_t start);

    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();

    int error() const { return m_error; }
    std::uint64_t position() const { return m_position; }

private:
    std::uint64_t remaining() const { return m_length - m_position; }
    // Copies up to count bytes little-endian; fewer when the buffer ends first.
    std::uint32_t readLittleEndian(unsigned count);

    const std::uint8_t* m_data;
    std::uint64_t m_length;
    std::uint64_t m_position;
    int m_error = 0;
};

} // namespace QuorKitLib
