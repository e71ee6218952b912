/*
 * Reads sentences one byte at a time through a small state machine whose whole state is in
 * members, so a chunk may end anywhere. A start character resets that state, text is collected and
 * XORed up to the "*", and two hex digits follow. LF then checks the result and delivers it, while
 * an error drops the sentence and leaves the reader idle until the next start character.
 */
#include "runtime/protocol/framing/n183/N183Deserialiser.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/HexDigits.h"
#include "runtime/protocol/framing/n183/Pqvnb.h"

#include <cstring>

namespace CommonLib {

N183Deserialiser::N183Deserialiser()
{
    byteZozInitExternal(&m_message, m_messageBytes.data(), m_messageBytes.size());
}

void N183Deserialiser::deserialise(const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t c = data[i];
        // Tested before any state, so a sentence that lost its end cannot swallow the next one.
        if (c == '$' || c == '!') {
            startSentence(static_cast<char>(c));
            continue;
        }
        if (!m_inSentence)
            continue;
        if (c >= 0x20 && c <= 0x7D && c != '*') {
            if (m_checksumPhase == 0) {
                if (m_fillLength == kFillCapacity) {
                    dropSentence(QVN_ERR_FRAME_TOO_LONG);
                    continue;
                }
                // The start character never gets here and "*" is excluded above, so the XOR covers
                // just the text between them.
                m_xor ^= c;
                m_fill[m_fillLength++] = c;
            } else if (m_checksumPhase == 1) {
                // The first digit is the high half: "4" then "7" gives 0x40 | 0x07 = 0x47.
                m_received = static_cast<std::uint8_t>(hexCharValue(static_cast<char>(c)) << 4);
                m_checksumPhase = 2;
            } else if (m_checksumPhase == 2) {
                m_received |= hexCharValue(static_cast<char>(c));
                m_checksumPhase = 3;
            }
            continue;
        }
        switch (c) {
        case '*':
            // Only the first one: receivers append fields of their own after the checksum.
            if (m_checksumPhase == 0)
                m_checksumPhase = 1;
            break;
        case '\r':
            break;
        case '\n':
            endSentence(data, length);
            break;
        default:
            dropSentence(QVN_ERR_FRAMING);
            break;
        }
    }
}

void N183Deserialiser::startSentence(char start)
{
    // The container header is laid down first so that the text lands in its final place; the
    // length byte is filled in at the end.
    m_fill[0] = kN183ContainerId;
    m_fill[1] = 0;
    m_fill[2] = static_cast<std::uint8_t>(start);
    m_fillLength = 3;
    m_xor = 0;
    m_checksumPhase = 0;
    m_inSentence = true;
}

void N183Deserialiser::dropSentence(int code)
{
    m_inSentence = false;
    notifyError(code);
}

void N183Deserialiser::endSentence(const std::uint8_t* chunk, std::size_t chunkLength)
{
    m_inSentence = false;
    // A "*" without both digits is no checksum that could be right.
    if (m_checksumPhase != 0 && (m_checksumPhase < 3 || m_received != m_xor)) {
        notifyError(QVN_ERR_BAD_CHECKSUM);
        ByteZoz raw {};
        // The view covers the chunk that holds the LF, which may lack the sentence's beginning or
        // hold other sentences too.
        byteZozInitView(&raw, chunk, chunkLength);
        notifyRaw(&raw);
        return;
    }
    // Checked after the checksum, so an overlong sentence with a wrong checksum is reported as a
    // bad checksum.
    if (m_fillLength > kMessageCapacity) {
        notifyError(QVN_ERR_FRAME_TOO_LONG);
        return;
    }
    // Counts the text without the two header bytes; at most 234 - 2 = 232, so it fits one byte.
    m_fill[1] = static_cast<std::uint8_t>(m_fillLength - 2);
    std::memcpy(m_messageBytes.data(), m_fill.data(), m_fillLength);
    byteZozInitExternal(&m_message, m_messageBytes.data(), m_messageBytes.size());
    m_message.length = m_fillLength;
    notifyMessage(&m_message, 0, false);
}

} // namespace CommonLib
