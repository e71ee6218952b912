/*
 * Turns the text of a folder listing into entries with a name and a folder flag. parseFtpListing
 * cuts the text into lines and offers each non-empty one first to the Unix reader, then to the DOS
 * reader; a line both refuse is dropped without an error. Both readers split the leading columns
 * with tokens and take the rest of the line as the name, so blanks inside a name survive. The
 * checks keep no state, and isPlainListedName is a separate test left to the caller.
 */
#include "app/maintenance/ftp/FtpListing.h"

#include <array>
#include <cctype>

namespace BLLayerLib {

namespace {

struct Token {
    std::size_t begin;
    std::size_t end;
};

// Gives positions rather than copies and stops after most fields, so the rest of the line stays
// unsplit.
std::vector<Token> tokens(std::string_view line, std::size_t most)
{
    std::vector<Token> found;
    std::size_t at = 0;
    while (found.size() < most) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at >= line.size())
            break;
        const std::size_t begin = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        found.push_back({ begin, at });
    }
    return found;
}

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool isMonth(std::string_view text)
{
    static constexpr std::array<std::string_view, 12> months
        = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
    if (text.size() != 3)
        return false;
    for (auto month : months) {
        bool same = true;
        for (std::size_t i = 0; i < 3; ++i)
            same = same && std::tolower(static_cast<unsigned char>(text[i])) == month[i];
        if (same)
            return true;
    }
    return false;
}

// "14:00" or a year.
bool isTimeOrYear(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return allDigits(text) && text.size() == 4;
    // "14:00" splits into "14" and "00"; ":00" fails because allDigits refuses an empty text.
    return allDigits(text.substr(0, colon)) && allDigits(text.substr(colon + 1));
}

// The name follows the single blank after the field that ends at end.
std::string_view nameAfter(std::string_view line, std::size_t end)
{
    // Further blanks after the first one belong to the name and are kept.
    if (end + 1 >= line.size())
        return {};
    return line.substr(end + 1);
}

bool readUnixLine(std::string_view line, FtpListEntry_s& entry)
{
    const char kind = line.front();
    if (kind != '-' && kind != 'd')
        return false;
    // The owner and group fields are optional on some servers: find the date by its month.
    const auto fields = tokens(line, 9);
    // With owner and group the month of "drwxr-xr-x 2 u g 0 Dec 13 14:00 name" is field 5, without
    // them field 3. The digits required just before it are the size, which keeps an owner called
    // "may" from passing as the month unless a number precedes it and a date follows.
    for (std::size_t i = 2; i + 2 < fields.size(); ++i) {
        const auto field = [&](std::size_t n) { return line.substr(fields[n].begin, fields[n].end - fields[n].begin); };
        if (isMonth(field(i)) && allDigits(field(i + 1)) && field(i + 1).size() <= 2 && isTimeOrYear(field(i + 2))
            && allDigits(field(i - 1))) {
            entry.name = std::string(nameAfter(line, fields[i + 2].end));
            entry.isDirectory = kind == 'd';
            return !entry.name.empty();
        }
    }
    return false;
}

bool readDosLine(std::string_view line, FtpListEntry_s& entry)
{
    const auto fields = tokens(line, 3);
    if (fields.size() < 3)
        return false;
    const auto date = line.substr(fields[0].begin, fields[0].end - fields[0].begin);
    const auto sizeOrDir = line.substr(fields[2].begin, fields[2].end - fields[2].begin);
    // Needs at least the length of "12-13-26"; the time in the second column is not checked.
    if (date.size() < 8 || !std::isdigit(static_cast<unsigned char>(date[0])) || date.find('-') == std::string_view::npos)
        return false;
    const bool directory = sizeOrDir == "<DIR>";
    if (!directory && !allDigits(sizeOrDir))
        return false;
    // Unlike in the Unix form, the whole run of spaces before the name is skipped.
    std::size_t at = fields[2].end;
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (at >= line.size())
        return false;
    entry.name = std::string(line.substr(at));
    entry.isDirectory = directory;
    return true;
}

} // namespace

std::vector<FtpListEntry_s> parseFtpListing(std::string_view text)
{
    std::vector<FtpListEntry_s> entries;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Without a final line feed this lands one past the text's size, which ends the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        FtpListEntry_s entry;
        if (readUnixLine(line, entry) || readDosLine(line, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool isPlainListedName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        // On platforms where char is signed, a byte above 0x7F would compare as negative and be
        // refused as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

} // namespace BLLayerLib
