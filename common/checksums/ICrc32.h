#pragma once
#include <cstddef>
#include <cstdint>

namespace DeviceLib {

// A CRC over 32-bit words, as a microcontroller's CRC unit computes it.
class ICrc32 {
public:
    virtual ~ICrc32() = default;
    virtual std::uint32_t value() const = 0;
    virtual void reset() = 0;
    virtual void update(const std::uint32_t words[], std::size_t count) = 0;
    virtual void update(std::uint32_t word) = 0;
};

} // namespace DeviceLib
