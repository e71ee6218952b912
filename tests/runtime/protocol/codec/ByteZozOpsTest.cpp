/*
 * Exercises the append, put, clone and stamp operations on a byte buffer, and the reader that
 * walks over one. What matters most is how each behaves when room runs out: some write nothing,
 * text and time keep what fitted, and the return code tells the caller which case occurred.
 * TestBuffer gives each case memory of an exact capacity, so the edge can be placed on a chosen
 * byte.
 */
#include "runtime/protocol/codec/ByteZozOps.h"

#include "BemTestMessages.h"
#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/codec/ByteReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Takes only the bytes in use, so partial output can be compared as text.
std::string text(const TestBuffer& buffer)
{
    const Bytes b = buffer.bytes();
    return std::string(b.begin(), b.end());
}

} // namespace

TEST(ByteZozOps, TextWritersFillOrReportTheShortfall)
{
    const std::uint8_t bytes[] = { 0x00, 0xAB, 0x7F };
    struct Case {
        const char* name;
        std::size_t capacity;
        std::function<int(ByteZoz*)> write;
        int expected;
        std::string written;
    };
    // Three bytes need six hex digits, so with room for five the hex writer leaves the buffer
    // empty and reports that it did not fit. Text and time stop at the full buffer and report it
    // full, as with BS and 01:0. The time value 3723004 is 3600000 + 120000 + 3000 + 4
    // milliseconds. Hours have two digits, so 100 hours lose their leading 1.
    const Case cases[] = {
        { "hex", 8, [&](ByteZoz* b) { return byteZozAppendHex(b, bytes, 3); }, 0, "00AB7F" },
        { "hex of nothing", 8, [&](ByteZoz* b) { return byteZozAppendHex(b, bytes, 0); }, 0, "" },
        { "hex one digit short writes nothing", 5, [&](ByteZoz* b) { return byteZozAppendHex(b, bytes, 3); },
            QVN_ERR_BUFFER_DID_NOT_FIT, "" },
        { "text", 8, [](ByteZoz* b) { return byteZozAppendText(b, "BST"); }, 0, "BST" },
        { "text cut at the full buffer", 2, [](ByteZoz* b) { return byteZozAppendText(b, "BST"); },
            QVN_ERR_BUFFER_NONE_OR_FULL, "BS" },
        { "hex digits", 8, [](ByteZoz* b) { return byteZozAppendHexDigits(b, 0x1EF00, 5); }, 0, "1EF00" },
        { "hex digits keep the low ones", 8, [](ByteZoz* b) { return byteZozAppendHexDigits(b, 0x1EF00, 3); }, 0,
            "F00" },
        { "hex digits wider than the value", 12, [](ByteZoz* b) { return byteZozAppendHexDigits(b, 0xAB, 10); }, 0,
            "00000000AB" },
        { "time with colons", 16, [](ByteZoz* b) { return byteZozAppendTime(b, 3723004, true); }, 0, "01:02:03.004" },
        { "time without colons", 16, [](ByteZoz* b) { return byteZozAppendTime(b, 3723004, false); }, 0, "010203.004" },
        { "100 hours print as 00", 16, [](ByteZoz* b) { return byteZozAppendTime(b, 360000000, true); }, 0,
            "00:00:00.000" },
        { "time into a short buffer", 4, [](ByteZoz* b) { return byteZozAppendTime(b, 3723004, true); },
            QVN_ERR_BUFFER_NONE_OR_FULL, "01:0" },
    };
    for (const Case& c : cases) {
        TestBuffer buffer(c.capacity);
        EXPECT_EQ(c.write(buffer.get()), c.expected) << c.name;
        EXPECT_EQ(text(buffer), c.written) << c.name;
    }
}

