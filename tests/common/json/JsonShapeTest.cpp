#include "common/json/JsonShape.h"
#include "support/JsonGuardAgreement.h"
#include "support/RepeatedText.h"

#include <gtest/gtest.h>

#include <string>

namespace json_shape_test_cases {

using CommonLib::JsonBound_e;
using CommonLib::JsonLimits_s;
using CommonLib::JsonShape_s;
using CommonLib::measureJson;

// What a text holds is counted as the reader builds it: strings (names too), numbers and
// literals, objects and arrays; what stands inside a string, escaped quotes included, is text.
TEST(JsonShape, CountsWhatTheReaderWouldBuild)
{
    struct Case {
        const char* text;
        int deepest;
        std::size_t values;
        std::size_t longestString;
    };
    const Case cases[] = {
        { "", 0, 0, 0 },
        { R"({"a": "bc", "d": [1, -2.5e3, true, null]})", 2, 9, 2 },
        { R"(["[{", "\"]}", "\\"])", 1, 4, 4 },
        { R"({"a":{"b":{"c":{}}}})", 4, 7, 1 },
        { R"("unterminated [[[)", 0, 1, 0 },
    };
    for (const Case& c : cases) {
        JsonLimits_s limits;
        limits.maxDepth = 100;
        JsonShape_s shape;
        EXPECT_EQ(measureJson(c.text, limits, &shape), JsonBound_e::Within) << c.text;
        EXPECT_EQ(shape.deepest, c.deepest) << c.text;
        EXPECT_EQ(shape.values, c.values) << c.text;
        EXPECT_EQ(shape.longestString, c.longestString) << c.text;
    }
}

// Each limit is met one past it, and the scan stops there.
TEST(JsonShape, StopsAtTheFirstLimitPassed)
{
    struct Case {
        const char* what;
        std::string text;
        JsonBound_e bound;
    };
    const Case cases[] = {
        { "at the depth", "[[[]]]", JsonBound_e::Within },
        { "one deeper", "[[[[]]]]", JsonBound_e::Depth },
        { "a million deep", std::string(1000000, '['), JsonBound_e::Depth },
        { "at the values", R"({"a": 1, "b": 2})", JsonBound_e::Within },
        { "one value more", R"({"a": 1, "b": 2, "c"})", JsonBound_e::Values },
        { "a string at the limit", R"(["12345678"])", JsonBound_e::Within },
        { "one byte longer", R"(["123456789"])", JsonBound_e::StringBytes },
        { "an escape counts as written", R"(["1234567\n"])", JsonBound_e::StringBytes },
    };
    JsonLimits_s limits;
    limits.maxDepth = 3;
    limits.maxValues = 5;
    limits.maxStringBytes = 8;
    for (const Case& c : cases)
        EXPECT_EQ(measureJson(c.text, limits), c.bound) << c.what;
    EXPECT_TRUE(CommonLib::jsonNestingWithin("[[\"[[[[\"]]", 2));
    EXPECT_FALSE(CommonLib::jsonNestingWithin("[[[]]]", 2));
}

// The reader takes a first byte 0xEF for a byte order mark and steps over it and the two bytes
// after it, whatever they are; the check measures from there too. From the first byte,
// '\xEF"x' opens a text that hides everything behind it: a million levels of nesting passed the
// check and took the reader's descent through the stack.
TEST(JsonShape, MeasuresFromWhereTheReaderStarts)
{
    const std::string deep = std::string(100000, '[');
    struct Case {
        const char* what;
        std::string text;
        std::size_t start;
        JsonBound_e bound;
    };
    const Case cases[] = {
        { "no mark", "[[1]]", 0, JsonBound_e::Within },
        { "a whole mark", "\xEF\xBB\xBF[[1]]", 3, JsonBound_e::Within },
        { "0xEF and a quote", "\xEF\"x" + deep, 3, JsonBound_e::Depth },
        { "0xEF and two brackets", "\xEF[[" + deep, 3, JsonBound_e::Depth },
        { "0xEF, a quote and a text", "\xEF\"\"\"[[" + deep + "\"", 3, JsonBound_e::Within },
        { "0xEF alone", "\xEF", 1, JsonBound_e::Within },
        { "0xEF 0xBB", "\xEF\xBB", 2, JsonBound_e::Within },
        { "a mark elsewhere", " \xEF\"x" + deep, 0, JsonBound_e::Within },
        { "blanks after a mark", "\xEF\xBB\xBF \t\r\n[[1]]", 3, JsonBound_e::Within },
    };
    JsonLimits_s limits;
    limits.maxDepth = 16;
    for (const Case& c : cases) {
        EXPECT_EQ(CommonLib::jsonReaderStart(c.text), c.start) << c.what;
        EXPECT_EQ(measureJson(c.text, limits), c.bound) << c.what;
        EXPECT_EQ(TestLib::jsonGuardDisagreement(c.text, limits), "") << c.what;
    }
}

// The check and the reader agree on every form a text may take before and around its values:
// marks whole and broken, blanks, every kind of value, texts with escapes, nesting at and past
// the limits, and text the reader refuses part way.
TEST(JsonShape, AgreesWithTheReaderOnEveryFormOfText)
{
    const char* const starts[] = { "", "\xEF", "\xEF\xBB", "\xEF\xBB\xBF", "\xEF\"", "\xEF\"x", "\xEF[", " ", "\t\r\n",
        "\xEF\xBB\xBF ", "\"", "\\" };
    const std::string bodies[] = {
        "",
        R"({"a": "b", "c": [1, -2.5e3, true, false, null], "d": {}})",
        R"(["\"[", "\\", "\u005B", "[[[["])",
        R"("just a text")",
        "[" + repeatedText("[", 15) + repeatedText("]", 15) + "]",
        repeatedText("[", 17) + repeatedText("]", 17),
        "[" + repeatedText("0,", 40) + "0]",
        R"({"a": [1, 2)",
        R"({"a" 1})",
        "[\"\x01\"]",
        "[\"\xC3\"]",
        R"(["\q"])",
        "[1]garbage[[[[[[[[[[[[[[[[[[[[[[[[[[",
        "tru[[[[[[[[[[[[[[[[[[[[[[[[[[",
        R"(["12345678901234567890123456789012345"])",
    };
    JsonLimits_s limits;
    limits.maxDepth = 16;
    limits.maxValues = 40;
    limits.maxStringBytes = 32;
    for (const char* start : starts)
        for (const std::string& body : bodies) {
            const std::string text = start + body;
            EXPECT_EQ(TestLib::jsonGuardDisagreement(text, limits), "") << testing::PrintToString(text);
        }
}

} // namespace json_shape_test_cases
