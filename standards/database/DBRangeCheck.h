#pragma once
#include <cstdint>
#include <stdexcept>

namespace StandardsLib {

// An entry field that cannot hold its value: the entry is not written.
inline std::uint32_t dbAssertRange(std::uint64_t value, std::uint64_t maximum)
{
    if (value > maximum)
        throw std::out_of_range("Assert_Range: Overflowing range");
    return static_cast<std::uint32_t>(value);
}

} // namespace StandardsLib
