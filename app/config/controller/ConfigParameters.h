#pragma once
#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <string>

// The conversions of the Config routes' parameters; each raises the standard error of its
// conversion for a text that is not of its form.
inline std::uint64_t deviceIdOf(const std::string& text)
{
    return std::stoull(text, nullptr, 10);
}

inline int numberOf(const std::string& text)
{
    return static_cast<int>(std::stoul(text, nullptr, 10));
}

// "0" or "1" (boost::bad_lexical_cast for anything else).
inline bool flagOf(const std::string& text)
{
    return boost::lexical_cast<bool>(text);
}
