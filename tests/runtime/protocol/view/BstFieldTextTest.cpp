/*
 * Checks how raw payload bytes become the text a user reads, by comparing exact strings. One table
 * covers single fields by kind; hand-made payloads then cover texts and arrays whose own length or
 * count bytes decide how much is shown. Plain byte arrays are tested apart, since their form
 * depends on whether the bytes look like text. The tests share no state, so their order does not
 * matter.
 */
#include "runtime/protocol/view/BstFieldText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bst_field_text_test_cases {

using namespace QuorKitLib;

TEST(BstFieldText, ValuesByKind)
{
    struct Case {
        BstDataKind_e kind;
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    // Numbers are stored low byte first: 12 F1 01 is 0x1F112, or 127250. Some kinds scale the raw
    // value: the large picosecond case is 2^62 x 100, a product that no longer fits 64 bits, 0x40
    // blocks of 256 give 0x4000, and 0x3039 = 12345 shows as 12.345.
    const Case cases[] = {
        // 64-bit values keep every bit and their sign.
        { BSTK_U64, { 0, 0, 0, 0, 0, 0, 0, 0x80 }, "9223372036854775808" },
        { BSTK_S64, { 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, "-5" },
        { BSTK_NAME64, { 0xEF, 0xCD, 0xAB, 0x90, 0x78, 0x56, 0x34, 0x12 }, "0x1234567890ABCDEF (No breakdown)" },
        { BSTK_PICOSECONDS64, { 0, 0, 0, 0, 0, 0, 0, 0x40 }, "461168601842738790400 picoseconds" },
        { BSTK_PICOSECONDS64, { 0, 0, 0, 0, 0, 0, 0, 0 }, "0 picoseconds" },
        { BSTK_S32, { 0xFB, 0xFF, 0xFF, 0xFF }, "-5" },
        { BSTK_U32, { 0xFB, 0xFF, 0xFF, 0xFF }, "4294967291" },
        // All ones and the two values below them are statuses, whatever the kind.
        { BSTK_U16, { 0xFF, 0xFF }, "Data not available" },
        { BSTK_HEX32, { 0xFE, 0xFF, 0xFF, 0xFF }, "Out of range" },
        { BSTK_U8, { 0xFD }, "RESERVED" },
        { BSTK_RATE_MS16, { 0xFF, 0xFF }, "Data not available" },
        { BSTK_MAC64, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, "Data not available" },
        { BSTK_BOOL, { 2 }, "(2)" },
        { BSTK_BOOL, { 0 }, "False" },
        { BSTK_BIN16, { 0x05, 0x80 }, "1000000000000101 (b)" },
        { BSTK_HEX16, { 0xAB, 0x00 }, "0x00AB" },
        { BSTK_DEC_HEX32, { 0x10, 0, 0, 0 }, "16 / 0x00000010" },
        { BSTK_RATE_MS32, { 0, 0, 0, 0 }, "Disabled (0)" },
        { BSTK_RATE_MS32, { 0xFF, 0xFF, 0, 0 }, "Non-periodic (65535)" },
        { BSTK_RATE_MS32, { 100, 0, 0, 0 }, "100 milliseconds" },
        { BSTK_SECONDS32, { 0x10, 0x0E, 0, 0 }, "3600 seconds (1 hour, 0 minutes) " },
        { BSTK_SECONDS32, { 0x80, 0x51, 0x01, 0 }, "86400 seconds (1 day, 0 hours, 0 minutes) " },
        { BSTK_PGN24, { 0x12, 0xF1, 0x01 }, "127250 (0x1F112)" },
        { BSTK_BLOCKS256, { 0x40, 0 }, "0x00004000" },
        { BSTK_RX_PGN_MASK, { 2 }, "Match 4096 PGNs from any SA (2)" },
        { BSTK_RX_PGN_MASK, { 4 }, "" },
        { BSTK_STEP_OF_MAX, { 3, 0, 10, 0 }, "3 of 10" },
        { BSTK_MAC64, { 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77 }, "00:11:22:33:44:55:66:77" },
        { BSTK_UNIQUE_ID96, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, "0102030405060708090A0B0C" },
        { BSTK_HARDWARE_PROTOCOL, { 2 }, "CAN, NMEA 2000 (2)" },
        { BSTK_HARDWARE_PROTOCOL, { 9 }, "Unknown HP code (9)" },
        { BSTK_VOLTAGE, { 0x39, 0x30 }, "12.345" },
        { BSTK_TEXT32, { 'A', 'B', 0, 'C' }, "AB" },
        // A field cut short by the payload's end is read from the bytes there are.
        { BSTK_HEX32, { 0x05 }, "0x00000005" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        EXPECT_EQ(bstFieldText(c.kind, c.bytes.data(), c.bytes.size(), 0, 14), c.text);
    }
}

TEST(BstFieldText, TextsAndArraysSizedByThePayload)
{
    // Length byte (the whole payload), encoding byte, text.
    const std::vector<std::uint8_t> described { 6, 1, 'D', 'e', 'c', 'k' };
    // The length 6 counts itself and the encoding byte, which leaves four characters.
    EXPECT_EQ(bstFieldText(BSTK_LENGTH_TEXT, described.data(), described.size(), 0, 0), "Deck");
    // With five bytes present, the length 6 runs past the end, and no partial text is shown.
    EXPECT_EQ(bstFieldText(BSTK_LENGTH_TEXT, described.data(), described.size() - 1, 0, 0), "");

    // Count byte, then that many bytes; a count beyond the payload shows nothing.
    const std::vector<std::uint8_t> sized { 3, 0x0A, 0x0B, 0x0C, 0x0D };
    EXPECT_EQ(bstFieldText(BSTK_SIZED_ARRAY, sized.data(), sized.size(), 1, 0), "0A 0B 0C");
    // Three array bytes after the count need four bytes in all, but just three are passed.
    EXPECT_EQ(bstFieldText(BSTK_SIZED_ARRAY, sized.data(), 3, 1, 0), "");
    EXPECT_EQ(bstFieldText(BSTK_REMAINING_ARRAY, sized.data(), sized.size(), 3, 0), "0C 0D");
    EXPECT_EQ(bstFieldText(BSTK_NULL, sized.data(), sized.size(), 9, 0), "Null / non-present field");
}

TEST(BstFieldText, ArrayTextQuotesTextChunks)
{
    struct Case {
        // Held as std::string so that a NUL inside the bytes still counts towards their size.
        std::string bytes;
        std::string text;
    };
    // Five bytes of text are quoted, with their hex after them, while four are shown as hex alone.
    // One 0x80 or '~' is enough to keep a chunk from being quoted. The literal with \x80 is split
    // because C and D are hex digits and would otherwise join the escape.
    const Case cases[] = {
        { "Hello\r\n", "\"Hello<CR><LF>\" (48 65 6C 6C 6F 0D 0A)" },
        { std::string("name\0", 5), "\"name<NUL>\" (6E 61 6D 65 00)" },
        { "ABCD", "41 42 43 44" },
        { "AB\x80"
          "CD",
            "41 42 80 43 44" },
        { "AB~CD", "41 42 7E 43 44" },
        { "", "" },
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        EXPECT_EQ(bstArrayText(bytes, c.bytes.size()), c.text);
    }
    // Long arrays go in chunks of 332 bytes, each judged on its own.
    std::vector<std::uint8_t> long_(400, 'x');
    // Index 340 falls in the second chunk (332 to 399), so this byte leaves the first chunk's
    // quoting alone.
    long_[340] = 0x01;
    const std::string text = bstArrayText(long_.data(), long_.size());
    // Searching backwards from position 0 can match nowhere but the start, so this is a
    // starts-with test.
    EXPECT_EQ(text.rfind("\"xxx", 0), 0u);
    // The bracket closes the first chunk's hex; the second chunk follows at once as bare hex, with
    // no separator.
    EXPECT_NE(text.find(")78 78"), std::string::npos);
    EXPECT_EQ(bytesToDisplayText(reinterpret_cast<const std::uint8_t*>("\x1b\x7f\xe9"), 3), "<ESC><DEL><E9>");
}

} // namespace bst_field_text_test_cases
