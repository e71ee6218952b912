/*
 * Turns one received message in any of six N2K and CAN frame forms into an N2KMsg_s.
 * bst_decodeN2kMessage checks its pointers and picks a decoder by the first byte. The decoder
 * checks the lengths first, then fills in the header fields, and lets copyData bound and copy the
 * data last. A refusal by copyData therefore comes after the header fields were written, so the
 * frame is usable only when the result is QVN_SUCCESS.
 */
#include "runtime/protocol/codec/N2kFormDecoders.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"
#include "runtime/protocol/codec/N2kFormAccessors.h"

#include <cstring>

namespace {

// The most data bytes any form may announce; the frame record holds that many.
constexpr std::size_t kN2kFormMaxData = 224;
// Each offset is the size of that form's header: 0x92 has id, store length, priority, three PGN
// bytes, destination, source and data length, which makes 9.
constexpr std::size_t kN2k92DataOffset = 9;
// The 0x92 header plus four timestamp bytes: 13.
constexpr std::size_t kN2k93DataOffset = 13;
constexpr std::size_t kN2k94DataOffset = 8;
constexpr std::size_t kCanFrameDataOffset = 8;

// Least significant byte first, whatever the byte order of the host: 10 27 00 00 gives 0x2710, or
// 10000. The caller must have checked that four bytes are there.
std::uint32_t le32At(const std::uint8_t* b)
{
    return std::uint32_t { b[0] } | std::uint32_t { b[1] } << 8 | std::uint32_t { b[2] } << 16
        | std::uint32_t { b[3] } << 24;
}

// A PGN has 18 bits, so only the low two bits of the third byte count: 01 F8 05 gives 0x1F801, or
// 129025.
std::uint32_t pgnBytes(const std::uint8_t* b)
{
    return std::uint32_t { b[0] } | std::uint32_t { b[1] } << 8 | std::uint32_t { b[2] & 3u } << 16;
}

// The store length accounts for exactly the bytes that arrived.
bool storeLengthMatches(const ByteZoz* message, std::size_t present)
{
    // The store length counts neither the id byte nor itself. A 0x92 message with 8 data bytes is
    // 17 bytes long and must announce 15. Testing for 2 bytes first keeps data[1] readable.
    return present >= 2 && present == std::size_t { message->data[1] } + 2;
}

// Data of n bytes from offset, when the form may carry that many and they all arrived.
int copyData(
    const ByteZoz* message, std::size_t present, std::size_t offset, std::size_t n, std::size_t limit, N2KMsg_s* frame)
{
    // The announced count n comes from the message, so it is held against both the form's limit
    // and the bytes that arrived before anything is copied.
    if (n > limit || offset + n > present)
        return QVN_ERR_N2K_FORM_LENGTH;
    frame->length = static_cast<std::uint32_t>(n);
    // With no data, frame->data keeps its earlier contents; only length tells how much of it is
    // valid.
    if (n > 0)
        std::memcpy(frame->data, message->data + offset, n);
    return QVN_SUCCESS;
}

// PGN, destination and priority from the CAN identifier bytes (PDU specific, PDU format, data
// page and priority), as the 0x95 and 0xD0 forms carry them.
void fromCanIdentifier(const std::uint8_t* specificFormatPage, N2KMsg_s* frame)
{
    const std::uint8_t specific = specificFormatPage[0];
    const std::uint8_t format = specificFormatPage[1];
    const std::uint8_t pageAndPriority = specificFormatPage[2];
    // From PDU format 240 upwards the message is a broadcast and the specific byte is part of the
    // PGN; below 240 it is the destination and the PGN's low byte is 0. Bytes 01 F8 09 give PGN
    // 129025, destination 255, priority 2; bytes 23 EA 18 give PGN 59904, destination 0x23,
    // priority 6.
    frame->PGN
        = std::uint32_t { pageAndPriority & 3u } << 16 | std::uint32_t { format } << 8 | (format >= 240 ? specific : 0);
    frame->destination = format >= 240 ? 255 : specific;
    frame->priority = (pageAndPriority >> 2) & 7;
}

int decodeN2k92(const ByteZoz* message, N2KMsg_s* frame)
{
    const std::size_t present = codec_detail::bytesPresent(message);
    if (present < kN2k92DataOffset || !storeLengthMatches(message, present))
        return QVN_ERR_N2K_FORM_LENGTH;
    const std::uint8_t* b = message->data;
    frame->priority = b[2] & 7;
    frame->PGN = pgnBytes(b + 3);
    frame->destination = b[6];
    frame->source = b[7];
    // This form carries no time of its own, so the stamp of the message is used.
    frame->timestamp = message->stamp;
    return copyData(message, present, kN2k92DataOffset, b[8], kN2kFormMaxData, frame);
}

// 0x94 and 0x96: the send form, whose source is not carried.
int decodeSendForm(const ByteZoz* message, N2KMsg_s* frame, std::size_t limit)
{
    const std::size_t present = codec_detail::bytesPresent(message);
    if (present < kN2k94DataOffset || !storeLengthMatches(message, present))
        return QVN_ERR_N2K_FORM_LENGTH;
    const std::uint8_t* b = message->data;
    frame->priority = b[2] & 7;
    frame->PGN = pgnBytes(b + 3);
    frame->destination = b[6];
    frame->source = 255;
    frame->timestamp = message->stamp;
    // Without a source byte the data length sits at b[7], one place earlier than in 0x92.
    return copyData(message, present, kN2k94DataOffset, b[7], limit, frame);
}

} // namespace

