/*
 * XORs message bytes with a key stream whose state carries over from buffer to buffer until reset
 * or advance moves it.
 */
#include "model/firmware/ciphers/Encrypt03.h"

#include "common/support/ByteZoz.h"
#include "model/firmware/ciphers/CipherTables.h"

namespace QuorKitLib {

namespace {
constexpr std::uint8_t bootloaderCommandId = 0xA8;
constexpr std::uint8_t bootloaderReplyId = 0xA7;
} // namespace

void Encrypt03::reset()
{
    m_counter = 0;
    m_a = 0;
    m_b = 0;
}

void Encrypt03::step()
{
    m_counter = m_counter == 12 ? 0 : m_counter + 1;
    m_a += CipherTables::riseStep03;
    m_b -= CipherTables::fallStep03;
}

// Seeks from the start of the key stream, not from the current position; count covers ciphered
// bytes only, so a message of 10 bytes moves the stream by 8.
void Encrypt03::advance(std::uint64_t count)
{
    reset();
    for (std::uint64_t i = 0; i < count; ++i)
        step();
}

void Encrypt03::apply(ByteZoz& buffer, std::uint8_t messageId)
{
    // A message passed over leaves the key stream where it was.
    if (buffer.length == 0 || (!m_applyToAll && buffer.data[0] != messageId))
        return;
    for (std::uint64_t i = 2; i < buffer.length; ++i) {
        std::uint8_t k = static_cast<std::uint8_t>(m_a + CipherTables::key03[m_counter]);
        buffer.data[i] = static_cast<std::uint8_t>((k ^ buffer.data[i]) ^ m_b);
        step();
    }
}

int Encrypt03::encrypt(ByteZoz& buffer)
{
    apply(buffer, bootloaderCommandId);
    return 0;
}

int Encrypt03::decrypt(ByteZoz& buffer)
{
    apply(buffer, bootloaderReplyId);
    return 0;
}

} // namespace QuorKitLib
