#include "platform/time/Clocks.h"
#include "platform/files/CloseOnExecFile.h"

#include <chrono>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace PlatformLib {

std::uint64_t steadyMilliseconds()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

namespace {

std::uint64_t bootTimeNanoseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(now.tv_nsec);
}

// The process's start time on the boot-time clock: field 22 of /proc/self/stat, in clock ticks.
// Should it be unreadable, the first call stands in for the start.
std::uint64_t processStartNanoseconds()
{
    InputFile stat("/proc/self/stat");
    std::string text;
    std::getline(stat, text);
    // The command name (field 2) is in parentheses and may hold spaces and parentheses.
    const std::size_t nameEnd = text.rfind(')');
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (nameEnd == std::string::npos || ticksPerSecond <= 0)
        return bootTimeNanoseconds();
    std::istringstream fields(text.substr(nameEnd + 1));
    std::string field;
    int number = 2;
    while (number < 22 && fields >> field)
        ++number;
    std::uint64_t startTicks = 0;
    try {
        startTicks = std::stoull(field);
    } catch (const std::logic_error&) {
        return bootTimeNanoseconds();
    }
    return startTicks * 1'000'000'000ULL / static_cast<std::uint64_t>(ticksPerSecond);
}

} // namespace

std::uint64_t processMilliseconds()
{
    static const std::uint64_t start = processStartNanoseconds();
    const std::uint64_t now = bootTimeNanoseconds();
    return now > start ? (now - start) / 1'000'000 : 0;
}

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
