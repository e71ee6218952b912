#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A number written in C notation (decimal, "0x" hexadecimal or leading-zero octal), as the
// property panes send instance and field values. Empty when the text holds no digits, has
// anything but blanks after them, or the number is above max (a minus sign included), so that
// a value is never cut down to the bits its field has.
std::optional<std::uint64_t> readCNumber(const std::string& text, std::uint64_t max);
