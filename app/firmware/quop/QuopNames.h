#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {

// Platform id of a platform_name value (exact, case-sensitive): 0 for an empty value, 255 for
// a name the program does not know.
std::uint16_t quopPlatformId(const std::string& name);

// Processor architecture id of an architecture_name value; 255 for any other text.
std::uint8_t quopArchitectureId(const std::string& name);

// A creation date: day number 1 is 1 January 1900, and every year divisible by four, 1900
// included, has 366 days (the calendar the file writers count in).
struct QuopDate {
    unsigned day;
    unsigned month;
    unsigned year;
};
QuopDate quopDateOfDayNumber(std::uint32_t dayNumber);

} // namespace QuorKitLib
