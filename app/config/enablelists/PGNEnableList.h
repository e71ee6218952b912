#pragma once
#include <cstdint>
#include <map>

namespace QuorKitLib {

// One PGN as a gateway reported it: its index in the device's supported list, and whether it is
// in the receive list (with its mask) and in the transmit list (with priority and rate).
struct PGNEnableEntry {
    std::uint8_t pgnIndex = 0;
    std::uint32_t pgn = 0;
    bool rxPresent = false;
    bool rxEnabled = false;
    std::uint8_t rxMask = 0xFF;
    bool txPresent = false;
    bool txEnabled = false;
    std::uint8_t txPriority = 0xFF;
    std::uint16_t txRate = 0xFF00; // milliseconds; 0 disabled, 65535 non-periodic
};

// A gateway's supported PGNs with their receive and transmit settings, by PGN.
using PGNEnableList = std::map<std::uint32_t, PGNEnableEntry>;

} // namespace QuorKitLib
