#include "common/json/JsonShape.h"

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

} // namespace json_shape_test_cases
