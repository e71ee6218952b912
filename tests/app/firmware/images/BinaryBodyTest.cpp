/*
 * Checks that a memory image survives being written as a firmware body and read back, and that a
 * damaged body is refused with an exact message and an untouched image. Bodies come from the
 * serialiser, are patched at fixed offsets and reach the parser through a helper that turns a
 * thrown error into a code and message. The layout in play is a 16-byte header of four words (id,
 * record start, data end, check word) followed by records of length, first address, end address
 * and data words. A patch to the records has to be followed by resealing, or the check word no
 * longer matches them.
 */
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/QuorBinaryParser.h"
#include "app/firmware/images/QuorBinarySerialiser.h"

#include "common/checksums/CRC32STM32.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace binary_body_test_cases {

using QuorKitLib::AddressRange;
using QuorKitLib::MemBlocks;
using QuorKitLib::QuorBinaryParser;
using QuorKitLib::QuorBinarySerialiser;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint32_t>;

// Reads the body as little-endian words; one to three bytes left over at the end would be dropped.
Words words(const Bytes& bytes)
{
    Words out;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        out.push_back(QuorKitLib::readLe32(bytes.data() + i));
    return out;
}

Bytes counting(std::size_t n, std::uint8_t first = 0)
{
    Bytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

void add(MemBlocks& image, std::uint32_t start, const Bytes& bytes)
{
    image.addBlock(start, static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

void putLe32(Bytes& body, std::size_t at, std::uint32_t value)
{
    // Low byte first and in place, so the body must already hold at + 4 bytes; 0x110100 becomes 00
    // 01 11 00.
    for (int i = 0; i < 4; ++i)
        body[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Puts the check word back after a test changed the records on purpose.
void reseal(Bytes& body)
{
    // The range comes from the data end word at offset 8, so a test that changes that word must do
    // so before resealing. The end must be at least 16 and within the body, because end - 16 is
    // unsigned.
    DeviceLib::CRC32STM32 crc;
    std::uint32_t end = QuorKitLib::readLe32(body.data() + 8);
    crc.updateBytes(body.data() + 16, end - 16);
    putLe32(body, 12, crc.value());
}

// Returns 0 when the body is accepted, in which case message keeps its old content.
int readCode(const Bytes& body, MemBlocks& image, std::string* message = nullptr)
{
    QuorBinaryParser parser;
    try {
        parser.readHeader(body.data(), body.size(), image);
    } catch (const CommonLib::QuorErr& e) {
        if (message)
            *message = e.getMessage();
        return e.code();
    }
    return 0;
}

} // namespace

TEST(QuorBinarySerialiser, WritesHeaderAndWordPaddedRecords)
{
    QuorBinarySerialiser serialiser;
    MemBlocks empty;
    DeviceLib::CRC32STM32 nothing;
    // With no blocks the records start and end at 16, and the check word is that of a CRC fed no
    // bytes.
    EXPECT_EQ(words(serialiser.serialise(empty)), (Words { 0x110000, 16, 16, nothing.value() }));

    MemBlocks whole;
    add(whole, 0x100, counting(8, 1));
    const Words wholeBody = words(serialiser.serialise(whole));
    ASSERT_EQ(wholeBody.size(), 9u);
    // Length 20 is 12 bytes of record head plus 8 of data. The end address 0x108 is one past the
    // last byte.
    EXPECT_EQ(Words(wholeBody.begin() + 4, wholeBody.end()), (Words { 20, 0x100, 0x108, 0x04030201, 0x08070605 }));
    EXPECT_EQ(wholeBody[2], 36u);

    MemBlocks part;
    add(part, 0x100, counting(6, 1));
    const Words partBody = words(serialiser.serialise(part));
    // Six bytes are padded with 0xFF to two words, so the length stays 20 while the end address
    // 0x106 keeps the true size.
    EXPECT_EQ(Words(partBody.begin() + 4, partBody.end()), (Words { 20, 0x100, 0x106, 0x04030201, 0xFFFF0605 }));

    // The check word is the STM32 CRC of the record bytes, one byte per step.
    const Bytes& body = serialiser.serialise(part);
    DeviceLib::CRC32STM32 crc;
    crc.updateBytes(body.data() + 16, body.size() - 16);
    EXPECT_EQ(QuorKitLib::readLe32(body.data() + 12), crc.value());
    EXPECT_EQ(serialiser.serialise(part), body);

    // 0x1100FF is accepted; the next two ids lie just outside the range on either side and leave
    // it in place.
    serialiser.setSvId(0x1100FF);
    serialiser.setSvId(0x110100);
    serialiser.setSvId(0x10FFFF);
    EXPECT_EQ(serialiser.svId(), 0x1100FFu);
}

TEST(QuorBinaryParser, ReadsBackWhatTheSerialiserWroteAtAnyAlignment)
{
    MemBlocks original;
    add(original, 0x0800'0000, counting(64));
    add(original, 0x0800'0101, counting(5, 0x40)); // starts and ends off a word
    add(original, 0x0800'0106, counting(3, 0x50)); // shares a word with the block before
    add(original, 0x0800'0200, { 0xEE });
    QuorBinarySerialiser serialiser;
    serialiser.setSvId(0x110001);
    const Bytes body = serialiser.serialise(original);

    MemBlocks copy;
    add(copy, 0x2000'0000, { 1, 2 }); // the parser adds to what the image holds
    QuorBinaryParser parser;
    // A parser that has read no header reports this id.
    EXPECT_EQ(parser.svId(), 0x7FFFFFFEu);
    parser.readHeader(body.data(), body.size(), copy);
    EXPECT_EQ(parser.svId(), 0x110001u);

    std::vector<AddressRange> want, got;
    original.blockRanges(want);
    // Appended last because it is the highest address, which keeps the expected ranges in address
    // order.
    want.emplace_back(0x2000'0000, 0x2000'0002);
    copy.blockRanges(got);
    EXPECT_EQ(got, want);
    // Holds although the copy has one block more than the original.
    EXPECT_TRUE(original.compare(copy));
}

TEST(QuorBinaryParser, RefusesBadHeadersAndDamagedRecordsWithoutAddingBlocks)
{
    MemBlocks source;
    add(source, 0x100, counting(8));
    add(source, 0x200, counting(8));
    QuorBinarySerialiser serialiser;
    const Bytes good = serialiser.serialise(source);

    // Both ends of the accepted id range. No resealing is needed, as the check word does not cover
    // the header.
    for (std::uint32_t id : { 0x110000u, 0x1100FFu }) {
        Bytes body = good;
        putLe32(body, 0, id);
        MemBlocks image;
        EXPECT_EQ(readCode(body, image), 0) << std::hex << id;
    }

    struct Case {
        const char* what;
        Bytes body;
        const char* message;
    };
    // Patches one word of the good body, whose 56 bytes are the header, a record at 16 and a
    // record at 36, each 20 bytes long.
    auto changed = [&](std::size_t at, std::uint32_t value, bool keepSeal = true) {
        Bytes body = good;
        putLe32(body, at, value);
        if (keepSeal && at >= 16)
            reseal(body);
        return body;
    };
    Bytes equalOffsets = changed(8, 16);
    // The data end still says 56 while 52 bytes remain.
    Bytes truncated(good.begin(), good.end() - 4);
    Bytes damaged = good;
    // Byte 30 lies in the first record's data, which starts at 28; the body is left unsealed so
    // that the check word fails.
    damaged[30] ^= 1;
    // Data end 44 leaves 8 of the 12 head bytes.
    Bytes headerCut = changed(8, 16 + 20 + 8); // ends inside the second record's head
    reseal(headerCut);
    // Data end 52 leaves 16 of the second record's 20 bytes.
    Bytes dataCut = changed(8, 16 + 20 + 12 + 4); // ends inside the second record's words
    reseal(dataCut);
    const Case cases[] = {
        { "id above the range", changed(0, 0x110100), "Unrecognised Structure Variant ID (0x00110100) found" },
        { "id below the range", changed(0, 0x0FFFFF), "Unrecognised Structure Variant ID (0x000FFFFF) found" },
        { "start equals end", equalOffsets, "Firmware parser found header but no data" },
        { "header only", Bytes(good.begin(), good.begin() + 12), "Firmware body shorter than its header" },
        { "data end beyond the body", truncated, "Firmware body truncated before its data end" },
        { "record bytes changed", damaged, "Firmware body check word does not match its records" },
        { "record length too long", changed(16, 24), "Firmware body record length does not match its addresses" },
        { "record length zero", changed(16, 0), "Firmware body record length does not match its addresses" },
        { "end before first", changed(24, 0xFF), "Firmware body record length does not match its addresses" },
        { "huge block", changed(24, 0x80000000), "Firmware body record length does not match its addresses" },
        { "cut inside a record head", headerCut, "Firmware body truncated inside a record header" },
        { "cut inside a record's words", dataCut, "Firmware body truncated inside a record" },
    };
    for (const Case& c : cases) {
        MemBlocks image;
        std::string message;
        EXPECT_EQ(readCode(c.body, image, &message), QVN_ERR_FIRMWARE_BODY) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        // In the two cut cases the first record is intact, so this also shows that no block is
        // added before the later records have been checked.
        EXPECT_EQ(image.blockCount(), 0u) << c.what;
    }
}

} // namespace binary_body_test_cases
