#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace QuorKitLib {

// Without leading and trailing blanks, tabs, line feeds, carriage returns, form feeds and
// vertical tabs.
std::string trimBlanks(const std::string& text);

// The items between separators; runs of separators and separators at either end give no
// empty items.
std::vector<std::string> splitNonEmpty(const std::string& text, char separator);

// A version text as a float: 0 for "", "x.xxx" and " x.xxx" (the placeholders devices send)
// and for a text that is not a number; otherwise the trimmed text read by the standard rules,
// plus 0.000499 so that the later truncation to thousandths lands on the intended digit.
// Throws std::out_of_range "stof argument out of range" for a number a float cannot hold.
float parseFloatOrZero(const std::string& text);

// A version text in thousandths, (x + 0.0005) x 1000 truncated toward zero: 0 for the
// placeholders, for a text that is not a number and for a value with no integer form (too
// large, not finite). Throws std::out_of_range "stod argument out of range" for a number a
// double cannot hold. Callers keep 16 bits.
std::uint32_t parseThousandths(const std::string& text);

// The first or second number of a "first,second" version pair in thousandths; 0 unless the
// text holds a comma and splits into exactly two non-empty items.
std::uint16_t pairFirstNumber(const std::string& text);
std::uint16_t pairSecondNumber(const std::string& text);

} // namespace QuorKitLib
