/*
 * Carries NMEA 0183 sentences in both directions inside a two-byte container of id and length.
 * Outgoing text is put into a container for the serialiser. An incoming container either loses its
 * header and reaches the sentence observers as text, or is unwrapped to a BST message for the
 * front ends.
 */
#include "runtime/protocol/streams/N183Stream.h"

#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/framing/n183/Pqvnb.h"
#include "runtime/protocol/streams/MessageKind.h"

#include <array>
#include <cstring>
#include <vector>

namespace QCCompLib {

namespace {

constexpr std::size_t kUnwrapCapacity = 400;

} // namespace

int N183Stream::send(const char* sentence)
{
    const std::size_t length = sentence != nullptr ? std::strlen(sentence) : 0;
    // Two header bytes precede the text: 10 characters make a 12-byte container whose second byte
    // is 10. A null sentence gives an empty text.
    std::vector<std::uint8_t> container(length + 2);
    container[0] = CommonLib::kN183ContainerId;
    container[1] = static_cast<std::uint8_t>(length);
    if (length > 0)
        std::memcpy(container.data() + 2, sentence, length);
    ByteZoz message {};
    byteZozInitView(&message, container.data(), container.size());
    return Stream::write(&message);
}

void N183Stream::onMessage(ByteZoz* message, std::uint8_t kind)
{
    // The length test keeps the subtraction of the header below from wrapping around.
    if (kind != MSG_KIND_N183 || message->length < 2)
        return;
    if (CommonLib::isPqvnbSentence(message)) {
        onBstSentence(message);
        return;
    }
    ByteZoz text {};
    byteZozInitView(&text, message->data + 2, message->length - 2);
    // The view is a new buffer, so the arrival time has to be carried over.
    text.stamp = message->stamp;
    m_sentenceObservers.forEach([&](INMEA183Observer& o) { o.onSentence(&text); });
}

void N183Stream::onBstSentence(const ByteZoz* container)
{
    // The unwrapped message lives on this stack frame, so observers must not keep it.
    std::array<std::uint8_t, kUnwrapCapacity> storage;
    ByteZoz carried {};
    byteZozInitExternal(&carried, storage.data(), storage.size());
    const int rc = CommonLib::pqvnbUnwrap(container, &carried);
    if (rc != 0) {
        m_sentenceObservers.forEach([&](INMEA183Observer& o) { o.onError(rc); });
        return;
    }
    if (bem_isResponse(&carried))
        deliverBemResponse(&carried);
    else if (carried.length > 0 && carried.data[0] == MSG_KIND_N2K)
        forEachStreamObserver([&](IStreamObserver_s& o) { o.onN2kMessage(&carried); });
}

void N183Stream::onError(int code)
{
    m_sentenceObservers.forEach([&](INMEA183Observer& o) { o.onError(code); });
}

void N183Stream::onRaw(const ByteZoz* view)
{
    m_sentenceObservers.forEach([&](INMEA183Observer& o) { o.onRaw(view); });
}

} // namespace QCCompLib
