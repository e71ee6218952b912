#include "common/format/SafeFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SafeFormatTest, NewFormatterGivesTheEmptyText)
{
    SafeFormat text;
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_EQ(text.str(), "");
    EXPECT_EQ(text.length(), 0u);
    std::string out = "kept";
    text.appendTo(out);
    EXPECT_EQ(out, "kept");
}

TEST(SafeFormatTest, FormatAllocatesExactlyTheTextAndItsZero)
{
    SafeFormat text;
    EXPECT_STREQ(text.format("%d", 42), "42");
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(text.capacity(), 3u);

    EXPECT_STREQ(text.appendFormat(":%02d:%s", 7, "end"), "42:07:end");
    EXPECT_EQ(text.length(), 10u);
    EXPECT_STREQ(text.format("%s", "x"), "x") << "a second format replaces the text";
    EXPECT_EQ(text.length(), 2u);

    const std::string longText(300, 'q');
    EXPECT_EQ(std::string(text.format("%s|%s", longText.c_str(), longText.c_str())), longText + "|" + longText);
    std::string out = "<";
    text.appendTo(out);
    EXPECT_EQ(out.size(), 602u);
}

TEST(SafeFormatTest, AppendFormatGrowsFromNothing)
{
    SafeFormat text;
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        text.appendFormat("%d,", i);
        expected += std::to_string(i) + ",";
    }
    EXPECT_EQ(text.str(), expected);
    EXPECT_EQ(text.length(), expected.size() + 1);
}

TEST(SafeFormatTest, AppendTakesAtMostTheGivenNumberOfCharacters)
{
    struct Case {
        const char* start; // null: a new formatter
        const char* text;
        unsigned maxChars;
        const char* result;
    };
    const Case cases[] = {
        { nullptr, "abcdef", 3, "abc" },
        { nullptr, "ab", 10, "ab" },
        { nullptr, "", 4, "" },
        { "x", "abc", 2, "xab" },
        { "x", nullptr, 2, "x" },
        { nullptr, "abc", 0, "" },
    };
    for (const Case& c : cases) {
        SafeFormat text;
        if (c.start)
            text.format("%s", c.start);
        text.append(c.text, c.maxChars);
        EXPECT_STREQ(text.c_str(), c.result) << (c.text ? c.text : "null");
        EXPECT_EQ(text.length(), c.text || c.start ? std::strlen(c.result) + 1 : 0u);
    }
}

TEST(SafeFormatTest, AFormatThatCannotBeMeasuredGivesTheEmptyText)
{
    SafeFormat text;
    text.format("%s", "old");
    // A wide character outside the C locale cannot be converted, so the measuring pass fails.
    EXPECT_STREQ(text.format("%ls", L"\u00e9t\u00e9"), "");
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_EQ(text.str(), "");
}

TEST(FormatStringTest, FormatsThroughAnArgumentListUsedTwice)
{
    // Measuring and formatting each need their own copy of the argument list.
    EXPECT_EQ(formatString("%s-%d-%s", "ab", 7, "cd"), "ab-7-cd");
    EXPECT_EQ(formatString("ROW_%02d", 3), "ROW_03");
    EXPECT_EQ(formatString("%s", ""), "");
    // Short texts and long ones (measured, then formatted again) alike, around the length at
    // which the one gives way to the other.
    for (std::size_t length : { 254u, 255u, 256u, 257u, 4000u }) {
        const std::string text(length, 'x');
        EXPECT_EQ(formatString("%s%d", text.c_str(), 7), text + "7") << length;
    }
    // A text holding a NUL ends there, and a format that cannot be converted gives nothing.
    EXPECT_EQ(formatString("a%cb", 0), "a");
    EXPECT_EQ(formatString("%ls", L"\u00e9t\u00e9"), "");
}

TEST(FormatToBufferTest, NeverWritesPastTheBuffer)
{
    struct Case {
        std::size_t size;
        const char* text;
        int written;
    };
    const Case cases[] = {
        { 16, "12:30:05", 8 },
        { 9, "12:30:05", 8 }, // exact fit with its zero
        { 5, "12:3", 4 }, // cut, still terminated
        { 1, "", 0 },
        { 0, nullptr, -1 },
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(formatToBuffer(buffer, c.size, "%02d:%02d:%02d", 12, 30, 5), c.written) << c.size;
        if (c.text) {
            EXPECT_STREQ(buffer, c.text);
        }
        for (std::size_t i = c.size; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "byte " << i << " past a buffer of " << c.size;
    }
    EXPECT_EQ(formatToBuffer(nullptr, 8, "%d", 1), -1);
}

} // namespace