TEST(ByteZozOps, EveryWriterRefusesABufferWithoutStorage)
{
    // No capacity and a null data pointer. Even byteZozPutAt must report the lack of storage here
    // and not a bad index, so storage is judged first.
    ByteZoz none { 0, 0, 0, nullptr };
    const std::uint8_t b = 1;
    std::uint32_t index = 0;
    EXPECT_EQ(byteZozAppendHex(&none, &b, 1), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(byteZozAppendText(&none, "x"), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(byteZozAppendHexDigits(&none, 1, 1), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(byteZozPutU16(&none, 1), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(byteZozPutU32(&none, 1), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(byteZozPutByte(&none, 1), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(byteZozPutAt(&none, &index, 1), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(byteZozAppendTime(&none, 0, true), QVN_ERR_BUFFER_NONE_OR_FULL);
}

TEST(ByteZozOps, LittleEndianPutsAreAllOrNothing)
{
    TestBuffer buffer(5);
    EXPECT_EQ(byteZozPutU32(buffer.get(), 0x04030201), 0);
    // One byte is left and two are needed. Had the low byte 0x05 been written anyway, the single
    // put that follows would find the buffer full and fail.
    EXPECT_EQ(byteZozPutU16(buffer.get(), 0x0605), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(byteZozPutByte(buffer.get(), 0x05), 0);
    EXPECT_EQ(byteZozPutByte(buffer.get(), 0x06), QVN_ERR_BUFFER_NONE_OR_FULL);
    EXPECT_EQ(buffer.bytes(), (Bytes { 1, 2, 3, 4, 5 }));
}

TEST(ByteZozOps, PutAtOverwritesOnlyBytesInUse)
{
    TestBuffer buffer(8);
    byteZozPutU16(buffer.get(), 0);
    // Two bytes are in use, so index 1 is the last valid one. A successful put moves the index on
    // to 2, which is then refused although the capacity is 8: the limit is the length, not the
    // capacity.
    std::uint32_t index = 1;
    EXPECT_EQ(byteZozPutAt(buffer.get(), &index, 0xAA), 0);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(byteZozPutAt(buffer.get(), &index, 0xBB), QVN_ERR_BUFFER_INDEX);
    EXPECT_EQ(buffer.bytes(), (Bytes { 0x00, 0xAA }));
}

TEST(ByteZozOps, CloneAndFilledAllocationOwnExactBlocks)
{
    const Bytes source = counting(5, 10);
    ByteZoz view = viewOf(source);
    view.stamp = 1234;
    ByteZoz copy {};
    ASSERT_EQ(byteZozClone(&copy, &view), 0);
    // The clone has its own memory, cut to the five bytes in use, and the caller must free it.
    EXPECT_NE(copy.data, view.data);
    EXPECT_EQ(copy.length, 5u);
    EXPECT_EQ(copy.capacity, 5u);
    EXPECT_EQ(copy.stamp, 1234u);
    EXPECT_EQ(Bytes(copy.data, copy.data + 5), source);
    byteZozFree(&copy);

    ByteZoz filled {};
    ASSERT_EQ(byteZozAllocFilled(&filled, 0xFF, 4), 0);
    EXPECT_EQ(Bytes(filled.data, filled.data + filled.length), Bytes(4, 0xFF));
    byteZozFree(&filled);
    // A length of 0 succeeds without a block, so a null data pointer is no sign of failure and the
    // return code has to be checked.
    ASSERT_EQ(byteZozAllocFilled(&filled, 0xFF, 0), 0);
    EXPECT_EQ(filled.data, nullptr);
    EXPECT_EQ(filled.capacity, 0u);
}

TEST(ByteZozOps, StampNowReadsTheRuntimeTimeBase)
{
    const TickSimulation time;
    QCCompLib::setSystemTicks(777);
    TestBuffer buffer(1);
    EXPECT_EQ(byteZozStampNow(buffer.get()), 777u);
    EXPECT_EQ(buffer.zoz.stamp, 777u);
    // The tick count is shared state outside this test, so it is set back for whatever runs next.
    QCCompLib::setSystemTicks(0);
}

TEST(ByteReader, ReadsPairsAndAnOddLastByte)
{
    const Bytes bytes = { 0x01, 0x02, 0x03 };
    const ByteZoz view = viewOf(bytes);
    ByteReader reader;
    byteReaderInit(&reader, &view);
    EXPECT_EQ(byteReaderReadU16(&reader), 0x0201);
    EXPECT_EQ(reader.error, 0);
    // Only one byte is left, and it is taken as the low half with a zero high half. This counts as
    // a normal read.
    EXPECT_EQ(byteReaderReadU16(&reader), 0x03);
    EXPECT_EQ(reader.position, 3u);
    // At the end a read gives 0 and leaves the position alone. A real 0 looks the same, so only
    // the error field tells them apart.
    EXPECT_EQ(byteReaderReadU16(&reader), 0);
    EXPECT_EQ(reader.position, 3u);
    EXPECT_EQ(reader.error, QVN_ERR_BUFFER_INDEX);
    byteReaderClear(&reader);
    EXPECT_EQ(reader.buffer, nullptr);
    // A cleared reader has no buffer and must still answer 0.
    EXPECT_EQ(byteReaderReadU16(&reader), 0);
}
