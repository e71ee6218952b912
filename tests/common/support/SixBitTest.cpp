/*
 * Checks six-bit text armour in both directions: packing bytes into printable characters and
 * unpacking them again. A local helper encodes into a block it sizes itself, and a small owner
 * creates and destroys a decoder around each test, so most cases reduce to comparing strings and
 * byte vectors. The decoder keeps unfinished bits between calls, which is why input can be fed in
 * pieces and why a reset is needed before unrelated text.
 */
#include "common/errors/QVNErrorCode.h"
#include "common/support/SixBit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The range is half-open, and the default end is cut to the source's size here. The block of 2n +
// 2 characters exceeds the need of 8n / 6 rounded up: three bytes need 4 and get 8.
std::string encode(const std::vector<std::uint8_t>& bytes, std::uint64_t first = 0, std::uint64_t end = ~0ull)
{
    ByteZoz source {};
    byteZozInitView(&source, bytes.data(), bytes.size());
    std::vector<std::uint8_t> block(bytes.size() * 2 + 2);
    ByteZoz out {};
    byteZozInitExternal(&out, block.data(), block.size());
    EXPECT_EQ(sixBitEncodeRange(&source, first, std::min<std::uint64_t>(end, bytes.size()), &out), 0);
    return std::string(block.begin(), block.begin() + static_cast<long>(out.length));
}

// Owns a decoder for the length of a test.
struct Decoder {
    explicit Decoder(std::uint64_t capacity) { EXPECT_EQ(sixBitDecoderCreate(&d, capacity), 0); }
    ~Decoder() { sixBitDecoderDestroy(&d); }
    int feed(const std::string& characters)
    {
        ByteZoz in {};
        byteZozInitView(&in, characters.data(), characters.size());
        return sixBitDecodeAppend(&d, &in);
    }
    std::vector<std::uint8_t> bytes()
    {
        const ByteZoz* out = sixBitDecoderBuffer(&d);
        // Returns a copy, so the result stays usable after the decoder is fed again or destroyed.
        return { out->data, out->data + out->length };
    }
    SixBitDecoder d {};
};

TEST(SixBitAlphabet, MapsBothRangesAndInverts)
{
    // Values 0 to 39 run from '0' to 'W' and 40 to 63 from '`' to 'w'; the characters between 'W'
    // and '`' are not produced. The two pairs checked are the edges of those runs.
    EXPECT_EQ(sixBitToChar(0), '0');
    EXPECT_EQ(sixBitToChar(39), 'W');
    EXPECT_EQ(sixBitToChar(40), '`');
    EXPECT_EQ(sixBitToChar(63), 'w');
    for (std::uint8_t v = 0; v < 64; ++v)
        EXPECT_EQ(sixBitFromChar(sixBitToChar(v)), v);
}

TEST(SixBitEncode, PacksMostSignificantBitsFirstWithZeroPadding)
{
    EXPECT_EQ(encode({ 0xFF }), "wh"); // 111111 11+0000
    EXPECT_EQ(encode({ 0x04, 0x10, 0x41 }), "1111"); // 000001 x 4
    EXPECT_EQ(encode({ 0x00, 0x00 }), "000");
    EXPECT_EQ(encode({}), "");
    // Adding 5 before dividing by 6 rounds up: one byte gives 13 / 6 = 2 characters, two give 21 /
    // 6 = 3, three give 29 / 6 = 4.
    for (std::size_t n = 0; n < 20; ++n)
        EXPECT_EQ(encode(std::vector<std::uint8_t>(n, 0xA5)).size(), (8 * n + 5) / 6) << n << " bytes";
}

TEST(SixBitEncode, TakesOnlyTheRangeAndStaysInsideTheSource)
{
    EXPECT_EQ(encode({ 0x00, 0xFF, 0x00 }, 1, 2), "wh");
    // A start beyond the end is an empty range, not an error.
    EXPECT_EQ(encode({ 0x00, 0xFF }, 2, 1), "");

    // The view covers only the first byte. Reading the second as well would give three characters
    // instead of "wh".
    const std::uint8_t bytes[] = { 0xFF, 0xFF };
    ByteZoz source {};
    byteZozInitView(&source, bytes, 1); // an end past the block is clamped to it
    char block[8] = {};
    ByteZoz out {};
    byteZozInitExternal(&out, block, sizeof block);
    EXPECT_EQ(sixBitEncodeRange(&source, 0, 100, &out), 0);
    EXPECT_EQ(std::string(block, out.length), "wh");
}

