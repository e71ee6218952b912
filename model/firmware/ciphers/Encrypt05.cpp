/*
 * XORs each buffer with a key stream that continues across calls, one step per byte.
 */
#include "model/firmware/ciphers/Encrypt05.h"

#include "common/support/ByteZoz.h"
#include "model/firmware/ciphers/CipherTables.h"

namespace QuorKitLib {

void Encrypt05::reset()
{
    m_keyIndex = 0;
    m_running = 0;
    m_stepIndex = 0;
}

void Encrypt05::step()
{
    m_keyIndex = m_keyIndex == 169 ? 0 : m_keyIndex + 1;
    // The index moves before the subtraction, so the first byte uses key05[0] alone and the first
    // step subtracts entry 1; m_running wraps modulo 256.
    m_stepIndex = m_stepIndex == 27 ? 0 : m_stepIndex + 1;
    m_running -= CipherTables::steps05[m_stepIndex];
}

void Encrypt05::advance(std::uint64_t count)
{
    reset();
    for (std::uint64_t i = 0; i < count; ++i)
        step();
}

int Encrypt05::encrypt(ByteZoz& buffer)
{
    for (std::uint64_t i = 0; i < buffer.length; ++i) {
        buffer.data[i] ^= static_cast<std::uint8_t>(m_running + CipherTables::key05[m_keyIndex]);
        step();
    }
    return 0;
}

} // namespace QuorKitLib
