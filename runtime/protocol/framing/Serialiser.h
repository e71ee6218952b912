#pragma once
#include "runtime/protocol/framing/ISerialiser.h"
#include "runtime/protocol/framing/ObserverSlots.h"

#include <cstddef>
#include <cstdint>

namespace CommonLib {

// Common base of the serialisers: the observer table and the two notifications.
class Serialiser : public ISerialiser {
public:
    int addObserver(ISerialiserObserver* observer) override { return m_observers.add(observer); }
    void removeObserver(ISerialiserObserver* observer) override { m_observers.remove(observer); }

protected:
    // Hands the frame to each observer in slot order; the first failure stops the walk (later
    // observers do not get the frame) and is returned.
    int notifyBytes(const std::uint8_t* data, std::size_t length);
    void notifyError(int code);

private:
    ObserverSlots<ISerialiserObserver> m_observers;
};

} // namespace CommonLib
