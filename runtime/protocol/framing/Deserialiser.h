#pragma once
#include "runtime/protocol/framing/IDeserialiser.h"
#include "runtime/protocol/framing/ObserverSlots.h"

namespace CommonLib {

// Common base of the deserialisers: the observer table and the three notifications.
class Deserialiser : public IDeserialiser {
public:
    int addObserver(IDeserialiserObserver* observer) override { return m_observers.add(observer); }
    void removeObserver(IDeserialiserObserver* observer) override { m_observers.remove(observer); }

protected:
    void notifyMessage(ByteZoz* message, std::uint8_t kind, bool kindGiven);
    void notifyError(int code);
    void notifyRaw(const ByteZoz* view);

private:
    ObserverSlots<IDeserialiserObserver> m_observers;
};

} // namespace CommonLib
