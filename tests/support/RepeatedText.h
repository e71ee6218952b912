#pragma once
#include <cstddef>
#include <string>

// part, count times over: the large texts tests feed readers (wide JSON, long values).
inline std::string repeatedText(const std::string& part, std::size_t count)
{
    std::string text;
    text.reserve(part.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}
