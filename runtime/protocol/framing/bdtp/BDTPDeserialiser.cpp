/*
 * Extracts checksummed messages from a byte stream framed with DLE escapes. deserialise copies
 * runs of ordinary bytes into the frame body and passes the byte after each DLE to onEscaped,
 * which opens, ends or aborts a frame or stores a literal DLE. completeFrame checks the sum,
 * strips it and notifies with the message. The pending escape, the frame flag and the body persist
 * between calls, so input may be split anywhere, even between a DLE and its partner.
 */
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/framing/bdtp/BdtpBytes.h"

#include <cstring>

namespace CommonLib {

BDTPDeserialiser::BDTPDeserialiser(bool onlyExtended)
    : m_onlyExtended(onlyExtended)
{
    byteZozInitExternal(&m_message, m_messageBytes.data(), m_messageBytes.size());
}

void BDTPDeserialiser::deserialise(const std::uint8_t* data, std::size_t length)
{
    const std::uint8_t* p = data;
    const std::uint8_t* const end = data + length;
    while (p < end) {
        if (m_escapePending) {
            onEscaped(*p++);
            continue;
        }
        // Runs of ordinary bytes are skipped (outside a frame) or stored (inside) whole; only
        // a DLE needs a decision.
        const auto* dle = static_cast<const std::uint8_t*>(std::memchr(p, kBdtpDle, end - p));
        const std::uint8_t* runEnd = dle != nullptr ? dle : end;
        if (m_inFrame) {
            const std::size_t run = runEnd - p;
            const std::size_t room = kFillCapacity - m_fillLength;
            if (run > room) {
                std::memcpy(m_fill.data() + m_fillLength, p, room);
                m_fillLength = kFillCapacity;
                // run > room keeps this step within the run. With 470 bytes stored and a run of 5,
                // two are copied and three used up; the last two are then skipped as lying outside
                // a frame.
                p += room + 1; // the byte that found the body full
                frameTooLong();
                continue;
            }
            std::memcpy(m_fill.data() + m_fillLength, p, run);
            m_fillLength += run;
        }
        p = runEnd;
        if (dle != nullptr) {
            m_escapePending = true;
            ++p;
        }
    }
}

void BDTPDeserialiser::onEscaped(std::uint8_t byte)
{
    m_escapePending = false;
    switch (byte) {
    case kBdtpStx:
        m_fillLength = 0;
        m_inFrame = true;
        break;
    case kBdtpEtx:
        if (m_inFrame) {
            m_inFrame = false;
            completeFrame();
        }
        break;
    case kBdtpDle:
        if (m_inFrame)
            store(kBdtpDle);
        break;
    default:
        m_inFrame = false;
        notifyError(QVN_ERR_FRAMING);
        break;
    }
}

bool BDTPDeserialiser::store(std::uint8_t byte)
{
    if (m_fillLength == kFillCapacity) {
        frameTooLong();
        return false;
    }
    m_fill[m_fillLength++] = byte;
    return true;
}

void BDTPDeserialiser::frameTooLong()
{
    m_inFrame = false;
    notifyError(QVN_ERR_FRAME_TOO_LONG);
}

void BDTPDeserialiser::completeFrame()
{
    // DLE STX DLE ETX carries not even a checksum: nothing to deliver.
    if (m_fillLength == 0)
        return;
    // The checksum is the negated sum of the message, so an intact body, checksum included, adds
    // up to 0 modulo 256.
    if (bdtpChecksum(m_fill.data(), m_fillLength) != 0) {
        notifyError(QVN_ERR_BAD_CHECKSUM);
        return;
    }
    // At least one byte is present here, so this cannot wrap; a body of one byte is a checksum
    // with an empty message.
    const std::size_t messageLength = m_fillLength - 1;
    if (messageLength > kMessageCapacity) {
        notifyError(QVN_ERR_FRAME_TOO_LONG);
        return;
    }
    // Messages filtered out here are dropped without an error.
    if (m_onlyExtended && (messageLength == 0 || m_fill[0] != 0xD0))
        return;
    std::memcpy(m_messageBytes.data(), m_fill.data(), messageLength);
    byteZozInitExternal(&m_message, m_messageBytes.data(), m_messageBytes.size());
    m_message.length = messageLength;
    notifyMessage(&m_message, 0, false);
}

} // namespace CommonLib
