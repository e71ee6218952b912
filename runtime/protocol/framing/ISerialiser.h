#pragma once
#include "runtime/protocol/framing/ISerialiserObserver.h"

struct ByteZoz;

namespace CommonLib {

// Turns one outgoing message into the bytes of one wire frame and hands them to its observers.
class ISerialiser {
public:
    virtual ~ISerialiser() = default;
    // 0, or QVN_ERR_OBSERVER_TABLE_FULL when the table of observers is full (the observer is not registered).
    virtual int addObserver(ISerialiserObserver* observer) = 0;
    virtual void removeObserver(ISerialiserObserver* observer) = 0;
    // 0, or a negative code of the framing.
    virtual int serialise(const ByteZoz* message) = 0;
};

} // namespace CommonLib
