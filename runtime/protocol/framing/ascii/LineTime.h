#pragma once
#include <cstddef>
#include <cstdint>

namespace CommonLib {

// Reads count decimal digits; false when any of them is not a digit.
bool readDecimalDigits(const char* text, std::size_t count, std::uint32_t* value);

// The milliseconds of hh, mm, ss (and ddd when ms is not null) as the line forms give them;
// the fields have no range limits. QVN_ERR_TIME_TEXT when a field is not all digits.
int timeFromFields(const char* hh, const char* mm, const char* ss, const char* ms, std::uint32_t* time);

} // namespace CommonLib
