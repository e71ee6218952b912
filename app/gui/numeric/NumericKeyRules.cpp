/*
 * Holds the rules of numeric columns as functions on strings, with no window involved and nothing
 * kept between calls. judgeNumericKey picks the rule for a digit, separator or sign, and
 * pasteNumericText applies it character by character to a growing copy of the text. Both follow a
 * NumericEditLimits, which numericLimitsFromJson fills from a description. compareNumericCells
 * stands apart: it reads two finished cells as numbers and orders them.
 */
#include "app/gui/numeric/NumericKeyRules.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace GuiLib {

NumericEditLimits numericLimitsFromJson(const std::string& description)
{
    NumericEditLimits limits;
    if (description.empty())
        return limits;
    boost::property_tree::ptree tree;
    try {
        std::istringstream in(description);
        boost::property_tree::read_json(in, tree);
        // get throws on a missing key or a value of the wrong type, which skips the lines after
        // it: with "text_limit" 8 and no "allow_negative_values", textLimit is 8 and digitsAfter
        // stays 0 even if its own key is there.
        limits.textLimit = tree.get<int>("text_limit");
        limits.allowNegative = tree.get<bool>("allow_negative_values");
        limits.digitsAfter = tree.get<int>("num_of_digits_after_decimal");
        limits.digitsBefore = tree.get<int>("num_of_digits_before_decimal");
    } catch (const boost::property_tree::ptree_error&) {
        // What was read before the missing or unreadable key stays.
    }
    return limits;
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

KeyVerdict_e judgeDigit(const NumericEditLimits& limits, const NumericCharacters& characters, const std::string& text,
    long start, bool nothingSelected)
{
    const std::size_t point = text.find(characters.decimalSeparator);
    const long length = static_cast<long>(text.size());
    if (limits.digitsAfter > 0) {
        if (point == std::string::npos) {
            if (length >= limits.digitsBefore)
                return KeyVerdict_e::Beep;
        } else if (nothingSelected) {
            const long pointAt = static_cast<long>(point);
            // The digits after the separator are the length less its position less one: "1.25"
            // gives 4 - 1 - 1 = 2, so with digitsAfter 2 another digit behind the separator is
            // refused, while "1.2" still takes one.
            if (start > pointAt && length - pointAt - 1 >= limits.digitsAfter)
                return KeyVerdict_e::Beep;
            if (start < pointAt && pointAt + 1 >= limits.digitsBefore)
                return KeyVerdict_e::Beep;
        }
    }
    // A digit typed in front of the sign would give a text such as "3-5".
    if (start == 0 && nothingSelected && !text.empty() && text[0] == characters.negativeSign)
        return KeyVerdict_e::Beep;
    return KeyVerdict_e::Pass;
}

KeyVerdict_e judgePoint(const NumericEditLimits& limits, const NumericCharacters& characters, const std::string& text,
    long start, bool nothingSelected)
{
    if (limits.digitsAfter == 0)
        return KeyVerdict_e::Beep;
    if (text.find(characters.decimalSeparator) != std::string::npos && nothingSelected)
        return KeyVerdict_e::Beep;
    if (start == 0 && nothingSelected && !text.empty() && text[0] == characters.negativeSign)
        return KeyVerdict_e::Beep;
    return KeyVerdict_e::Pass;
}

KeyVerdict_e judgeMinus(const NumericEditLimits& limits, const NumericCharacters& characters, const std::string& text,
    long start, bool nothingSelected)
{
    if (!limits.allowNegative)
        return KeyVerdict_e::Beep;
    if (text.empty())
        return KeyVerdict_e::Pass;
    if (start != 0)
        return KeyVerdict_e::Beep;
    if ((text[0] == characters.decimalSeparator || text[0] == characters.negativeSign) && nothingSelected)
        return KeyVerdict_e::Beep;
    return KeyVerdict_e::Pass;
}

} // namespace

KeyVerdict_e judgeNumericKey(const NumericEditLimits& limits, const std::string& text, long selectionStart,
    long selectionEnd, char key, const NumericCharacters& characters)
{
    const bool nothingSelected = selectionStart == selectionEnd;
    if (isDigit(key))
        return judgeDigit(limits, characters, text, selectionStart, nothingSelected);
    if (key == characters.decimalSeparator)
        return judgePoint(limits, characters, text, selectionStart, nothingSelected);
    if (key == characters.negativeSign)
        return judgeMinus(limits, characters, text, selectionStart, nothingSelected);
    if (key == ' ')
        return KeyVerdict_e::Beep;
    return KeyVerdict_e::Swallow;
}

std::string pasteNumericText(const NumericEditLimits& limits, const std::string& text, long selectionStart,
    long selectionEnd, const std::string& pasted, long& caret, const NumericCharacters& characters)
{
    std::string result = text;
    const long size = static_cast<long>(result.size());
    long start = std::clamp(std::min(selectionStart, selectionEnd), 0L, size);
    long end = std::clamp(std::max(selectionStart, selectionEnd), 0L, size);
    for (char c : pasted) {
        // The selection counts as already gone, since the next accepted character replaces it:
        // with textLimit 4, "1234" with two characters selected counts as 2 and has room.
        if (limits.textLimit >= 0 && static_cast<long>(result.size()) - (end - start) >= limits.textLimit)
            break;
        if (judgeNumericKey(limits, result, start, end, c, characters) != KeyVerdict_e::Pass)
            continue;
        // The first accepted character replaces the selection and later ones are inserted behind
        // it. In a column without decimals and with room enough, pasting "9x8" over the "23" of
        // "1234" gives "194", drops the "x", then gives "1984" with the caret at 3.
        result.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), 1, c);
        end = ++start;
    }
    caret = start;
    return result;
}

namespace {

std::optional<long double> readNumber(const std::string& text, int digitsAfter)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    if (first == last)
        return std::nullopt;
    if (digitsAfter == 0) {
        long long value = 0;
        // The whole text must be an integer in range: "12.5" stops at the point and a value too
        // large for long long fails, and both then count as text.
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last)
            return std::nullopt;
        return static_cast<long double>(value); // exact: 64-bit mantissa
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars also reads "inf" and "nan"; a NaN is neither less nor greater than a number,
    // which would break the ordering in compareNumericCells.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int sign(bool less, bool greater)
{
    return less ? -1 : (greater ? 1 : 0);
}

} // namespace

int compareNumericCells(const std::string& a, const std::string& b, bool ascending, int digitsAfter)
{
    const std::optional<long double> x = readNumber(a, digitsAfter);
    const std::optional<long double> y = readNumber(b, digitsAfter);
    // Answered before the direction is applied, so numbers come first either way: "9", "abc", "10"
    // sorts descending to "10", "9", "abc".
    if (x && !y)
        return -1;
    if (!x && y)
        return 1;
    const int order = (x && y) ? sign(*x<*y, *x> * y) : a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return ascending ? order : -order;
}

} // namespace GuiLib
