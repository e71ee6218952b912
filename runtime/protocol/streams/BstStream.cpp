/*
 * Builds BST messages for sending and sorts received ones by kind. A message first goes to the
 * observers meant for its kind, and then to every BST observer through onBstMessage.
 */
#include "runtime/protocol/streams/BstStream.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/streams/MessageKind.h"

#include <array>
#include <cstring>

namespace QCCompLib {

// The storage must hold payloadLength + 2 bytes and outlive the returned view. An id of 0x10 with
// three payload bytes gives 10 03 and the payload, a view of 5 bytes.
ByteZoz bstMessage(std::uint8_t* storage, std::uint8_t bstId, std::uint8_t payloadLength, const void* payload)
{
    storage[0] = bstId;
    storage[1] = payloadLength;
    if (payloadLength > 0 && payload != nullptr)
        std::memcpy(storage + 2, payload, payloadLength);
    ByteZoz message {};
    byteZozInitView(&message, storage, payloadLength + 2u);
    return message;
}

int BstStream::send(std::uint8_t bstId, std::uint8_t payloadLength, const void* payload)
{
    // Without this test bstMessage would skip the copy and uninitialised bytes would be sent.
    if (payload == nullptr && payloadLength > 0)
        return QVN_ERR_NO_OBJECT;
    // The length byte bounds the payload, so the whole message always fits.
    std::array<std::uint8_t, 2 + 255> storage;
    const ByteZoz message = bstMessage(storage.data(), bstId, payloadLength, payload);
    return Stream::write(&message);
}

void BstStream::onMessage(ByteZoz* message, std::uint8_t kind)
{
    ByteZoz* delivered = message;
    // Declared outside the switch because delivered may point into it until the last call below.
    // Other kinds pass no cipher.
    DecipheredResponse response(kind == MSG_KIND_BEM_RESPONSE ? m_encrypt : nullptr, message);
    switch (kind) {
    case MSG_KIND_OTHER:
        m_bstObservers.forEach([&](IBstObserver& o) { o.onOtherMessage(message); });
        break;
    case MSG_KIND_N2K:
        deliverCarriedMessage(message);
        forEachStreamObserver([&](IStreamObserver_s& o) { o.onN2kMessage(message); });
        break;
    case MSG_KIND_CAN_FRAME:
        m_bstObservers.forEach([&](IBstObserver& o) { o.onCanFrame(message); });
        break;
    case MSG_KIND_C0:
        forEachStreamObserver([&](IStreamObserver_s& o) { o.onC0Message(message); });
        break;
    case MSG_KIND_BEM_RESPONSE:
        delivered = response.get();
        forEachStreamObserver([&](IStreamObserver_s& o) { o.onBemResponse(delivered); });
        break;
    default:
        break;
    }
    // Kinds the switch does not know arrive here too. A BEM response is handed on in the form
    // response.get() gave.
    m_bstObservers.forEach([&](IBstObserver& o) { o.onBstMessage(delivered); });
}

void BstStream::onError(int code)
{
    m_bstObservers.forEach([&](IBstObserver& o) { o.onError(code); });
}

} // namespace QCCompLib
