#pragma once
#include <cstddef>
#include <cstdint>

namespace CommonLib {

// Receives the bytes of each frame a serialiser builds; the link's port writer is one.
class ISerialiserObserver {
public:
    virtual ~ISerialiserObserver() = default;
    // The bytes of one whole frame. 0, or the error of writing them.
    virtual int onSerialised(const std::uint8_t* data, std::size_t length) = 0;
    virtual void onSerialiseError(int code) = 0;
};

} // namespace CommonLib
