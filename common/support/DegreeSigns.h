#pragma once
#include <string>

namespace CommonLib {

// A configuration's text holds no degree sign ("25°C" is kept as "25C"), nor does a name of the
// built-in gauge catalogue; the sign is taken out whole (its two UTF-8 bytes), never one byte of
// it, so that a character of which one byte matches stays as it is.
std::string withoutDegreeSigns(std::string text);

} // namespace CommonLib
