/*
 * Turns a received BST message into a frame record, chosen by its first byte. bst_decodeN2KMessage
 * checks the pointers and that a byte arrived, then hands over to one decoder per form. A decoder
 * first holds the form's length against the bytes present, then fills the header fields, and last
 * lets copyData check and copy the data. The forms 0x92 to 0x94 and 0x96 share takeStoredHeader,
 * while 0x95 and 0xD0 get PGN, destination and priority from fromCanIdentifier. The decoders write
 * to frame without a null test, so a direct caller must pass a record.
 */
#include "model/messages/BstN2KDecode.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZozFields.h"
#include "model/messages/BstN2KFormAccessors.h"

#include <cstring>

namespace {

constexpr std::size_t kN2k92DataOffset = 9;
constexpr std::size_t kN2k93DataOffset = 13;
constexpr std::size_t kN2k94DataOffset = 8;
constexpr std::size_t kCanFrameDataOffset = 8;

// The store length accounts for exactly the bytes that arrived, and those hold at least the
// form's fixed part.
bool storeLengthMatches(const ByteZoz* message, std::size_t fixedPart)
{
    // The store length leaves out the id and itself, hence the 2: a 0x92 message with 8 data bytes
    // holds 9 + 8 = 17 bytes and must announce 15. Surplus bytes fail just as missing ones do.
    const std::size_t present = byteZozBytesPresent(message);
    return present >= fixedPart && present >= 2 && present == std::size_t { message->data[1] } + 2;
}

// Priority, PGN (bytes 3-5, of the third byte only its low 2 bits) and destination, as the
// forms 0x92 to 0x94 and 0x96 carry them after their store length.
bool takeStoredHeader(const ByteZoz* message, std::size_t fixedPart, N2KMsg_s* frame)
{
    if (!storeLengthMatches(message, fixedPart))
        return false;
    frame->priority = message->data[2] & 7;
    // The low byte comes first: bytes 01 F8 01 give 0x1F801, which is PGN 129025.
    frame->PGN = static_cast<std::uint32_t>(byteZozFieldLE(message, 3, 3)) & 0x3FFFF;
    frame->destination = message->data[6];
    return true;
}

// Data of n bytes from offset, when the form may carry that many and they all arrived.
int copyData(const ByteZoz* message, std::size_t offset, std::size_t n, std::size_t limit, N2KMsg_s* frame)
{
    // Both tests come before the first write, so a refused length leaves frame->length and the
    // data as they were. Bytes beyond offset + n are ignored here.
    if (n > limit || offset + n > byteZozBytesPresent(message))
        return QVN_ERR_N2K_FORM_LENGTH;
    frame->length = static_cast<std::uint32_t>(n);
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
    // From format 240 up the specific byte belongs to the PGN and the frame goes to everyone;
    // below that it is the destination and the PGN's low byte stays 0. Bytes 23 EA 18 give PGN
    // 0xEA00, destination 0x23 and priority 6; bytes 01 F8 09 give PGN 0x1F801 and priority 2.
    frame->PGN
        = std::uint32_t { pageAndPriority & 3u } << 16 | std::uint32_t { format } << 8 | (format >= 240 ? specific : 0);
    frame->destination = format >= 240 ? kN2KGlobalAddress : specific;
    frame->priority = (pageAndPriority >> 2) & 7;
}

std::uint32_t u32At(const ByteZoz* message, std::size_t offset)
{
    return static_cast<std::uint32_t>(byteZozFieldLE(message, offset, 4));
}

int decodeN2k92(const ByteZoz* message, N2KMsg_s* frame)
{
    if (!takeStoredHeader(message, kN2k92DataOffset, frame))
        return QVN_ERR_N2K_FORM_LENGTH;
    frame->source = message->data[7];
    frame->timestamp = message->stamp;
    return copyData(message, kN2k92DataOffset, message->data[8], kN2KMsgCapacity, frame);
}

// 0x94 and 0x96: the send form, whose source is not carried.
int decodeSendForm(const ByteZoz* message, N2KMsg_s* frame, std::size_t limit)
{
    if (!takeStoredHeader(message, kN2k94DataOffset, frame))
        return QVN_ERR_N2K_FORM_LENGTH;
    frame->source = kN2KGlobalAddress;
    frame->timestamp = message->stamp;
    return copyData(message, kN2k94DataOffset, message->data[7], limit, frame);
}

} // namespace

int decodeN2k93(const ByteZoz* message, N2KMsg_s* frame)
{
    if (!takeStoredHeader(message, kN2k93DataOffset, frame))
        return QVN_ERR_N2K_FORM_LENGTH;
    frame->source = message->data[7];
    frame->timestamp = u32At(message, 8);
    return copyData(message, kN2k93DataOffset, message->data[12], kN2KMsgCapacity, frame);
}

int decodeN2k94(const ByteZoz* message, N2KMsg_s* frame)
{
    return decodeSendForm(message, frame, kN2KMsgCapacity);
}

int decodeN2k96(const ByteZoz* message, N2KMsg_s* frame)
{
    return decodeSendForm(message, frame, 8);
}

int decodeCanFrame95(const ByteZoz* message, N2KMsg_s* frame)
{
    if (!storeLengthMatches(message, kCanFrameDataOffset))
        return QVN_ERR_N2K_FORM_LENGTH;
    const std::uint8_t* b = message->data;
    const std::size_t storeLength = b[1];
    // Time (2 bytes) and identifier word (4 bytes) make up the 6, so 6 to 14 stand for 0 to 8 data
    // bytes. The lower bound also keeps storeLength - 6 from wrapping.
    if (storeLength < 6 || storeLength > 14)
        return QVN_ERR_N2K_FORM_LENGTH;
    frame->source = b[4];
    fromCanIdentifier(b + 5, frame);
    frame->timestamp = message->stamp;
    return copyData(message, kCanFrameDataOffset, storeLength - 6, 8, frame);
}

int decodeN2kD0(const ByteZoz* message, N2KMsg_s* frame)
{
    if (!isN2kD0(message))
        return QVN_ERR_N2K_FORM_LENGTH;
    const std::uint8_t* b = message->data;
    // Unlike a store length, this field counts the whole message: 21 means 13 header and 8 data
    // bytes. A value below 13 must be refused before the subtraction further down.
    const std::size_t totalLength = std::size_t { b[1] } | std::size_t { b[2] } << 8;
    if (totalLength < kN2kExtendedHeaderSize)
        return QVN_ERR_N2K_FORM_LENGTH;
    fromCanIdentifier(b + 5, frame);
    // This overrides the destination that fromCanIdentifier has just set, so it has to come after
    // that call.
    if ((b[8] & 3) == 2)
        frame->destination = b[3];
    frame->source = b[4];
    frame->timestamp = u32At(message, 9);
    return copyData(message, kN2kExtendedHeaderSize, totalLength - kN2kExtendedHeaderSize, kN2KMsgCapacity, frame);
}

int bst_decodeN2KMessage(const ByteZoz* message, N2KMsg_s* frame)
{
    if (message == nullptr || frame == nullptr)
        return QVN_ERR_NO_OBJECT;
    if (byteZozBytesPresent(message) == 0) {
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
