/*
 * Turns the time stamps of two neighbouring log runs into a wait, or recognises a gap too long to
 * wait out; no state is kept between calls.
 */
#include "runtime/core/recorded/ReplayPause.h"

#include "runtime/protocol/ebl/EblFormat.h"

namespace QCCompLib {

bool isRecordedTimeJump(const QuorKitLib::EBLTimeStamp& current, const QuorKitLib::EBLTimeStamp& next)
{
    return current.valid && next.valid && next.time > current.time && next.time - current.time > kMaxRecordedGap;
}

std::uint64_t replayPauseMs(const QuorKitLib::EBLTimeStamp& current, const QuorKitLib::EBLTimeStamp& next, double speed)
{
    // The negated comparison also turns away a NaN speed, which a test for speed <= 0 would let
    // through.
    if (!current.valid || !next.valid || next.time <= current.time || !(speed > 0))
        return 0;
    const double ms = static_cast<double>(next.time - current.time) / static_cast<double>(kEblTimeUnitsPerMs) / speed;
    if (!(ms < static_cast<double>(kMaxReplayPauseMs)))
        return kMaxReplayPauseMs;
    return static_cast<std::uint64_t>(ms);
}

} // namespace QCCompLib
