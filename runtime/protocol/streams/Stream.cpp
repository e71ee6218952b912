/*
 * Holds what the concrete streams share: writing through the serialiser, and delivering BEM
 * responses and carried messages to the stream observers. A carried message is viewed in place,
 * its sender is noted for the thread during delivery, and a BEM response may be deciphered on the
 * way.
 */
#include "runtime/protocol/streams/Stream.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/BstN2kWrap.h"
#include "runtime/protocol/encrypt/Encrypt.h"
#include "runtime/protocol/framing/ISerialiser.h"

namespace QCCompLib {

namespace {

// Where the carried BST message starts inside a 0x93 message of the maker's PGN: the 13 bytes
// of the 0x93 form, then the two bytes of the proprietary header.
constexpr std::uint64_t kCarriedOffset = 15;
// Byte 7 of a 0x93 message.
constexpr std::uint64_t kStreamSourceOffset = 7;

// One value per thread, so a delivery on one thread doesn't change what another sees.
thread_local int t_carriedSender = kNotCarried;

} // namespace

int carriedSenderOfDelivery()
{
    return t_carriedSender;
}

CarriedDeliveryScope::CarriedDeliveryScope(std::uint8_t source)
    : m_previous(t_carriedSender)
{
    // The previous sender was saved first, so nested scopes unwind correctly.
    t_carriedSender = source;
}

CarriedDeliveryScope::~CarriedDeliveryScope()
{
    t_carriedSender = m_previous;
}

ByteZoz carriedMessageView(const ByteZoz* n2kMessage)
{
    ByteZoz view {};
    // A 20-byte message gives a view of 5 bytes. Nothing is copied, so the view is valid only as
    // long as the outer message's bytes.
    byteZozInitView(&view, n2kMessage->data + kCarriedOffset, n2kMessage->length - kCarriedOffset);
    view.stamp = n2kMessage->stamp;
    return view;
}

bool Stream::removeObserver(IStreamObserver_s* observer)
{
    m_streamObservers.remove(observer);
    return true;
}

int Stream::write(const ByteZoz* message)
{
    return m_serialiser != nullptr ? m_serialiser->serialise(message) : static_cast<int>(QVN_ERR_NO_OBJECT);
}

DecipheredResponse::DecipheredResponse(Encrypt* encrypt, ByteZoz* message)
    : m_message(message)
{
    // Without an encryptor, a cipher or a boot codec response, get() returns the caller's message
    // itself.
    if (encrypt == nullptr || !bem_isBootCodecResponse(message) || !encrypt->hasCipher())
        return;
    if (byteZozInitCopy(&m_copy, message->data, message->length) != 0)
        return; // delivered as received
    // The copy was made from the bytes alone, so the stamp is set separately.
    m_copy.stamp = message->stamp;
    encrypt->decrypt(m_copy);
    m_message = &m_copy;
}

DecipheredResponse::~DecipheredResponse()
{
    byteZozFree(&m_copy);
}

void Stream::deliverBemResponse(ByteZoz* message)
{
    // Must outlive the walk, since its destructor frees the copy that the observers are given.
    DecipheredResponse response(m_encrypt, message);
    forEachStreamObserver([&](IStreamObserver_s& o) { o.onBemResponse(response.get()); });
}

void Stream::deliverCarriedMessage(const ByteZoz* n2kMessage)
{
    if (!bst_isWrappedForN2k(n2kMessage))
        return;
    ByteZoz carried = carriedMessageView(n2kMessage);
    CarriedDeliveryScope scope(n2kMessage->data[kStreamSourceOffset]);
    if (bem_isResponse(&carried))
        deliverBemResponse(&carried);
    else if (carried.data[0] == 0xC0)
        forEachStreamObserver([&](IStreamObserver_s& o) { o.onC0Message(&carried); });
}

} // namespace QCCompLib
