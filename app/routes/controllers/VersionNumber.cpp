/*
 * Splits a version into major and minor numbers; the divisor must not be zero and the decimal must
 * not be negative.
 */
#include "app/routes/controllers/VersionNumber.h"

#include <cmath>

VersionNumber VersionNumber::fromCode(std::uint32_t code, std::uint32_t divisor)
{
    VersionNumber version;
    version.major = code / divisor;
    // Code 3075: 3075 - 1000 * 3 = 75.
    version.minor = code - divisor * version.major;
    return version;
}

VersionNumber VersionNumber::fromDecimal(double value, std::uint32_t scale)
{
    VersionNumber version;
    version.major = static_cast<std::uint32_t>(std::floor(value));
    version.minor = static_cast<std::uint32_t>(std::floor(scale * (value - version.major) + 0.5));
    return version;
}
