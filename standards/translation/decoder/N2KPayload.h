#pragma once
#include <cstdint>

// One received NMEA 2000 message as the payload decoder reads it. It points into the caller's
// message and lives no longer than it.
struct N2KPayload {
    std::uint32_t timestamp;
    std::uint32_t PGN;
    std::uint8_t priority;
    std::uint8_t source;
    std::uint8_t destination;
    std::uint32_t length; // bytes of data
    std::uint32_t capacity; // 224
    const std::uint8_t* data;
};

inline constexpr std::uint32_t kN2KPayloadCapacity = 224;
