/*
 * Builds and recognises the byte layouts that carry data over an NMEA 2000 bus. Wrapping and plain
 * sending lay down the same eight-byte 0x94 header, but wrapping adds two proprietary bytes and
 * then takes the whole message as payload. The recognising test looks at the received 0x93 form,
 * whose payload starts further in, so offsets from one form do not apply to the other.
 */
#include "runtime/protocol/codec/BstN2kWrap.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

#include <cstring>

namespace {

constexpr std::size_t kWrapHeaderSize = 10;

} // namespace

int bst_wrapForN2k(
    ByteZoz* message, ByteZoz* output, std::uint8_t priority, std::uint8_t destination, std::uint8_t dataPageBits)
{
    if (message == nullptr)
        return QVN_ERR_NO_OBJECT;
    const bool inPlace = output == nullptr || output == message;
    ByteZoz* out = inPlace ? message : output;
    const std::size_t n = byteZozBytesPresent(message);
    if (!inPlace) {
        out->length = 0;
        out->stamp = 0;
    }
    // At most 222 message bytes pass, which keeps n + 8 at 230 or less, so both length bytes below
    // fit in eight bits.
    if (n + 2 > kN2kMaxSendData)
        return QVN_ERR_N2K_FORM_LENGTH;
    if (out->data == nullptr || out->capacity < n + kWrapHeaderSize)
        return QVN_ERR_BUFFER_DID_NOT_FIT;

    const std::uint32_t stamp = message->stamp;
    // memmove: in place the source and the destination overlap.
    if (n > 0)
        std::memmove(out->data + kWrapHeaderSize, message->data, n);
    // The header may be written only after the move: in place it covers the first ten message
    // bytes.
    std::uint8_t* h = out->data;
    h[0] = 0x94;
    // Counts what follows this byte: priority, three PGN bytes, destination, data length, two
    // proprietary bytes and the message. For n = 20 it is 28, h[7] is 22 and the final length 30.
    h[1] = static_cast<std::uint8_t>(n + 8);
    h[2] = priority & 7;
    h[3] = 0x00;
    h[4] = 0xEF;
    h[5] = static_cast<std::uint8_t>(dataPageBits | 1);
    h[6] = destination;
    h[7] = static_cast<std::uint8_t>(n + 2);
    h[8] = static_cast<std::uint8_t>(kMakerProprietaryHeader & 0xFF);
    h[9] = static_cast<std::uint8_t>(kMakerProprietaryHeader >> 8);
    out->length = n + kWrapHeaderSize;
    out->stamp = stamp;
    return QVN_SUCCESS;
}

bool bst_isWrappedForN2k(const ByteZoz* message)
{
    // From 16 bytes on, each index read below exists and at least one carried byte follows the
    // header.
    if (byteZozBytesPresent(message) <= 15)
        return false;
    const std::uint8_t* b = message->data;
    return b[0] == 0x93 && b[3] == 0x00 && b[4] == 0xEF && b[5] == 0x01 && b[13] == (kMakerProprietaryHeader & 0xFF)
        && b[14] == (kMakerProprietaryHeader >> 8);
}

int bst_encodeN2kSend(const ByteZoz* data, ByteZoz* output, std::uint8_t priority, std::uint32_t pgn,
    std::uint8_t destination, std::uint8_t extraPgnBits)
{
    if (output == nullptr)
        return QVN_ERR_NO_OBJECT;
    // Cleared before data is measured, so data and output must be different objects.
    output->length = 0;
    output->stamp = 0;
    const std::size_t n = byteZozBytesPresent(data);
    if (n > kN2kMaxSendData)
        return QVN_ERR_N2K_SEND_TOO_LONG;
    const std::uint8_t header[8] = {
        0x94,
        static_cast<std::uint8_t>(n + 6),
        static_cast<std::uint8_t>(priority & 7),
        static_cast<std::uint8_t>(pgn),
        static_cast<std::uint8_t>(pgn >> 8),
        static_cast<std::uint8_t>(((pgn >> 16) & 3) | extraPgnBits),
        destination,
        static_cast<std::uint8_t>(n),
    };
    int rc = byteZozWrite(output, header, sizeof header);
    if (rc == QVN_SUCCESS && n > 0)
        rc = byteZozWrite(output, data->data, n);
    if (rc != QVN_SUCCESS) {
        output->length = 0;
        return rc;
    }
    output->stamp = data != nullptr ? data->stamp : 0;
    return QVN_SUCCESS;
}
