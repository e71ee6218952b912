#pragma once
#include "runtime/protocol/framing/IDeserialiserObserver.h"

#include <cstddef>
#include <cstdint>

namespace CommonLib {

// Takes the bytes a port delivers, in chunks of any size, and reports each complete message
// and each framing error to its observers as it completes.
class IDeserialiser {
public:
    virtual ~IDeserialiser() = default;
    // 0, or QVN_ERR_OBSERVER_TABLE_FULL when the table of observers is full (the observer is not registered).
    virtual int addObserver(IDeserialiserObserver* observer) = 0;
    virtual void removeObserver(IDeserialiserObserver* observer) = 0;
    virtual void deserialise(const std::uint8_t* data, std::size_t length) = 0;
};

} // namespace CommonLib
