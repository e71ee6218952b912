#include "model/messages/BstN2KDecode.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"

#include <cstring>

namespace {

constexpr std::uint8_t kN2KReceived = 0x92;
constexpr std::uint8_t kN2KReceivedStamped = 0x93;
constexpr std::uint8_t kN2KSend = 0x94;
constexpr std::uint8_t kCanFrame = 0x95;
constexpr std::uint8_t kN2KSendSingle = 0x96;
constexpr std::uint8_t kN2KExtended = 0xD0;

std::uint32_t u32At(const std::uint8_t* b)
{
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8
        | static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint32_t pgnAt(const std::uint8_t* b)
{
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8
        | static_cast<std::uint32_t>(b[2] & 3) << 16;
}

// Copies n data bytes from offset when they lie inside the message and fit the record.
bool takeData(N2KMsg_s* frame, const std::uint8_t* b, std::uint64_t total, std::uint64_t offset, std::uint64_t n)
{
    if (n > kN2KMsgCapacity || offset + n > total)
        return false;
    frame->length = static_cast<std::uint32_t>(n);
    if (n > 0)
        std::memcpy(frame->data, b + offset, n);
    return true;
}

// PGN, destination and priority of a CAN identifier laid out as bytes: source, PDU specific,
// PDU format, then data page bits 0-1 and priority bits 2-4.
void takeCanIdentifier(N2KMsg_s* frame, const std::uint8_t* id)
{
    const std::uint8_t ps = id[1];
    const std::uint8_t pf = id[2];
    frame->PGN
        = static_cast<std::uint32_t>(id[3] & 3) << 16 | static_cast<std::uint32_t>(pf) << 8 | (pf >= 240 ? ps : 0);
    frame->destination = pf >= 240 ? kN2KGlobalAddress : ps;
    frame->priority = (id[3] >> 2) & 7;
}

int decodeStoredForm(const ByteZoz* message, N2KMsg_s* frame, std::uint8_t id)
{
    const std::uint8_t* b = message->data;
    const std::uint64_t total = message->length;
    if (total < 2 || total != static_cast<std::uint64_t>(b[1]) + 2)
        return QVN_ERR_N2K_FORM_LENGTH;
    switch (id) {
    case kN2KReceived:
    case kN2KReceivedStamped: {
        const bool stamped = id == kN2KReceivedStamped;
        const std::uint64_t header = stamped ? 13 : 9;
        if (total < header)
            return QVN_ERR_N2K_FORM_LENGTH;
        frame->priority = b[2] & 7;
        frame->PGN = pgnAt(b + 3);
        frame->destination = b[6];
        frame->source = b[7];
        frame->timestamp = stamped ? u32At(b + 8) : message->stamp;
        return takeData(frame, b, total, header, b[header - 1]) ? QVN_SUCCESS : QVN_ERR_N2K_FORM_LENGTH;
    }
    case kN2KSend:
    case kN2KSendSingle: {
        if (total < 8 || (id == kN2KSendSingle && b[7] > 8))
            return QVN_ERR_N2K_FORM_LENGTH;
        frame->priority = b[2] & 7;
        frame->PGN = pgnAt(b + 3);
        frame->destination = b[6];
        frame->source = kN2KGlobalAddress;
        frame->timestamp = message->stamp;
        return takeData(frame, b, total, 8, b[7]) ? QVN_SUCCESS : QVN_ERR_N2K_FORM_LENGTH;
    }
    default: { // kCanFrame
        if (b[1] < 6 || b[1] > 14)
            return QVN_ERR_N2K_FORM_LENGTH;
        takeCanIdentifier(frame, b + 4);
        frame->source = b[4];
        frame->timestamp = message->stamp;
        return takeData(frame, b, total, 8, b[1] - 6u) ? QVN_SUCCESS : QVN_ERR_N2K_FORM_LENGTH;
    }
    }
}

int decodeExtendedForm(const ByteZoz* message, N2KMsg_s* frame)
{
    const std::uint8_t* b = message->data;
    const std::uint64_t total = message->length;
    if (total < 13)
        return QVN_ERR_N2K_FORM_LENGTH;
    const std::uint32_t formLength = static_cast<std::uint32_t>(b[1]) | static_cast<std::uint32_t>(b[2]) << 8;
    if (formLength < 13 || formLength > total)
        return QVN_ERR_N2K_FORM_LENGTH;
    takeCanIdentifier(frame, b + 4);
    if ((b[8] & 3) == 2)
        frame->destination = b[3];
    frame->source = b[4];
    frame->timestamp = u32At(b + 9);
    return takeData(frame, b, formLength, 13, formLength - 13u) ? QVN_SUCCESS : QVN_ERR_N2K_FORM_LENGTH;
}

} // namespace

int bst_decodeN2KMessage(const ByteZoz* message, N2KMsg_s* frame)
{
    if (message == nullptr || message->data == nullptr || message->length == 0) {
        frame->length = 0;
        return QVN_ERR_N2K_NOT_N2K_FORM;
    }
    const std::uint8_t id = message->data[0];
    switch (id) {
    case kN2KReceived:
    case kN2KReceivedStamped:
    case kN2KSend:
    case kCanFrame:
    case kN2KSendSingle:
        return decodeStoredForm(message, frame, id);
    case kN2KExtended:
        return decodeExtendedForm(message, frame);
    default:
        frame->length = 0;
        return QVN_ERR_N2K_NOT_N2K_FORM;
    }
}