int decodeN2k93(const ByteZoz* message, N2KMsg_s* frame)
{
    const std::size_t present = codec_detail::bytesPresent(message);
    if (present < kN2k93DataOffset || !storeLengthMatches(message, present))
        return QVN_ERR_N2K_FORM_LENGTH;
    const std::uint8_t* b = message->data;
    frame->priority = b[2] & 7;
    frame->PGN = pgnBytes(b + 3);
    frame->destination = b[6];
    frame->source = b[7];
    // Unlike 0x92, the time comes from the message bytes, not from the stamp.
    frame->timestamp = le32At(b + 8);
    return copyData(message, present, kN2k93DataOffset, b[12], kN2kFormMaxData, frame);
}

int decodeN2k94(const ByteZoz* message, N2KMsg_s* frame)
{
    return decodeSendForm(message, frame, kN2kFormMaxData);
}

int decodeN2k96(const ByteZoz* message, N2KMsg_s* frame)
{
    // The layout is that of 0x94, but the data must fit a single CAN frame: 9 bytes or more are
    // refused.
    return decodeSendForm(message, frame, 8);
}

int decodeCanFrame95(const ByteZoz* message, N2KMsg_s* frame)
{
    const std::size_t present = codec_detail::bytesPresent(message);
    if (present < kCanFrameDataOffset || !storeLengthMatches(message, present))
        return QVN_ERR_N2K_FORM_LENGTH;
    const std::uint8_t* b = message->data;
    const std::size_t storeLength = b[1];
    // The store length covers six bytes ahead of the data (b[2] to b[7]) and 0 to 8 data bytes,
    // hence 6 to 14. The lower bound also keeps storeLength - 6 from wrapping.
    if (storeLength < 6 || storeLength > 14)
        return QVN_ERR_N2K_FORM_LENGTH;
    frame->source = b[4];
    fromCanIdentifier(b + 5, frame);
    frame->timestamp = message->stamp;
    return copyData(message, present, kCanFrameDataOffset, storeLength - 6, 8, frame);
}

int decodeN2kD0(const ByteZoz* message, N2KMsg_s* frame)
{
    if (!isN2kD0(message))
        return QVN_ERR_N2K_FORM_LENGTH;
    const std::size_t present = codec_detail::bytesPresent(message);
    const std::uint8_t* b = message->data;
    const std::size_t totalLength = std::size_t { b[1] } | std::size_t { b[2] } << 8;
    // The 16-bit length includes the header, so a smaller value would wrap in the subtraction
    // below and look like a huge data count.
    if (totalLength < kN2kExtendedHeaderSize)
        return QVN_ERR_N2K_FORM_LENGTH;
    fromCanIdentifier(b + 5, frame);
    // Must follow fromCanIdentifier, which sets destination itself: in this case the explicit byte
    // b[3] replaces the value derived from the identifier.
    if ((b[8] & 3) == 2)
        frame->destination = b[3];
    frame->source = b[4];
    frame->timestamp = le32At(b + 9);
    return copyData(
        message, present, kN2kExtendedHeaderSize, totalLength - kN2kExtendedHeaderSize, kN2kFormMaxData, frame);
}

int bst_decodeN2kMessage(const ByteZoz* message, N2KMsg_s* frame)
{
    if (message == nullptr || frame == nullptr)
        return QVN_ERR_NO_OBJECT;
    // Tested before data[0] is read. Here and for an unknown form, length is set to 0 so that data
    // from an earlier decode is not taken for this message's.
    if (codec_detail::bytesPresent(message) == 0) {
        frame->length = 0;
        return QVN_ERR_N2K_NOT_N2K_FORM;
    }
    switch (message->data[0]) {
    case 0x92:
        return decodeN2k92(message, frame);
    case 0x93:
        return decodeN2k93(message, frame);
    case 0x94:
        return decodeN2k94(message, frame);
    case kBstCanFrame:
        return decodeCanFrame95(message, frame);
    case 0x96:
        return decodeN2k96(message, frame);
    case kBstN2kExtended:
        return decodeN2kD0(message, frame);
    default:
        frame->length = 0;
        return QVN_ERR_N2K_NOT_N2K_FORM;
    }
}
