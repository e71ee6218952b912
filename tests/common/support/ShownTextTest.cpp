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

// A box's lists that do not fit are shortened, the longest first, each saying how many it leaves
// out; what fits, and text that is no list, stays as it is.
TEST(BoxText, ShortensItsListsSayingHowManyEachLeavesOut)
{
    const std::string lists = "Missing:\na1\na2\na3\n(and 2 more)\n\nLeft out:\nb1\nb2\nb3";
    struct Case {
        const char* what;
        std::string text;
        std::size_t lines;
        std::string shown;
    };
    const Case cases[] = {
        { "fits", lists, 10, lists },
        { "one line too many", lists, 9, "Missing:\na1\na2\n(and 3 more)\n\nLeft out:\nb1\nb2\n(and 1 more)" },
        { "both shortened", lists, 7, "Missing:\na1\n(and 4 more)\n\nLeft out:\nb1\n(and 2 more)" },
        { "an entry each, then cut", lists, 5, "Missing:\na1\n(and 4 more)\n\nLeft out:..." },
        { "lists one under the other", "Intro.\nFirst:\nc1\nc2\nc3\nSecond:\nd1\nd2", 7,
            "Intro.\nFirst:\nc1\n(and 2 more)\nSecond:\nd1\n(and 1 more)" },
        { "an entry that wraps", "List:\n" + std::string(60, 'e') + "\nf\ng", 4,
            "List:\n" + std::string(20, 'e') + kBreak + std::string(20, 'e') + kBreak + std::string(20, 'e')
                + "\n(and 2 more)" },
        { "no list", "Line 1\nLine 2\nLine 3\nLine 4", 3, "Line 1\nLine 2\nLine 3..." },
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxText(c.text, c.lines, 30), c.shown) << c.what;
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

// A text shown on one line writes out whatever would not stand on that line as itself: its line
// breaks and tabs too, and every byte of no character, so that what it gives is always UTF-8.
TEST(ShownText, WritesOutWhatWouldNotStandOnItsLineAsItself)
{
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        { "plain", "Boat 1 (Offline)", "Boat 1 (Offline)" },
        { "characters of other scripts", "caf\xC3\xA9 \xE8\x88\xB9", "caf\xC3\xA9 \xE8\x88\xB9" },
        { "layout", "a\nb\tc\rd", "a\\nb\\tc\\rd" },
        { "controls", "\x1B[31mred\x07\x7F", "\\x1B[31mred\\x07\\x7F" },
        { "direction and line controls", "abc\xE2\x80\xAE" "cba\xE2\x80\xA8\xC2\x85",
            "abc\\u202Ecba\\u2028\\u0085" },
        { "bytes of no character", "boat\xE9.quoc \xFF \xC3", "boat\\xE9.quoc \\xFF \\xC3" },
        { "an overlong form and a surrogate", "\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80" },
        { "characters that show nothing",
            "Bo\xE2\x80\x8B"
            "at\xEF\xBB\xBF\xE2\x81\xA0\xC2\xAD\xE2\x80\x8D\xE3\x85\xA4\xF3\xA0\x80\x81",
            "Bo\\u200Bat\\uFEFF\\u2060\\u00AD\\u200D\\u3164\\U000E0001" },
        { "a variation selector stays with its emoji", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4\xEF\xB8\x8F" },
        // A name ending in a no-break space must not read as one ending in a blank.
        { "characters that print as blanks but are not the space",
            "Tank\xC2\xA0 90\xE2\x80\x83\xE2\x80\xAF\xE3\x80\x80", "Tank\\u00A0 90\\u2003\\u202F\\u3000" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonLib::shownText(c.text), c.shown) << c.what;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string shown = CommonLib::shownText(std::string(1, static_cast<char>(byte)) + "x");
        for (std::size_t at = 0; at < shown.size();) {
            const std::size_t length = CommonLib::utf8CharacterLength(shown, at);
            ASSERT_NE(length, 0u) << "byte " << byte << " gave " << shown;
            at += length;
        }
    }
}

// A name where nothing marks its ends (a list's row) has the blanks there written out too, so that
// names that differ only by them read apart; within it a blank stays one.
TEST(ShownText, ANamesBlanksAtItsEndsAreWrittenOut)
{
    EXPECT_EQ(CommonLib::shownName("Tank 90"), "Tank 90");
    EXPECT_EQ(CommonLib::shownName("Tank 90 "), "Tank 90\\u0020");
    EXPECT_EQ(CommonLib::shownName("  Tank\t"), "\\u0020\\u0020Tank\\t");
    EXPECT_EQ(CommonLib::shownName("  "), "\\u0020\\u0020");
    EXPECT_EQ(CommonLib::shownName("Hot\xB0 "), "Hot\\xB0\\u0020");
    EXPECT_EQ(CommonLib::shownName(""), "");
}

// Bytes from outside are text with every byte that starts no character written out, every
// character, seen or not, as it stands: text comes back as it is.
TEST(ShownText, BytesAreTextWithThoseOfNoCharacterWrittenOut)
{
    EXPECT_EQ(CommonLib::textOfBytes("EQ21\xFF\xFE_L"), "EQ21\\xFF\\xFE_L");
    EXPECT_EQ(CommonLib::textOfBytes("EQ21_L_T_2\xC2"), "EQ21_L_T_2\\xC2");
    const std::string text = "Tank 90\xC2\xB0\xC2\xA0\t\x07";
    EXPECT_EQ(CommonLib::textOfBytes(text), text);
    for (int byte = 0; byte < 256; ++byte) {
        const std::string shown = CommonLib::textOfBytes(std::string(1, static_cast<char>(byte)) + "x");
        EXPECT_EQ(CommonLib::textOfBytes(shown), shown) << "byte " << byte;
    }
}

// A message of several lines that a window wraps itself keeps its own line breaks, and is never
// cut, however long.
TEST(ShownText, LinesKeepTheirLayoutAndAreNeverCut)
{
    const std::string message = "Upgrade Gateway\x1B[2J to 2.010\nWARNING - " + std::string(100, 'w');
    const std::string shown = CommonLib::shownLines(message);
    EXPECT_EQ(shown.rfind("Upgrade Gateway\\x1B[2J to 2.010\nWARNING - ", 0), 0u) << shown;
    EXPECT_EQ(shown.find("..."), std::string::npos);
    std::string without = shown;
    for (std::size_t at = without.find(kBreak); at != std::string::npos; at = without.find(kBreak))
        without.erase(at, kBreak.size());
    EXPECT_EQ(without, "Upgrade Gateway\\x1B[2J to 2.010\nWARNING - " + std::string(100, 'w'));
}

} // namespace shown_text_test_cases
