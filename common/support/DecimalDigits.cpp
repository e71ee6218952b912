/*
 * Splits a value into digits by repeated division and hands them out as characters.
 */
#include "common/support/DecimalDigits.h"

void splitDecimalDigits(DecimalDigits* out, std::uint32_t value, int width)
{
    int highest = 0;
    for (int i = 0; i < 12; ++i) {
        out->digits[i] = static_cast<std::uint8_t>(value % 10);
        // 1050 stores 0, 5, 0, 1 and leaves highest at 3; the value 0 leaves it at 0, so one digit
        // remains.
        if (out->digits[i] != 0)
            highest = i;
        value /= 10;
    }
    out->count = width >= 1 && width <= 12 ? width : highest + 1;
}

char decimalDigitAt(const DecimalDigits* split, int position)
{
    if (position < 0 || position >= split->count)
        return '0';
    return static_cast<char>('0' + split->digits[position]);
}
