/*
 * Exercises the ByteZoz operations: setting up and freeing records, appending bytes, decimal
 * numbers, length-prefixed strings and formatted text, and filling. Most tests run a table of
 * cases, each on a fresh GuardedZoz, and compare the return code, the resulting length and the
 * bytes, then ask whether the guard zone is unchanged. The error codes matter as much as the data,
 * because operations differ in whether they keep a part that fits and in how they report a full
 * buffer.
 */
#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A buffer over a caller block with a guard zone after it, so a write past the capacity shows
// up as a changed guard byte.
class GuardedZoz {
public:
    // The used count only sets the length and writes nothing, so those bytes still hold 0xEE. The
    // record points into block_, so a copy of this object would still refer to the first object's
    // block.
    explicit GuardedZoz(std::uint64_t capacity, std::uint64_t used = 0)
        : block_(capacity + kGuard, 0xEE)
    {
        byteZozInitExternal(&zoz, block_.data(), capacity);
        zoz.length = used;
    }
    // The scan starts at the record's own capacity, so it relies on the call under test leaving
    // that field as it was.
    bool guardIntact() const
    {
        for (std::uint64_t i = zoz.capacity; i < block_.size(); ++i)
            if (block_[i] != 0xEE)
                return false;
        return true;
    }
    // Built from the length and not from a terminator, so it also works on a buffer filled to its
    // last byte.
    std::string text() const { return std::string(reinterpret_cast<const char*>(zoz.data), zoz.length); }
    std::vector<std::uint8_t> bytes() const { return { zoz.data, zoz.data + zoz.length }; }

    ByteZoz zoz {};

private:
    static constexpr std::uint64_t kGuard = 8;
    std::vector<std::uint8_t> block_;
};

// byteZozPrintf takes a va_list, so this wrapper turns ordinary variadic arguments into one. The
// result is held in rc because va_end has to run before the function returns.
int printfInto(ByteZoz* zoz, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int rc = byteZozPrintf(zoz, format, args);
    va_end(args);
    return rc;
}

TEST(ByteZozInit, ViewCopyAllocAndFreeSetTheRecord)
{
    const std::uint8_t bytes[] = { 1, 2, 3 };
    ByteZoz view {};
    // A nonzero stamp beforehand shows that setting up a view resets it to 0.
    view.stamp = 99;
    byteZozInitView(&view, bytes, 3);
    EXPECT_EQ(view.length, 3u);
    EXPECT_EQ(view.capacity, 3u);
    EXPECT_EQ(view.stamp, 0u);
    EXPECT_EQ(view.data, bytes);

    ByteZoz copy {};
    ASSERT_EQ(byteZozInitCopy(&copy, bytes, 3), 0);
    // The copy must have a block of its own, unlike the view above, which points straight at the
    // caller's bytes.
    EXPECT_NE(copy.data, bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(copy.data, copy.data + copy.length), std::vector<std::uint8_t>({ 1, 2, 3 }));
    EXPECT_EQ(byteZozFree(&copy), 0);
    EXPECT_EQ(copy.data, nullptr);
    EXPECT_EQ(copy.capacity, 0u);
    EXPECT_EQ(copy.length, 0u);

    // Allocating zero bytes succeeds but leaves no block, so the first attempt to append is what
    // reports an error.
    ByteZoz none {};
    ASSERT_EQ(byteZozAlloc(&none, 0), 0);
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(byteZozPutChar(&none, 'x'), QVN_ERR_BUFFER_NONE_OR_FULL);
    byteZozFree(&none);
}

// One row for the two append tests below. The buffer starts with used bytes taken, count bytes are
// offered, and lengthAfter - used is how many must have been copied.
struct WriteCase {
    const char* name;
    std::uint64_t capacity;
    std::uint64_t used;
    std::uint64_t count;
    int rc;
    std::uint64_t lengthAfter;
};

// A write that is too long keeps the part that fits and still returns an error: with 4 of 8 bytes
// used, offering 10 copies 4 and leaves the length at 8. Writing nothing succeeds even without a
// block.
TEST(ByteZozWrite, CopiesWhatFitsAndReportsTheRest)
{
    const WriteCase cases[] = {
        { "fits", 8, 2, 4, 0, 6 },
        { "fills exactly", 8, 4, 4, 0, 8 },
        { "ten into four free", 8, 4, 10, QVN_ERR_BUFFER_DID_NOT_FIT, 8 },
        { "already full", 8, 8, 1, QVN_ERR_BUFFER_DID_NOT_FIT, 8 },
        { "no block", 0, 0, 1, QVN_ERR_BUFFER_NONE_OR_FULL, 0 },
        { "nothing to write without a block", 0, 0, 0, 0, 0 },
    };
    const std::uint8_t source[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedZoz b(c.capacity, c.used);
        EXPECT_EQ(byteZozWrite(&b.zoz, source, c.count), c.rc);
        EXPECT_EQ(b.zoz.length, c.lengthAfter);
        EXPECT_TRUE(b.guardIntact());
        // Only rows that copied something have bytes to compare, and they begin where the old
        // content ended.
        if (c.lengthAfter > c.used) {
            EXPECT_EQ(std::memcmp(b.zoz.data + c.used, source, c.lengthAfter - c.used), 0);
        }
    }
}