TEST(SixBitEncode, StopsWhenTheOutputIsFull)
{
    const std::uint8_t bytes[] = { 1, 2, 3 };
    ByteZoz source {};
    byteZozInitView(&source, bytes, 3);
    char block[3] = {};
    ByteZoz out {};
    byteZozInitExternal(&out, block, sizeof block);
    // Three bytes need four characters, so the fourth finds no room; the three already written
    // stay counted in the length.
    EXPECT_EQ(sixBitEncodeRange(&source, 0, 3, &out), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(out.length, 3u);
}

TEST(SixBitDecode, RoundTripsManyLengthsWhole)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (std::size_t n = 0; n <= 64; ++n) {
        std::vector<std::uint8_t> bytes(n);
        for (auto& b : bytes) {
            seed = seed * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(seed >> 16);
        }
        Decoder decoder(n + 1);
        ASSERT_EQ(decoder.feed(encode(bytes)), 0);
        EXPECT_EQ(decoder.bytes(), bytes) << n << " bytes";
    }
}

TEST(SixBitDecode, CarriesBitsAcrossCalls)
{
    const std::vector<std::uint8_t> bytes = { 0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x80, 0x7F };
    const std::string armoured = encode(bytes);
    // Seven bytes become ten characters, and chunks of 1 to 5 split them at different points
    // within a byte.
    for (std::size_t chunk = 1; chunk <= 5; ++chunk) {
        Decoder decoder(16);
        for (std::size_t at = 0; at < armoured.size(); at += chunk)
            ASSERT_EQ(decoder.feed(armoured.substr(at, chunk)), 0);
        EXPECT_EQ(decoder.bytes(), bytes) << "chunks of " << chunk;
    }

    Decoder ff(4);
    // 'w' carries only six bits, too few for a byte. 'h' (110000) supplies the missing two, and
    // its last four bits are padding that must not come out as another byte.
    ASSERT_EQ(ff.feed("w"), 0);
    EXPECT_TRUE(ff.bytes().empty());
    ASSERT_EQ(ff.feed("h"), 0);
    EXPECT_EQ(ff.bytes(), std::vector<std::uint8_t>({ 0xFF }));
}

TEST(SixBitDecode, FullOutputStopsAndResetStartsOver)
{
    Decoder decoder(2);
    EXPECT_EQ(decoder.feed("1111"), QVN_ERR_BUFFER_NONE_OR_FULL); // three bytes into two
    EXPECT_EQ(decoder.bytes(), std::vector<std::uint8_t>({ 0x04, 0x10 }));

    // Without the reset the two bytes already decoded would still fill the output.
    sixBitDecoderReset(&decoder.d);
    EXPECT_EQ(decoder.feed("wh"), 0);
    EXPECT_EQ(decoder.bytes(), std::vector<std::uint8_t>({ 0xFF }));

    decoder.d.state = 3;
    EXPECT_EQ(decoder.feed("0"), -2);
}

TEST(SixBitDecode, BorrowedOutputIsLeftToItsOwner)
{
    std::uint8_t block[4] = {};
    ByteZoz mine {};
    byteZozInitExternal(&mine, block, sizeof block);
    // Built by hand around the test's own buffer instead of by sixBitDecoderCreate, so destroying
    // the decoder must leave both the buffer and its decoded byte in place.
    SixBitDecoder decoder { &mine, true, 0, 0 };
    ByteZoz in {};
    byteZozInitView(&in, "wh", 2);
    EXPECT_EQ(sixBitDecodeAppend(&decoder, &in), 0);
    sixBitDecoderDestroy(&decoder); // must not free caller memory (the sanitizer build would catch it)
    EXPECT_EQ(mine.length, 1u);
    EXPECT_EQ(block[0], 0xFF);
}

} // namespace
