/*
 * Orders rows by their key texts without moving the rows themselves. sortedPositions sorts a list
 * of indexes and asks cellTextBefore about pairs of keys. That function tries a leading number in
 * both texts first and falls back to a comparison that ignores case.
 */
#include "app/gui/listview/RowOrder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <numeric>
#include <optional>

namespace GuiLib {

namespace {

std::optional<double> leadingNumber(const std::string& text)
{
    const char* start = text.c_str();
    while (*start == ' ')
        ++start;
    // Only a digit or a sign before one starts a number: strtod would also read "inf" and "nan".
    const bool digit = std::isdigit(static_cast<unsigned char>(start[0]))
        || ((start[0] == '-' || start[0] == '+' || start[0] == '.')
            && std::isdigit(static_cast<unsigned char>(start[1])));
    if (!digit)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start)
        return std::nullopt;
    return value;
}

bool textBefore(const std::string& a, const std::string& b)
{
    // tolower takes no negative value but EOF, and a byte above 127 is negative where char is
    // signed, hence the casts.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

bool cellTextBefore(const std::string& a, const std::string& b)
{
    const std::optional<double> first = leadingNumber(a);
    const std::optional<double> second = leadingNumber(b);
    if (first && second && *first != *second)
        return *first < *second;
    // One text has a number and the other none: true when the number is b's, so "Engine" comes
    // before "9".
    if (first.has_value() != second.has_value())
        return second.has_value();
    return textBefore(a, b);
}

std::vector<std::size_t> sortedPositions(const std::vector<std::string>& keys, bool ascending)
{
    std::vector<std::size_t> positions(keys.size());
    std::iota(positions.begin(), positions.end(), std::size_t { 0 });
    // Descending swaps the arguments instead of negating the answer: negated, two equal keys would
    // each come before the other, which std::stable_sort does not allow.
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t x, std::size_t y) {
        return ascending ? cellTextBefore(keys[x], keys[y]) : cellTextBefore(keys[y], keys[x]);
    });
    return positions;
}

} // namespace GuiLib
