/*
 * Forwards what a deserialiser finds to the stream; messages, errors and raw bytes all go straight
 * through on the caller's thread.
 */
#include "runtime/protocol/streams/DeserialiserObserver.h"

#include "common/support/ByteZoz.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/streams/MessageKind.h"
#include "runtime/protocol/streams/Stream.h"

namespace QCCompLib {

void DeserialiserObserver::onDeserialiseError(int code)
{
    m_stream->onError(code);
}

void DeserialiserObserver::onMessage(ByteZoz* message, std::uint8_t kind, bool kindGiven)
{
    // A message that arrives with its kind keeps the stamp it already carries.
    if (!kindGiven) {
        message->stamp = getSystemTicks();
        kind = messageKind(message);
    }
    m_stream->onMessage(message, kind);
}

void DeserialiserObserver::onRaw(const ByteZoz* view)
{
    m_stream->onRaw(view);
}

} // namespace QCCompLib
