/*
 * Checks the timing arithmetic of a replay with tables of cases: how long to wait between two
 * recorded runs, and when the gap between them counts as a jump. Both tests build pairs of time
 * stamps with one helper and pass them straight to the functions under test. No log, port or
 * thread takes part, so a failing row points at the calculation itself.
 */
#include "runtime/core/recorded/ReplayPause.h"

#include <gtest/gtest.h>

#include <limits>

namespace replay_pause_test_cases {

using namespace QCCompLib;
using QuorKitLib::EBLTimeStamp;

namespace {

// Even with valid set to false the time is filled in, so such a row shows that the flag decides
// and not the number.
EBLTimeStamp at(std::uint64_t time, bool valid = true)
{
    EBLTimeStamp stamp;
    stamp.time = time;
    stamp.valid = valid;
    return stamp;
}

} // namespace

TEST(ReplayPause, FollowsTheRecordedRhythmAndNeverWaitsForEver)
{
    constexpr std::uint64_t ms = 10000; // log units of 100 ns
    // Far enough above zero that t - ms does not wrap around in unsigned arithmetic.
    constexpr std::uint64_t t = 5000 * ms;
    struct Case {
        const char* what;
        EBLTimeStamp current;
        EBLTimeStamp next;
        double speed;
        std::uint64_t pause;
    };
    // 15 * ms / 10 is 15000 units, or 1.5 ms, and must come out as 1. The 1e-3 row stretches the
    // longest pause a thousandfold and still expects the maximum, so the limit has to hold after
    // the speed is applied.
    const Case cases[] = {
        { "100 ms apart", at(t), at(t + 100 * ms), 1.0, 100 },
        { "twice as fast", at(t), at(t + 100 * ms), 2.0, 50 },
        { "half as fast", at(t), at(t + 100 * ms), 0.5, 200 },
        { "part of a millisecond is dropped", at(t), at(t + 15 * ms / 10), 1.0, 1 },
        { "same time", at(t), at(t), 1.0, 0 },
        { "time going backwards", at(t), at(t - ms), 1.0, 0 },
        { "back to zero", at(t), at(0), 1.0, 0 },
        { "from a run without time", at(0, false), at(t), 1.0, 0 },
        { "to a run without time", at(t), at(t + ms, false), 1.0, 0 },
        { "full speed", at(t), at(t + 100 * ms), std::numeric_limits<double>::infinity(), 0 },
        { "damaged time far ahead", at(t), at(std::uint64_t { 1 } << 62), 1.0, kMaxReplayPauseMs },
        { "the longest gap a writer can record", at(0), at(kMaxReplayPauseMs * ms), 1.0, kMaxReplayPauseMs },
        { "slowed down beyond that", at(t), at(t + kMaxReplayPauseMs * ms), 1e-3, kMaxReplayPauseMs },
    };
    for (const Case& c : cases)
        EXPECT_EQ(replayPauseMs(c.current, c.next, c.speed), c.pause) << c.what;
}

TEST(ReplayPause, OnlyAForwardGapOfMoreThanAnHourIsAJump)
{
    constexpr std::uint64_t t = 5000;
    // The limit itself still counts as a gap; one unit more is a jump. 2^63 does not fit a signed
    // 64-bit integer, so comparing the stamps as signed would see time going backwards.
    const std::pair<const char*, std::pair<EBLTimeStamp, EBLTimeStamp>> jumps[] = {
        { "a day ahead", { at(t), at(t + 24 * kMaxRecordedGap) } },
        { "just over an hour", { at(t), at(t + kMaxRecordedGap + 1) } },
        { "far into the high half", { at(t), at(std::uint64_t { 1 } << 63) } },
    };
    for (const auto& [what, pair] : jumps)
        EXPECT_TRUE(isRecordedTimeJump(pair.first, pair.second)) << what;
    // For the backward row a bare unsigned difference would wrap to a huge forward gap, so the
    // order of the stamps matters too.
    const std::pair<const char*, std::pair<EBLTimeStamp, EBLTimeStamp>> gaps[] = {
        { "exactly an hour", { at(t), at(t + kMaxRecordedGap) } },
        { "backwards by a day", { at(t + 24 * kMaxRecordedGap), at(t) } },
        { "from a run without time", { at(0, false), at(t + 24 * kMaxRecordedGap) } },
        { "to a run without time", { at(t), at(t + 24 * kMaxRecordedGap, false) } },
    };
    for (const auto& [what, pair] : gaps)
        EXPECT_FALSE(isRecordedTimeJump(pair.first, pair.second)) << what;
}

} // namespace replay_pause_test_cases
