/*
 * These tests run the image reader over byte images that TestImage builds, either left intact or
 * with single header words overwritten. Lookups go from the image to a database, from there to a
 * block view by key, and from the view to an entry pointer, so each step relies on the bounds the
 * step before it settled. The later tests patch counts, sizes and index values by absolute offset,
 * and so depend on the exact layout of the gateway image. The last test cuts the images at each
 * length up to the used size.
 */
#include <gtest/gtest.h>

#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/DBImageReader.h"

#include <cstring>

namespace db_image_reader_test_cases {

using namespace StandardsLib;

namespace {

// Stores the value least significant byte first, the order in which the test reads header words
// back. The offset is not checked, so offset + 4 must stay within the vector.
void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 16-character name puts the name block at 16 (entry at 32, size 36), the build stamp at 52
// and the sentence block at 92.
std::vector<std::uint8_t> gatewayBytes(const std::string& name = "Harbour Gateway1")
{
    TestImage image;
    image.writeGateway(name);
    std::vector<std::uint8_t> out;
    // Serialising gives an image that ends in its CRC, which DBImage_checkCrc needs. The engine
    // monitor bytes below are only the used part and carry no CRC.
    image.serialise(0, out);
    return out;
}

std::vector<std::uint8_t> engineMonitorBytes()
{
    TestImage image;
    image.writeEngineMonitor("EM");
    return image.bytes();
}

TEST(DBImageRead, FindsDatabaseBlocksAndEntries)
{
    const auto bytes = gatewayBytes();
    const auto length = static_cast<std::uint32_t>(bytes.size());
    std::uint32_t type = 0;
    const std::uint8_t* database = nullptr;
    ASSERT_TRUE(DBImage_detectType(bytes.data(), length, &type, &database));
    EXPECT_EQ(type, kDBTypeGateway);
    // The database header is the first thing in the image, so the two pointers are equal.
    EXPECT_EQ(database, bytes.data());
    EXPECT_EQ(DBImage_readName(bytes.data(), length, kDBTypeGateway), "Harbour Gateway1");
    EXPECT_TRUE(DBImage_checkCrc(bytes.data(), length));

    DBN2KView n2k {};
    ASSERT_EQ(DBImage_readN2K(&n2k, bytes.data(), length, kDBTypeGateway), 0);
    EXPECT_EQ(n2k.valid, 1);
    EXPECT_EQ(n2k.pgns.count, 2u);
    EXPECT_EQ(n2k.fields.count, 3u);
    const std::uint8_t* second = DBImage_entry(&n2k.pgns, 1, kDBN2KPGNEntrySize);
    ASSERT_NE(second, nullptr);
    // Entries are filled with their position plus one, so entry 1 holds the byte 2. Index 2 equals
    // the count and is already out of range.
    EXPECT_EQ(second[0], 2);
    EXPECT_EQ(DBImage_entry(&n2k.pgns, 2, kDBN2KPGNEntrySize), nullptr);

    DBN183View n183 {};
    ASSERT_EQ(DBImage_readN183(&n183, bytes.data(), length, kDBTypeGateway), 0);
    EXPECT_EQ(n183.valid, 1);
    EXPECT_EQ(n183.sentences.count, 2u);
    // Not in this image: another type's database.
    EXPECT_EQ(DBImage_readN2K(&n2k, bytes.data(), length, kDBTypeN2KOnly), QVN_ERR_DB_BLOCK_NOT_FOUND);
    // The same view was valid a few lines above, so a failed read has to clear the flag and not
    // leave the old result standing.
    EXPECT_EQ(n2k.valid, 0);
    EXPECT_EQ(DBImage_readName(bytes.data(), length, kDBTypeEngineMonitor), "");
}

TEST(DBImageRead, IndexedBlocksPlaceEntriesByTheirIndex)
{
    const auto bytes = engineMonitorBytes();
    const std::uint8_t* database = DBImage_findDatabase(bytes.data(), bytes.size(), kDBTypeEngineMonitor);
    ASSERT_NE(database, nullptr);
    DBBlockView inputs {}, config {}, third {};
    ASSERT_EQ(DBImage_findBlock(database, kDBKeyAnalogueInputs, bytes.size(), &inputs), 0);
    ASSERT_EQ(DBImage_findBlock(database, kDBKeyAnalogueConfig, bytes.size(), &config), 0);
    ASSERT_EQ(DBImage_findBlock(database, kDBKeyAnalogueThird, bytes.size(), &third), 0);
    // Only blocks written with an index, and with at least one entry, have an index pointer. The
    // third block is written without one.
    EXPECT_NE(inputs.index, nullptr);
    EXPECT_EQ(third.count, 0u);
    EXPECT_EQ(third.index, nullptr);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint8_t* entry = DBImage_entry(&inputs, i, kDBAnalogueInputEntrySize);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry[0], i + 1);
    }
    const std::uint8_t* second = DBImage_entry(&config, 1, 24);
    ASSERT_NE(second, nullptr);
    // Byte 23 is the last of a 24-byte entry, so the check also shows that the entry was moved as
    // a whole when the index went in.
    EXPECT_EQ(second[23], 2);
}