// Unlike byteZozWrite, this append never keeps a part: 5 used plus 4 offered is 9, over the
// capacity of 8, so the length stays 5. A missing block is an error here even when the source is
// empty.
TEST(ByteZozWrite, BufferAppendIsAllOrNothing)
{
    const WriteCase cases[] = {
        { "fits", 8, 2, 4, 0, 6 },
        { "one too many: nothing copied", 8, 5, 4, QVN_ERR_BUFFER_DID_NOT_FIT, 5 },
        { "empty source", 8, 8, 0, 0, 8 },
        { "no block", 0, 0, 0, QVN_ERR_BUFFER_NONE_OR_FULL, 0 },
    };
    const std::uint8_t bytes[] = { 'a', 'b', 'c', 'd' };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedZoz b(c.capacity, c.used);
        ByteZoz source {};
        // The source is a view over the array, so count must not exceed its four bytes.
        byteZozInitView(&source, bytes, c.count);
        EXPECT_EQ(byteZozWriteBuffer(&b.zoz, &source), c.rc);
        EXPECT_EQ(b.zoz.length, c.lengthAfter);
        EXPECT_TRUE(b.guardIntact());
    }
}

TEST(ByteZozWrite, PutCharStopsAtCapacity)
{
    GuardedZoz b(3);
    for (char c : std::string("abc"))
        EXPECT_EQ(byteZozPutChar(&b.zoz, static_cast<std::uint8_t>(c)), 0);
    // A full buffer gives the same code here as a missing one, whereas byteZozWrite reports a full
    // buffer as DID_NOT_FIT.
    EXPECT_EQ(byteZozPutChar(&b.zoz, 'd'), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(b.text(), "abc");
    EXPECT_TRUE(b.guardIntact());
}

struct DecimalCase {
    std::uint32_t value;
    int width;
    std::uint64_t capacity;
    const char* text;
    int rc;
    // Whether a zero byte is expected just after the digits. It is not counted in the length.
    bool terminated;
};

// Widths 1 to 12 fix the number of digits, padding with zeros or dropping high digits; other
// widths use as many as the value needs. Too little room cuts from the other end: 1234 at width 2
// gives "34", but in a two-byte buffer without a width it gives "12" and an error.
TEST(ByteZozWriteDecimal, WidthPaddingTruncationAndFullBuffer)
{
    const DecimalCase cases[] = {
        { 7, 3, 8, "007", 0, true },
        { 0, -1, 8, "0", 0, true },
        { 0, 0, 8, "0", 0, true },
        { 1234, 0, 8, "1234", 0, true },
        { 1234, 2, 8, "34", 0, true }, // exactly width digits: the low ones
        { 4294967295u, 12, 16, "004294967295", 0, true },
        { 4294967295u, 13, 16, "4294967295", 0, true }, // widths above 12 mean "own digits"
        { 1234, 0, 4, "1234", 0, false }, // no room left for the terminator
        { 1234, 0, 2, "12", QVN_ERR_BUFFER_NONE_OR_FULL, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
        GuardedZoz b(c.capacity);
        int count = -1;
        EXPECT_EQ(byteZozWriteDecimal(&b.zoz, c.value, c.width, &count), c.rc);
        EXPECT_EQ(b.text(), c.text);
        EXPECT_EQ(count, static_cast<int>(std::strlen(c.text)));
        // In a full buffer data[length] is already a guard byte, so the terminator is looked for
        // only where there is room for it.
        if (c.terminated) {
            EXPECT_EQ(b.zoz.data[b.zoz.length], 0);
        }
        EXPECT_TRUE(b.guardIntact());
    }
    GuardedZoz none(0);
    // Starting at -1 shows that the count is set to 0 even when the write fails. The last call
    // shows that the count pointer may be null.
    int count = -1;
    EXPECT_EQ(byteZozWriteDecimal(&none.zoz, 5, 0, &count), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(byteZozWriteDecimal(&none.zoz, 5, 0, nullptr), QVN_ERR_BUFFER_NONE_OR_FULL);
}

TEST(ByteZozWriteString, WritesTheVariableLengthFieldWholeOrNotAtAll)
{
    // The field is a length byte, an encoding byte of 1 and the text. "ABC" gives 3 + 2 = 5 as its
    // length byte and takes five bytes, so it cannot go into a block of four.
    struct Case {
        const char* name;
        std::string text;
        std::uint64_t capacity;
        int rc;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        { "terminator dropped", std::string("ABC\0", 4), 8, 0, { 5, 1, 'A', 'B', 'C' } },
        { "no terminator", "ABC", 8, 0, { 5, 1, 'A', 'B', 'C' } },
        { "empty text", "", 8, 0, { 2, 1 } },
        { "exact fit", "AB", 4, 0, { 4, 1, 'A', 'B' } },
        { "one byte short", "ABC", 4, QVN_ERR_BUFFER_DID_NOT_FIT, {} },
        { "no block", "A", 0, QVN_ERR_BUFFER_NONE_OR_FULL, {} },
        // The length byte counts itself and the encoding byte, so 253 characters is the most
        // it can describe.
        { "longest describable text", std::string(253, 'x'), 300, 0, {} },
        { "too long for its length byte", std::string(254, 'x'), 300, QVN_ERR_BUFFER_DID_NOT_FIT, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedZoz b(c.capacity);
        // The cast loses nothing, as the longest text here has 254 characters. That one is refused
        // because 254 + 2 = 256 does not fit the length byte.
        EXPECT_EQ(byteZozWriteString(&b.zoz, c.text.data(), static_cast<std::uint8_t>(c.text.size())), c.rc);
        // The two long rows leave their expected bytes empty in the table, so they are checked by
        // the length byte, 253 + 2 = 255, or by nothing having been written.
        if (c.text.size() < 200) {
            EXPECT_EQ(b.bytes(), c.bytes);
        } else if (c.rc == 0) {
            EXPECT_EQ(b.zoz.data[0], 255);
        } else {
            EXPECT_EQ(b.zoz.length, 0u);
        }
        EXPECT_TRUE(b.guardIntact());
    }
}

TEST(ByteZozPrintf, AppendsCutsAndReportsTheFullLength)
{
    GuardedZoz b(10, 0);
    EXPECT_EQ(printfInto(&b.zoz, "%d-%s", 42, "ab"), 5);
    EXPECT_EQ(b.text(), "42-ab");
    // The return value is the length the whole text would have had, not what was stored. When text
    // is cut, the terminator counts towards the length, which goes from 5 to 10 and leaves the
    // buffer full for the next call.
    EXPECT_EQ(printfInto(&b.zoz, "%s", "123456789"), 9); // 5 free: 4 characters and a terminator
    EXPECT_EQ(b.zoz.length, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.zoz.data)), "42-ab1234");
    EXPECT_EQ(printfInto(&b.zoz, "%s", "more"), 0); // full
    EXPECT_TRUE(b.guardIntact());

    GuardedZoz none(0);
    EXPECT_EQ(printfInto(&none.zoz, "%d", 1), 0);
}

// The length becomes n, capped at the capacity, while the fill goes on to the next multiple of
// four bytes within the block. For n = 5 in 16 bytes, the length is 5 and bytes 0 to 7 are filled.
TEST(ByteZozFill, ResetFillRoundsUpToWholeWords)
{
    struct Case {
        std::uint64_t capacity;
        std::uint64_t n;
        std::uint64_t length;
        std::uint64_t filled;
    };
    const Case cases[] = {
        { 16, 8, 8, 8 },
        { 16, 5, 5, 8 },
        { 6, 5, 5, 6 }, // rounding stops at the block's end
        { 8, 20, 8, 8 }, // length capped at capacity
        { 16, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        GuardedZoz b(c.capacity);
        // 0x11 differs from both the fill byte and the guard byte, so the loop below can tell
        // exactly where the fill stopped.
        std::memset(b.zoz.data, 0x11, c.capacity);
        b.zoz.stamp = 7;
        byteZozResetFill(&b.zoz, c.n, 0xAB);
        EXPECT_EQ(b.zoz.length, c.length);
        EXPECT_EQ(b.zoz.stamp, 0u);
        for (std::uint64_t i = 0; i < c.capacity; ++i)
            EXPECT_EQ(b.zoz.data[i], i < c.filled ? 0xAB : 0x11) << "byte " << i;
        EXPECT_TRUE(b.guardIntact());
    }

    // Lengths past 16 bits are filled in full as well.
    ByteZoz big {};
    ASSERT_EQ(byteZozAlloc(&big, 70000), 0);
    std::memset(big.data, 0, 70000);
    // 65537 cut to 16 bits would be 1 and fill only the first word. In full it rounds up to 65540,
    // so byte 65539 is the last one filled.
    byteZozResetFill(&big, 65537, 0xCD);
    EXPECT_EQ(big.data[65536], 0xCD);
    EXPECT_EQ(big.data[65539], 0xCD);
    EXPECT_EQ(big.data[65540], 0);
    byteZozFree(&big);

    // byteZozFill covers the whole capacity whatever the length was, and sets the length to 0. A
    // capacity of 5 also shows that it handles a block that is not a whole number of words.
    GuardedZoz whole(5, 3);
    byteZozFill(&whole.zoz, 0x5A);
    EXPECT_EQ(whole.zoz.length, 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(whole.zoz.data, whole.zoz.data + 5), std::vector<std::uint8_t>(5, 0x5A));
    EXPECT_TRUE(whole.guardIntact());
}

TEST(ByteZozFirstByte, ReadsTheBlockOrZeroWithoutOne)
{
    const std::uint8_t bytes[] = { 0x9C, 1 };
    ByteZoz view {};
    byteZozInitView(&view, bytes, 2);
    EXPECT_EQ(bufferFirstByte(&view), 0x9C);
    ByteZoz none {};
    EXPECT_EQ(bufferFirstByte(&none), 0);
}

} // namespace
