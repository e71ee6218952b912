/*
 * Runs one continuing key stream over successive buffers, a step per byte.
 */
#include "model/firmware/ciphers/Encrypt06.h"

#include "common/support/ByteZoz.h"
#include "model/firmware/ciphers/CipherTables.h"

namespace QuorKitLib {

Encrypt06::Encrypt06()
    : BaseEncrypt(6, true)
{
    // The header starts m_stride at 0, which would hold m_position at 0 for good; reset gives it
    // its real start.
    reset();
}

void Encrypt06::reset()
{
    m_keyIndex = 0;
    m_stride = CipherTables::startStride06;
    m_position = 0;
    m_running = 0;
}

void Encrypt06::step()
{
    m_keyIndex = m_keyIndex == 54 ? 0 : m_keyIndex + 1;
    m_position += m_stride;
    // A stride of 20 visits 20 and 40, then 60 falls back to 0 and the stride becomes 19; at 0 it
    // starts over.
    if (m_position >= 55) {
        m_position = 0;
        if (--m_stride == 0)
            m_stride = CipherTables::startStride06;
    }
    m_running -= CipherTables::table06[m_position];
}

void Encrypt06::advance(std::uint64_t count)
{
    reset();
    for (std::uint64_t i = 0; i < count; ++i)
        step();
}

int Encrypt06::encrypt(ByteZoz& buffer)
{
    for (std::uint64_t i = 0; i < buffer.length; ++i) {
        buffer.data[i] ^= static_cast<std::uint8_t>(m_running + CipherTables::table06[m_keyIndex]);
        step();
    }
    return 0;
}

} // namespace QuorKitLib
