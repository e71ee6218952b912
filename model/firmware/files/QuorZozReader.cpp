/*
 * Walks a buffer from a start position, assembling little-endian values and advancing by the bytes
 * really taken, so a short read yields a partial value plus the error.
 */
#include "model/firmware/files/QuorZozReader.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"

#include <algorithm>

namespace QuorKitLib {

// A start past the end is clamped and a null buffer has length 0, so m_position never passes
// m_length and remaining() cannot wrap.
QuorZozReader::QuorZozReader(const ByteZoz& buffer, std::uint64_t start)
    : m_data(buffer.data)
    , m_length(buffer.data == nullptr ? 0 : buffer.length)
    , m_position(std::min(start, m_length))
{
}

std::uint8_t QuorZozReader::readU8()
{
    if (remaining() == 0) {
        m_error = QVN_ERR_BUFFER_INDEX;
        return 0;
    }
    return m_data[m_position++];
}

std::uint32_t QuorZozReader::readLittleEndian(unsigned count)
{
    const auto available = static_cast<unsigned>(std::min<std::uint64_t>(count, remaining()));
    std::uint32_t value = 0;
    // Bytes 34 12 give 0x1234; missing high bytes stay 0.
    for (unsigned i = 0; i < available; ++i)
        value |= static_cast<std::uint32_t>(m_data[m_position + i]) << (8 * i);
    m_position += available;
    return value;
}

std::uint16_t QuorZozReader::readU16()
{
    if (remaining() <= 2)
        m_error = QVN_ERR_BUFFER_INDEX;
    return static_cast<std::uint16_t>(readLittleEndian(2));
}

std::uint32_t QuorZozReader::readU32()
{
    if (remaining() < 5)
        m_error = QVN_ERR_BUFFER_INDEX;
    return readLittleEndian(4);
}

} // namespace QuorKitLib
