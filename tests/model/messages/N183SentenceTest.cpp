/*
 * Tests the splitter functions beneath N183Msg on raw sentence text. The Split helper runs the
 * steps in the order they depend on: a record is filled, a view is taken of it, the view is
 * tokenized, and the address and fields are split. The tests then read talker, formatter, fields,
 * lengths and the packed formatter code, and probe the limits on field count and sentence length.
 * The last test covers copying a view into a record and does without Split.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/messages/N183Sentence.h"
#include "N183TestMessages.h"

namespace n183_sentence_test_cases {

namespace {

// A sentence split in a record of its own.
struct Split {
    explicit Split(const std::string& text)
    {
        // The namespace is needed because the member record hides the helper of the same name. The
        // record is a member so that the sentence outlives this constructor, while the view is
        // gone when it returns.
        record = n183test::record(text);
        N183SentenceView view;
        n183_sentence_buffer(&record, &view);
        n183_tokenize_record(&fields, &view);
        n183_split_fields(&fields);
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < n183_field_count(&fields); ++i)
            out.emplace_back(n183_field_text(&fields, i));
        return out;
    }
    N183SentenceRecord record;
    N183SentenceFields fields {};
};

TEST(N183Splitter, AddressAndFieldsOfTypicalSentences)
{
    struct Case {
        const char* text;
        const char* talker;
        const char* formatter;
        std::vector<std::string> fields;
        bool proprietary;
    };
    // Edge cases to keep: a trailing comma makes one empty field where no comma makes none, a
    // formatter is cut to 7 characters, a proprietary talker is the single letter P, and a text
    // without $ or ! yields nothing at all. The checksum is left out of the last field.
    const Case cases[] = {
        { "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", "GP", "GGA",
            { "123519", "4807.038", "N", "01131.000", "E", "1", "08", "0.9", "545.4", "M", "46.9", "M", "", "" },
            false },
        { "!AIVDM,1,1,,B,0,0", "AI", "VDM", { "1", "1", "", "B", "0", "0" }, false },
        { "$PXYZA,1,2", "P", "XYZA", { "1", "2" }, true },
        { "$GPXYZ,1", "GP", "XYZ", { "1" }, false },
        { "$GPGGA", "GP", "GGA", {}, false },
        { "$GPGGA,", "GP", "GGA", { "" }, false },
        { "$GP", "GP", "", {}, false },
        { "$GPABCDEFGHIJ,1", "GP", "ABCDEFG", { "1" }, false },
        { "$GPGGA*47", "GP", "GGA", {}, false },
        { "GPGGA,1,2", "", "", {}, false },
        { "$02MWV,327.6,R,1.89,N*62", "02", "MWV", { "327.6", "R", "1.89", "N" }, false },
    };
    for (const Case& c : cases) {
        const Split s(c.text);
        EXPECT_STREQ(n183_address_field(&s.fields), c.talker) << c.text;
        EXPECT_STREQ(n183_formatter(&s.fields), c.formatter) << c.text;
        EXPECT_EQ(s.texts(), c.fields) << c.text;
        EXPECT_EQ(n183_is_proprietary(&s.fields), c.proprietary) << c.text;
    }
}

TEST(N183Splitter, FieldLengthsAndAccessBeyondTheFields)
{
    const Split s("!AIVDM,1,1,,B,0,0");
    const int expected[] = { 1, 1, 0, 1, 1, 1 };
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(n183_field_length(&s.fields, i), expected[i]) << i;
    // Index 6 is one past the last field: length 0 and an empty text, not an error.
    EXPECT_EQ(n183_field_length(&s.fields, 6), 0);
    EXPECT_STREQ(n183_field_text(&s.fields, 6), "");
    const Split checked("$GPZDA,1*5A");
    EXPECT_EQ(n183_field_length(&checked.fields, 0), 1);
}

TEST(N183Splitter, SkipAndRewindMoveTheCursor)
{
    Split s("$GPGLL,a,b,c,d");
    n183_skip_fields(&s.fields, 2);
    EXPECT_STREQ(n183_field_text(&s.fields, 0), "c");
    // Indexes count from the cursor, so after skipping two, index 2 means the fifth field, which
    // this sentence lacks.
    EXPECT_STREQ(n183_field_text(&s.fields, 2), "");
    n183_rewind_fields(&s.fields);
    EXPECT_STREQ(n183_field_text(&s.fields, 0), "a");
}

TEST(N183Splitter, FormatterCodeIsTheSentenceTableKey)
{
    const Split three("$GPRMC,1");
    // Up to four formatter characters are packed with the first in the highest byte. Three letters
    // leave the lowest byte 0, so RMC gives 0x524D4300.
    EXPECT_EQ(n183_formatter_code(&three.fields), static_cast<std::uint32_t>('R' << 24 | 'M' << 16 | 'C' << 8));
    const Split four("$PXYZA,1");
    EXPECT_EQ(n183_formatter_code(&four.fields), static_cast<std::uint32_t>('X' << 24 | 'Y' << 16 | 'Z' << 8 | 'A'));
    const Split none("$GP");
    EXPECT_EQ(n183_formatter_code(&none.fields), 0u);
}

TEST(N183Splitter, AtMostTwentyFiveFieldsTheLastKeepingTheRest)
{
    std::string text = "$GPXDR";
    for (int i = 1; i <= 30; ++i)
        text += "," + std::to_string(i);
    text += "*00";
    const Split s(text);
    ASSERT_EQ(n183_field_count(&s.fields), 25);
    EXPECT_STREQ(n183_field_text(&s.fields, 23), "24");
    const std::string last = n183_field_text(&s.fields, 24);
    // Splitting stops at the 25th field, so the commas and the checksum behind it stay in its text
    // and count in its length, 20 here.
    EXPECT_EQ(last, "25,26,27,28,29,30*00");
    EXPECT_EQ(n183_field_length(&s.fields, 24), static_cast<int>(last.size()));
}

TEST(N183Splitter, SentencesBeyondTwoHundredFiftyFiveCharactersSplitCorrectly)
{
    // Ten long fields put the later field starts well past position 255.
    std::string text = "$IITXT";
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        expected.push_back(std::string(38, static_cast<char>('a' + i)));
        text += "," + expected.back();
    }
    text += "*11";
    // 6 + 10 * 39 + 3 = 399, the most a record holds; a longer text would be cut by the helper.
    // Field 7 starts at 7 + 7 * 39 = 280, which an 8-bit offset would wrap to 24.
    ASSERT_EQ(text.size(), 399u);
    const Split s(text);
    EXPECT_EQ(s.texts(), expected);
    EXPECT_EQ(n183_field_length(&s.fields, 9), 38);
}

TEST(N183Splitter, CopySentenceStopsAtTheRecordsCapacity)
{
    std::string text(450, 'x');
    N183SentenceView view { 7, text.size(), text.size(), text.data() };
    // Left without an initializer, so the terminator expected at index 399 has to come from the
    // copy itself.
    N183SentenceRecord record;
    n183_copy_sentence(&view, &record);
    EXPECT_EQ(record.length, 399u);
    EXPECT_EQ(record.timestamp, 7u);
    EXPECT_EQ(record.text[399], 0);

    std::string shorter = "$GPZDA,1";
    // The view's length, 3, decides what is copied, not the 8 characters behind it. The record
    // still holds the x text, so a missing terminator would show.
    N183SentenceView small { 9, 3, shorter.size(), shorter.data() };
    n183_copy_sentence(&small, &record);
    EXPECT_EQ(record.length, 3u);
    EXPECT_STREQ(record.text, "$GP");
}

} // namespace

} // namespace n183_sentence_test_cases
