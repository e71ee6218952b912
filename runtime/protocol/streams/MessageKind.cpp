/*
 * Sorts a message by its first byte; the kind values equal those bytes, so a match is returned
 * unchanged.
 */
#include "runtime/protocol/streams/MessageKind.h"

#include "runtime/protocol/codec/BemMessage.h"

namespace QCCompLib {

std::uint8_t messageKind(const ByteZoz* message)
{
    if (message->data == nullptr || message->length == 0)
        return MSG_KIND_OTHER;
    switch (message->data[0]) {
    case MSG_KIND_N2K:
    case MSG_KIND_CAN_FRAME:
    case MSG_KIND_N183:
    case MSG_KIND_C0:
    case MSG_KIND_N2K_EXTENDED:
        return message->data[0];
    default:
        // Reached only when the first byte matched no fixed id.
        return bem_isResponse(message) ? MSG_KIND_BEM_RESPONSE : MSG_KIND_OTHER;
    }
}

} // namespace QCCompLib
