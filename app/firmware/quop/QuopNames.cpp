/*
 * Maps platform and architecture names to ids by searching constant tables from the front, and
 * turns a day number into a calendar date by integer arithmetic. The functions are independent of
 * each other and keep no state. Unknown names give 255, an id neither table uses.
 */
#include "app/firmware/quop/QuopNames.h"

namespace QuorKitLib {

namespace {

struct PlatformName {
    const char* name;
    std::uint16_t id;
};

// Id 9 is not assigned.
constexpr PlatformName kPlatforms[] = {
    { "ZAV-1", 0 },
    { "ELT-JIV-1", 1 },
    { "ELT-YOX-1", 2 },
    { "RPH-5", 3 },
    { "ELT-JIV-2", 4 },
    { "KxR-1-USB", 5 },
    { "KxR-1-ISO", 6 },
    { "H3Q-1", 7 },
    { "ELT-YOX-2", 8 },
    { "ELT-RPH-1E", 10 },
    { "ELT-RPH-1V8T", 11 },
    { "xVR-1-ISO", 12 },
    { "H3Q-2", 13 },
};

struct ArchitectureName {
    const char* name;
    std::uint8_t id;
};

// Two names share id 11, so an id does not lead back to a single name. The search compares names,
// so the order of ids does not matter.
constexpr ArchitectureName kArchitectures[] = {
    { "ARM STR712", 8 },
    { "STM32F107", 9 },
    { "STM32F207", 11 },
    { "STM32F207_VET", 11 },
    { "STM32F207_IGH", 12 },
    { "STM32F417_IGH", 15 },
    { "ESP32_WROVER", 14 },
};

// Days before each month, the second row for leap years. The thirteenth entry, the length of the
// year, stops the month search in December.
constexpr unsigned kDaysBeforeMonth[2][13] = {
    { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365 },
    { 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366 },
};

} // namespace

std::uint16_t quopPlatformId(const std::string& name)
{
    // An empty name gets the same id as "ZAV-1", so the result does not tell them apart.
    if (name.empty())
        return 0;
    for (const PlatformName& p : kPlatforms)
        if (name == p.name)
            return p.id;
    return 255;
}

std::uint8_t quopArchitectureId(const std::string& name)
{
    for (const ArchitectureName& a : kArchitectures)
        if (name == a.name)
            return a.id;
    return 255;
}

QuopDate quopDateOfDayNumber(std::uint32_t dayNumber)
{
    // Four-year cycles of 1461 days, each starting with its 366-day year. Day number 0 is the
    // day before the first: 31 December 1899.
    const std::int64_t days = static_cast<std::int64_t>(dayNumber) - 1;
    std::int64_t cycles = days / 1461;
    std::int64_t rest = days % 1461;
    // Only day number 0 gets here: days is -1, which becomes rest 1460 in cycle -1 and comes out
    // as 31 December 1899.
    if (rest < 0) {
        rest += 1461;
        --cycles;
    }
    unsigned year = static_cast<unsigned>(1900 + 4 * cycles);
    bool leap = true;
    // The first 366 days of a cycle are its leap year; the remainder is split into years of 365.
    // Day number 367 gives rest 366, then 0, hence 1 January 1901.
    if (rest >= 366) {
        rest -= 366;
        year += 1 + static_cast<unsigned>(rest / 365);
        rest %= 365;
        leap = false;
    }
    const unsigned* before = kDaysBeforeMonth[leap ? 1 : 0];
    unsigned month = 1;
    while (rest >= before[month])
        ++month;
    return { static_cast<unsigned>(rest - before[month - 1]) + 1, month, year };
}

} // namespace QuorKitLib
