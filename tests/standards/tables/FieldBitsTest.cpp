/*
 * Exercises the readers and writers that move a field of so many bits between message bytes and an
 * integer, in little-endian and in big-endian bit order. The read tests feed fixed byte arrays and
 * compare the value and, where a FieldValue is filled, its status. The write tests go through
 * WriteBuffer, where a ByteZoz writes into a vector, so that the bytes beside the field and the
 * recorded length can be inspected. Dictionary rows for the integer decoder come from ddOf.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "common/support/ByteZoz.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2K.h"

namespace field_bits_test_cases {

namespace {

// Dictionary rows with the formats the integer decoder distinguishes.
LibN2KDD_s ddOf(std::uint32_t dataType, std::int8_t exponent = 0)
{
    LibN2KDD_s dd {};
    dd.multiplier = 1;
    dd.decimalExponent = exponent;
    dd.dataType = dataType;
    return dd;
}

TEST(FieldBitsRead, LittleEndianBitFields)
{
    // 0xE0 is 1110 0000, so bits 5-7 are 111. The last argument decides whether the top codes are
    // special: with true 7 means not available, with false it is the plain number 7.
    const std::uint8_t bytes[] = { 0xE0, 0x07, 0xAB, 0xCD };
    FieldValue v {};
    fieldBitsToValue(&v, 3, bytes, 5, true); // bits 5-7 of byte 0: all ones
    EXPECT_EQ(v.status, FIELD_NOT_AVAILABLE);
    fieldBitsToValue(&v, 3, bytes, 5, false);
    EXPECT_EQ(v.status, FIELD_VALID);
    EXPECT_EQ(v.value, 7);
    // Three ones from the top of byte 0 and the three low ones of 0x07 give 0x3F.
    fieldBitsToValue(&v, 6, bytes, 5, false); // across the byte boundary
    EXPECT_EQ(v.value, 0x3F);
    // 110 is one below all ones: the status changes, but the code itself stays in the value.
    const std::uint8_t six[] = { 0x06 };
    fieldBitsToValue(&v, 3, six, 0, true);
    EXPECT_EQ(v.status, FIELD_OUT_OF_RANGE);
    EXPECT_EQ(v.value, 6);
    // A width of 57 bits is refused with value 0; the round trip further down reads 56.
    fieldBitsToValue(&v, 57, bytes, 0, false);
    EXPECT_EQ(v.status, FIELD_NOT_AVAILABLE);
    EXPECT_EQ(v.value, 0);
    // readBits32 takes the offset before the width, the other way round than fieldBitsToValue.
    // Eight bits from bit 12 join the high nibble of 0x07 (0) to the low nibble of 0xAB (B), which
    // makes 0xB0.
    EXPECT_EQ(readBits32(bytes, 16, 16), 0xCDABu);
    EXPECT_EQ(readBits32(bytes, 12, 8), 0xB0u);
}

TEST(FieldBitsRead, ReadsExactlyTheBytesThatHoldTheField)
{
    // A heap block of exactly the field's bytes: any read past them is caught by the
    // sanitizer build.
    std::vector<std::uint8_t> exact = { 0xFF, 0x81 };
    FieldValue v {};
    // Little-endian, bit 7 of 0xFF becomes the lowest bit and 0x81 sits above it: 0x102 + 1 =
    // 0x103. Big-endian, the same bit comes first and is the highest: 1 1000 0001 = 0x181.
    fieldBitsToValue(&v, 9, exact.data(), 7, false);
    EXPECT_EQ(v.value, 0x103);
    EXPECT_EQ(readBitsReversed(exact.data(), 7, 9), 0x181);
    const LibN2KDD_s u16 = ddOf(N2KDT_UINT16);
    Repos_decodeIntegerField(&v, &u16, exact.data(), 16, 0);
    EXPECT_EQ(v.value, 0x81FF);
}

TEST(FieldBitsRead, WholeByteIntegersAndTheirTopCodes)
{
    struct Case {
        std::uint32_t dataType;
        std::array<std::uint8_t, 2> bytes;
        std::int64_t value;
        std::int32_t status;
    };
    // Type 10 is signed, so its special codes lie at the top of the positive half and 0xFFFF is an
    // ordinary -1. Type 15 is unsigned: 0xFFFF is special, while 0xFFFC is a plain value.
    const Case cases[] = {
        { 10, { 0xFF, 0x7F }, 0x7FFF, FIELD_NOT_AVAILABLE },
        { 10, { 0xFE, 0x7F }, 0x7FFE, FIELD_OUT_OF_RANGE },
        { 10, { 0xFD, 0x7F }, 0x7FFD, FIELD_RESERVED },
        { 10, { 0x00, 0x80 }, -32768, FIELD_VALID },
        { 10, { 0xFF, 0xFF }, -1, FIELD_VALID },
        { 15, { 0xFF, 0xFF }, 0xFFFF, FIELD_NOT_AVAILABLE },
        { 15, { 0xFC, 0xFF }, 0xFFFC, FIELD_VALID },
    };
    for (const Case& c : cases) {
        // The exponent must reach the value whatever the status turns out to be.
        const LibN2KDD_s dd = ddOf(c.dataType, -2);
        FieldValue v {};
        Repos_decodeIntegerField(&v, &dd, c.bytes.data(), 16, 0);
        EXPECT_EQ(v.value, c.value);
        EXPECT_EQ(v.status, c.status);
        EXPECT_EQ(v.decimalExponent, -2);
    }
    // 72 bits are more than an int64 holds: the decoder sets the status and leaves the old value
    // standing.
    const std::uint8_t nine[9] = {};
    const LibN2KDD_s dd = ddOf(19);
    FieldValue v { 123, 0, 1, FIELD_VALID };
    Repos_decodeIntegerField(&v, &dd, nine, 72, 0);
    EXPECT_EQ(v.status, FIELD_NOT_AVAILABLE);
    EXPECT_EQ(v.value, 123); // untouched
    const std::uint8_t full[8] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    Repos_decodeIntegerField(&v, &dd, full, 64, 0);
    EXPECT_EQ(v.status, FIELD_NOT_AVAILABLE);
}

TEST(FieldBitsRead, BigEndianFieldsOfAisPayloads)
{
    // Message 1 header: id 1 (000001), repeat 0 (00), MMSI 244670316 over 30 bits.
    const std::uint8_t bytes[] = { 0x04, 0x3A, 0x55, 0x05, 0xB0 };
    EXPECT_EQ(readBitsReversed(bytes, 0, 6), 1);
    // The four bytes from bit 8 form a 32-bit number; dropping its two lowest bits leaves the
    // first 30.
    EXPECT_EQ(readBitsReversed(bytes, 8, 30), 0x3A5505B0 >> 2);
    FieldValue v {};
    const std::uint8_t negative[] = { 0x80 }; // -128 as a signed 8-bit rate of turn
    // Here the last argument asks for sign extension, unlike the same position in
    // fieldBitsToValue.
    fieldBitsReversedToValue(&v, 8, negative, 0, true);
    EXPECT_EQ(v.value, -128);
    fieldBitsReversedToValue(&v, 8, negative, 0, false);
    EXPECT_EQ(v.value, 128);
    // A width of zero changes neither value nor status.
    FieldValue untouched { 77, 1, 1, FIELD_ERROR };
    fieldBitsReversedToValue(&untouched, 0, negative, 0, true);
    EXPECT_EQ(untouched.value, 77);
    EXPECT_EQ(untouched.status, FIELD_ERROR);
}

TEST(FieldBitsRead, SignExtension)
{
    EXPECT_EQ(signExtendBytes(0x80, 1), -128);
    EXPECT_EQ(signExtendBytes(0x7F, 1), 127);
    EXPECT_EQ(signExtendBytes(0x8000, 2), -32768);
    // With all eight bytes in use there are no upper bits to fill, so the value comes back as it
    // is.
    EXPECT_EQ(signExtendBytes(static_cast<std::int64_t>(0x8000000000000000ULL), 8),
        static_cast<std::int64_t>(0x8000000000000000ULL));
}

// Joins a vector and a ByteZoz that writes into the vector's storage. The vector must not grow and
// the struct must not be copied, or zoz would point at memory that is not its own.
struct WriteBuffer {
    explicit WriteBuffer(std::size_t capacity, std::uint8_t fill = 0)
        : bytes(capacity, fill)
    {
        byteZozInitExternal(&zoz, bytes.data(), capacity);
    }
    std::vector<std::uint8_t> bytes;
    ByteZoz zoz {};
};

TEST(FieldBitsWrite, LittleEndianMergesOnlyTheFieldsBits)
{
    WriteBuffer b(4, 0xAA);
    const FieldValue five { 5, 0, 1, FIELD_VALID }; // 101
    valueToFieldBits(&b.zoz, &five, 3, 5);
    EXPECT_EQ(b.bytes[0], (0xAA & 0x1F) | (5 << 5));
    EXPECT_EQ(b.bytes[1], 0xAA);
    // The length counts the bytes up to the end of the field, here one.
    EXPECT_EQ(b.zoz.length, 1u);

    WriteBuffer c(4, 0x00);
    const FieldValue ones { 0x7FF, 0, 1, FIELD_VALID };
    valueToFieldBits(&c.zoz, &ones, 11, 21); // bits 5-7 of byte 2 and all of byte 3
    EXPECT_EQ(c.bytes[2], 0xE0);
    EXPECT_EQ(c.bytes[3], 0xFF);
    EXPECT_EQ(c.bytes[1], 0x00);
    // The field ends at bit 31, so the length is 4, including the two bytes in front that were not
    // written.
    EXPECT_EQ(c.zoz.length, 4u);

    WriteBuffer d(8);
    const FieldValue word { 0x1234, 0, 1, FIELD_VALID };
    valueToFieldBits(&d.zoz, &word, 16, 16);
    EXPECT_EQ(d.bytes[2], 0x34);
    EXPECT_EQ(d.bytes[3], 0x12);
}

TEST(FieldBitsWrite, AFieldEndingAtTheLastByteIsWrittenOneBeyondIsNot)
{
    const FieldValue v { 0xBEEF, 0, 1, FIELD_VALID };
    WriteBuffer exact(4);
    valueToFieldBits(&exact.zoz, &v, 16, 16); // bytes 2-3 of a 4-byte buffer
    EXPECT_EQ(exact.bytes[2], 0xEF);
    EXPECT_EQ(exact.bytes[3], 0xBE);
    EXPECT_EQ(exact.zoz.length, 4u);

    WriteBuffer beyond(4);
    // 24 + 16 = 40 bits do not fit into 32. The write is refused as a whole: byte 3, which would
    // have had room, stays zero as well.
    valueToFieldBits(&beyond.zoz, &v, 16, 24);
    EXPECT_EQ(beyond.bytes, std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(beyond.zoz.length, 0u);

    const std::int64_t reversed = 0x2A;
    WriteBuffer last(2);
    writeBitsReversed(&last.zoz, &reversed, 6, 10); // the last six bits of the buffer
    EXPECT_EQ(last.bytes[1], 0x2A);
    EXPECT_EQ(last.zoz.length, 2u);
    WriteBuffer over(2);
    // 12 + 6 = 18 bits against 16: refused, and the length stays 0.
    writeBitsReversed(&over.zoz, &reversed, 6, 12);
    EXPECT_EQ(over.zoz.length, 0u);
}

TEST(FieldBitsWrite, BigEndianRoundTrip)
{
    WriteBuffer b(8, 0x55);
    const std::int64_t mmsi = 244670316;
    // The field covers bits 8 to 37, so it takes the six high bits of byte 4 and must keep the two
    // low ones.
    writeBitsReversed(&b.zoz, &mmsi, 30, 8);
    EXPECT_EQ(readBitsReversed(b.bytes.data(), 8, 30), mmsi);
    EXPECT_EQ(b.bytes[0], 0x55); // before the field
    EXPECT_EQ(b.bytes[4] & 0x03, 0x55 & 0x03); // the two bits after it
    // -2 is 63 ones above a zero. Shifted by four bits, its last four ones land in the low half of
    // byte 8, hence 0x0F.
    const FieldValue wide { -2, 0, 1, FIELD_VALID };
    WriteBuffer w(9);
    valueToFieldBits(&w.zoz, &wide, 64, 4); // 64 bits from bit 4 reach into a ninth byte
    FieldValue back {};
    fieldBitsToValue(&back, 56, w.bytes.data(), 4, false);
    EXPECT_EQ(back.value, 0xFFFFFFFFFFFFFELL);
    EXPECT_EQ(w.bytes[8], 0x0F);
}

} // namespace

} // namespace field_bits_test_cases
