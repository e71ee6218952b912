/*
 * Runs NMEA 2000 messages in several wire forms through the decoder and compares the resulting
 * frame, or the error code that refuses the message. One table of cases drives the main test: a
 * case's bytes go into a Received block, bst_decodeN2KMessage reads the view over it, and on
 * success the record is checked field by field. Good messages are then cut at each shorter length
 * and must be refused. Two smaller tests cover null arguments and a 0x93 message with 224 data
 * bytes, the latter through decodeN2k93 directly.
 */
#include "model/messages/BstN2KDecode.h"

#include "common/errors/QVNErrorCode.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

namespace bst_n2_k_decode_test_cases {

namespace {

struct Expected {
    std::uint32_t pgn;
    std::uint8_t priority;
    std::uint8_t source;
    std::uint8_t destination;
    std::uint32_t timestamp;
    Bytes data;
};

struct FormCase {
    const char* name;
    Bytes message;
    int result;
    Expected frame; // checked only on success
};

// Expected as the frame's time in the 0x92, 0x94, 0x95 and 0x96 cases, even though 0x95 carries a
// 16-bit time of its own. The 0x93 and 0xD0 cases expect the time from the message, 0x12345678 and
// 5000, so taking the wrong source shows up.
constexpr std::uint32_t kBufferStamp = 777;

// A message as a receive buffer holds it: in a block with room to spare, of which the first
// inUse bytes are in use. The decoders must go by the bytes in use, never by the block.
struct Received {
    // block is declared before zoz, so it is filled before the view takes its address and size.
    // Changing the order of the two members would break that.
    Received(const Bytes& message, std::size_t inUse)
        : block(message + Bytes(4, 0))
    {
        byteZozInitExternal(&zoz, block.data(), block.size());
        zoz.length = inUse;
        zoz.stamp = kBufferStamp;
    }
    explicit Received(const Bytes& message)
        : Received(message, message.size())
    {
    }
    // zoz points into this object's own block, so a copied view would still refer to the block of
    // the original.
    Received(const Received&) = delete;

