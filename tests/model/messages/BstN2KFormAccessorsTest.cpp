#include "model/messages/BstN2KFormAccessors.h"

#include "support/TestBytes.h"

#include <gtest/gtest.h>

namespace bst_n2_k_form_accessors_test_cases {

TEST(BstN2KFormAccessors, CanFrameFields)
{
    // PGN 61444 from address 0 at priority 3, sent by the gateway (bit 31), three data bytes.
    const Bytes frame = { 0x95, 0x09, 0x34, 0x12, 0x00, 0x04, 0xF0, 0x8C, 0x11, 0x22, 0x33 };
    const ByteZoz m = viewOf(frame);
    EXPECT_EQ(bstMessageId(&m), 0x95FF);
    EXPECT_EQ(bstStoreLength(&m), 9);
    EXPECT_EQ(canFrameId(&m), 0x0CF00400u);
    EXPECT_EQ(canFrameTime16(&m), 0x1234);
    EXPECT_EQ(canFrameDestination(&m), 255);
    ASSERT_EQ(canFrameDataLength(&m), 3u);
    EXPECT_EQ(canFrameData(&m)[2], 0x33);

    const Bytes pdu1 = { 0x95, 0x06, 0, 0, 0x2A, 0x17, 0xEA, 0x18 };
    const ByteZoz p = viewOf(pdu1);
    EXPECT_EQ(canFrameDestination(&p), 0x17);
    EXPECT_EQ(canFrameDataLength(&p), 0u);
}

TEST(BstN2KFormAccessors, ShortMessagesAnswerNothing)
{
    const Bytes seven = { 0x95, 0x05, 0, 0, 0, 0, 0 };
    const ByteZoz m = viewOf(seven);
    EXPECT_EQ(canFrameData(&m), nullptr);
    EXPECT_EQ(canFrameDataLength(&m), 0u);
    EXPECT_EQ(canFrameId(&m), 0u);
    const ByteZoz none { 0, 0, 0, nullptr };
    EXPECT_EQ(bstMessageId(&none), 0x00FF);
    EXPECT_EQ(bstStoreLength(&none), 0);
}

TEST(BstN2KFormAccessors, ExtendedMessageLengthIsBoundedByItsBytes)
{
    Bytes d0 = { 0xD0, 16, 0, 0x05, 0x2A, 0xFF, 0xEE, 0x18, 0x03 };
    d0 = d0 + le32(0x01020304) + Bytes { 0xAA, 0xBB, 0xCC };
    ByteZoz m = viewOf(d0);
    ASSERT_TRUE(isN2kD0(&m));
    EXPECT_EQ(n2kD0DataLength(&m), 3);
    EXPECT_EQ(n2kD0Time(&m), 0x01020304u);
    EXPECT_EQ(n2kD0Data(&m)[0], 0xAA);

    d0[1] = 200; // claims more data than arrived
    m = viewOf(d0);
    EXPECT_EQ(n2kD0DataLength(&m), 3);
    d0[1] = 5; // below its own header
    m = viewOf(d0);
    EXPECT_EQ(n2kD0DataLength(&m), 0);

    // A large block with a 0xD0 in front is not an extended message until its header is in use.
    Bytes block(64, 0);
    block[0] = 0xD0;
    ByteZoz partial;
    byteZozInitExternal(&partial, block.data(), block.size());
    partial.length = 4;
    EXPECT_FALSE(isN2kD0(&partial));
    EXPECT_EQ(n2kD0DataLength(&partial), 0);
}

} // namespace bst_n2_k_form_accessors_test_cases
