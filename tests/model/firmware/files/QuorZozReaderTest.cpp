#include "model/firmware/files/QuorZozReader.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"

#include <gtest/gtest.h>

#include <vector>

using QuorKitLib::QuorZozReader;

TEST(QuorZozReader, ReadsLittleEndianAndFlagsTheEnd)
{
    const std::vector<std::uint8_t> bytes = { 0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12 };
    ByteZoz buffer {};
    byteZozInitView(&buffer, bytes.data(), bytes.size());

    QuorZozReader reader(buffer, 0);
    EXPECT_EQ(reader.readU8(), 0x01);
    EXPECT_EQ(reader.readU16(), 0x1234);
    EXPECT_EQ(reader.error(), 0);
    // The last four bytes are read whole, and flagged as the end of the data.
    EXPECT_EQ(reader.readU32(), 0x12345678u);
    EXPECT_EQ(reader.error(), QVN_ERR_BUFFER_INDEX);
    EXPECT_EQ(reader.readU8(), 0);

    // Past the end a value keeps the bytes that remain.
    QuorZozReader tail(buffer, 5);
    EXPECT_EQ(tail.readU32(), 0x1234u);
    EXPECT_EQ(tail.error(), QVN_ERR_BUFFER_INDEX);

    QuorZozReader beyond(buffer, 100);
    EXPECT_EQ(beyond.position(), bytes.size());
    EXPECT_EQ(beyond.readU16(), 0);
    EXPECT_EQ(beyond.error(), QVN_ERR_BUFFER_INDEX);
}
