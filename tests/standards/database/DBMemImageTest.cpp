/*
 * These tests check how the memory image lays out blocks, serialises them and behaves at its
 * limits. A block is opened, filled and closed; closing fills in the size and count and, for an
 * indexed block with entries, moves the entries up to make room for the index. Serialising then
 * copies the used bytes, fills up to the wanted size and appends a CRC, which is compared with an
 * independent calculation here. The limit tests check that an operation that throws leaves the
 * image's bytes unchanged.
 */
#include <gtest/gtest.h>

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "standards/database/DBImageFixture.h"

#include <cstring>

namespace db_mem_image_test_cases {

using namespace StandardsLib;

namespace {

// The STM32 CRC unit, bit by bit: polynomial 0x04C11DB7, register 0xFFFFFFFF, words fed most
// significant bit first, no final inversion.
std::uint32_t stm32Crc(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    std::uint32_t crc = 0xFFFFFFFF;
    // Only whole words are fed, so one to three bytes left at the end would be ignored. The counts
    // used below, 8188 and 1008, are multiples of four.
    for (std::size_t i = 0; i + 4 <= count; i += 4) {
        crc ^= dbReadU32(bytes.data() + i);
        for (int bit = 0; bit < 32; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

TEST(DBMemImageBlocks, IndexedBlockGetsItsIndexAndMovedEntries)
{
    TestImage image;
    image.writeEntries(kDBKeyAnalogueInputs, 3, 8, true);
    const auto bytes = image.bytes();
    // 16 bytes of header, 8 of index and 3 * 8 of entries make 48.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(u32At(bytes, 0), kDBKeyAnalogueInputs);
    EXPECT_EQ(u32At(bytes, 4), 48u);
    EXPECT_EQ(u32At(bytes, 8), 3u);
    EXPECT_EQ(u32At(bytes, 12), 2u);
    const std::vector<std::uint8_t> index(bytes.begin() + 16, bytes.begin() + 24);
    // Offsets are 16-bit and count from the first entry, not from the block's start. Three of them
    // take 6 bytes, and 0xFF fills the index up to the 4-byte alignment, so the entries begin at
    // 24.
    EXPECT_EQ(index, (std::vector<std::uint8_t> { 0, 0, 8, 0, 16, 0, 0xFF, 0xFF }));
    for (std::uint32_t entry = 0; entry < 3; ++entry)
        for (std::uint32_t b = 0; b < 8; ++b)
            EXPECT_EQ(bytes[24 + entry * 8 + b], entry + 1) << entry;
    EXPECT_EQ(image.address(), 48u);
    EXPECT_EQ(image.openBlockCount(), 0u);
}

TEST(DBMemImageBlocks, BlockSizesFollowEntriesAndAlignment)
{
    struct Case {
        const char* what;
        std::string name;
        bool indexedEmpty;
        std::uint32_t size;
        std::uint32_t flags;
    };
    // With alignment 4, "abc" and its NUL are 4 bytes, giving 16 + 4 = 20. "abcd" needs 5, rounded
    // up to 8, giving 24. An indexed block without entries stays a bare header, and its flags word
    // stays 0.
    const Case cases[] = {
        { "three letters and NUL", "abc", false, 20, 0 },
        { "four letters and NUL, padded", "abcd", false, 24, 0 },
        { "indexed without entries has no index", "", true, 16, 0 },
    };
    for (const Case& c : cases) {
        TestImage image;
        if (c.indexedEmpty)
            image.writeEntries(kDBKeyAnalogueConfig, 0, 8, true);
        else
            image.writeName(c.name);
        const auto bytes = image.bytes();
        EXPECT_EQ(u32At(bytes, 4), c.size) << c.what;
        EXPECT_EQ(u32At(bytes, 8), c.indexedEmpty ? 0u : 1u) << c.what;
        EXPECT_EQ(u32At(bytes, 12), c.flags) << c.what;
        EXPECT_EQ(image.usedSize(), c.size) << c.what;
    }
}

TEST(DBMemImageBlocks, GatewayLayoutWithSixteenCharacterName)
{
    TestImage image;
    image.writeGateway("0123456789ABCDEF");
    const auto bytes = image.bytes();
    EXPECT_EQ(u32At(bytes, 0), kDBTypeGateway);
    EXPECT_EQ(u32At(bytes, 16), kDBKeyName);
    EXPECT_EQ(u32At(bytes, 20), 36u);
    EXPECT_EQ(u32At(bytes, 52), kDBKeyBuildStamp);
    EXPECT_EQ(u32At(bytes, 56), 40u);
    EXPECT_EQ(u32At(bytes, 92), kDBKeyN183Sentences);
    // The outer size includes its own header and the nested blocks, so it equals the used size.
    // The count of 1 is the value given to endBlock, not the number of nested blocks.
    EXPECT_EQ(u32At(bytes, 4), image.usedSize());
    EXPECT_EQ(u32At(bytes, 8), 1u);
    EXPECT_EQ(image.usedSize(), 92u + 56 + 40 + 48 + 40);
}

TEST(DBMemImageBlocks, AlignmentRoundsEntriesAndAddresses)
{
    for (const std::uint32_t alignment : { 1u, 2u, 4u, 8u, 3u }) {
        TestImage image;
        image.setAlignment(alignment);
        // An alignment of 3 is not taken over and falls back to 1.
        const std::uint32_t effective = alignment == 3 ? 1 : alignment;
        EXPECT_EQ(image.alignment(), effective);
        image.writeName("abcde"); // 6 bytes of entry
        EXPECT_EQ(image.address() % effective, 0u) << alignment;
        // The 6 bytes stay 6 at alignments 1 and 2, so the address is 22; at 4 and 8 they become
        // 8, so it is 24.
        EXPECT_EQ(image.address(), 16 + ((6 + effective - 1) / effective) * effective) << alignment;
    }
}

TEST(DBMemImageSerialise, FullSizeImageIsFilledAndEndsInItsCrc)
{
    TestImage image;
    image.beginBlock(kDBTypeN2KOnly, false);
    image.writeEntries(kDBKeyN2KPGNs, 61, 16, false); // 16 + 976 bytes
    image.endBlock(1);
    ASSERT_EQ(image.usedSize(), 1008u);
    std::vector<std::uint8_t> out;
    // Size 0 asks for the full image, here 8192 bytes. The CRC takes the last four and covers the
    // 0xFF fill as well as the used bytes.
    ASSERT_EQ(image.serialise(0, out), 0);
    ASSERT_EQ(out.size(), 8192u);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1008, image.data()));
    EXPECT_TRUE(std::all_of(out.begin() + 1008, out.begin() + 8188, [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(u32At(out, 8188), stm32Crc(out, 8188));

    // Size -1 asks for the smallest image: 1008 used bytes plus 4 for the CRC, with no fill.
    ASSERT_EQ(image.serialise(-1, out), 0);
    ASSERT_EQ(out.size(), 1012u);
    EXPECT_EQ(u32At(out, 1008), stm32Crc(out, 1008));
}

TEST(DBMemImageSerialise, SizeWithoutRoomForTheCrcIsAnError)
{
    TestImage image;
    image.writeGateway("gw");
    const int used = static_cast<int>(image.usedSize());
    // Starts with content so that the loop shows a failed call empties the vector.
    std::vector<std::uint8_t> out { 1, 2, 3 };
    for (const int size : { used, used + 3, 2 }) {
        EXPECT_EQ(image.serialise(size, out), QVN_ERR_DB_IMAGE_RANGE) << size;
        EXPECT_TRUE(out.empty()) << size;
    }
    EXPECT_EQ(image.serialise(used + 4, out), 0);
    EXPECT_EQ(out.size(), std::size_t(used + 4));
}

TEST(DBMemImageLimits, WriteAtTheCapacityThrowsAndWritesNothing)
{
    TestImage image;
    image.setCapacity(64);
    image.setAlignment(1);
    // Address 63 is the last one inside a capacity of 64. The first write leaves the address at
    // 64, which is only refused when the next byte is written, and the message names that address.
    image.setAddress(63);
    image.writeByte(0x12);
    try {
        image.writeByte(0x34);
        FAIL() << "no throw";
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_DB_IMAGE_RANGE);
        EXPECT_STREQ(e.what(), "DBMemImage::setAddress outside memory range (addr=64 capacity=64)");
    }
    EXPECT_EQ(image.data()[63], 0x12);
    // The storage reaches past the lowered capacity, so this byte can be read, and it still holds
    // the fill value.
    EXPECT_EQ(image.data()[64], 0xFF);
    EXPECT_THROW(image.setAddress(64), CommonLib::QuorErr);
    image.setCapacity(100000);
    EXPECT_EQ(image.capacity(), kDBStorageSize);
}

TEST(DBMemImageLimits, BlockThatCannotTakeItsIndexLeavesTheImageAsItWas)
{
    TestImage image;
    // This is 44 bytes. Header and entries end at 40, but the index for three entries takes 8
    // more, which makes 48.
    image.setCapacity(16 + 3 * 8 + 4); // the entries fit, the index does not
    image.beginBlock(kDBKeyAnalogueInputs, true);
    for (int i = 0; i < 3; ++i) {
        image.markEntry();
        const std::uint8_t entry[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        image.writeBytes(entry, 8);
    }
    // Copies the whole storage and not only the used part, so a stray write behind the block would
    // show up too.
    const std::vector<std::uint8_t> before(image.data(), image.data() + image.storageSize());
    const std::uint32_t used = image.usedSize();
    try {
        image.endBlock(3);
        FAIL() << "no throw";
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_DB_IMAGE_RANGE);
        EXPECT_EQ(std::string(e.what()).rfind("DBMemImage::moveBlock Cannot move database block", 0), 0u);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image.data()));
    EXPECT_EQ(image.usedSize(), used);
    // The failed close leaves the block open.
    EXPECT_EQ(image.openBlockCount(), 1u);
}

TEST(DBMemImageLimits, ClosingWithNoOpenBlockThrows)
{
    TestImage image;
    EXPECT_THROW(image.endBlock(0), CommonLib::QuorErr);
    EXPECT_THROW(image.markEntry(), CommonLib::QuorErr);
}

} // namespace

} // namespace db_mem_image_test_cases
