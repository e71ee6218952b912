/*
 * Pins down the byte buffer QuorZoz: its memory layout, who owns the block, how appends grow or
 * cut, text formatting, and checksums over its content. An owning buffer may get a larger block in
 * append(), while a wrapping one stays within the caller's memory and reports what did not fit.
 * Tests that look at stamps set the tick counter or the record's stamp first, so a copied, fresh
 * or reset stamp can be told apart.
 */
#include "common/checksums/CRC32.h"
#include "common/checksums/CRC32STM32.h"
#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "model/messages/QuorZoz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// g++ says it builds with the address sanitizer by a macro, clang by a feature test.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_CLANG_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QUOR_CLANG_ADDRESS_SANITIZER
// Gives the macro a value under compilers without the feature test, so the allocation test can
// check it next to the g++ macro __SANITIZE_ADDRESS__.
#define QUOR_CLANG_ADDRESS_SANITIZER 0
#endif

namespace quor_zoz_test_cases {

namespace {

std::vector<std::uint8_t> bytesOf(const QuorZoz& zoz)
{
    // Two pointers in braces cannot be byte values, so this picks the vector's range constructor.
    // An empty buffer with a null data() gives an empty vector.
    return { zoz.data(), zoz.data() + zoz.length() };
}

TEST(QuorZozLayout, RecordFollowsTheInterfacePointerAndOwnsFlagFollowsIt)
{
    // Both deliverables and the plain functions read this layout.
    QuorZoz zoz(4);
    // With 8-byte pointers the record starts at offset 8 and, being 32 bytes long, puts the owns
    // flag at offset 40. The flag reads 1 because this buffer allocated its own block.
    const auto* base = reinterpret_cast<const std::uint8_t*>(&zoz);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(zoz.record()), base + sizeof(void*));
    EXPECT_EQ(sizeof(ByteZoz), 32u);
    EXPECT_EQ(base[sizeof(void*) + sizeof(ByteZoz)], 1);
}

TEST(QuorZozConstruct, OwnershipLengthCapacityAndStamp)
{
    tickSet(4321);
    const std::uint8_t bytes[] = { 1, 2, 3 };
    std::uint8_t memory[8] = { 9, 9, 9, 9, 9 };
    struct Case {
        const char* name;
        std::shared_ptr<QuorZoz> zoz;
        bool owns;
        std::uint64_t length;
        std::uint64_t capacity;
        std::uint32_t stamp;
    };
    // Constructors given only a capacity leave the stamp at 0; the others take the tick 4321. A
    // length beyond the capacity is cut to it: 3 bytes into 2 give 2, and 9 over 8 give 8.
    const Case cases[] = {
        { "empty", std::make_shared<QuorZoz>(), true, 0, 0, 4321 },
        { "with capacity", std::make_shared<QuorZoz>(10), true, 0, 10, 0 },
        { "with capacity 0", std::make_shared<QuorZoz>(0), true, 0, 0, 0 },
        { "copying bytes", std::make_shared<QuorZoz>(bytes, 3, 16), true, 3, 16, 4321 },
        { "copying more bytes than capacity", std::make_shared<QuorZoz>(bytes, 3, 2), true, 2, 2, 4321 },
        { "wrapping", std::make_shared<QuorZoz>(QuorZoz::wrap, memory, 5, 8), false, 5, 8, 4321 },
        { "wrapping past its memory", std::make_shared<QuorZoz>(QuorZoz::wrap, memory, 9, 8), false, 8, 8, 4321 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.zoz->owns(), c.owns);
        EXPECT_EQ(c.zoz->length(), c.length);
        EXPECT_EQ(c.zoz->capacity(), c.capacity);
        EXPECT_EQ(c.zoz->stamp(), c.stamp);
        // data() is null exactly when the capacity is 0, even if a capacity of 0 was asked for.
        EXPECT_EQ(c.zoz->data() == nullptr, c.capacity == 0);
    }
    EXPECT_EQ(bytesOf(*cases[3].zoz), std::vector<std::uint8_t>({ 1, 2, 3 }));
    EXPECT_EQ(cases[5].zoz->data(), memory);
}

TEST(QuorZozConstruct, CopyTakesOnlyTheBytesInUseAndTheStamp)
{
    tickSet(77);
    QuorZoz source(100);
    source.append("abcdefg", 7);
    // 555 differs from the tick 77, so the check below tells a copied stamp from a newly taken
    // one.
    source.record()->stamp = 555;
    const QuorZoz copy(source);
    EXPECT_EQ(copy.capacity(), 7u);
    EXPECT_EQ(copy.length(), 7u);
    EXPECT_EQ(copy.stamp(), 555u);
    EXPECT_TRUE(copy.owns());
    EXPECT_NE(copy.data(), source.data());
    EXPECT_EQ(bytesOf(copy), bytesOf(source));

    std::uint8_t memory[4] = { 'w', 'x', 'y', 'z' };
    const QuorZoz wrapped(QuorZoz::wrap, memory, 4, 4);
    const QuorZoz ownCopy(wrapped); // a copy of a wrapping buffer owns its block
    EXPECT_TRUE(ownCopy.owns());
    EXPECT_NE(ownCopy.data(), memory);
}

TEST(QuorZozAppend, OwningBuffersGrowToExactlyTheNewLength)
{
    QuorZoz zoz(4);
    ASSERT_EQ(zoz.append("abcd", 4), 0);
    // The 4 byte block is full, so it grows to 4 + 6 = 10 with no spare room.
    EXPECT_EQ(zoz.append("efghij", 6), 0);
    EXPECT_EQ(zoz.capacity(), 10u);
    EXPECT_EQ(zoz.length(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(zoz.data()), 10), "abcdefghij");

    QuorZoz empty;
    empty.record()->stamp = 9;
    // Appending nothing allocates nothing: data() stays null, yet c_str() still gives a readable
    // empty string.
    EXPECT_EQ(empty.append("", 0), 0);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_EQ(empty.append("xy", 2), 0);
    EXPECT_EQ(empty.capacity(), 2u);
    EXPECT_EQ(empty.stamp(), 0u); // a first block starts like a fresh record

    QuorZoz roomy(16);
    EXPECT_EQ(roomy.append("ab", 2), 0);
    EXPECT_EQ(roomy.capacity(), 16u); // never shrinks to fit
}

TEST(QuorZozAppend, WrappingBuffersWriteWhatFitsAndLeaveTheMemoryAlone)
{
    // Two bytes more than the buffer is told about, so a write past its capacity of 8 would change
    // memory[8].
    std::uint8_t memory[10];
    std::memset(memory, 0xEE, sizeof memory);
    {
        QuorZoz zoz(QuorZoz::wrap, memory, 5, 8);
        // 5 of 8 bytes are in use, so "123" is written and the 4 dropped. The error does not undo
        // the partial write: the length has moved to 8.
        EXPECT_EQ(zoz.append("1234", 4), QVN_ERR_BUFFER_DID_NOT_FIT);
        EXPECT_EQ(zoz.length(), 8u);
        EXPECT_EQ(zoz.capacity(), 8u);
    } // destroying the buffer must not free caller memory (the sanitizer build checks it)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory + 5), 3), "123");
    EXPECT_EQ(memory[8], 0xEE);

    QuorZoz none(QuorZoz::wrap, nullptr, 0, 0);
    // With no room at all the code differs from the one for a partial write, so callers can tell
    // the two apart.
    EXPECT_EQ(none.append("a", 1), QVN_ERR_BUFFER_NONE_OR_FULL);
}

TEST(QuorZozAppend, ByteAndWordAppendsNeverGrow)
{
    QuorZoz zoz(10);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(zoz.appendByte(static_cast<std::uint8_t>(i)), 0);
    EXPECT_EQ(zoz.appendByte(10), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(zoz.length(), 10u);
    EXPECT_EQ(zoz.capacity(), 10u);

    QuorZoz words(7);
    // 258 is 0x0102 and is stored low byte first.
    EXPECT_EQ(words.appendU32(258), 0);
    EXPECT_EQ(bytesOf(words), std::vector<std::uint8_t>({ 0x02, 0x01, 0x00, 0x00 }));
    // A word goes in whole or not at all: with 3 bytes free nothing is written and the length
    // stays 4.
    EXPECT_EQ(words.appendU32(1), QVN_ERR_BUFFER_NONE_OR_FULL); // 3 free
    EXPECT_EQ(words.length(), 4u);

    // Unlike append(), these calls do not allocate a first block either.
    QuorZoz empty;
    EXPECT_EQ(empty.appendByte(1), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(empty.appendU32(1), QVN_ERR_BUFFER_NONE_OR_FULL);
}

TEST(QuorZozAppend, FailedAllocationsAreReportedNotWrittenThrough)
{
#if defined(__SANITIZE_ADDRESS__) || QUOR_CLANG_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer aborts on impossible allocations instead of failing them";
#else
    // 2 to the power of 62 bytes, more than an allocator can supply.
    constexpr std::uint64_t kImpossible = std::uint64_t { 1 } << 62;
    QuorZoz huge(kImpossible);
    EXPECT_EQ(huge.data(), nullptr);
    EXPECT_EQ(huge.capacity(), 0u);
    EXPECT_EQ(huge.appendByte(1), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(huge.format("%d", 1), 0);

    QuorZoz empty;
    // The literal is far shorter than the length given, so the failure has to be noticed before a
    // byte is read.
    EXPECT_EQ(empty.append("abcd", kImpossible), QVN_ERR_BUFFER_NONE_OR_FULL);

    // Growth that fails keeps the old block and writes what fits in it.
    QuorZoz small(4);
    // Only the 4 bytes that fit are read from the literal, which keeps the copy inside it despite
    // the huge length.
    EXPECT_EQ(small.append("abcdefgh", kImpossible), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_EQ(small.capacity(), 4u);
    EXPECT_EQ(bytesOf(small), std::vector<std::uint8_t>({ 'a', 'b', 'c', 'd' }));
#endif
}

TEST(QuorZozText, FormatRestartsAndCutsAtTheBlock)
{
    QuorZoz zoz(5);
    // As with snprintf, the result is the full text length 8, although the block keeps only "abcd"
    // and a terminator. All 5 bytes then count as in use, and c_str() gives an empty string.
    EXPECT_EQ(zoz.format("%s", "abcdefgh"), 8);
    EXPECT_EQ(zoz.length(), 5u);
    EXPECT_EQ(std::memcmp(zoz.data(), "abcd\0", 5), 0);
    EXPECT_STREQ(zoz.c_str(), "");

    QuorZoz text(16);
    text.append("old", 3);
    text.record()->stamp = 3;
    // The text replaces "old" instead of following it, and the stamp 3 goes back to 0.
    EXPECT_EQ(text.format("n=%d", 42), 4);
    EXPECT_EQ(text.stamp(), 0u);
    EXPECT_STREQ(text.c_str(), "n=42");
    EXPECT_EQ(text.length(), 4u); // the terminator is not counted
    EXPECT_STREQ(text.c_strFrom(2), "42");
    EXPECT_STREQ(text.c_strFrom(4), "");
    EXPECT_STREQ(text.c_strFrom(5), "");

    QuorZoz none;
    // Without a block the result is 0, not the length 1 the text would have.
    EXPECT_EQ(none.format("%d", 1), 0);
}

TEST(QuorZozText, ClearKeepsTheBlock)
{
    QuorZoz zoz(8);
    zoz.append("abc", 3);
    const std::uint8_t* block = zoz.data();
    zoz.clear();
    EXPECT_EQ(zoz.length(), 0u);
    EXPECT_EQ(zoz.stamp(), 0u);
    EXPECT_EQ(zoz.capacity(), 8u);
    EXPECT_EQ(zoz.data(), block);
}

TEST(QuorZozChecksums, ChecksumsReadTheBytesInUse)
{
    QuorZoz zoz(64);
    CommonLib::CRC32 crc;
    EXPECT_EQ(crc.update(zoz), 0u); // empty: the register stays untouched
    zoz.append("123456789", 9);
    // The known CRC-32 check value for these nine digits. Reading the other 55 bytes of the block,
    // or a register changed by the empty update before, would give another value.
    EXPECT_EQ(crc.update(zoz), 0xCBF43926u);

    const std::uint8_t bytes[] = { 0x01, 0x02 };
    QuorZoz two(bytes, 2, 32);
    DeviceLib::CRC32STM32 perByte;
    // Each byte enters the checksum as a 32-bit word of its own, so 01 02 equals the words 1 and
    // 2, not one packed word.
    perByte.updateBytes(two);
    DeviceLib::CRC32STM32 perWord;
    perWord.update(1u);
    perWord.update(2u);
    EXPECT_EQ(perByte.value(), perWord.value());
}

} // namespace

} // namespace quor_zoz_test_cases
