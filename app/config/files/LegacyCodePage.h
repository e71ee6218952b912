#pragma once
#include <optional>
#include <string>
#include <string_view>

// The configuration files keep their text in the Western Windows code page (1252), which the
// program's first versions wrote; the program itself works in UTF-8. A character the code page
// lacks, and a byte the code page leaves undefined, become '?', as the original writer did; an
// invalid UTF-8 sequence is one such character.
std::string utf8ToLegacyCodePage(std::string_view utf8);
// The text in the code page when it holds every character of it; none otherwise (a character
// the code page lacks, or invalid UTF-8).
std::optional<std::string> utf8InLegacyCodePage(std::string_view utf8);
// The UTF-16 code units of valid UTF-8 text; none for invalid UTF-8.
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8);
std::string legacyCodePageToUtf8(std::string_view legacy);
std::string utf16ToUtf8(std::u16string_view units);