    Bytes block;
    ByteZoz zoz;
};

// The header takes 13 bytes, nine up to kind and four of time, so three data bytes need a
// totalLength of 16. The length is written as passed, which lets a case give a wrong one. Bytes 2A
// FF EE 18 are a CAN identifier, low byte first: source 0x2A, PGN 0xEE00 (60928), priority 6.
Bytes d0Message(std::uint8_t kind, std::uint16_t totalLength, const Bytes& data)
{
    Bytes m = { 0xD0, static_cast<std::uint8_t>(totalLength), static_cast<std::uint8_t>(totalLength >> 8), 0x42, 0x2A,
        0xFF, 0xEE, 0x18, kind };
    return m + le32(5000) + data;
}

TEST(BstN2KDecode, DecodeEachFormOrRefuseItsLengths)
{
    // The store length leaves out the first two bytes: 16 bytes in total give 0x0E, which is 11
    // header bytes and 3 of data.
    const Bytes received93
        = { 0x93, 0x0E, 0x03, 0x00, 0xEF, 0x01, 0xFF, 0x2A, 0x78, 0x56, 0x34, 0x12, 0x03, 0x11, 0x22, 0x33 };
    Bytes wrongStore93 = received93;
    wrongStore93[1] = 0x0F;
    // Five data bytes would end at byte 18, still inside the 20-byte block, so this must be
    // refused by the bytes in use.
    Bytes dataPast93 = received93;
    dataPast93[12] = 0x05; // announces 5 data bytes, 3 arrived
    const Bytes send94 = { 0x94, 0x09, 0x06, 0x00, 0xEA, 0x00, 0x17, 0x03, 0x00, 0xEE, 0x00 };
    const Bytes send94NoHeader = { 0x94, 0x02, 0x02, 0x00 }; // store length right, header missing
    const Bytes send96 = { 0x96, 0x07, 0x02, 0x00, 0xEA, 0x00, 0xFF, 0x01, 0x55 };
    // The store length is consistent, 6 + 9 = 15; the ninth data byte is what a single frame
    // cannot hold.
    Bytes send96Long = Bytes { 0x96, 0x0F, 0x02, 0x00, 0xEA, 0x00, 0xFF, 0x09 } + counting(9);
    const Bytes can95 = { 0x95, 0x09, 0x10, 0x00, 0x00, 0x04, 0xF0, 0x8C, 0x11, 0x22, 0x33 };
    // The identifier reads 0x18EA172A. Its PDU format 0xEA is below 240, so 0x17 is the
    // destination and not part of PGN 0xEA00 (59904).
    const Bytes can95Pdu1 = { 0x95, 0x06, 0x10, 0x00, 0x2A, 0x17, 0xEA, 0x18 };
    const Bytes can95Store15 = Bytes { 0x95, 0x0F, 0, 0, 0, 0x04, 0xF0, 0x0C } + counting(9);
    const Bytes can95Store4 = { 0x95, 0x04, 0x10, 0x00, 0x00, 0x04 };
    const Bytes legacy92 = { 0x92, 0x09, 0x02, 0x00, 0xF8, 0x01, 0xFF, 0x05, 0x02, 0xAA, 0xBB };
    Bytes legacy92Past = legacy92;
    legacy92Past[8] = 0x04;
    const Bytes bemResponse = { 0xA0, 0x0C, 0x10, 1, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0, 0 };

    const std::vector<FormCase> cases = {
        { "received message", received93, 0, { 0x1EF00, 3, 0x2A, 0xFF, 0x12345678, { 0x11, 0x22, 0x33 } } },
        { "received message, store length off by one", wrongStore93, QVN_ERR_N2K_FORM_LENGTH, {} },
        { "received message, data past the end", dataPast93, QVN_ERR_N2K_FORM_LENGTH, {} },
        { "send request", send94, 0, { 59904, 6, 255, 0x17, kBufferStamp, { 0x00, 0xEE, 0x00 } } },
        { "send request without its header", send94NoHeader, QVN_ERR_N2K_FORM_LENGTH, {} },
        { "single-frame send", send96, 0, { 59904, 2, 255, 255, kBufferStamp, { 0x55 } } },
        { "single-frame send of 9 bytes", send96Long, QVN_ERR_N2K_FORM_LENGTH, {} },
        { "CAN frame, PDU2, sent by the gateway", can95, 0,
            { 61444, 3, 0x00, 255, kBufferStamp, { 0x11, 0x22, 0x33 } } },
        { "CAN frame, PDU1", can95Pdu1, 0, { 59904, 6, 0x2A, 0x17, kBufferStamp, {} } },
        { "CAN frame with store length 15", can95Store15, QVN_ERR_N2K_FORM_LENGTH, {} },
        { "CAN frame with store length 4", can95Store4, QVN_ERR_N2K_FORM_LENGTH, {} },
        { "extended message", d0Message(3, 16, { 1, 2, 3 }), 0, { 60928, 6, 0x2A, 255, 5000, { 1, 2, 3 } } },
        { "extended message addressed through byte 3", d0Message(2, 14, { 9 }), 0,
            { 60928, 6, 0x2A, 0x42, 5000, { 9 } } },
        { "extended length field below its header", d0Message(3, 12, {}), QVN_ERR_N2K_FORM_LENGTH, {} },
        { "extended length past the bytes", d0Message(3, 16 + 222, { 1, 2, 3 }), QVN_ERR_N2K_FORM_LENGTH, {} },
        { "extended length over 224 data bytes", d0Message(3, 13 + 225, Bytes(225, 0)), QVN_ERR_N2K_FORM_LENGTH, {} },
        { "legacy form", legacy92, 0, { 129024, 2, 0x05, 0xFF, kBufferStamp, { 0xAA, 0xBB } } },
        { "legacy form, data past the end", legacy92Past, QVN_ERR_N2K_FORM_LENGTH, {} },
        { "a BEM response is no NMEA 2000 form", bemResponse, QVN_ERR_N2K_NOT_N2K_FORM, {} },
        { "an NMEA 0183 sentence is no NMEA 2000 form", { 157, 1, '$' }, QVN_ERR_N2K_NOT_N2K_FORM, {} },
        { "no bytes", {}, QVN_ERR_N2K_NOT_N2K_FORM, {} },
    };
    for (const FormCase& c : cases) {
        const Received m(c.message);
        N2KMsg_s frame {};
        // Starts from a stale length, so the zero expected for a message of no known form must
        // come from the decoder.
        frame.length = 99;
        ASSERT_EQ(bst_decodeN2KMessage(&m.zoz, &frame), c.result) << c.name;
        if (c.result == QVN_ERR_N2K_NOT_N2K_FORM) {
            EXPECT_EQ(frame.length, 0u) << c.name;
        }
        if (c.result != 0)
            continue;
        EXPECT_EQ(frame.PGN, c.frame.pgn) << c.name;
        EXPECT_EQ(frame.priority, c.frame.priority) << c.name;
        EXPECT_EQ(frame.source, c.frame.source) << c.name;
        EXPECT_EQ(frame.destination, c.frame.destination) << c.name;
        EXPECT_EQ(frame.timestamp, c.frame.timestamp) << c.name;
        EXPECT_EQ(Bytes(frame.data, frame.data + frame.length), c.frame.data) << c.name;

        // Cut anywhere, a good message must be refused rather than read past its end, even
        // with the rest of it still in the block.
        for (std::size_t cut = 0; cut < c.message.size(); ++cut) {
            // Any error will do here, because the code depends on the cut: with no bytes left it
            // is the one for an unknown form.
            const Received shorter(c.message, cut);
            EXPECT_NE(bst_decodeN2KMessage(&shorter.zoz, &frame), 0) << c.name << " cut to " << cut;
        }
    }
}

TEST(BstN2KDecode, MissingMessageOrFrameIsNoObject)
{
    const Received m({ 0x96, 0x07, 0x02, 0x00, 0xEA, 0x00, 0xFF, 0x01, 0x55 });
    N2KMsg_s frame {};
    EXPECT_EQ(bst_decodeN2KMessage(nullptr, &frame), QVN_ERR_NO_OBJECT);
    EXPECT_EQ(bst_decodeN2KMessage(&m.zoz, nullptr), QVN_ERR_NO_OBJECT);
}

TEST(BstN2KDecode, LargestReceivedMessageFillsTheRecord)
{
    // The store length is 11 + 224 = 235, which still fits its single byte. The last data byte is
    // checked to show that the copy reached the end.
    const Bytes m = Bytes { 0x93, 235, 0x02, 0x00, 0xEF, 0x01, 0xFF, 0x2A } + le32(1) + Bytes { 224 } + counting(224);
    const ByteZoz view = viewOf(m);
    N2KMsg_s frame {};
    ASSERT_EQ(decodeN2k93(&view, &frame), 0);
    EXPECT_EQ(frame.length, 224u);
    EXPECT_EQ(frame.data[223], 223);
}

} // namespace

} // namespace bst_n2_k_decode_test_cases
