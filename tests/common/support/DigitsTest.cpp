/*
 * Checks the splitting of numbers into decimal digits and the conversions between bytes and hex
 * characters. Both parts cover the edges of the accepted input, and the hex part also takes all
 * 256 byte values to text and back.
 */
#include "common/support/DecimalDigits.h"
#include "common/support/HexDigits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Index 0 holds the lowest digit, so the loop counts down to give the usual reading order.
std::string mostSignificantFirst(std::uint32_t value, int width)
{
    DecimalDigits split;
    splitDecimalDigits(&split, value, width);
    std::string text;
    for (int i = split.count - 1; i >= 0; --i)
        text += decimalDigitAt(&split, i);
    return text;
}

TEST(DecimalDigits, CountFollowsWidthOrTheValue)
{
    EXPECT_EQ(mostSignificantFirst(0, 0), "0");
    EXPECT_EQ(mostSignificantFirst(100, 0), "100");
    EXPECT_EQ(mostSignificantFirst(100, 5), "00100");
    EXPECT_EQ(mostSignificantFirst(98765, 3), "765");
    EXPECT_EQ(mostSignificantFirst(4294967295u, -3), "4294967295");

    DecimalDigits split;
    splitDecimalDigits(&split, 42, 0);
    // 42 has digits at indexes 0 and 1 only; an index past them or below zero reads as '0'.
    EXPECT_EQ(decimalDigitAt(&split, 2), '0');
    EXPECT_EQ(decimalDigitAt(&split, 11), '0');
    EXPECT_EQ(decimalDigitAt(&split, -1), '0');
}

TEST(HexDigits, ReadsEitherCaseAndWritesUpperCase)
{
    struct Case {
        char c;
        std::uint8_t value;
        bool upper;
    };
    // Characters that are not hex digits give 0, the same as '0', so the value alone does not show
    // whether the input was valid. '/', ':', '@' and 'G' sit right beside the accepted ASCII
    // ranges.
    const Case cases[] = {
        { '0', 0, true },
        { '9', 9, true },
        { 'A', 10, true },
        { 'F', 15, true },
        { 'a', 10, false },
        { 'f', 15, false },
        { 'G', 0, false },
        { 'g', 0, false },
        { ' ', 0, false },
        { '/', 0, false },
        { ':', 0, false },
        { '@', 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(hexCharValue(c.c), c.value);
        EXPECT_EQ(isUpperHexDigit(c.c), c.upper);
    }
    EXPECT_EQ(hexPairToByte('7', 'f'), 0x7F);
    EXPECT_EQ(hexPairToByte('F', 'F'), 0xFF);
    // Only the low four bits count: 0x3C gives the digit for 0xC.
    EXPECT_EQ(nibbleToHexChar(0x3C), 'C');

    for (int byte = 0; byte < 256; ++byte) {
        // The output needs three characters, two digits and a terminator. Filling it with 'x'
        // shows that the terminator is really written.
        char pair[3] = { 'x', 'x', 'x' };
        byteToHexPair(pair, static_cast<std::uint8_t>(byte));
        ASSERT_EQ(pair[2], '\0');
        ASSERT_TRUE(isUpperHexDigit(pair[0]) && isUpperHexDigit(pair[1])) << pair;
        ASSERT_EQ(hexPairToByte(pair[0], pair[1]), byte);
    }
}

} // namespace
