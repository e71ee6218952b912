/*
 * Checks three CRC classes against fixed values and against each other's ways of feeding. Input
 * goes in through update, by byte, buffer or word, and value() reads the result, so an expected
 * number depends on everything fed since construction or the last reset. Empty input, split input
 * and a long run compared with a bitwise reference are covered too.
 */
#include "common/checksums/CRC16.h"
#include "common/checksums/CRC32.h"
#include "common/checksums/CRC32STM32.h"

#include <gtest/gtest.h>

#include <string>

namespace crc_test_cases {

namespace {

using CommonLib::CRC16;
using CommonLib::CRC32;
using DeviceLib::CRC32STM32;

// The customary check input for CRC algorithms, which published check values refer to.
const std::string kCheck = "123456789";

const std::uint8_t* bytesOf(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(CRC16, CheckValuesForTheCallersPolynomial)
{
    struct Case {
        const char* name;
        std::uint32_t polynomial;
        std::uint16_t check;
    };
    const Case cases[] = {
        { "XMODEM", 0x1021, 0x31C3 },
        { "UMTS", 0x8005, 0xFEE8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRC16 crc(0, c.polynomial);
        EXPECT_EQ(crc.value(), 0);
        crc.update(bytesOf(kCheck), kCheck.size());
        EXPECT_EQ(crc.value(), c.check);
    }
}

TEST(CRC16, InitialByteIsTheFirstByteFed)
{
    // The constructor takes '1' and update the other eight characters, which must equal feeding
    // all nine from zero.
    CRC16 crc('1', 0x1021);
    crc.update(bytesOf(kCheck) + 1, kCheck.size() - 1);
    EXPECT_EQ(crc.value(), 0x31C3);
}

TEST(CRC16, LongInputsStayCorrectInTheLow16Bits)
{
    // Stale high register bits must never leak into the CRC: compare with a masked reference.
    std::uint16_t reference = 0;
    CRC16 crc(0, 0x1021);
    for (int i = 0; i < 5000; ++i) {
        // The cast wraps the sequence at 256: i = 8 gives 255, i = 9 gives 286, stored as 30.
        const auto byte = static_cast<std::uint8_t>(i * 31 + 7);
        crc.update(byte);
        reference ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            reference
                = static_cast<std::uint16_t>((reference & 0x8000) != 0 ? (reference << 1) ^ 0x1021 : reference << 1);
    }
    EXPECT_EQ(crc.value(), reference);
}

TEST(CRC32, CheckValueAndContinuedFeeding)
{
    CRC32 fresh;
    EXPECT_EQ(fresh.value(), 0u);
    EXPECT_EQ(fresh.update(nullptr, 0), 0u);

    CRC32 crc;
    EXPECT_EQ(crc.update(bytesOf(kCheck), kCheck.size()), 0xCBF43926u);
    EXPECT_EQ(crc.value(), 0xCBF43926u);

    // Taking a result must not disturb later feeding.
    CRC32 split;
    split.update(bytesOf("ab"), 2);
    (void)split.value();
    // The single-byte overload continues the same sum, so "ab" then 'c' must match "abc".
    split.update(std::uint8_t { 'c' });
    CRC32 whole;
    EXPECT_EQ(split.value(), whole.update(bytesOf("abc"), 3));
    EXPECT_EQ(whole.value(), 0x352441C2u);
}

TEST(CRC32STM32, MatchesTheHardwareUnit)
{
    CRC32STM32 crc;
    EXPECT_EQ(crc.value(), 0xFFFFFFFFu);
    crc.update(0x12345678u);
    EXPECT_EQ(crc.value(), 0xDF8A8A2Bu);

    crc.reset();
    EXPECT_EQ(crc.value(), 0xFFFFFFFFu);
    // The ASCII codes of "12345678", four to a word with the first character in the highest byte.
    const std::uint32_t words[] = { 0x31323334u, 0x35363738u };
    crc.update(words, 2);
    EXPECT_EQ(crc.value(), 0x49E3C2FBu);
    crc.update(words, 0);
    EXPECT_EQ(crc.value(), 0x49E3C2FBu);
}

TEST(CRC32STM32, UpdateBytesFeedsOneWordPerByte)
{
    const std::uint8_t bytes[] = { 0x01, 0x02 };
    CRC32STM32 perByte;
    perByte.updateBytes(bytes, 2);

    CRC32STM32 perWord;
    perWord.update(0x00000001u);
    perWord.update(0x00000002u);
    EXPECT_EQ(perByte.value(), perWord.value());
    EXPECT_EQ(perByte.value(), 0x298BE7BAu);

    CRC32STM32 packed;
    // The same two bytes packed into one word, lowest byte first, must give another result, which
    // proves updateBytes does not pack.
    packed.update(0x00000201u);
    EXPECT_NE(perByte.value(), packed.value());
}

} // namespace

} // namespace crc_test_cases
