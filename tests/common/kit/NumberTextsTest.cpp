/*
 * Covers the parsing of number and version texts: trimming and splitting first, then single
 * numbers as thousandths or biased floats, and finally comma-separated pairs. Unreadable text
 * gives zero, while a number too large for its floating-point type throws.
 */
#include "common/kit/NumberTexts.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace number_texts_test_cases {

using namespace QuorKitLib;

namespace {

TEST(NumberTexts, TrimAndSplit)
{
    EXPECT_EQ(trimBlanks(" \t\r\n\f\v1.5 \n"), "1.5");
    EXPECT_EQ(trimBlanks(" \t "), "");
    // Empty items vanish wherever they stand, so positions in the result do not match positions in
    // the text.
    EXPECT_EQ(splitNonEmpty(",,a,,b,", ','), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(splitNonEmpty("", ','), std::vector<std::string> {});
    EXPECT_EQ(splitNonEmpty("abc", ','), std::vector<std::string> { "abc" });
}

TEST(NumberTexts, ThousandthsOfVersionTexts)
{
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    // Values are rounded, not cut: 0.9995 becomes 999.5 thousandths and then 1000. Reading stops
    // at the first character that cannot belong to the number, so "1.5abc" is 1500.
    const std::vector<Case> cases = {
        { "1.234", 1234 },
        { " 2.5 ", 2500 },
        { "abc", 0 },
        { "", 0 },
        { "x.xxx", 0 },
        { " x.xxx", 0 },
        { "0.9995", 1000 },
        { "3", 3000 },
        { "1.5abc", 1500 },
        { " \t", 0 },
        { "1e300", 0 }, // no integer holds it: not a version
        { "nan", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseThousandths(c.text), c.expected) << '"' << c.text << '"';
    try {
        // Unlike 1e300, this does not fit a double at all, so it throws instead of giving 0.
        parseThousandths("1e999");
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "stod argument out of range");
    }
}

TEST(NumberTexts, FloatsKeepTheirBiasTowardTheNextThousandth)
{
    EXPECT_EQ(parseFloatOrZero("x.xxx"), 0.0f);
    EXPECT_EQ(parseFloatOrZero(" x.xxx"), 0.0f);
    EXPECT_EQ(parseFloatOrZero(""), 0.0f);
    EXPECT_EQ(parseFloatOrZero("abc"), 0.0f);
    // The bias stays just under half a thousandth, so 1.5 becomes about 1.500499 and still rounds
    // to 1500 thousandths.
    EXPECT_EQ(parseFloatOrZero(" 1.5\t"), 1.5f + 0.000499f);
    // A readable zero carries the bias, while unreadable text gives exactly 0.
    EXPECT_EQ(parseFloatOrZero("0"), 0.000499f);
    try {
        parseFloatOrZero("1e50");
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "stof argument out of range");
    }
}

TEST(NumberTexts, VersionPairs)
{
    struct Case {
        const char* text;
        std::uint16_t first;
        std::uint16_t second;
    };
    // Both halves are zero unless exactly two items remain after splitting. An unreadable item
    // zeroes only its own half. 70.000 gives 70000, and 70000 - 65536 = 4464.
    const std::vector<Case> cases = {
        { "1.000,2.345", 1000, 2345 }, { ",2.345", 0, 0 }, // one item
        { "1,,2", 1000, 2000 }, // the empty item is dropped
        { "1.5", 0, 0 }, // no comma
        { "1,2,3", 0, 0 }, // three items
        { "x.xxx,1.1", 0, 1100 }, { "70.000,1", 4464, 1000 }, // 70000 kept to 16 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pairFirstNumber(c.text), c.first) << '"' << c.text << '"';
        EXPECT_EQ(pairSecondNumber(c.text), c.second) << '"' << c.text << '"';
    }
}

} // namespace

} // namespace number_texts_test_cases
