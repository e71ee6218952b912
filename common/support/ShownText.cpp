#include "common/support/ShownText.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace CommonLib {

namespace {

constexpr const char* kBreak = "\xE2\x80\x8B"; // U+200B

std::string escaped(const char* format, unsigned code)
{
    char out[8];
    std::snprintf(out, sizeof out, format, code);
    return out;
}

// The code point of the UTF-8 character of that length at text[at].
unsigned codePoint(const std::string& text, std::size_t at, std::size_t length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[at + i])); };
    if (length == 1)
        return byte(0);
    unsigned code = byte(0) & (0xFFu >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        code = code << 6 | (byte(i) & 0x3F);
    return code;
}

// The line and paragraph separators break a box's lines; the direction controls reorder its text.
bool breaksOrReorders(unsigned code)
{
    return code == 0x2028 || code == 0x2029 || code == 0x061C || code == 0x200E || code == 0x200F
        || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

std::size_t shownWidth(const std::string& character)
{
    return static_cast<unsigned char>(character[0]) < 0x80 ? character.size() : 1;
}

std::size_t utf8CharacterLength(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    // Overlong forms and surrogates are no characters either.
    const unsigned char second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

std::string shownCharacter(const std::string& text, std::size_t at, std::size_t length)
{
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte == '\t')
        return "\\t";
    if (byte == '\n')
        return "\\n";
    if (byte == '\r')
        return "\\r";
    if (length == 0 || byte < 0x20 || byte == 0x7F)
        return escaped("\\x%02X", byte);
    const unsigned code = codePoint(text, at, length);
    if ((code >= 0x80 && code <= 0x9F) || breaksOrReorders(code))
        return escaped("\\u%04X", code);
    return text.substr(at, length);
}

std::string shownText(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8CharacterLength(text, at);
        // Most texts are plain: their characters stand as they are.
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (length == 1 && byte >= 0x20 && byte != 0x7F)
            shown += text[at];
        else
            shown += shownCharacter(text, at, length);
        at += length == 0 ? 1 : length;
    }
    return shown;
}

std::string shownShortened(const std::string& text, std::size_t most)
{
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8CharacterLength(text, at);
        characters.push_back(shownCharacter(text, at, length));
        at += length == 0 ? 1 : length;
    }
    std::size_t total = 0;
    for (const std::string& character : characters)
        total += shownWidth(character);
    std::string shown;
    if (total <= most) {
        for (const std::string& character : characters)
            shown += character;
        return shown;
    }
    // A quarter from the start, the rest from the end.
    const std::size_t head = most / 4;
    std::size_t taken = 0;
    std::size_t first = 0;
    for (; first < characters.size() && taken + shownWidth(characters[first]) <= head; ++first) {
        shown += characters[first];
        taken += shownWidth(characters[first]);
    }
    std::string tail;
    taken = 0;
    for (std::size_t last = characters.size(); last > first && taken + shownWidth(characters[last - 1]) <= most - head;
         --last) {
        tail.insert(0, characters[last - 1]);
        taken += shownWidth(characters[last - 1]);
    }
    return shown + "..." + tail;
}

std::string boxText(const std::string& text, std::size_t lines, std::size_t width)
{
    std::string out;
    std::size_t line = 0; // characters on the line so far
    std::size_t used = 1; // lines taken, the one under way among them
    std::size_t run = 0; // characters since the last blank or place to break
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8CharacterLength(text, at);
        const char byte = text[at];
        const bool layout = byte == '\n' || byte == '\t';
        const std::string character = layout ? std::string(1, byte) : shownCharacter(text, at, length);
        const std::size_t count = shownWidth(character);
        if (byte == '\n') {
            ++used;
            line = 0;
        } else if (line + count > width) {
            ++used;
            line = count;
        } else {
            line += count;
        }
        if (used > lines) {
            out += "...";
            return out;
        }
        if (layout || character == " " || character == kBreak) {
            run = 0;
        } else if ((run += count) > kBoxBreakAfter) {
            out += kBreak;
            run = count;
        }
        out += character;
        at += length == 0 ? 1 : length;
    }
    return out;
}

std::string shownLines(const std::string& text)
{
    return boxText(text, SIZE_MAX, SIZE_MAX);
}

} // namespace CommonLib
