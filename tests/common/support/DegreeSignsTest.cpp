#include "common/support/DegreeSigns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The signs taken out as the first versions took them: found from the left and erased one at a
// time, the search going on where the erased sign stood (so bytes brought together by an erase are
// not taken for a sign).
std::string erasedOneByOne(std::string text)
{
    for (std::size_t at = text.find("\xC2\xB0"); at != std::string::npos; at = text.find("\xC2\xB0", at))
        text.erase(at, 2);
    return text;
}

TEST(DegreeSigns, TakesOutWhatErasingOneByOneTookOutForEveryShortText)
{
    // Every text of up to eight bytes drawn from the sign's two bytes, a byte that shares the
    // sign's first and a plain letter.
    const char alphabet[] = { '\xC2', '\xB0', '\xC3', 'a' };
    std::size_t tried = 0;
    for (std::size_t length = 0; length <= 8; ++length) {
        std::size_t combinations = 1;
        for (std::size_t i = 0; i < length; ++i)
            combinations *= sizeof alphabet;
        for (std::size_t n = 0; n < combinations; ++n, ++tried) {
            std::string text;
            for (std::size_t i = 0, rest = n; i < length; ++i, rest /= sizeof alphabet)
                text += alphabet[rest % sizeof alphabet];
            ASSERT_EQ(CommonLib::withoutDegreeSigns(text), erasedOneByOne(text)) << testing::PrintToString(text);
        }
    }
    EXPECT_GT(tried, 80000u);
}

TEST(DegreeSigns, ALongTextLosesEverySignAndKeepsTheRestInOrder)
{
    std::string signs;
    std::string interleaved;
    std::string expected;
    for (int i = 0; i < 200000; ++i) {
        signs += "\u00B0";
        interleaved += "\u00B0" + std::to_string(i % 10) + "\u00B0";
        expected += std::to_string(i % 10);
    }
    EXPECT_EQ(CommonLib::withoutDegreeSigns(signs), "");
    EXPECT_EQ(CommonLib::withoutDegreeSigns(interleaved), expected);
    EXPECT_EQ(CommonLib::withoutDegreeSigns(expected), expected);
}

} // namespace
