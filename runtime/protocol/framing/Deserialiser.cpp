/*
 * Passes a framing's messages, errors and raw views to the observer table in slot order; observers
 * return nothing here, so no result ends a walk early.
 */
#include "runtime/protocol/framing/Deserialiser.h"

namespace CommonLib {

void Deserialiser::notifyMessage(ByteZoz* message, std::uint8_t kind, bool kindGiven)
{
    m_observers.forEach([&](IDeserialiserObserver& o) { o.onMessage(message, kind, kindGiven); });
}

void Deserialiser::notifyError(int code)
{
    m_observers.forEach([&](IDeserialiserObserver& o) { o.onDeserialiseError(code); });
}

void Deserialiser::notifyRaw(const ByteZoz* view)
{
    m_observers.forEach([&](IDeserialiserObserver& o) { o.onRaw(view); });
}

} // namespace CommonLib