TEST(DBImageRead, ErasedOrInvalidHeadersGiveNoDatabaseOrBlock)
{
    auto bytes = gatewayBytes();
    const auto length = static_cast<std::uint32_t>(bytes.size());
    DBBlockView view {};

    auto erased = bytes;
    // Offset 8 is the count word of the database header, and all ones is what erased flash reads
    // as.
    putU32(erased, 8, 0xFFFFFFFF);
    std::uint32_t type = 0;
    // Starts as a non-null pointer so that the check below proves the failed call resets it.
    const std::uint8_t* database = bytes.data();
    EXPECT_FALSE(DBImage_detectType(erased.data(), length, &type, &database));
    EXPECT_EQ(type, kDBTypeNone);
    EXPECT_EQ(database, nullptr);

    // Found, but every block lookup fails.
    for (const auto& [offset, value] : { std::pair { 4, 0x8001u }, std::pair { 0, 0x10004u } }) {
        auto bad = bytes;
        putU32(bad, offset, value);
        // The type is read from the patched image, so the search still matches when the key word
        // itself was changed.
        const std::uint8_t* found = DBImage_findDatabase(bad.data(), length, dbReadU32(bad.data()));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(DBImage_findBlock(found, kDBKeyName, length, &view), QVN_ERR_DB_BLOCK_NOT_FOUND);
        EXPECT_EQ(view.entries, nullptr);
    }

    // A block of size 0 ends the walk: the blocks behind it are not found.
    auto zero = bytes;
    // The walk moves on by each block's size. The name block at 16 lies before the stamp and is
    // still reached, while the PGN block at 92 + 56 + 40 = 188 lies behind it.
    putU32(zero, 52 + 4, 0); // the build stamp block's size
    EXPECT_EQ(DBImage_findBlock(zero.data(), kDBKeyName, length, &view), 0);
    EXPECT_EQ(DBImage_findBlock(zero.data(), kDBKeyN2KPGNs, length, &view), QVN_ERR_DB_BLOCK_NOT_FOUND);
    EXPECT_EQ(DBImage_findDatabase(nullptr, length, kDBTypeGateway), nullptr);
}

