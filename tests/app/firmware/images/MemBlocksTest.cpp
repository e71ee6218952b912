/*
 * Checks how an image made of address blocks adds, merges, splits, reads, writes, checksums,
 * compares and prints its bytes, and how address ranges are cut to a transfer limit. Small helpers
 * build byte patterns, add them as blocks, flatten an image for comparison and turn a thrown error
 * into its code. The tests build their own images, so none depends on another. Refused calls are
 * usually checked twice, once for the code and once for the image or output being left as
 * expected. Addresses without a block read as 0xFF throughout, and range ends are exclusive.
 */
#include "app/firmware/images/MemBlocks.h"

#include "common/checksums/CRC32STM32.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "model/messages/QuorZoz.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace mem_blocks_test_cases {

using CommonLib::QuorErr;
using QuorKitLib::AddressRange;
using QuorKitLib::AddressRangeList;
using QuorKitLib::MemBlocks;

namespace {

// Counts up from first and wraps after 255, so 0x100 bytes from 0 hold each byte value once.
// Distinct neighbouring values make a swapped or shifted byte show up in a comparison.
std::vector<std::uint8_t> counting(std::uint32_t n, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// The length comes from the vector, so a block's stated size and its data cannot disagree. Tests
// that need a null pointer or a start near the address limit in a table call addBlock directly.
void add(MemBlocks& image, std::uint32_t start, const std::vector<std::uint8_t>& bytes)
{
    image.addBlock(start, static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

// Gives 0 when the call returns normally, so comparing with 0 asserts success. Only QuorErr is
// caught; another exception type leaves the helper and fails the test.
template <typename F> int codeOf(F&& call)
{
    try {
        call();
    } catch (const QuorErr& e) {
        return e.code();
    }
    return 0;
}

// The bytes of the blocks come back to back with nothing for the gaps, so two images with
// different addresses can give equal contents. Tests that care about layout must also check the
// block count or the addresses.
std::vector<std::uint8_t> contents(MemBlocks& image)
{
    std::vector<std::uint8_t> out;
    image.appendBytes(out);
    return out;
}

} // namespace

TEST(MemBlocks, AddBlockIgnoresEmptyReplacesSameSizeAndRefusesClashesWhole)
{
    MemBlocks image;
    // A length of zero makes no block, and the null data pointer that comes with it is accepted.
    image.addBlock(0x1000, 0, nullptr);
    EXPECT_EQ(image.blockCount(), 0u);

    add(image, 0x1000, std::vector<std::uint8_t>(16, 0x11));
    add(image, 0x1000, std::vector<std::uint8_t>(16, 0x22));
    EXPECT_EQ(image.blockCount(), 1u);
    // 0x100F is the last of the 16 bytes, so this shows that the second add replaced the block
    // through to its end.
    EXPECT_EQ(image.read_u8(0x100F), 0x22);

    struct Case {
        std::uint32_t start;
        std::uint32_t length;
        int code;
    };
    const Case refused[] = {
        { 0x1000, 8, QVN_ERR_MEM_DUPLICATE_BLOCK }, // same start, other length
        { 0x1008, 16, QVN_ERR_MEM_OVERLAP }, // starts inside the held block
        { 0x0FF8, 16, QVN_ERR_MEM_OVERLAP }, // runs into it
        { 0x0F00, 0x200, QVN_ERR_MEM_OVERLAP }, // encloses it
        { 0xFFFFFFF8, 16, QVN_ERR_MEM_OVERLAP }, // past the top of the address space
        { 0xFFFFFFF0, 16, QVN_ERR_MEM_OVERLAP }, // holds 0xFFFFFFFF: no 32-bit range could end after it
    };
    // One image serves every case, so each refusal must leave it as one block of 0x22 bytes. A
    // case that changed it would also upset the ones after it.
    for (const Case& c : refused) {
        std::vector<std::uint8_t> bytes(c.length, 0x33);
        EXPECT_EQ(codeOf([&] { image.addBlock(c.start, c.length, bytes.data()); }), c.code) << std::hex << c.start;
        EXPECT_EQ(image.blockCount(), 1u);
        EXPECT_EQ(contents(image), std::vector<std::uint8_t>(16, 0x22));
    }

    // Blocks that only touch are fine, up to one ending just below the last address.
    add(image, 0x0FF0, std::vector<std::uint8_t>(16, 0x44));
    add(image, 0x1010, std::vector<std::uint8_t>(16, 0x55));
    // 0xFFFFFFEF + 16 gives the exclusive end 0xFFFFFFFF, the largest that 32 bits can hold. The
    // last byte is therefore at 0xFFFFFFFE, which is what highestAddress() reports.
    add(image, 0xFFFFFFEF, std::vector<std::uint8_t>(16, 0x66));
    EXPECT_EQ(image.blockCount(), 4u);
    EXPECT_EQ(image.highestAddress(), 0xFFFFFFFEu);
    EXPECT_EQ(image.totalSize(), 64u);
}

TEST(MemBlocks, MergeJoinsOnlyBlocksThatFollowWithoutGap)
{
    // In these cases the result is the number of blocks left after merging, except that an image
    // with a single block returns 0 because there was nothing to join.
    struct Case {
        std::vector<std::uint32_t> starts; // 16-byte blocks
        std::uint32_t result;
        std::uint32_t blocksAfter;
    };
    const Case cases[] = {
        { { 0x1000, 0x1010 }, 1, 1 },
        { { 0x1000, 0x1011 }, 2, 2 },
        { { 0x1000 }, 0, 1 },
        { { 0x1000, 0x1010, 0x1030, 0x1040, 0x1050 }, 2, 2 },
    };
    for (const Case& c : cases) {
        MemBlocks image;
        std::uint8_t next = 0;
        for (std::uint32_t start : c.starts) {
            // Each block carries on the count of the one before it (0 to 15, then 16 to 31), so
            // bytes joined in the wrong order would differ from the snapshot taken before merging.
            add(image, start, counting(16, next));
            next += 16;
        }
        std::vector<std::uint8_t> before = contents(image);
        EXPECT_EQ(image.mergeBlocks(), c.result);
        EXPECT_EQ(image.blockCount(), c.blocksAfter);
        EXPECT_EQ(contents(image), before);
    }

    // The table compares flattened bytes, which say nothing about addresses. Here the joined block
    // is inspected itself: 0x101F is offset 31 and must hold the value 31.
    MemBlocks image;
    add(image, 0x1000, counting(16));
    add(image, 0x1010, counting(16, 16));
    image.mergeBlocks();
    ASSERT_EQ(image.blocks().size(), 1u);
    EXPECT_EQ(image.blocks()[0].start, 0x1000u);
    EXPECT_EQ(image.blocks()[0].length, 32u);
    EXPECT_EQ(image.read_u8(0x101F), 31);
}

TEST(MemBlocks, PageRangesSplitAtPageBoundaries)
{
    MemBlocks image;
    add(image, 0x1010, counting(0x100));
    // The range already in the list must still be there afterwards, since pageRanges() appends.
    // blockRanges(), tested further down, replaces the list instead.
    std::vector<AddressRange> ranges { AddressRange(0, 4) };
    // The block covers 0x1010 to 0x1110. The first piece is cut short at the boundary 0x1080 (0x70
    // bytes), one full page follows, and the last piece holds the remaining 0x10 bytes.
    image.pageRanges(0x80, ranges);
    EXPECT_EQ(
        ranges, (std::vector<AddressRange> { { 0, 4 }, { 0x1010, 0x1080 }, { 0x1080, 0x1100 }, { 0x1100, 0x1110 } }));

    MemBlocks small;
    add(small, 0x20, counting(3));
    std::vector<AddressRange> bytes;
    // One is a valid page size, being a power of two, and gives each byte its own range.
    small.pageRanges(1, bytes);
    EXPECT_EQ(bytes, (std::vector<AddressRange> { { 0x20, 0x21 }, { 0x21, 0x22 }, { 0x22, 0x23 } }));

    // At the top of the address space the next page boundary wraps in 32 bits; the walk
    // must not loop or lose the last piece.
    MemBlocks top;
    // The block ends at 0xFFFFFFFF exclusive. From 0xFFFFFF80 the next boundary would be
    // 0x100000000, which is 0 in 32 bits, so the end of the last piece has to come from the block.
    add(top, 0xFFFFFF00, counting(0xFF));
    std::vector<AddressRange> topRanges;
    top.pageRanges(0x80, topRanges);
    EXPECT_EQ(topRanges, (std::vector<AddressRange> { { 0xFFFFFF00, 0xFFFFFF80 }, { 0xFFFFFF80, 0xFFFFFFFF } }));
}

TEST(MemBlocks, PageRangesRefuseABadPageSizeBeforeMerging)
{
    // Zero and two values that are not powers of two.
    for (std::uint32_t pageSize : { 0u, 0x60u, 0x81u }) {
        MemBlocks image;
        add(image, 0x1000, counting(16));
        // The two blocks touch, so a merge would leave one. Still finding two shows that the page
        // size was refused before the image was altered.
        add(image, 0x1010, counting(16));
        std::vector<AddressRange> ranges;
        EXPECT_EQ(codeOf([&] { image.pageRanges(pageSize, ranges); }), QVN_ERR_MEM_PAGE_SIZE) << pageSize;
        EXPECT_EQ(image.blockCount(), 2u);
        EXPECT_TRUE(ranges.empty());
    }
}

TEST(MemBlocks, ReadPageFillsGapsAndRefusesASmallBuffer)
{
    MemBlocks image;
    add(image, 0x100, { 1, 2 });
    add(image, 0x104, { 3 });
    QuorZoz page(8);
    // Bytes left in the buffer from earlier use must be dropped, not kept in front of the page.
    page.append("xx", 2);
    // The range holds 7 bytes, 0xFF to 0x105, and fits the 8-byte buffer. The addresses 0xFF,
    // 0x102, 0x103 and 0x105 have no block and come out as 0xFF.
    image.readPage(AddressRange(0xFF, 0x106), page);
    EXPECT_EQ(std::vector<std::uint8_t>(page.data(), page.data() + page.length()),
        (std::vector<std::uint8_t> { 0xFF, 1, 2, 0xFF, 0xFF, 3, 0xFF }));

    QuorZoz tiny(4);
    tiny.append("ab", 2);
    // Five bytes are asked for and four fit. The old text is gone as well, so after the refusal
    // the buffer is empty and holds no partial page.
    EXPECT_EQ(codeOf([&] { image.readPage(AddressRange(0x100, 0x105), tiny); }), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_EQ(tiny.length(), 0u);
}

// Values are little-endian and put together byte by byte, so a read may span blocks and gaps
// without failing. For the 64-bit read at 0x1002 the bytes are 33 44 FF FF FF FF 55 FF, lowest
// address first, which gives 0xFF55FFFFFFFF4433.
TEST(MemBlocks, MultiByteReadsTakeEachByteWhereItLives)
{
    MemBlocks image;
    add(image, 0x1000, { 0x11, 0x22 });
    add(image, 0x1002, { 0x33, 0x44 });
    add(image, 0x1008, { 0x55 });

    EXPECT_EQ(image.read_u16(0x1001), 0x3322); // across adjacent blocks
    EXPECT_EQ(image.read_u32(0x1000), 0x44332211u);
    EXPECT_EQ(image.read_u32(0x1003), 0xFFFFFF44u); // runs into a gap
    EXPECT_EQ(image.read_u64(0x1002), 0xFF55FFFFFFFF4433ull);
    EXPECT_EQ(image.read_u16(0x2000), 0xFFFF);
    EXPECT_EQ(image.read_u32(0xFFFFFFFE), 0xFFFFFFFFu); // past the top address

    // The array starts uninitialised, so the read has to store the fill value for the addresses
    // outside the blocks too.
    std::uint8_t bytes[6];
    image.read_u8Array(0x0FFF, bytes, sizeof bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 6),
        (std::vector<std::uint8_t> { 0xFF, 0x11, 0x22, 0x33, 0x44, 0xFF }));
}

TEST(MemBlocks, MultiByteWritesStoreEveryByteOrNone)
{
    MemBlocks image;
    add(image, 0x1000, std::vector<std::uint8_t>(4, 0));
    add(image, 0x1004, std::vector<std::uint8_t>(4, 0));
    add(image, 0x1010, std::vector<std::uint8_t>(4, 0));

    // AA and BB land in the last two bytes of the first block, CC and DD in the first two of the
    // second.
    image.write_u32(0x1002, 0xDDCCBBAA); // across adjacent blocks
    EXPECT_EQ(contents(image), (std::vector<std::uint8_t> { 0, 0, 0xAA, 0xBB, 0xCC, 0xDD, 0, 0, 0, 0, 0, 0 }));
    std::vector<std::uint8_t> before = contents(image);

    struct Case {
        const char* what;
        std::uint32_t address;
        const char* text;
    };
    // At 0x1006 the first two bytes exist and the last two do not; at 0x100E it is the other way
    // round. Both ends of the span therefore have to be checked before a byte is stored.
    const Case refused[] = {
        { "runs into a gap", 0x1006, "MemBlocks::write_u32 - Failed to find a Block to write to" },
        { "outside every block", 0x2000, "MemBlocks::write_u32 - Failed to find a Block to write to" },
        { "starts in a gap", 0x100E, "MemBlocks::write_u32 - Failed to find a Block to write to" },
    };
    for (const Case& c : refused) {
        try {
            image.write_u32(c.address, 0x12345678);
            // Reached only if the write was accepted. ADD_FAILURE records that without leaving the
            // loop, so the contents are still compared.
            ADD_FAILURE() << c.what;
        } catch (const QuorErr& e) {
            EXPECT_EQ(e.code(), QVN_ERR_MEM_NO_BLOCK) << c.what;
            EXPECT_EQ(e.getMessage(), c.text) << c.what;
        }
        EXPECT_EQ(contents(image), before) << c.what;
    }
    // Eight bytes from 0x1010 need addresses up to 0x1017, but the block ends with 0x1013. The
    // single-byte write that follows hits exactly that last byte.
    EXPECT_EQ(codeOf([&] { image.write_u64(0x1010, 1); }), QVN_ERR_MEM_NO_BLOCK);
    EXPECT_EQ(codeOf([&] { image.write_u8(0x1013, 1); }), 0);
    EXPECT_EQ(image.read_u8(0x1013), 1);
    const std::uint8_t array[] = { 9, 8, 7 };
    EXPECT_EQ(codeOf([&] { image.write_u8Array(0x1007, array, 3); }), QVN_ERR_MEM_NO_BLOCK);
    EXPECT_EQ(codeOf([&] { image.write_u8Array(0x1003, array, 3); }), 0);
    // The array put 9, 8, 7 at 0x1003 to 0x1005, and 0x1002 still holds the 0xAA written earlier,
    // so the word reads 0x070809AA.
    EXPECT_EQ(image.read_u32(0x1002), 0x070809AAu);
}

TEST(MemBlocks, ChecksumsReadGapsAsErasedFlash)
{
    // "123456789" split over two blocks with a gap between them: the whole-image CRC-32 skips
    // the gap, the range CRC-16 reads it as 0xFF.
    const std::string check = "123456789";
    MemBlocks image;
    add(image, 0x100, std::vector<std::uint8_t>(check.begin(), check.begin() + 4));
    add(image, 0x108, std::vector<std::uint8_t>(check.begin() + 4, check.end()));
    // 0xCBF43926 is the standard CRC-32 check value for "123456789", so it only comes out if the
    // four missing addresses 0x104 to 0x107 are left out.
    EXPECT_EQ(image.crc32(), 0xCBF43926u);

    MemBlocks whole;
    add(whole, 0x100, std::vector<std::uint8_t>(check.begin(), check.end()));
    EXPECT_EQ(whole.crc16(0x100, 0x109), 0x31C3); // CRC-16/XMODEM check value

    MemBlocks gapped;
    add(gapped, 0x100, std::vector<std::uint8_t>(check.begin(), check.end()));
    std::vector<std::uint8_t> withFill(check.begin(), check.end());
    withFill.insert(withFill.end(), 3, 0xFF);
    MemBlocks filled;
    add(filled, 0x100, withFill);
    // The range has 12 addresses and the block 9 bytes. The other three must count as 0xFF,
    // exactly as if they had been stored.
    EXPECT_EQ(gapped.crc16(0x100, 0x10C), filled.crc16(0x100, 0x10C));

    DeviceLib::CRC32STM32 expected;
    // The CRC takes 32-bit little-endian words: the bytes 01 02 with two 0xFF fill bytes make
    // 0xFFFF0201. The second word lies wholly outside the block.
    expected.update(0xFFFF0201u);
    expected.update(0xFFFFFFFFu);
    MemBlocks words;
    add(words, 0x200, { 0x01, 0x02 });
    EXPECT_EQ(words.crc32Stm32(0x200, 0x208), expected.value());

    DeviceLib::CRC32STM32 blank;
    blank.update(0xFFFFFFFFu);
    blank.update(0xFFFFFFFFu);
    EXPECT_EQ(words.crc32Stm32(0x8000, 0x8008), blank.value());
    // An empty range feeds no word, so the result is the start value of the CRC.
    EXPECT_EQ(words.crc32Stm32(0x8000, 0x8000), 0xFFFFFFFFu);
}

TEST(MemBlocks, CompareLooksOnlyAtThisImagesBytes)
{
    MemBlocks image;
    add(image, 0x100, counting(8));
    add(image, 0x200, { 0xFF, 0xFF });

    MemBlocks superset;
    add(superset, 0x100, counting(8));
    add(superset, 0x300, counting(4)); // extra block, not looked at; 0x200 reads 0xFF
    EXPECT_TRUE(image.compare(superset));

    MemBlocks changed;
    add(changed, 0x100, counting(8));
    changed.write_u8(0x105, 0x99);
    EXPECT_FALSE(image.compare(changed));

    // An image without bytes has nothing to look at, yet it does not match one that has blocks.
    // Two empty images do match.
    MemBlocks empty, alsoEmpty;
    EXPECT_FALSE(empty.compare(image));
    EXPECT_TRUE(empty.compare(alsoEmpty));
}

TEST(MemBlocks, EmptyImageAndWholeImageQueries)
{
    MemBlocks image;
    EXPECT_TRUE(image.isBlank());
    // Both limits are 0 for an image without blocks, so blockCount() is needed to tell that from a
    // block at address 0.
    EXPECT_EQ(image.lowestAddress(), 0u);
    EXPECT_EQ(image.highestAddress(), 0u);
    EXPECT_TRUE(image.isRangeFree(0, 0xFFFFFFFF));

    add(image, 0x10, { 0xFF, 0xFF });
    add(image, 0x20, { 0xAB, 0x01, 0xFF });
    EXPECT_FALSE(image.isBlank());
    EXPECT_EQ(image.lowestAddress(), 0x10u);
    EXPECT_EQ(image.highestAddress(), 0x22u);
    // The first block ends with 0x11, so 0x12 is already free. 0x22, used two checks below, is the
    // last byte of the second block and makes that range taken.
    EXPECT_TRUE(image.isRangeFree(0x12, 0x1F));
    EXPECT_FALSE(image.isRangeFree(0x00, 0x30)); // encloses both
    EXPECT_FALSE(image.isRangeFree(0x22, 0x40));

    std::vector<AddressRange> ranges { AddressRange(1, 2) };
    image.blockRanges(ranges);
    EXPECT_EQ(ranges, (std::vector<AddressRange> { { 0x10, 0x12 }, { 0x20, 0x23 } }));

    // Collects the printed text, one row for each block: first and last address, byte count in
    // brackets, then the bytes in hex.
    struct Lines : CommonLib::NullLogger {
        std::vector<std::string> rows;
        void logText(std::string text) override { rows.push_back(text); }
    };
    auto logger = std::make_shared<Lines>();
    image.dump(logger);
    EXPECT_EQ(logger->rows,
        (std::vector<std::string> { "00000010::00000011 (02) = FFFF", "00000020::00000022 (03) = AB01FF" }));

    image.clear();
    EXPECT_EQ(image.blockCount(), 0u);
}

TEST(AddressRanges, RangesAndTransferSplitting)
{
    EXPECT_EQ(codeOf([] { AddressRange(0x10, 0x0F); }), QVN_ERR_MEM_RANGE_REVERSED);
    AddressRange empty(0x10, 0x10);
    // An empty range is allowed, but it has no last byte; last() then returns the start, where end
    // minus one would lie before the range.
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.last(), 0x10u);
    EXPECT_EQ(AddressRange(0x10, 0x20).last(), 0x1Fu);

    AddressRangeList list;
    EXPECT_EQ(list.maxLength(), 0x7FFFFFFFu);
    // The limit has to be set before assign(), which is where the ranges are cut.
    list.setMaxLength(64);
    list.push_back(AddressRange(1, 2)); // cleared by assign
    // 0x100 bytes make four pieces of 0x40, and 0x50 bytes make one of 0x40 and one of 0x10. The
    // empty range is kept as a single entry.
    list.assign({ AddressRange(0, 0x100), AddressRange(0x200, 0x200), AddressRange(0x300, 0x350) });
    EXPECT_EQ(list,
        (std::vector<AddressRange> { { 0, 0x40 }, { 0x40, 0x80 }, { 0x80, 0xC0 }, { 0xC0, 0x100 }, { 0x200, 0x200 },
            { 0x300, 0x340 }, { 0x340, 0x350 } }));

    AddressRangeList top;
    top.setMaxLength(0x80000000u);
    top.assign({ AddressRange(0x10, 0xFFFFFFFF) });
    // Pieces are counted from the start of the range, not from aligned addresses. After 0x80000010
    // another full step would pass 32 bits, so the remainder must be compared by length.
    EXPECT_EQ(top, (std::vector<AddressRange> { { 0x10, 0x80000010 }, { 0x80000010, 0xFFFFFFFF } }));

    // With a limit of zero the splitting could never advance.
    EXPECT_EQ(codeOf([&] { list.setMaxLength(0); }), QVN_ERR_MEM_PAGE_SIZE);
}

} // namespace mem_blocks_test_cases
