#pragma once
#include <cstdint>

namespace QuorKitLib {

// The time a recorded log gave to a run of traffic, in units of 100 ns, with the number of runs
// made under that time so far.
struct EBLTimeStamp {
    static constexpr std::uint32_t kColourNoTime = 0x0000FF; // red
    static constexpr std::uint32_t kColourFirst = 0x008000; // green
    static constexpr std::uint32_t kColourLater = 0x00C0C0; // dark yellow

    std::uint64_t time = 0;
    std::uint16_t sequence = 0;
    bool valid = false;
    bool monotonic = true;

    void reset();
    // 0 when accepted; 1 when refused: monotonic and earlier than a time already accepted.
    // The first time is always accepted.
    int setTime(std::uint64_t newTime, bool resetSequence);
    // Counts one more run; stays at 65535 once there.
    void bump();
    std::uint32_t statusColour() const;
};

} // namespace QuorKitLib
