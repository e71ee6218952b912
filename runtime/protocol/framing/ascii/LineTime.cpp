/*
 * Turns the fixed-width decimal time fields of a text line into one count of milliseconds.
 */
#include "runtime/protocol/framing/ascii/LineTime.h"

#include "common/errors/QVNErrorCode.h"

namespace CommonLib {

bool readDecimalDigits(const char* text, std::size_t count, std::uint32_t* value)
{
    // Collected locally, so a failed read leaves the caller's value untouched.
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        result = result * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
    *value = result;
    return true;
}

int timeFromFields(const char* hh, const char* mm, const char* ss, const char* ms, std::uint32_t* time)
{
    // millis stays 0 when there is no ms field. Fields 01, 02, 03 and 004 give 3600000 + 120000 +
    // 3000 + 4 = 3723004.
    std::uint32_t hours = 0, minutes = 0, seconds = 0, millis = 0;
    if (!readDecimalDigits(hh, 2, &hours) || !readDecimalDigits(mm, 2, &minutes) || !readDecimalDigits(ss, 2, &seconds)
        || (ms != nullptr && !readDecimalDigits(ms, 3, &millis)))
        return QVN_ERR_TIME_TEXT;
    *time = hours * 3600000u + minutes * 60000u + seconds * 1000u + millis;
    return 0;
}

} // namespace CommonLib
