/*
 * Checks that reads from a ByteZoz stay inside both its bytes in use and its block. The usable
 * count is the smaller of length and capacity, or 0 without a block or record, and a little-endian
 * field is read only when it lies wholly within that count.
 */
#include "common/support/ByteZozFields.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ByteZozFields, ReadsOnlyTheBytesInUseAndInTheBlock)
{
    std::uint8_t block[8] = { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 };
    struct Case {
        const char* name;
        std::uint64_t length;
        std::uint64_t capacity;
        bool withBlock;
        std::size_t present;
    };
    const Case cases[] = {
        { "in use within the block", 5, 8, true, 5 },
        { "a damaged record claiming more than its block", 50, 8, true, 8 },
        { "no block", 5, 8, false, 0 },
    };
    for (const Case& c : cases) {
        ByteZoz zoz { c.length, c.capacity, 0, c.withBlock ? block : nullptr };
        EXPECT_EQ(byteZozBytesPresent(&zoz), c.present) << c.name;
    }
    EXPECT_EQ(byteZozBytesPresent(nullptr), 0u);

    ByteZoz zoz { 50, 8, 0, block };
    EXPECT_EQ(byteZozFieldLE(&zoz, 0, 8), 0x0807060504030201u);
    // Bytes 5, 6 and 7 end exactly at the capacity of 8, so this is the last offset at which three
    // bytes can be read.
    EXPECT_EQ(byteZozFieldLE(&zoz, 5, 3), 0x080706u);
    EXPECT_EQ(byteZozFieldLE(&zoz, 6, 3), 0u) << "one byte past the block";
    // SIZE_MAX + 2 wraps to 1, which a plain comparison of the sum with 8 would accept.
    EXPECT_EQ(byteZozFieldLE(&zoz, SIZE_MAX, 2), 0u) << "an offset that would wrap";
    zoz.length = 4;
    EXPECT_EQ(byteZozFieldLE(&zoz, 2, 2), 0x0403u);
    EXPECT_EQ(byteZozFieldLE(&zoz, 3, 2), 0u) << "one byte past the bytes in use";
}

} // namespace
