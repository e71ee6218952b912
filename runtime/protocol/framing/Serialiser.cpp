/*
 * Passes frames and errors to the observer table; only a frame's walk can stop early, at the first
 * non-zero result.
 */
#include "runtime/protocol/framing/Serialiser.h"

namespace CommonLib {

int Serialiser::notifyBytes(const std::uint8_t* data, std::size_t length)
{
    return m_observers.untilFailure([&](ISerialiserObserver& o) { return o.onSerialised(data, length); });
}

void Serialiser::notifyError(int code)
{
    m_observers.forEach([&](ISerialiserObserver& o) { o.onSerialiseError(code); });
}

} // namespace CommonLib
