#include "common/support/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace shown_text_test_cases {

using CommonLib::boxText;

const std::string kBreak = "\xE2\x80\x8B";

std::string repeated(const std::string& text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// A box's text keeps the program's own layout, writes out what a box would not show as itself on
// its line and in its place, can break a long run, and takes no more lines than it is given.
TEST(BoxText, ShowsEachCharacterOnItsLineBreaksLongRunsAndKeepsToItsLines)
{
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        { "layout kept", "Two lines:\n\tindented", "Two lines:\n\tindented" },
        { "written out",
            "a\rb\a\xE2\x80\xA8"
            "c\xE2\x80\xAE"
            "d\xE2\x81\xA6",
            "a\\rb\\x07\\u2028c" + kBreak + "\\u202Ed\\u2066" },
        { "a byte of no character", "caf\xE9 ok", "caf\\xE9 ok" },
        { "short words", "The value 'fast' given", "The value 'fast' given" },
        { "a long run", std::string(45, 'B'),
            std::string(20, 'B') + kBreak + std::string(20, 'B') + kBreak + std::string(5, 'B') },
        // Written-out characters are never broken inside.
        { "a long run written out", repeated("\a", 7), repeated("\\x07", 5) + kBreak + repeated("\\x07", 2) },
        { "lines beyond", "1\n2\n3\n4\n5", "1\n2\n3..." },
        { "wrapped lines beyond", std::string(100, 'x') + " y",
            std::string(20, 'x') + kBreak + std::string(20, 'x') + kBreak + std::string(20, 'x') + kBreak
                + std::string(20, 'x') + kBreak + std::string(10, 'x') + "..." },
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxText(c.text, 3, 30), c.shown) << c.what;
}

// A long text shortened in its middle keeps its start and, the most of it, its end: a path its
// file's name.
TEST(BoxText, ALongTextIsShortenedInItsMiddle)
{
    EXPECT_EQ(CommonLib::shownShortened("/boats/a.quoc", 20), "/boats/a.quoc");
    EXPECT_EQ(CommonLib::shownShortened("/" + std::string(40, 'd') + "/boat.quoc", 20), "/dddd...ddddd/boat.quoc");
    EXPECT_EQ(CommonLib::shownShortened("/d\xE2\x80\xA8\xE2\x80\xA8/" + std::string(20, 'e'), 20),
        "/d..." + std::string(15, 'e'))
        << "never inside a written-out character";
}

} // namespace shown_text_test_cases
