#pragma once
#include <cstdint>

namespace QCCompLib {

// Where a replay of a recorded log stands. Times are whole seconds from the log's first element.
struct ReplayStatus {
    bool playing = false;
    std::uint64_t elementCount = 0;
    // The element replayed last (0 after a log is opened).
    std::uint64_t elementIndex = 0;
    std::uint64_t duration = 0;
    std::uint64_t position = 0;
    // Jumps in recorded time of more than kMaxRecordedGap replayed without their pause.
    std::uint64_t skippedTimeJumps = 0;
};

} // namespace QCCompLib
