/*
 * XORs whole buffers with a key stream; each call carries on where the last one stopped.
 */
#include "model/firmware/ciphers/Encrypt04.h"

#include "common/support/ByteZoz.h"
#include "model/firmware/ciphers/CipherTables.h"

namespace QuorKitLib {

void Encrypt04::reset()
{
    m_keyIndex = 0;
    m_a = 0;
    m_b = 0;
    m_wordIndex1 = 0;
    m_wordIndex2 = 0;
}

// Both word indexes move before they are read, so the first step uses entry 1; entry 0 comes in
// only when an index wraps, after 32 and 39 steps.
void Encrypt04::step()
{
    m_keyIndex = m_keyIndex == 564 ? 0 : m_keyIndex + 1;
    m_wordIndex1 = m_wordIndex1 == 31 ? 0 : m_wordIndex1 + 1;
    m_wordIndex2 = m_wordIndex2 == 38 ? 0 : m_wordIndex2 + 1;
    m_b += CipherTables::words04[m_wordIndex2];
    m_a -= CipherTables::words04[m_wordIndex1];
}

void Encrypt04::advance(std::uint64_t count)
{
    reset();
    for (std::uint64_t i = 0; i < count; ++i)
        step();
}

int Encrypt04::encrypt(ByteZoz& buffer)
{
    for (std::uint64_t i = 0; i < buffer.length; ++i) {
        std::uint8_t k = static_cast<std::uint8_t>(CipherTables::key04[m_keyIndex] + (m_a & 0xFF));
        k ^= static_cast<std::uint8_t>(m_b & 0xFF);
        // m_b is 0 after a reset, so the first byte skips the division.
        if (m_b != 0)
            k = static_cast<std::uint8_t>(k + ((m_a / m_b) & 0xFF));
        buffer.data[i] ^= k;
        step();
    }
    return 0;
}

} // namespace QuorKitLib
