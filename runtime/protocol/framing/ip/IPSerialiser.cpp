/*
 * Builds header and message in one buffer on the stack, or passes the message on bare, and hands
 * the bytes to the observers before returning.
 */
#include "runtime/protocol/framing/ip/IPSerialiser.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"

#include <array>
#include <atomic>
#include <cstring>

namespace CommonLib {

namespace {

// Atomic, so that sends on different threads draw different numbers; after 65535 it starts again
// at 0.
std::atomic<std::uint16_t> g_sequence { 0 };

} // namespace

int IPSerialiser::serialise(const ByteZoz* message)
{
    const std::uint16_t sequence = g_sequence.fetch_add(1);
    const std::size_t length = message != nullptr && message->data != nullptr ? message->length : 0;
    if (length > kIpFrameCapacity - kIpFrameHeaderSize) {
        notifyError(QVN_ERR_BUFFER_DID_NOT_FIT);
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    }
    // The sequence goes high byte first: 258 is written as 0x01 0x02.
    std::array<std::uint8_t, kIpFrameCapacity> frame { 'Q', 'V', 'N', '1', 0, 1, 0, 0,
        static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence), 0, 0 };
    // No message still makes a frame of 12 header bytes; the test keeps a null pointer out of
    // memcpy.
    if (length > 0)
        std::memcpy(frame.data() + kIpFrameHeaderSize, message->data, length);
    notifyBytes(frame.data(), kIpFrameHeaderSize + length);
    return 0;
}

int IPLegacySerialiser::serialise(const ByteZoz* message)
{
    if (message != nullptr && message->data != nullptr)
        notifyBytes(message->data, message->length);
    else
        notifyBytes(nullptr, 0);
    return 0;
}

} // namespace CommonLib
