/*
 * Builds frames and messages from a PGN and a payload, with defaults for the rest; message() wraps
 * what frameOf() fills in.
 */
#pragma once
// Small builders of NMEA 2000 test messages.

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/messages/N2KMsg.h"

namespace n2ktest {

inline N2KMsg_s frameOf(std::uint32_t pgn, const std::vector<std::uint8_t>& payload, std::uint8_t source = 0x23,
    std::uint8_t destination = 255, std::uint8_t priority = 2, std::uint32_t timestamp = 0)
{
    // The braces zero the whole frame, so data bytes past the payload are 0.
    N2KMsg_s frame {};
    frame.timestamp = timestamp;
    frame.PGN = pgn;
    frame.priority = priority;
    frame.source = source;
    frame.destination = destination;
    frame.length = static_cast<std::uint32_t>(payload.size());
    // An empty vector may return a null data(), which memcpy must not be given even for 0 bytes.
    if (!payload.empty())
        std::memcpy(frame.data, payload.data(), payload.size());
    return frame;
}

inline N2KMsg message(std::uint32_t pgn, const std::vector<std::uint8_t>& payload, std::uint8_t source = 0x23,
    std::uint8_t destination = 255, std::uint8_t priority = 2, std::uint32_t timestamp = 0)
{
    return N2KMsg(frameOf(pgn, payload, source, destination, priority, timestamp));
}

} // namespace n2ktest
