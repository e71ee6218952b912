#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The configuration files keep their text in the Western Windows code page (1252), which the
// program's first versions wrote, or in UTF-16; the program itself works in UTF-8. Written in the
// code page, a character it lacks becomes '?', as the original writer did; an invalid UTF-8
// sequence is one such character.
std::string utf8ToLegacyCodePage(std::string_view utf8);
// The text in the code page when it holds every character of it; none otherwise (a character
// the code page lacks, or invalid UTF-8).
std::optional<std::string> utf8InLegacyCodePage(std::string_view utf8);
// The UTF-16 code units of valid UTF-8 text; none for invalid UTF-8.
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8);

// A byte or UTF-16 code unit (wide) of a file's text that is no character (a byte the code page
// leaves undefined, a lone surrogate): read as the replacement character U+FFFD, which stands at
// `at` in the UTF-8 text.
struct NoCharacter_s {
    std::size_t at = 0;
    unsigned value = 0;
    bool wide = false;
};
inline constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// The text in UTF-8; each byte or code unit that is no character is noted in noCharacters, when
// given.
std::string legacyCodePageToUtf8(std::string_view legacy, std::vector<NoCharacter_s>* noCharacters = nullptr);
std::string utf16ToUtf8(std::u16string_view units, std::vector<NoCharacter_s>* noCharacters = nullptr);
