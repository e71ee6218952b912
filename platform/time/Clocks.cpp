#include "platform/time/Clocks.h"

#include <chrono>
#include <ctime>

namespace PlatformLib {

std::uint64_t steadyMilliseconds()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

namespace {
// Asked once while the program loads, so that the count starts with the process rather than
// with whoever happens to ask first.
[[maybe_unused]] const std::uint64_t processStart = steadyMilliseconds();
} // namespace

std::uint64_t fileTimeNow()
{
    using namespace std::chrono;
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr std::uint64_t kEpochDifference = 11644473600ULL;
    const auto sinceUnix = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return (kEpochDifference * 10000000ULL) + static_cast<std::uint64_t>(sinceUnix / 100);
}

TimeOfDay_s localTimeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace PlatformLib
