/*
 * Parses text with strtoull and accepts it only when a digit leads, nothing but blanks trail and
 * the value is within max.
 */
#include "app/routes/controllers/CNumber.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

std::optional<std::uint64_t> readCNumber(const std::string& text, std::uint64_t max)
{
    const char* begin = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    if (!std::isdigit(static_cast<unsigned char>(*begin)))
        return std::nullopt; // no digits, or a sign that strtoull would wrap round
    char* end = nullptr;
    // strtoull reports overflow through errno, so an ERANGE left by an earlier call has to be
    // cleared first.
    errno = 0;
    // Base 0 reads "010" as 8; "08" stops at the 8 and is refused below as trailing text.
    const unsigned long long value = std::strtoull(begin, &end, 0);
    if (errno == ERANGE || end == begin)
        return std::nullopt;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0' || value > max)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}
