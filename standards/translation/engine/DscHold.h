#pragma once
#include <cstdint>

// A DSC sentence that announced an expansion, kept until its DSE arrives.
inline constexpr std::uint32_t kDscHoldCapacity = 82;

struct DscHold {
    char text[kDscHoldCapacity];
    std::uint32_t length; // 0: nothing held
    std::uint32_t stamp;
};
