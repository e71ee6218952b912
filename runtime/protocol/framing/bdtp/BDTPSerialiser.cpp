/*
 * Turns a message into a BDTP frame and hands it to the observers. Encoding takes two steps in a
 * fixed order: stage copies the message and appends its checksum, then pump wraps the staged bytes
 * in DLE STX and DLE ETX. Both work in the encoder's own arrays, which the next message
 * overwrites.
 */
#include "runtime/protocol/framing/bdtp/BDTPSerialiser.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "runtime/protocol/framing/bdtp/BdtpBytes.h"

#include <cstring>

namespace CommonLib {

int BdtpEncoder::stage(const std::uint8_t* message, std::size_t length)
{
    // Cleared first, so a rejected message leaves nothing staged.
    m_stagedLength = 0;
    if (length > kStagingCapacity)
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    if (length == kStagingCapacity)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    if (length > 0)
        std::memcpy(m_staging.data(), message, length);
    m_staging[length] = bdtpChecksum(message, length);
    m_stagedLength = length + 1;
    return 0;
}

int BdtpEncoder::pump()
{
    m_outputLength = 0;
    std::size_t out = 0;
    auto put = [&](std::uint8_t byte) {
        if (out == kOutputCapacity)
            return false;
        m_output[out++] = byte;
        return true;
    };
    bool fits = put(kBdtpDle) && put(kBdtpStx);
    for (std::size_t i = 0; fits && i < m_stagedLength; ++i) {
        const std::uint8_t byte = m_staging[i];
        // A DLE in the body is doubled to tell it from a frame mark; the checksum is a staged byte
        // too and is treated alike.
        fits = put(byte) && (byte != kBdtpDle || put(kBdtpDle));
    }
    fits = fits && put(kBdtpDle) && put(kBdtpEtx);
    if (!fits)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    m_outputLength = out;
    return 0;
}

int BDTPSerialiser::serialise(const ByteZoz* message)
{
    if (message == nullptr)
        return QVN_ERR_NO_OBJECT;
    // Held through the notifications because they read the encoder's output, so an observer must
    // not call serialise on this object from within one.
    std::lock_guard lock(m_mutex);
    const int staged = m_encoder.stage(message->data, message->data == nullptr ? 0 : message->length);
    if (staged != 0)
        return staged;
    const int pumped = m_encoder.pump();
    if (pumped != 0)
        notifyError(pumped);
    else
        notifyBytes(m_encoder.output(), m_encoder.outputLength());
    return pumped;
}

} // namespace CommonLib
