#include "common/support/ShownText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace CommonLib {

namespace {

constexpr const char* kBreak = "\xE2\x80\x8B"; // U+200B

std::string escaped(const char* format, unsigned code)
{
    char out[12];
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

// Characters that show nothing where they stand, so that a text holding them looks like one
// without: zero-width spaces, joiners and no-break spaces (U+200B to U+200D, U+2060, U+FEFF), the
// soft hyphen, invisible operators and format characters, fillers, and the tags and code points
// set aside to be ignored. Variation selectors stay: they choose how the character before them
// is drawn (an emoji's colour form).
bool invisible(unsigned code)
{
    return code == 0x00AD || code == 0x034F || code == 0x115F || code == 0x1160 || code == 0x17B4 || code == 0x17B5
        || (code >= 0x180B && code <= 0x180F) || (code >= 0x200B && code <= 0x200D)
        || (code >= 0x2060 && code <= 0x2065) || (code >= 0x206A && code <= 0x206F) || code == 0x3164
        || code == 0xFEFF || code == 0xFFA0 || (code >= 0xFFF0 && code <= 0xFFFB)
        || (code >= 0x1BCA0 && code <= 0x1BCA3) || (code >= 0x1D173 && code <= 0x1D17A)
        || (code >= 0xE0000 && code <= 0xE00FF) || (code >= 0xE01F0 && code <= 0xE0FFF);
}

// Characters that print as a blank but are not the space: a name ending in a no-break space
// would look like one ending in a blank, and one holding an en space like one holding a space.
bool printsAsBlank(unsigned code)
{
    return code == 0x00A0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x202F
        || code == 0x205F || code == 0x3000;
}

// Blanks at a name's ends written out, each as the character it is.
std::string repeatedBlank(std::size_t count)
{
    std::string written;
    for (std::size_t i = 0; i < count; ++i)
        written += "\\u0020";
    return written;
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
    if ((code >= 0x80 && code <= 0x9F) || breaksOrReorders(code) || invisible(code) || printsAsBlank(code))
        return escaped(code > 0xFFFF ? "\\U%08X" : "\\u%04X", code);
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

std::string shownName(const std::string& text)
{
    const std::size_t first = std::min(text.find_first_not_of(' '), text.size());
    const std::size_t end = first == text.size() ? first : text.find_last_not_of(' ') + 1;
    return repeatedBlank(first) + shownText(text.substr(first, end - first)) + repeatedBlank(text.size() - end);
}

std::string textOfBytes(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8CharacterLength(bytes, at);
        if (length == 0) {
            text += escaped("\\x%02X", static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        text.append(bytes, at, length);
        at += length;
    }
    return text;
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

namespace {

// Lays the text out as a box shows it, `width` characters a line: its characters as boxText gives
// them, into out when given, the text cut with "..." where it would take more than `lines` lines.
// Answers the lines the text takes (up to the one that is cut).
std::size_t layOut(const std::string& text, std::size_t lines, std::size_t width, std::string* out)
{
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
            if (out != nullptr)
                *out += "...";
            return used;
        }
        if (out != nullptr) {
            if (layout || character == " ") {
                run = 0;
            } else if ((run += count) > kBoxBreakAfter) {
                *out += kBreak;
                run = count;
            }
            *out += character;
        }
        at += length == 0 ? 1 : length;
    }
    return used;
}

constexpr const char* kMoreStart = "(and ";
constexpr const char* kMoreEnd = " more)";

// The N of a line "(and N more)"; none for any other line.
std::optional<std::size_t> moreOf(const std::string& line)
{
    const std::string start = kMoreStart;
    const std::string end = kMoreEnd;
    if (line.size() <= start.size() + end.size() || line.compare(0, start.size(), start) != 0
        || line.compare(line.size() - end.size(), end.size(), end) != 0)
        return std::nullopt;
    const std::string digits = line.substr(start.size(), line.size() - start.size() - end.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(digits));
}

bool isListHeading(const std::string& line)
{
    return !line.empty() && line.back() == ':';
}

// The text with its lists shortened until it takes no more than `lines` lines of `width`
// characters, where it can: each list keeps its first entry at least, and says how many it leaves
// out. The longest list gives up its last entry first.
std::string withListsFitted(const std::string& text, std::size_t lines, std::size_t width)
{
    std::vector<std::string> rows;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        rows.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<std::size_t> costs;
    std::size_t total = 0;
    for (const std::string& row : rows) {
        costs.push_back(layOut(row, SIZE_MAX, width, nullptr));
        total += costs.back();
    }
    if (total <= lines)
        return text;
    struct List {
        std::size_t first; // its first entry's row
        std::size_t shown; // entries shown
        std::size_t more; // entries left out
        bool counted; // its text says how many it leaves out already
    };
    std::vector<List> lists;
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        if (!isListHeading(rows[row]))
            continue;
        List list { row + 1, 0, 0, false };
        std::size_t at = row + 1;
        while (at < rows.size() && !rows[at].empty() && !isListHeading(rows[at]) && !moreOf(rows[at]))
            ++at;
        list.shown = at - list.first;
        if (at < rows.size() && moreOf(rows[at])) {
            list.more = *moreOf(rows[at]);
            list.counted = true;
        }
        if (list.shown > 0)
            lists.push_back(list);
        row = at - 1;
    }
    const auto countCost = [width](std::size_t more) {
        return layOut(andMoreLine(more), SIZE_MAX, width, nullptr);
    };
    while (total > lines) {
        // The longest list, the later of equal ones.
        List* longest = nullptr;
        for (List& list : lists)
            if (list.shown > 1 && (longest == nullptr || list.shown >= longest->shown))
                longest = &list;
        if (longest == nullptr)
            break;
        total -= costs[longest->first + longest->shown - 1];
        if (longest->counted)
            total -= countCost(longest->more);
        --longest->shown;
        ++longest->more;
        longest->counted = true;
        total += countCost(longest->more);
    }
    // The text again, each list with what it shows and how many it leaves out.
    std::string fitted;
    for (std::size_t row = 0; row < rows.size();) {
        const auto list = std::find_if(lists.begin(), lists.end(), [row](const List& l) { return l.first == row; });
        if (list == lists.end()) {
            fitted += rows[row] + (row + 1 < rows.size() ? "\n" : "");
            ++row;
            continue;
        }
        for (std::size_t entry = 0; entry < list->shown; ++entry)
            fitted += rows[row + entry] + "\n";
        // Past the entries the text gave, and its own count line.
        std::size_t next = row;
        while (next < rows.size() && !rows[next].empty() && !isListHeading(rows[next]) && !moreOf(rows[next]))
            ++next;
        if (next < rows.size() && moreOf(rows[next]))
            ++next;
        if (list->more > 0)
            fitted += andMoreLine(list->more) + "\n";
        row = next;
        if (row >= rows.size())
            fitted.pop_back();
    }
    return fitted;
}

} // namespace

std::string andMoreLine(std::size_t leftOut)
{
    return kMoreStart + std::to_string(leftOut) + kMoreEnd;
}

std::string boxText(const std::string& text, std::size_t lines, std::size_t width)
{
    std::string out;
    layOut(lines == SIZE_MAX ? text : withListsFitted(text, lines, width), lines, width, &out);
    return out;
}

std::string shownLines(const std::string& text)
{
    return boxText(text, SIZE_MAX, SIZE_MAX);
}

} // namespace CommonLib
