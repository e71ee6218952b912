#include <gtest/gtest.h>

#include <vector>

#include "common/errors/QVNErrorCode.h"
#include "model/messages/BstN2KDecode.h"
#include "model/messages/QuorZoz.h"

namespace {

struct Decoded {
    int result;
    N2KMsg_s frame;
};

Decoded decode(const std::vector<std::uint8_t>& bytes, std::uint32_t stamp = 4242)
{
    QuorZoz zoz(bytes.data(), bytes.size(), bytes.size() + 4);
    zoz.record()->stamp = stamp;
    Decoded out {};
    out.frame.length = 99;
    out.result = bst_decodeN2KMessage(zoz.record(), &out.frame);
    return out;
}

std::vector<std::uint8_t> dataOf(const N2KMsg_s& frame)
{
    return { frame.data, frame.data + frame.length };
}

TEST(BstN2KDecode, EachFormFillsTheFrame)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t pgn;
        std::uint8_t priority, source, destination;
        std::uint32_t timestamp;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        { "0x93 received with stamp",
            { 0x93, 0x0E, 0x03, 0x00, 0xEF, 0x01, 0xFF, 0x2A, 0x78, 0x56, 0x34, 0x12, 0x03, 0x11, 0x22, 0x33 }, 0x1EF00,
            3, 0x2A, 255, 0x12345678, { 0x11, 0x22, 0x33 } },
        { "0x92 received", { 0x92, 0x09, 0x06, 0x02, 0xFD, 0x01, 0xFF, 0x03, 0x02, 0xAA, 0xBB }, 130306, 6, 3, 255,
            4242, { 0xAA, 0xBB } },
        { "0x94 send: no source", { 0x94, 0x08, 0x02, 0x00, 0xEA, 0x00, 0x05, 0x02, 0x00, 0xEE }, 59904, 2, 255, 5,
            4242, { 0x00, 0xEE } },
        { "0x96 send single frame", { 0x96, 0x07, 0x03, 0x12, 0xF1, 0x01, 0xFF, 0x01, 0x09 }, 127250, 3, 255, 255, 4242,
            { 0x09 } },
        { "0x95 CAN frame, PDU2", { 0x95, 0x09, 0x10, 0x00, 0x00, 0x04, 0xF0, 0x8C, 1, 2, 3 }, 61444, 3, 0x00, 255,
            4242, { 1, 2, 3 } },
        { "0xD0 extended, destination from byte 3",
            { 0xD0, 0x0F, 0x00, 0x22, 0x11, 0x05, 0xEA, 0x18, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0xEE }, 0xEA00, 6,
            0x11, 0x22, 1, { 0x00, 0xEE } },
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.bytes);
        ASSERT_EQ(d.result, QVN_SUCCESS) << c.name;
        EXPECT_EQ(d.frame.PGN, c.pgn) << c.name;
        EXPECT_EQ(d.frame.priority, c.priority) << c.name;
        EXPECT_EQ(d.frame.source, c.source) << c.name;
        EXPECT_EQ(d.frame.destination, c.destination) << c.name;
        EXPECT_EQ(d.frame.timestamp, c.timestamp) << c.name;
        EXPECT_EQ(dataOf(d.frame), c.data) << c.name;
    }
}

TEST(BstN2KDecode, LengthsThatDisagreeOrOverrunAreRefused)
{
    const std::vector<std::uint8_t> refused[] = {
        { 0x93, 0x0F, 0x03, 0x00, 0xEF, 0x01, 0xFF, 0x2A, 0x78, 0x56, 0x34, 0x12, 0x03, 0x11, 0x22, 0x33 },
        { 0x93, 0x0E, 0x03, 0x00, 0xEF, 0x01, 0xFF, 0x2A, 0x78, 0x56, 0x34, 0x12, 0x09, 0x11, 0x22, 0x33 },
        { 0x94, 0x02, 0x02, 0x00 },
        { 0x96, 0x10, 0x03, 0x12, 0xF1, 0x01, 0xFF, 0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0 },
        { 0x95, 0x0F, 0x10, 0x00, 0x00, 0x04, 0xF0, 0x8C, 1, 2, 3, 4, 5, 6, 7, 8, 9 },
        { 0x95, 0x04, 0x10, 0x00, 0x00, 0x04 },
        { 0xD0, 0x0C, 0x00, 0x22, 0x11, 0x05, 0xEA, 0x18, 0x02, 0x01, 0x00, 0x00, 0x00 },
        { 0xD0, 0x40, 0x00, 0x22, 0x11, 0x05, 0xEA, 0x18, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0xEE },
    };
    for (const auto& bytes : refused)
        EXPECT_EQ(decode(bytes).result, QVN_ERR_N2K_FORM_LENGTH) << std::hex << int(bytes[0]);
}

TEST(BstN2KDecode, OtherIdsAreNotNmea2000)
{
    for (const std::vector<std::uint8_t>& bytes :
        { std::vector<std::uint8_t> { 0xA0, 0x01, 0x00 }, std::vector<std::uint8_t> { 157, 1, '$' } }) {
        const Decoded d = decode(bytes);
        EXPECT_EQ(d.result, QVN_ERR_N2K_NOT_N2K_FORM);
        EXPECT_EQ(d.frame.length, 0u);
    }
    EXPECT_EQ(decode({}).result, QVN_ERR_N2K_NOT_N2K_FORM);
}

} // namespace