TEST(DBImageRead, HostileCountsAndSizesStayInsideTheImage)
{
    const auto good = gatewayBytes();
    const auto length = static_cast<std::uint32_t>(good.size());
    DBBlockView view {};

    // A huge database count with a header of size 0 ends the walk instead of spinning on it.
    std::vector<std::uint8_t> spin(64, 0);
    putU32(spin, 0, 0x10007);
    // Offset 8 is the count, while the size word at offset 4 stays 0. Without a stop on size 0 the
    // walk would stay on the same header for billions of rounds.
    putU32(spin, 8, 0xFFFFFFF0);
    EXPECT_EQ(DBImage_findDatabase(spin.data(), 64, kDBTypeGateway), nullptr);

    // A name without NUL that fills its block stops at the block's end.
    auto unterminated = good;
    // The name's entry takes 17 bytes with its NUL and is padded to 20, so filling bytes 32 to 51
    // removes the NUL and the padding up to the block's end at 52.
    std::memset(unterminated.data() + 32, 'x', 20);
    EXPECT_EQ(DBImage_readName(unterminated.data(), length, kDBTypeGateway), std::string(20, 'x'));

    // An entry count far beyond the block: entries past the block's end are not handed out.
    auto counted = good;
    // The block is 56 bytes: a 16-byte header and two entries of 20. Entry 1 ends exactly at the
    // block's end, and entry 2 would start there.
    putU32(counted, 92 + 8, 100000);
    ASSERT_EQ(DBImage_findBlock(counted.data(), kDBKeyN183Sentences, length, &view), 0);
    EXPECT_NE(DBImage_entry(&view, 1, kDBN183SentenceEntrySize), nullptr);
    EXPECT_EQ(DBImage_entry(&view, 2, kDBN183SentenceEntrySize), nullptr);

    // A block larger than its database, and an index longer than its block.
    auto oversized = good;
    putU32(oversized, 92 + 4, 0x7000);
    EXPECT_EQ(DBImage_findBlock(oversized.data(), kDBKeyN183Sentences, length, &view), QVN_ERR_DB_BLOCK_NOT_FOUND);
    auto indexed = good;
    // An index takes two bytes per entry, so 40 entries need 80 bytes, but only 40 bytes follow
    // the header.
    putU32(indexed, 92 + 12, kDBIndexFlag);
    putU32(indexed, 92 + 8, 40);
    EXPECT_EQ(DBImage_findBlock(indexed.data(), kDBKeyN183Sentences, length, &view), QVN_ERR_DB_BLOCK_NOT_FOUND);

    // Index values that point past the block.
    auto em = engineMonitorBytes();
    const std::uint8_t* database = DBImage_findDatabase(em.data(), em.size(), kDBTypeEngineMonitor);
    ASSERT_EQ(DBImage_findBlock(database, kDBKeyAnalogueInputs, em.size(), &view), 0);
    const auto indexAt = static_cast<std::size_t>(view.index - em.data());
    // Bytes 2 and 3 are the second index value, low byte first, which becomes 0x7FF0 = 32752. The
    // block is still found and entry 0 still resolves; only the entry with the bad offset is
    // refused.
    em[indexAt + 2] = 0xF0;
    em[indexAt + 3] = 0x7F;
    ASSERT_EQ(DBImage_findBlock(database, kDBKeyAnalogueInputs, em.size(), &view), 0);
    EXPECT_NE(DBImage_entry(&view, 0, kDBAnalogueInputEntrySize), nullptr);
    EXPECT_EQ(DBImage_entry(&view, 1, kDBAnalogueInputEntrySize), nullptr);
}

TEST(DBImageRead, EveryTruncationReadsOnlyTheBytesGiven)
{
    // Each prefix is copied into a block of exactly its length, so the sanitizer build catches a
    // read past it.
    for (const auto& full : { gatewayBytes(), engineMonitorBytes() }) {
        const std::uint32_t type = dbReadU32(full.data());
        // The gateway image is longer than its database, so the loop stops at the size in the
        // database header. From that length on, the database is complete and has to be readable.
        const std::uint32_t used = dbReadU32(full.data() + 4);
        for (std::uint32_t length = 0; length <= used; ++length) {
            std::vector<std::uint8_t> prefix(full.begin(), full.begin() + length);
            // Length 0 is passed with a null pointer, so the readers must not touch the image
            // before checking its length.
            const std::uint8_t* bytes = prefix.empty() ? nullptr : prefix.data();
            DBN2KView n2k {};
            DBN183View n183 {};
            const int n2kRc = DBImage_readN2K(&n2k, bytes, length, type);
            DBImage_readN183(&n183, bytes, length, type);
            const std::string name = DBImage_readName(bytes, length, type);
            if (length == used) {
                EXPECT_EQ(n2kRc, 0);
                EXPECT_FALSE(name.empty());
            }
            // The return codes of the shorter prefixes are left open, as only the bounds matter
            // here. Asking for 8-byte entries from all four views checks that each pointer handed
            // out has its 8 bytes inside the prefix.
            for (const DBBlockView* v : { &n2k.pgns, &n2k.fields, &n183.sentences, &n183.fields })
                for (std::uint32_t i = 0; i < v->count; ++i) {
                    if (const std::uint8_t* e = DBImage_entry(v, i, 8)) {
                        EXPECT_LE(e + 8, bytes + length);
                    }
                }
        }
    }
}

} // namespace

} // namespace db_image_reader_test_cases
