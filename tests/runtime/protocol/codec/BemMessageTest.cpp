/*
 * Checks how BEM requests are written into a bounded buffer and how responses are recognised and
 * read back. Writing must refuse a payload whose length would not fit the store length, and report
 * a buffer that is too small. Reading goes through a cursor that counts from the start of the
 * payload and turns invalid at the first read past the end, so a decoder can read all its fields
 * and judge the result once. Lengths are checked against the bytes that arrived, not just against
 * what the message claims.
 */
#include "runtime/protocol/codec/BemMessage.h"

#include "BemTestMessages.h"
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"

#include <gtest/gtest.h>

namespace bem_message_test_cases {

using namespace bem_test;

namespace {

struct HeaderCase {
    const char* name;
    std::uint16_t messageId;
    std::size_t payloadLength;
    int expected;
    Bytes written;
};

} // namespace

TEST(BemRequestHeader, WritesOrRefusesByFullPayloadLength)
{
    // The store length of a BEM request counts the BEM id too: 223 + 1 = 224 = 0xE0. A length of
    // 300 cut to one byte would pass as 44, so the full value has to be tested. The plain BST
    // message has no BEM id, hence two header bytes and a store length of exactly 5.
    const HeaderCase cases[] = {
        { "no payload", 0xA110, 0, 0, { 0xA1, 0x01, 0x10 } },
        { "largest payload", 0xA118, 223, 0, { 0xA1, 0xE0, 0x18 } },
        { "one byte too many", 0xA118, 224, QVN_ERR_BEM_PAYLOAD_TOO_LONG, {} },
        { "300 is not 44", 0xA118, 300, QVN_ERR_BEM_PAYLOAD_TOO_LONG, {} },
        { "plain BST message", 0x94FF, 5, 0, { 0x94, 0x05 } },
    };
    for (const HeaderCase& c : cases) {
        TestBuffer buffer;
        buffer.zoz.length = 7; // stale contents must go
        buffer.zoz.stamp = 99;
        EXPECT_EQ(bem_putHeader(c.messageId, buffer.get(), c.payloadLength), c.expected) << c.name;
        EXPECT_EQ(buffer.bytes(), c.written) << c.name;
        EXPECT_EQ(buffer.zoz.stamp, 0u) << c.name;
    }
    TestBuffer none(0);
    EXPECT_EQ(bem_putHeader(0xA110, none.get(), 0), QVN_ERR_BUFFER_NONE_OR_FULL);
}

TEST(BemRequestMessage, CountByteCountsTowardsTheLimit)
{
    const Bytes data = counting(223);
    TestBuffer buffer;
    // With the count byte, 222 data bytes make a payload of 223, the largest allowed. One more is
    // refused below, while 223 without a count byte still fits.
    EXPECT_EQ(bem_putMessage(0xA118, buffer.get(), data.data(), 222, true), 0);
    EXPECT_EQ(buffer.zoz.length, 3u + 1u + 222u);
    EXPECT_EQ(buffer.bytes()[1], 224); // store length: BEM id + count byte + 222
    EXPECT_EQ(buffer.bytes()[3], 222);
    EXPECT_EQ(bem_putMessage(0xA118, buffer.get(), data.data(), 223, true), QVN_ERR_BEM_PAYLOAD_TOO_LONG);
    EXPECT_EQ(buffer.zoz.length, 0u);
    EXPECT_EQ(bem_putMessage(0xA118, buffer.get(), data.data(), 223, false), 0);

    TestBuffer small(10);
    // Ten bytes hold the 3 header bytes, the count byte and 6 of the 20 data bytes.
    EXPECT_EQ(bem_putMessage(0xA118, small.get(), data.data(), 20, true), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_EQ(small.zoz.length, 10u); // the part that fits is there, but the code says it is not whole
}

TEST(BemRequestMessage, FullHeaderCarriesTheHostFieldsOrRefusesWhole)
{
    // These fields take 11 bytes, low byte first: 39 becomes 27 00 and -5 becomes FB FF FF FF. The
    // store length 0x0F is 1 BEM id + 11 host bytes + 3 payload bytes still to be appended by the
    // caller.
    const BemHostHeader host { 1, 39, 0x01020304, -5 };
    TestBuffer buffer;
    ASSERT_EQ(bem_putFullHeader(0xA902, buffer.get(), &host, 3), 0);
    EXPECT_EQ(
        buffer.bytes(), (Bytes { 0xA9, 0x0F, 0x02, 0x01, 0x27, 0x00, 0x04, 0x03, 0x02, 0x01, 0xFB, 0xFF, 0xFF, 0xFF }));

    // 213 + 11 header bytes no longer fit: nothing may be written after the refused header.
    EXPECT_EQ(bem_putFullHeader(0xA902, buffer.get(), &host, 213), QVN_ERR_BEM_PAYLOAD_TOO_LONG);
    EXPECT_EQ(buffer.zoz.length, 0u);
}

TEST(BemResponse, RecognisesResponsesByIdAndLengths)
{
    struct Case {
        const char* name;
        Bytes message;
        bool response;
        bool bootCodec;
    };
    Bytes claimsMore = bemResponse(0xA010, { 1, 2 });
    claimsMore[1] += 1;
    // A response without payload is 14 bytes long, so dropping one leaves the header incomplete.
    Bytes thirteen = bemResponse(0xA000, {});
    thirteen.pop_back();
    const Case cases[] = {
        { "header only", bemResponse(0xA000, {}), true, false },
        { "13 bytes", thirteen, false, false },
        { "a request id", bemResponse(0xA110, {}), false, false },
        { "debug report", bemResponse(0xA2F0, {}), true, false },
        { "transfer control", bemResponse(0xA900, {}), true, false },
        { "boot codec", bemResponse(0xA701, {}), true, true },
        { "store length claims more than arrived", claimsMore, false, false },
    };
    for (const Case& c : cases) {
        const ByteZoz m = viewOf(c.message);
        EXPECT_EQ(bem_isResponse(&m), c.response) << c.name;
        EXPECT_EQ(bem_isBootCodecResponse(&m), c.bootCodec) << c.name;
    }
    // With no data at all, the length must be tested before any byte is read.
    const ByteZoz empty { 0, 0, 0, nullptr };
    EXPECT_FALSE(bem_isResponse(&empty));
}

TEST(BemResponse, HeaderFieldsAndPayloadLength)
{
    const Bytes bytes = bemResponse(0xA010, counting(5), -1140, 3);
    const ByteZoz m = viewOf(bytes);
    BemHeader h {};
    ASSERT_EQ(bem_decodeResponseHeader(&m, &h), 0);
    EXPECT_EQ(h.messageId, 0xA010u);
    EXPECT_EQ(h.sequence, 3u);
    EXPECT_EQ(h.modelId, 0x0102u);
    EXPECT_EQ(h.serialId, 0x0A0B0C0Du);
    EXPECT_EQ(h.errorCode, -1140);
    EXPECT_EQ(bem_payloadLength(&m), 5);

    const Bytes thirteen(bytes.begin(), bytes.begin() + 13);
    const ByteZoz shortMessage = viewOf(thirteen);
    EXPECT_EQ(bem_decodeResponseHeader(&shortMessage, &h), QVN_ERR_BEM_RESPONSE_SHORT);
    EXPECT_EQ(bem_decodeResponseHeader(nullptr, &h), QVN_ERR_NO_OBJECT);
    EXPECT_EQ(bem_decodeResponseHeader(&m, nullptr), QVN_ERR_NO_OBJECT);
    // A message too short for its header has a payload length of 0, not a negative one.
    EXPECT_EQ(bem_payloadLength(&shortMessage), 0);
}

TEST(BemResponse, PayloadLengthNeverExceedsWhatArrived)
{
    Bytes bytes = bemResponse(0xA010, counting(4));
    // 5 - 12 would be negative; the result is held at 0.
    bytes[1] = 5; // a store length below the header's 12
    ByteZoz m = viewOf(bytes);
    EXPECT_EQ(bem_payloadLength(&m), 0);
    // The claim is 200 - 12 = 188 payload bytes, but only 4 arrived, and the smaller number wins.
    bytes[1] = 200; // announces far more than arrived
    m = viewOf(bytes);
    EXPECT_EQ(bem_payloadLength(&m), 4);
}

TEST(BemCursor, ReadsOnlyWholeFieldsAndStaysInvalid)
{
    const Bytes bytes = bemResponse(0xA010, { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A });
    const ByteZoz m = viewOf(bytes);
    BemCursor c = 0;
    EXPECT_EQ(bem_readU8(&m, &c), 0x01);
    EXPECT_EQ(bem_readU16(&m, &c), 0x0302);
    EXPECT_EQ(bem_readU24(&m, &c), 0x060504u);
    EXPECT_EQ(c, 6u);
    // Eight bytes from offset 6 would end at 14, beyond the 10-byte payload, so no partial value
    // is built from the 4 that remain.
    EXPECT_EQ(bem_readU64(&m, &c), 0u); // only 4 bytes left
    EXPECT_EQ(c, kBemCursorInvalid);
    EXPECT_EQ(bem_readU8(&m, &c), 0); // the bytes are there, but the cursor stays invalid
    EXPECT_EQ(bem_payloadAt(&m, &c), nullptr);

    // Only assigning a new offset makes the cursor usable again.
    c = 6;
    EXPECT_EQ(bem_readU32(&m, &c), 0x0A090807u); // ends exactly at the end of the message
    EXPECT_EQ(c, 10u);
    // Offset 10 is a legal place to end a read, but no byte is left to point at, so asking for one
    // invalidates the cursor.
    EXPECT_EQ(bem_payloadAt(&m, &c), nullptr);
    EXPECT_EQ(c, kBemCursorInvalid);

    c = 8;
    std::uint8_t out[4] = { 0xEE, 0xEE, 0xEE, 0xEE };
    bem_readBytes(&m, &c, out, 3);
    EXPECT_EQ(out[0], 0xEE); // nothing copied from a range that runs past the end
    EXPECT_EQ(c, kBemCursorInvalid);

    // In 32 bits, 0xFFFFFFF0 plus the 14 header bytes and the 4 to read comes to 2, which a plain
    // end-of-range comparison would accept.
    c = 0xFFFFFFF0u; // a cursor near the top must not wrap into range
    EXPECT_EQ(bem_readU32(&m, &c), 0u);
    EXPECT_EQ(c, kBemCursorInvalid);
}

TEST(BemCursor, AppendBytesChecksBothSides)
{
    const Bytes bytes = bemResponse(0xA010, counting(6, 1));
    const ByteZoz m = viewOf(bytes);
    TestBuffer out(4);
    BemCursor c = 1;
    EXPECT_EQ(bem_appendBytes(&m, &c, 3, out.get()), 0);
    EXPECT_EQ(out.bytes(), (Bytes { 2, 3, 4 }));
    EXPECT_EQ(c, 4u);
    // The source has these 2 bytes, but the output already holds 3 of 4. Neither side moves, so
    // the cursor stays valid.
    EXPECT_EQ(bem_appendBytes(&m, &c, 2, out.get()), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_EQ(c, 4u);
    EXPECT_EQ(out.zoz.length, 3u);
    // Offset 4 + 3 runs past the 6-byte payload. The output lacks room as well, so the code
    // returned shows that the source is checked first.
    EXPECT_EQ(bem_appendBytes(&m, &c, 3, out.get()), QVN_ERR_BEM_PAYLOAD_MISMATCH);
    EXPECT_EQ(c, kBemCursorInvalid);
}

TEST(BemDecodeFrame, PayloadMustBeConsumedExactly)
{
    struct Case {
        const char* name;
        Bytes message;
        int expected;
        std::uint32_t mode;
    };
    const Bytes header = bemResponse(0xA011, {});
    // A message that is no response leaves the result untouched at 0xFFFF. A payload of the wrong
    // length is reported only after the field has been read, so the result is already overwritten
    // and the return code must be checked before using it.
    const Case cases[] = {
        { "exact", bemResponse(0xA011, { 0x34, 0x12 }), 0, 0x1234 },
        { "one byte more", bemResponse(0xA011, { 0x34, 0x12, 0x00 }), QVN_ERR_BEM_PAYLOAD_MISMATCH, 0x1234 },
        { "one byte short reads the field as 0", bemResponse(0xA011, { 0x34 }), QVN_ERR_BEM_PAYLOAD_MISMATCH, 0 },
        { "13 bytes", Bytes(header.begin(), header.end() - 1), QVN_ERR_BEM_NOT_RESPONSE, 0xFFFF },
        { "a request", Bytes { 0xA1, 0x03, 0x11, 0x34, 0x12 }, QVN_ERR_BEM_NOT_RESPONSE, 0xFFFF },
    };
    for (const Case& c : cases) {
        const ByteZoz m = viewOf(c.message);
        OperatingModeResult r {};
        r.operatingMode = 0xFFFF;
        EXPECT_EQ(bem_decodeOperatingMode(&m, &r), c.expected) << c.name;
        EXPECT_EQ(r.operatingMode, c.mode) << c.name;
    }
}

TEST(BemDecodeFrame, HeaderOnlyGivesTheDevicesCode)
{
    const Bytes ok = bemResponse(0xA001, {});
    const Bytes failed = bemResponse(0xA001, {}, -5);
    ByteZoz m = viewOf(ok);
    BemResult r {};
    EXPECT_EQ(bem_decodeHeaderOnly(&m, &r), 0);
    m = viewOf(failed);
    // The code the device sent is passed through as the return value, and the header is filled in
    // even though it reports a failure.
    EXPECT_EQ(bem_decodeHeaderOnly(&m, &r), -5);
    EXPECT_EQ(r.header.messageId, 0xA001u);
    EXPECT_EQ(bem_decodeHeaderOnly(&m, nullptr), QVN_ERR_NO_OBJECT);
}

} // namespace bem_message_test_cases
