/*
 * Checks that Intel HEX text becomes the right blocks in a memory image and that malformed text is
 * refused with a matching code and message. Input comes from two sources: objcopy, for text
 * written by a real tool, and a small record builder that computes lengths and checksums, so that
 * a test can break one detail at a time. The tests cover address extension, record order, repeated
 * and overlapping addresses, and what remains in the image after a fault. Where objcopy cannot be
 * run, the test that needs it is skipped.
 */
#include "app/firmware/images/IntelHexParser.h"
#include "app/firmware/images/MemBlocks.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace intel_hex_parser_test_cases {

using QuorKitLib::IntelHexParser;
using QuorKitLib::MemBlocks;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a line from count, address high byte first, type, data and checksum. The count is one
// byte, so data may hold at most 255 bytes.
std::string record(int type, std::uint16_t address, const Bytes& data)
{
    Bytes all = { static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
        static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(type) };
    all.insert(all.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (std::uint8_t b : all)
        sum = static_cast<std::uint8_t>(sum + b);
    // The two's complement makes all bytes of the record add up to 0 modulo 256. One byte 06 at
    // 0x0010 gives 01 + 00 + 10 + 00 + 06 = 17 in hex, so the checksum is E9.
    all.push_back(static_cast<std::uint8_t>(-sum));
    std::string line = ":";
    char pair[3];
    for (std::uint8_t b : all) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        line += pair;
    }
    return line + "\n";
}

// Type 1 with no data; 01 + FF wraps to 0. Tests append it themselves so that they can also leave
// it out.
const std::string endOfFile = ":00000001FF\n";

void parse(const std::string& text, MemBlocks& image)
{
    IntelHexParser parser;
    parser.parse(text.data(), text.size(), image);
}

// Gives the bytes without their addresses, so tests that depend on placement check ranges or
// single reads as well.
Bytes contents(MemBlocks& image)
{
    Bytes out;
    image.appendBytes(out);
    return out;
}

