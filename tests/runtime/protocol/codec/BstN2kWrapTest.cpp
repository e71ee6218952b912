/*
 * Checks how a BST message is carried inside NMEA 2000 under a proprietary PGN, how such a message
 * is recognised on receipt, and how a plain send request is laid out. The limit cases keep apart
 * what is too long for the network and what is too long for the buffer. Failure has two outcomes:
 * a separate output is emptied, while a message wrapped in its own buffer stays as it was.
 */
#include "runtime/protocol/codec/BstN2kWrap.h"

#include "BemTestMessages.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

namespace bst_n2k_wrap_test_cases {

using namespace bem_test;

namespace {

// A BST message of n bytes in total: id 0xA1, store length n - 2, then counting bytes.
Bytes bstMessage(std::size_t n)
{
    // n must be at least 2, because n - 2 is unsigned and would wrap.
    Bytes m = { 0xA1, static_cast<std::uint8_t>(n - 2) };
    const Bytes rest = counting(n - 2, 0x10);
    return m + rest;
}

// A wrapped BST message as the gateway reports it received: a 0x93 form of PGN 0x1EF00.
Bytes receivedWrapped(const Bytes& bst, std::uint16_t proprietaryHeader)
{
    // Thirteen bytes stand between the store length and the carried message, which therefore
    // starts at offset 15. The inner count covers the two proprietary header bytes and the
    // message.
    Bytes m = { 0x93, static_cast<std::uint8_t>(bst.size() + 13), 0x07, 0x00, 0xEF, 0x01, 0x00, 0x23 };
    m = m + le32(0x12345678) + Bytes { static_cast<std::uint8_t>(bst.size() + 2) } + le16(proprietaryHeader);
    return m + bst;
}

} // namespace

TEST(BstN2kWrap, WrapsWithinTheFrameLimits)
{
    struct Case {
        const char* name;
        std::size_t messageLength;
        std::size_t outputCapacity;
        int expected;
    };
    // Wrapping adds 10 bytes, so 212 becomes 222 and fits in 224, while 215 becomes 225 and does
    // not. The last case has ample room, which leaves the network limit as the reason.
    const Case cases[] = {
        { "212 bytes fill a 224-byte output to 222", 212, 224, 0 },
        { "215 bytes need 225", 215, 224, QVN_ERR_BUFFER_DID_NOT_FIT },
        { "223 bytes are too long for NMEA 2000 whatever the room", 223, 1024, QVN_ERR_N2K_FORM_LENGTH },
    };
    for (const Case& c : cases) {
        const Bytes bst = bstMessage(c.messageLength);
        ByteZoz message = viewOf(bst);
        message.stamp = 42;
        TestBuffer output(c.outputCapacity);
        // A stale length shows that the output is replaced and not appended to, and that a failure
        // resets it to 0.
        output.zoz.length = 3;
        EXPECT_EQ(bst_wrapForN2k(&message, output.get(), 9, 0x23, 0), c.expected) << c.name;
        if (c.expected != 0) {
            EXPECT_EQ(output.zoz.length, 0u) << c.name;
            continue;
        }
        const Bytes out = output.bytes();
        ASSERT_EQ(out.size(), c.messageLength + 10) << c.name;
        const Bytes head(out.begin(), out.begin() + 10);
        // The first argument, 9, goes out as 0x01, its low three bits. The store length is n + 8,
        // and the inner count n + 2 adds the two proprietary bytes.
        EXPECT_EQ(head,
            (Bytes { 0x94, static_cast<std::uint8_t>(c.messageLength + 8), 0x01, 0x00, 0xEF, 0x01, 0x23,
                static_cast<std::uint8_t>(c.messageLength + 2), 0x11, 0x99 }))
            << c.name;
        EXPECT_EQ(Bytes(out.begin() + 10, out.end()), bst) << c.name;
        EXPECT_EQ(output.zoz.stamp, 42u) << c.name;
    }
}

TEST(BstN2kWrap, WrapsInPlaceAndKeepsARefusedMessage)
{
    TestBuffer buffer(64);
    const Bytes bst = bstMessage(6);
    byteZozWrite(buffer.get(), bst.data(), bst.size());
    // Without an output the message has to move up 10 bytes in its own buffer before the header is
    // written, or it would overwrite itself.
    ASSERT_EQ(bst_wrapForN2k(buffer.get(), nullptr, 7, 0x05, 0), 0);
    const Bytes wrapped = buffer.bytes();
    EXPECT_EQ(Bytes(wrapped.begin() + 10, wrapped.end()), bst);

    TestBuffer tight(8);
    byteZozWrite(tight.get(), bst.data(), bst.size());
    // The same buffer given as output also counts as in place. 6 + 10 bytes exceed 8, and that
    // must be noticed before any byte moves.
    EXPECT_EQ(bst_wrapForN2k(tight.get(), tight.get(), 7, 0x05, 0), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_EQ(tight.bytes(), bst);
}

TEST(BstN2kWrap, RecognisesOnlyTheMakersWrappedMessages)
{
    const Bytes bst = bstMessage(4);
    const Bytes ours = receivedWrapped(bst, kMakerProprietaryHeader);
    // The value is 0x9923, which differs from the 0x9911 seen in wrapped output only in its low
    // byte.
    const Bytes otherMaker = receivedWrapped(bst, 0x9900 | 0x0123);
    Bytes otherPgn = ours;
    otherPgn[4] = 0xFF;
    const Bytes tooShort(ours.begin(), ours.begin() + 15);
    struct Case {
        const char* name;
        // A reference, so the messages must be named objects that outlive the table.
        const Bytes& message;
        bool wrapped;
    };
    const Case cases[] = {
        { "ours", ours, true },
        { "another maker's code", otherMaker, false },
        { "another PGN", otherPgn, false },
        { "no carried message", tooShort, false },
    };
    for (const Case& c : cases) {
        const ByteZoz m = viewOf(c.message);
        EXPECT_EQ(bst_isWrappedForN2k(&m), c.wrapped) << c.name;
    }
    const ByteZoz m = viewOf(ours);
    EXPECT_EQ(Bytes(m.data + 15, m.data + m.length), bst);
}

TEST(BstN2kWrap, SendRequestLayoutAndLimit)
{
    const Bytes data = { 0x00, 0xEE, 0x00 };
    ByteZoz view = viewOf(data);
    view.stamp = 5;
    TestBuffer output(64);
    ASSERT_EQ(bst_encodeN2kSend(&view, output.get(), 6, 59904, 0xFF, 0), 0);
    EXPECT_EQ(output.bytes(), (Bytes { 0x94, 0x09, 0x06, 0x00, 0xEA, 0x00, 0xFF, 0x03, 0x00, 0xEE, 0x00 }));
    EXPECT_EQ(output.zoz.stamp, 5u);

    const Bytes largest(224, 0x55);
    const Bytes tooLarge(225, 0x55);
    // Eight header bytes and 224 data bytes make 232. With 300 bytes of room, the refusal of 225
    // cannot come from the buffer.
    TestBuffer big(300);
    ByteZoz v = viewOf(largest);
    EXPECT_EQ(bst_encodeN2kSend(&v, big.get(), 3, 0x1EF00, 0x10, 0), 0);
    EXPECT_EQ(big.zoz.length, 232u);
    v = viewOf(tooLarge);
    EXPECT_EQ(bst_encodeN2kSend(&v, big.get(), 3, 0x1EF00, 0x10, 0), QVN_ERR_N2K_SEND_TOO_LONG);
    EXPECT_EQ(big.zoz.length, 0u);

    TestBuffer small(10);
    v = viewOf(largest);
    EXPECT_EQ(bst_encodeN2kSend(&v, small.get(), 3, 0x1EF00, 0x10, 0), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_EQ(small.zoz.length, 0u);
}

} // namespace bst_n2k_wrap_test_cases
