#pragma once
#include <cstdint>

// The decimal digits of a 32-bit value, least significant first, ready to be emitted from
// either end. Kept in a caller-owned record so concurrent writers never share digits.
struct DecimalDigits {
    std::uint8_t digits[12]; // digit values 0-9; digits[0] is the units
    int count; // how many of them to emit
};

// count is width when width is 1 to 12 (zero-padded, or the low digits only), otherwise the
// value's own digit count (1 for the value 0).
void splitDecimalDigits(DecimalDigits* out, std::uint32_t value, int width);
// The digit character at position (0 = units); '0' beyond the count.
char decimalDigitAt(const DecimalDigits* split, int position);
