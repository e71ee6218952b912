#pragma once
#include <cstdint>

// A firmware version as major and minor numbers, for comparing a version code (thousandths)
// with a version written as a decimal number.
struct VersionNumber {
    // From a code: major = code / divisor, minor = the rest. Code 2420 gives (2, 420).
    static VersionNumber fromCode(std::uint32_t code, std::uint32_t divisor = 1000);
    // From a decimal number: the whole part, and the fraction times scale rounded half up, so
    // that 2.42 gives (2, 420) although 1000 x 0.42 is a little below 420 in a double.
    static VersionNumber fromDecimal(double value, std::uint32_t scale = 1000);

    bool operator<(const VersionNumber& other) const
    {
        return major < other.major || (major == other.major && minor < other.minor);
    }
    bool isAtLeast(const VersionNumber& other) const { return !(*this < other); }

    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};