// Runs the binutils converter on bytes the test made, so the reader meets the text a real
// tool writes (extended linear address and start address records included).
std::string objcopyHex(const Bytes& bytes, std::uint32_t address)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/quor-hex-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return {};
    std::filesystem::path dir(folder);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before objcopy opens it.
    std::ofstream(dir / "in.bin", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::ostringstream command;
    // Streaming a path puts it in double quotes, which the shell then removes.
    command << "objcopy -I binary -O ihex --change-addresses 0x" << std::hex << address << " " << (dir / "in.bin")
            << " " << (dir / "out.hex") << " 2>/dev/null";
    std::string text;
    // If the command fails, the text stays empty, which the caller takes as a reason to skip.
    if (std::system(command.str().c_str()) == 0) {
        std::ifstream in(dir / "out.hex", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove_all(dir);
    return text;
}

} // namespace

TEST(IntelHexParser, ReadsWhatObjcopyWritesAcrossSegmentBoundaries)
{
    // From 0x0800F000 this crosses two 64 KiB boundaries: 4096 bytes lie below 0x08010000, 65536
    // follow, and the last 368 lie above 0x08020000.
    Bytes firmware(70000);
    // A fixed seed gives the same bytes on each run.
    std::mt19937 random(7);
    for (auto& b : firmware)
        b = static_cast<std::uint8_t>(random());
    const std::string text = objcopyHex(firmware, 0x0800F000);
    if (text.empty())
        GTEST_SKIP() << "objcopy not available";

    MemBlocks image;
    parse(text, image);
    // Joins the touching blocks, so that a gap left at a boundary would show as a second block.
    image.mergeBlocks();
    EXPECT_EQ(image.blockCount(), 1u);
    EXPECT_EQ(image.lowestAddress(), 0x0800F000u);
    // The highest address is that of the last byte, not one past it.
    EXPECT_EQ(image.highestAddress(), 0x0800F000u + 70000 - 1);
    EXPECT_EQ(contents(image), firmware);

    // The same text with CR LF line ends, and without a line end after the last record.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string bare = text.substr(0, text.size() - 1);
    for (const std::string& variant : { crlf, bare }) {
        MemBlocks again;
        parse(variant, again);
        again.mergeBlocks();
        EXPECT_EQ(contents(again), firmware);
    }
}

TEST(IntelHexParser, RecordsPlaceBytesWhereTheAddressesSay)
{
    MemBlocks image;
    // The first record uses base 0. The type 4 record sets the upper half to 0x0008, so 0x0010
    // lands at 0x80010. The type 5 record adds no bytes and leaves the base alone, so 0xFFFE lands
    // at 0x8FFFE and its two bytes end exactly at 0x90000. Text behind the end-of-file record is
    // ignored.
    parse(record(0, 0x0000, { 1, 2 }) + record(4, 0, { 0x00, 0x08 }) + record(0, 0x0010, { 3, 4 })
            + record(5, 0, { 0x08, 0, 0, 0 }) + record(0, 0xFFFE, { 5, 6 }) + endOfFile + "this is never read",
        image);
    std::vector<QuorKitLib::AddressRange> ranges;
    image.blockRanges(ranges);
    EXPECT_EQ(ranges, (std::vector<QuorKitLib::AddressRange> { { 0, 2 }, { 0x80010, 0x80012 }, { 0x8FFFE, 0x90000 } }));
    EXPECT_EQ(image.read_u16(0x80010), 0x0403);

    // The longest record a byte count allows: 255 data bytes, 260 bytes in all.
    MemBlocks longest;
    parse(record(0, 0x100, Bytes(255, 0xAB)) + endOfFile, longest);
    EXPECT_EQ(longest.totalSize(), 255u);

    // parse starts from an empty image.
    parse(record(0, 0x10, { 9 }) + endOfFile, longest);
    EXPECT_EQ(longest.totalSize(), 1u);
}

// Records come in any order: the image is the same, and of two records at one address the
// later in the text wins, as it would had they been added one by one.
TEST(IntelHexParser, RecordOrderDoesNotChangeTheImage)
{
    std::string ascending;
    std::string descending;
    for (std::uint16_t i = 0; i < 200; ++i) {
        // Two bytes at every fourth address leave gaps, so the 200 records stay 200 separate
        // blocks.
        ascending += record(0, static_cast<std::uint16_t>(4 * i), { static_cast<std::uint8_t>(i), 0xAA });
        descending += record(0, static_cast<std::uint16_t>(4 * (199 - i)), { static_cast<std::uint8_t>(199 - i), 0xAA });
    }
    MemBlocks up;
    MemBlocks down;
    parse(ascending + endOfFile, up);
    parse(descending + endOfFile, down);
    EXPECT_EQ(down.blockCount(), 200u);
    EXPECT_EQ(contents(down), contents(up));
    EXPECT_TRUE(down.compare(up));

    MemBlocks replaced;
    // Both records at 0x20 have the same length; the later one replaces the first, although
    // another address comes between them.
    parse(record(0, 0x20, { 1, 2 }) + record(0, 0x10, { 7 }) + record(0, 0x20, { 3, 4 }) + endOfFile, replaced);
    EXPECT_EQ(replaced.read_u16(0x20), 0x0403);

    // A fault keeps the records before it, in address order, and is the fault reported.
    MemBlocks partial;
    try {
        // The third record's bytes add up to 0x120, not a multiple of 256; DF would have been the
        // right checksum.
        parse(record(0, 0x30, { 5 }) + record(0, 0x10, { 6 }) + ":0100200000FF\n" + endOfFile, partial);
        FAIL() << "a bad checksum was read";
    } catch (const CommonLib::QuorErr& error) {
        EXPECT_EQ(error.code(), QVN_ERR_HEX_CHECKSUM);
    }
    // The two records read before the fault are in the image even though parse threw.
    EXPECT_EQ(partial.blockCount(), 2u);
    EXPECT_EQ(partial.read_u8(0x10), 6);

    // Overlapping records are refused whatever their order.
    for (const std::string& text : { record(0, 0x10, { 1, 2 }) + record(0, 0x11, { 3 }),
             record(0, 0x11, { 3 }) + record(0, 0x10, { 1, 2 }) }) {
        // The blocks share the byte at 0x11 but start at different addresses, so the rule that a
        // later record replaces an earlier one does not apply.
        MemBlocks image;
        try {
            parse(text + endOfFile, image);
            FAIL() << "overlapping records were read";
        } catch (const CommonLib::QuorErr& error) {
            EXPECT_EQ(error.code(), QVN_ERR_MEM_OVERLAP);
        }
    }
}

TEST(IntelHexParser, RefusesMalformedText)
{
    std::string tooLong = record(0, 0x100, Bytes(255, 0xAB));
    // Goes in just before the checksum digits. A zero byte leaves the sum as it was, so the length
    // is the fault that is left.
    tooLong.insert(tooLong.size() - 3, "00"); // 261 bytes
    std::string badSum = record(0, 0, { 1, 2 });
    // Changes the last checksum digit from B to C, which is still a hex digit, so the line is well
    // formed but its sum is wrong.
    badSum[badSum.size() - 2] ^= 1;
    // The checksum is correct (02 + FE wraps to 0), which leaves the count as the error.
    std::string shortCount = ":02000000FE\n"; // says 2 bytes, holds none
    std::string oddDigits = record(0, 0, { 1, 2 });
    // Adds a fifteenth digit to a record of seven bytes, leaving half a byte at the end.
    oddDigits.insert(oddDigits.size() - 1, "0");
    struct Case {
        const char* what;
        std::string text;
        int code;
        const char* message;
    };
    const Case cases[] = {
        { "no end-of-file record", record(0, 0, { 1 }), QVN_ERR_FIRMWARE_BODY, "Bad Intel Hex File - no EOF found" },
        { "empty line run", record(0, 0, { 1 }) + "\n\n\n", QVN_ERR_FIRMWARE_BODY,
            "Bad Intel Hex File - no EOF found" },
        { "stray text before a record", "xyz" + endOfFile, QVN_ERR_FIRMWARE_BODY,
            "Bad Intel Hex File - no \":\"delimiter" },
        { "261-byte record", tooLong + endOfFile, QVN_ERR_HEX_LINE_TOO_LONG, "Bad Intel Hex File - line too long" },
        { "bad checksum", badSum + endOfFile, QVN_ERR_HEX_CHECKSUM, "Intel Hex File has bad checksum" },
        { "count disagrees", shortCount + endOfFile, QVN_ERR_FIRMWARE_BODY, "Intel Hex File has wrong file length" },
        { "half a byte", oddDigits + endOfFile, QVN_ERR_FIRMWARE_BODY, "Intel Hex File has wrong file length" },
        { "bare colon", ":\n" + endOfFile, QVN_ERR_FIRMWARE_BODY, "Intel Hex File has wrong file length" },
        { "segment address", record(2, 0, { 0x10, 0 }) + endOfFile, QVN_ERR_FIRMWARE_BODY,
            "Intel Hex Extended Segment Address Record not supported" },
        { "start segment", record(3, 0, { 0, 0, 0, 0 }) + endOfFile, QVN_ERR_FIRMWARE_BODY,
            "Intel Hex Start Segment Address Record not supported" },
        { "unknown type", record(6, 0, {}) + endOfFile, QVN_ERR_FIRMWARE_BODY,
            "Bad Intel Hex File - Unrecognised Record Type" },
        { "short linear address", record(4, 0, { 8 }) + endOfFile, QVN_ERR_FIRMWARE_BODY,
            "Intel Hex File has wrong Extended Linear Address Record line length" },
        { "overlapping data", record(0, 0, { 1, 2, 3 }) + record(0, 1, { 4 }) + endOfFile, QVN_ERR_MEM_OVERLAP,
            "Block overlaps a block already in the image" },
    };
    for (const Case& c : cases) {
        MemBlocks image;
        try {
            parse(c.text, image);
            // Unlike FAIL, this does not return from the test, so the remaining cases still run.
            ADD_FAILURE() << c.what;
        } catch (const CommonLib::QuorErr& e) {
            EXPECT_EQ(e.code(), c.code) << c.what;
            EXPECT_EQ(e.getMessage(), c.message) << c.what;
        }
    }

    MemBlocks untouched;
    IntelHexParser parser;
    // Null data is ignored without an error, even with a length given.
    parser.parse(nullptr, 10, untouched);
    EXPECT_EQ(untouched.blockCount(), 0u);
}

} // namespace intel_hex_parser_test_cases
