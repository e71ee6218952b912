/*
 * Talks to one remote device through NMEA 2000 wrapping. Both send paths meet in write, which
 * wraps the bytes for the remote address before serialising them. Incoming messages are filtered
 * by wrapping and source address, then their carried message goes to the front ends or, as text,
 * to the sentence observers.
 */
#include "runtime/protocol/streams/RemoteStream.h"

#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/BstN2kWrap.h"
#include "runtime/protocol/framing/ISerialiser.h"

#include <array>
#include <cstring>

namespace QCCompLib {

namespace {

constexpr std::size_t kWrapCapacity = 224;
constexpr std::uint8_t kWrapPriority = 7;
// Bytes 6 and 7 of a received 0x93 message.
constexpr std::size_t kSourceOffset = 7;

} // namespace

int RemoteStream::write(const ByteZoz* message)
{
    std::array<std::uint8_t, kWrapCapacity> storage;
    ByteZoz wrapped {};
    byteZozInitExternal(&wrapped, storage.data(), storage.size());
    const int rc = bst_wrapForN2k(const_cast<ByteZoz*>(message), &wrapped, kWrapPriority, m_remoteAddress, 0);
    // Nothing reaches the serialiser when wrapping fails.
    if (rc != 0) {
        forEachStreamObserver([&](IStreamObserver_s& o) { o.onError(rc); });
        return rc;
    }
    return m_serialiser->serialise(&wrapped);
}

int RemoteStream::send(const char* sentence)
{
    ByteZoz text {};
    byteZozInitView(&text, sentence, sentence != nullptr ? std::strlen(sentence) : 0);
    return write(&text);
}

void RemoteStream::onMessage(ByteZoz* message, std::uint8_t /*kind*/)
{
    // The wrapping test comes first because the source byte is read only from a message that
    // passed it.
    if (!bst_isWrappedForN2k(message) || message->data[kSourceOffset] != m_remoteAddress)
        return;
    ByteZoz carried = carriedMessageView(message);
    // Must be in place before the deliveries below, so that observers asking for the carried
    // sender get this address.
    CarriedDeliveryScope scope(m_remoteAddress);
    if (bem_isResponse(&carried)) {
        deliverBemResponse(&carried);
    } else if (carried.data[0] == 0xC0) {
        forEachStreamObserver([&](IStreamObserver_s& o) { o.onC0Message(&carried); });
    } else if (carried.length >= 2) {
        ByteZoz sentence {};
        // Drops the two header bytes: 12 carried bytes give 10 bytes of text.
        byteZozInitView(&sentence, carried.data + 2, carried.length - 2);
        sentence.stamp = carried.stamp;
        m_sentenceObservers.forEach([&](INMEA183Observer& o) { o.onSentence(&sentence); });
    }
}

void RemoteStream::onError(int code)
{
    m_sentenceObservers.forEach([&](INMEA183Observer& o) { o.onError(code); });
}

} // namespace QCCompLib
