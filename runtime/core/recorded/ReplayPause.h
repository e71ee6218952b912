#pragma once
#include "runtime/protocol/ebl/EBLTimeStamp.h"

#include <cstdint>

namespace QCCompLib {

// The longest pause a log's writer can have recorded between two runs: its time stamps come from
// a 32-bit millisecond tick. A longer gap can only come from a damaged time element.
constexpr std::uint64_t kMaxReplayPauseMs = 0xFFFFFFFFu;

// The longest gap in recorded time a replay waits out (one hour, in the log's 100 ns units).
constexpr std::uint64_t kMaxRecordedGap = 36000000000ull;

// Whether the time moves forward from current to next by more than kMaxRecordedGap: a damaged
// time element, or a log that spans a restart; the replay goes on at once.
bool isRecordedTimeJump(const QuorKitLib::EBLTimeStamp& current, const QuorKitLib::EBLTimeStamp& next);

// Milliseconds to wait after replaying the run stamped `current` before the run stamped `next`,
// at the given speed factor (above 0). No pause when either run has no valid time or time does
// not move forward between them: the recorded rhythm is lost there, and waiting for the
// difference of unsigned times would mean waiting for ever.
std::uint64_t replayPauseMs(
    const QuorKitLib::EBLTimeStamp& current, const QuorKitLib::EBLTimeStamp& next, double speed);

} // namespace QCCompLib
