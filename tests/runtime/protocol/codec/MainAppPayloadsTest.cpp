/*
 * Checks the codecs for the messages of the main application: identity, settings, PGN lists, test
 * functions and tunnelled data. One table runs the encoders and compares bytes, and another runs
 * the decoders on answers built with bemResponse and compares return codes. The remaining tests
 * decode into records and inspect fields, since a code alone does not show what was stored,
 * cleared or left alone. Decoders treat a device error and a surplus byte in different ways, so
 * the expected codes have to be read row by row.
 */
#include "PayloadTestTables.h"
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/codec/PgnListPayloads.h"
#include "runtime/protocol/codec/TestJigPayloads.h"
#include "runtime/protocol/codec/TunnelPayloads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace main_app_payloads_test_cases {

using namespace bem_test;

namespace {

// The characters alone, without a terminator, because the messages bound such text by a count.
Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// The payload is 22 bytes long. The decode table also sends it one byte short, which must be a
// mismatch.
Bytes hardwareInfoPayload()
{
    // versions 1.23 and 2.345, dates day 1, times 32768 (noon), hardware 1.05, 90061 s, sub id 7, mode 2
    return le16(123) + le16(1) + le16(32768) + le16(2345) + le16(1) + le16(32768) + le16(105) + le32(90061) + le16(7)
        + le16(2);
}

// A fixed 32-byte text field as sent by a device, padded with 0xFF and without a terminator. The
// string may have at most 32 characters, because memcpy would write past the field beyond that.
Bytes productText(const std::string& s)
{
    Bytes b(32, 0xFF);
    std::memcpy(b.data(), s.data(), s.size());
    return b;
}

// Put behind a complete payload to see whether a decoder accounts for every byte it was given.
const Bytes kStrayByte = { 0x00 };

} // namespace

TEST(MainAppRequests, EncodeToTheDeviceLayouts)
{
    // 222 bytes are the most an echo request takes: command byte, count and data give 224, or
    // 0xE0. Answers have a separate limit, as the decode table accepts 223 bytes and refuses 224.
    const Bytes echo222 = counting(222);
    const Bytes echo223 = counting(223);
    // This key and the value below are too long to send. They must be refused and not dropped,
    // because a key-value message without a value is a read.
    const Bytes key26(26, 'k');
    const Bytes value176(176, 'v');
    const std::string long80(80, 'x');
    const std::uint8_t flags[] = { 1, 0, 1 };
    const std::uint8_t ab[] = { 'a', 'b' };
    const std::uint8_t k[] = { 'k' };
    const std::uint8_t v1[] = { 'v', '1' };
    // The lambdas capture these views by reference, so the views and the bytes behind them must
    // last until the table has run.
    ByteZoz echoOk = viewOf(echo222);
    ByteZoz echoLong = viewOf(echo223);

    Bytes echoSent = { 0xA1, 0xE0, 0x18, 222 };
    echoSent = echoSent + echo222;
    // The inner count is 72 because it includes itself and the 0x01 byte as well as the 70
    // characters, and the command byte makes the store length 73. In the same way HELM has the
    // count 4 + 2 = 6.
    Bytes longTextSent = { 0xA1, 73, 0x44, 72, 0x01 };
    longTextSent = longTextSent + Bytes(70, 'x');

    // Setting an empty value must give the same bytes as the get, which makes the refusal of
    // oversize keys and values necessary. Text is treated differently: 80 characters are cut to 70
    // and the call succeeds. kRxMaskOmitted leaves the mask out of the message, so the store
    // length is 6 and not 10. Numbers go low byte first, so PGN 129025, or 0x1F801, becomes 01 F8
    // 01 00. Manufacturer information and the deletion of list 3 are refused by id.
    runEncodeCases({
        { "set operating mode", [](ByteZoz* b) { return bem_encodeSetOperatingMode(b, 3); }, 0,
            { 0xA1, 0x03, 0x11, 0x03, 0x00 } },
        { "set P-code enables", [&](ByteZoz* b) { return bem_encodeSetPortFlags(0xA113, b, flags, 3); }, 0,
            { 0xA1, 0x05, 0x13, 0x03, 0x01, 0x00, 0x01 } },
        { "set total time", [](ByteZoz* b) { return bem_encodeSetTotalTime(b, 0x01020304, 0xAABBCCDD); }, 0,
            { 0xA1, 0x09, 0x15, 0x04, 0x03, 0x02, 0x01, 0xDD, 0xCC, 0xBB, 0xAA } },
        { "get port baud rate", [](ByteZoz* b) { return bem_encodeGetPortBaudRate(b, 2); }, 0,
            { 0xA1, 0x02, 0x17, 0x02 } },
        { "set port baud rate", [](ByteZoz* b) { return bem_encodeSetPortBaudRate(b, 1, 38400, 4800); }, 0,
            { 0xA1, 0x0A, 0x17, 0x01, 0x00, 0x96, 0x00, 0x00, 0xC0, 0x12, 0x00, 0x00 } },
        { "echo of 222 bytes", [&](ByteZoz* b) { return bem_encodeEcho(b, &echoOk); }, 0, echoSent },
        { "echo of 223 bytes", [&](ByteZoz* b) { return bem_encodeEcho(b, &echoLong); }, QVN_ERR_BEM_ECHO_TOO_LONG,
            {} },
        { "JSON-RPC", [](ByteZoz* b) { return bem_encodeJsonRpc(b, "{}", 2); }, 0,
            { 0xA1, 0x04, 0x19, 0x02, 0x7B, 0x7D } },
        { "get key-value", [&](ByteZoz* b) { return bem_encodeGetKeyValue(b, 0x500, ab, 2); }, 0,
            { 0xA1, 0x08, 0x1A, 0x00, 0x05, 0x00, 0x00, 0x02, 'a', 'b' } },
        { "set with an empty value is the get",
            [&](ByteZoz* b) { return bem_encodeSetKeyValue(b, 0x500, ab, 2, nullptr, 0); }, 0,
            { 0xA1, 0x08, 0x1A, 0x00, 0x05, 0x00, 0x00, 0x02, 'a', 'b' } },
        { "set key-value", [&](ByteZoz* b) { return bem_encodeSetKeyValue(b, 0x501, k, 1, v1, 2); }, 0,
            { 0xA1, 0x0A, 0x1A, 0x01, 0x05, 0x00, 0x00, 0x01, 'k', 0x02, 'v', '1' } },
        { "26-byte key is refused, not sent as a read",
            [&](ByteZoz* b) { return bem_encodeSetKeyValue(b, 0x501, key26.data(), 26, v1, 2); },
            QVN_ERR_BEM_PAYLOAD_TOO_LONG, {} },
        { "176-byte value is refused, not sent as a read",
            [&](ByteZoz* b) { return bem_encodeSetKeyValue(b, 0x501, k, 1, value176.data(), 176); },
            QVN_ERR_BEM_PAYLOAD_TOO_LONG, {} },
        { "set CAN configuration", [](ByteZoz* b) { return bem_encodeSetCanConfig(b, 10, 1, 2); }, 0,
            { 0xA1, 0x04, 0x42, 0x0A, 0x01, 0x02 } },
        { "installation description", [](ByteZoz* b) { return bem_encodeSetCanInfoText(0xA143, b, "HELM", 4); }, 0,
            { 0xA1, 0x07, 0x43, 0x06, 0x01, 'H', 'E', 'L', 'M' } },
        { "80 characters go as 70",
            [&](ByteZoz* b) { return bem_encodeSetCanInfoText(0xA144, b, long80.data(), long80.size()); }, 0,
            longTextSent },
        { "manufacturer information cannot be set",
            [](ByteZoz* b) { return bem_encodeSetCanInfoText(0xA145, b, "X", 1); }, QVN_ERR_BEM_BAD_ID, {} },
        { "receive enable without mask",
            [](ByteZoz* b) { return bem_encodeSetRxPgnEnable(b, 129025, 1, kRxMaskOmitted); }, 0,
            { 0xA1, 0x06, 0x46, 0x01, 0xF8, 0x01, 0x00, 0x01 } },
        { "receive enable with mask", [](ByteZoz* b) { return bem_encodeSetRxPgnEnable(b, 129025, 1, 0x0F); }, 0,
            { 0xA1, 0x0A, 0x46, 0x01, 0xF8, 0x01, 0x00, 0x01, 0x0F, 0x00, 0x00, 0x00 } },
        { "transmit enable", [](ByteZoz* b) { return bem_encodeSetTxPgnEnable(b, 129025, 0, 1000); }, 0,
            { 0xA1, 0x0A, 0x47, 0x01, 0xF8, 0x01, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00 } },
        { "delete list 3", [](ByteZoz* b) { return bem_encodePgnListId(0xA14A, b, 3); }, QVN_ERR_BEM_BAD_ID, {} },
        { "revert list 2", [](ByteZoz* b) { return bem_encodePgnListId(0xA14C, b, 2); }, 0,
            { 0xA1, 0x02, 0x4C, 0x02 } },
        { "set channel range", [](ByteZoz* b) { return bem_encodeSetChannelSetting(0xA160, b, 4, 2); }, 0,
            { 0xA1, 0x03, 0x60, 0x04, 0x02 } },
        { "sample request", [](ByteZoz* b) { return bem_encodeSampleRequest(b, 1, 3, 255); }, 0,
            { 0xA1, 0x04, 0x62, 0x01, 0x03, 0xFF } },
        { "USB supply on", [](ByteZoz* b) { return bem_encodeSelection(0xA172, b, 1); }, 0,
            { 0xA1, 0x02, 0x72, 0x01 } },
        { "I2C write", [&](ByteZoz* b) { return bem_encodeI2cWrite(b, flags, 3); }, 0,
            { 0xA1, 0x05, 0x79, 0x03, 0x01, 0x00, 0x01 } },
        { "I2C read", [](ByteZoz* b) { return bem_encodeI2cRead(b, 16); }, 0, { 0xA1, 0x02, 0x7A, 0x10 } },
    });
}

TEST(MainAppResponses, DecodersAcceptRealAnswersAndRejectTheRest)
{
    const Bytes hw = hardwareInfoPayload();
    // Format 17 carries four 32-byte texts between its numbers and two closing bytes, 138 bytes in
    // all. The table also accepts a payload that has only another format number, 5.
    const Bytes fullProduct = le32(17) + le16(2100) + le16(1234) + productText("Gateway A") + productText("1.2.3")
        + productText("Rev A") + productText("000123") + Bytes { 1, 2 };
    // Transfer id 5 and variant 0x1100 come first. The three bytes 3, 0, 2 mean three entries in
    // total, starting at entry 0, with two in this message. Each entry is an index followed by a
    // PGN of three bytes, low byte first.
    const Bytes supportedList = Bytes { 5 } + le32(0x1100) + le16(2100) + Bytes { 3, 0, 2 } + Bytes { 0 }
        + Bytes { 0x00, 0xEE, 0x00 } + Bytes { 1 } + Bytes { 0x00, 0xEA, 0x00 };
    // The same total, start and count as above, but with two-byte entries and no 16-bit field
    // after the variant.
    const Bytes rxList = Bytes { 5 } + le32(0x1101) + Bytes { 2, 0, 2, 0, 1, 1, 3 };
    // Variant 0x1102 has four-byte entries that end in a 16-bit number, here 1000. Variant 0x1103
    // has the same message id but holds bit arrays, so the variant decides how the rest is read.
    const Bytes txList = Bytes { 5 } + le32(0x1102) + Bytes { 1, 0, 1, 0, 3 } + le16(1000);
    // Key and value each follow their own size byte. One byte more or a size beyond the data
    // breaks the sum that the decoder checks.
    const Bytes keyValue = le32(0x501) + Bytes { 1, 'k', 2, 'v', '1' };

    // Some decoders pass on a device error before they judge the length: hardware information
    // without payload gives -5. CAN configuration judges the length first and reports a mismatch
    // for the same answer. The lid switch returns -5 even with a complete payload. A stray byte is
    // no response for P-codes but a mismatch for duplicate deletion. The rows for entries 255 and
    // 254 announce two entries from there, so the sum of start and count has to be checked, not
    // just each number.
    runDecodeCases({
        { "hardware information", into<HardwareInfoResult, bem_decodeHardwareInfo>(), bemResponse(0xA010, hw), 0 },
        { "hardware information error without payload", into<HardwareInfoResult, bem_decodeHardwareInfo>(),
            bemResponse(0xA010, {}, -5), -5 },
        { "hardware information a byte short", into<HardwareInfoResult, bem_decodeHardwareInfo>(),
            bemResponse(0xA010, Bytes(hw.begin(), hw.end() - 1)), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "CAN configuration is not error-first", into<CanConfigResult, bem_decodeCanConfig>(),
            bemResponse(0xA042, {}, -5), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "CAN configuration", into<CanConfigResult, bem_decodeCanConfig>(), bemResponse(0xA042, counting(12)), 0 },
        { "operating mode with a baud rate too", into<OperatingModeResult, bem_decodeOperatingMode>(),
            bemResponse(0xA011, le16(1) + le32(38400)), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "P-codes", into<PortFlagsResult, bem_decodePortPCodes>(), bemResponse(0xA013, { 3, 1, 0, 1 }), 0 },
        { "17 P-codes", into<PortFlagsResult, bem_decodePortPCodes>(), bemResponse(0xA013, Bytes { 17 } + Bytes(17, 1)),
            QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "P-codes with a stray byte", into<PortFlagsResult, bem_decodePortPCodes>(),
            bemResponse(0xA013, Bytes { 3, 1, 0, 1 } + kStrayByte), QVN_ERR_BEM_NOT_RESPONSE },
        { "duplicate deletion with a stray byte", into<PortFlagsResult, bem_decodePortFlags>(),
            bemResponse(0xA014, Bytes { 3, 1, 0, 1 } + kStrayByte), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "total time", into<TotalTimeResult, bem_decodeTotalTime>(), bemResponse(0xA015, le32(3600)), 0 },
        { "total time of 19 bytes", into<TotalTimeResult, bem_decodeTotalTime>(),
            bemResponse(0xA015, le32(3600) + kStrayByte), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "port baud rate", into<PortBaudRateResult, bem_decodePortBaudRate>(),
            bemResponse(0xA017, Bytes { 4, 1, 0 } + le32(38400) + le32(4800)), 0 },
        { "echo of 223 bytes", into<ByteArrayResult, bem_decodeByteArray>(),
            bemResponse(0xA018, Bytes { 223 } + counting(223)), 0 },
        { "echo count 224", into<ByteArrayResult, bem_decodeByteArray>(),
            bemResponse(0xA018, Bytes { 224 } + counting(224)), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "echo count beyond the bytes", into<ByteArrayResult, bem_decodeByteArray>(),
            bemResponse(0xA018, Bytes { 5, 1, 2, 3 }), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "key-value", into<KeyValueResult, bem_decodeKeyValue>(), bemResponse(0xA01A, keyValue), 0 },
        { "key-value from a request is rejected, not 0", into<KeyValueResult, bem_decodeKeyValue>(),
            Bytes { 0xA1, 0x08, 0x1A, 0x01, 0x05, 0x00, 0x00, 0x01, 'k', 0x00 }, QVN_ERR_BEM_NOT_RESPONSE },
        { "key-value error first", into<KeyValueResult, bem_decodeKeyValue>(), bemResponse(0xA01A, {}, -5), -5 },
        { "key-value variant 0x505 is rejected, not 0", into<KeyValueResult, bem_decodeKeyValue>(),
            bemResponse(0xA01A, le32(0x505) + Bytes { 1, 'k', 0 }), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "key-value with a stray byte", into<KeyValueResult, bem_decodeKeyValue>(),
            bemResponse(0xA01A, keyValue + kStrayByte), QVN_ERR_BEM_NOT_RESPONSE },
        { "supported PGN list", into<SupportedPgnListResult, bem_decodeSupportedPgnList>(),
            bemResponse(0xA040, supportedList), 0 },
        { "supported PGN list of another variant", into<SupportedPgnListResult, bem_decodeSupportedPgnList>(),
            bemResponse(0xA040, Bytes { 5 } + le32(0x1101) + le16(2100) + Bytes { 0, 0, 0 }),
            QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "supported PGN sub-list past entry 255", into<SupportedPgnListResult, bem_decodeSupportedPgnList>(),
            bemResponse(0xA040, Bytes { 5 } + le32(0x1100) + le16(2100) + Bytes { 3, 255, 2 } + Bytes(8, 0)),
            QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "product information", into<ProductInfoResult, bem_decodeProductInfo>(), bemResponse(0xA041, fullProduct),
            0 },
        { "product information of another format", into<ProductInfoResult, bem_decodeProductInfo>(),
            bemResponse(0xA041, le32(5)), 0 },
        { "product information, first of five messages", into<ProductInfoResult, bem_decodeProductInfoPart1>(),
            bemResponse(0xA041, le16(2100) + le16(1234) + Bytes { 1, 2 }), 0 },
        { "product information text", into<ProductInfoTextResult, bem_decodeProductInfoText>(),
            bemResponse(0xA041, productText("Gateway A"), 0, 2), 0 },
        { "installation description", into<CanInfoFieldResult, bem_decodeCanInfoField>(),
            bemResponse(0xA043, Bytes { 6, 1 } + text("HELM")), 0 },
        { "installation description error first", into<CanInfoFieldResult, bem_decodeCanInfoField>(),
            bemResponse(0xA043, {}, -5), -5 },
        { "71 characters", into<CanInfoFieldResult, bem_decodeCanInfoField>(),
            bemResponse(0xA043, Bytes { 73, 1 } + Bytes(71, 'x')), QVN_ERR_BEM_TEXT_TOO_LONG },
        { "receive enable", into<RxPgnEnableResult, bem_decodeRxPgnEnable>(),
            bemResponse(0xA046, le32(129025) + Bytes { 7 } + le32(3)), 0 },
        { "transmit enable", into<TxPgnEnableResult, bem_decodeTxPgnEnable>(),
            bemResponse(0xA047, le32(129025) + Bytes { 1 } + le32(1000) + le32(5000) + Bytes { 3 }), 0 },
        { "receive list", into<RxPgnListResult, bem_decodeRxPgnList>(), bemResponse(0xA04E, rxList), 0 },
        { "receive sub-list past entry 254", into<RxPgnListResult, bem_decodeRxPgnList>(),
            bemResponse(0xA04E, Bytes { 5 } + le32(0x1101) + Bytes { 2, 254, 2, 0, 1, 1, 3 }),
            QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "transmit list", into<TxPgnListResult, bem_decodeTxPgnList>(), bemResponse(0xA04F, txList), 0 },
        { "transmit enable array of 33 bytes", into<TxPgnListResult, bem_decodeTxPgnList>(),
            bemResponse(0xA04F, Bytes { 5 } + le32(0x1103) + Bytes { 33 } + Bytes(33, 0xFF) + Bytes { 0 }),
            QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "transmit list of another variant", into<TxPgnListResult, bem_decodeTxPgnList>(),
            bemResponse(0xA04F, Bytes { 5 } + le32(0x1104) + Bytes { 0, 0, 0 }), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "list id", into<PgnListIdResult, bem_decodePgnListId>(), bemResponse(0xA04A, { 1 }), 0 },
        { "list parameters", into<PgnListParamsResult, bem_decodePgnListParams>(), bemResponse(0xA04D, counting(14)),
            0 },
        { "channel setting", into<ChannelSettingResult, bem_decodeChannelSetting>(), bemResponse(0xA060, { 4, 2 }), 0 },
        { "sample request", into<SampleRequestResult, bem_decodeSampleRequest>(),
            bemResponse(0xA062, Bytes { 0, 3, 10 } + le32(0x2000)), 0 },
        { "sample request error first", into<SampleRequestResult, bem_decodeSampleRequest>(),
            bemResponse(0xA062, {}, -5), -5 },
        { "sample structure of 3 bytes", into<SampleRequestResult, bem_decodeSampleRequest>(),
            bemResponse(0xA062, Bytes { 0, 3, 10, 1, 2, 3 }), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "lid switch", into<FlagResult, bem_decodeFlag>(), bemResponse(0xA070, { 1 }), 0 },
        { "lid switch passes the device's code", into<FlagResult, bem_decodeFlag>(), bemResponse(0xA070, { 1 }, -5),
            -5 },
        { "lid switch of 2 bytes", into<FlagResult, bem_decodeFlag>(), bemResponse(0xA070, { 1, 0 }),
            QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "I2C read passes the device's code", into<ByteArrayResult, bem_decodeI2cRead>(),
            bemResponse(0xA07A, { 2, 0xAB, 0xCD }, -7), -7 },
    });
}

TEST(MainAppResponses, HardwareInformationFieldsAndUntouchedRecordOnError)
{
    const Bytes ok = bemResponse(0xA010, hardwareInfoPayload());
    HardwareInfoResult r {};
    ByteZoz m = viewOf(ok);
    ASSERT_EQ(bem_decodeHardwareInfo(&m, &r), 0);
    // Versions are stored as sent, so 1.23 stays 123 and the caller has to place the decimal
    // point.
    EXPECT_EQ(r.bootloaderVersion, 123u);
    EXPECT_EQ(r.bootloaderDate.day, 1);
    EXPECT_EQ(r.bootloaderDate.month, 1);
    // Day 1 is 1 January 1900, so the day count starts at 1 and not at 0.
    EXPECT_EQ(r.bootloaderDate.year, 1900);
    // 32768 is half of the 65536 steps in a day, which gives exactly noon.
    EXPECT_EQ(r.bootloaderTime.hours, 12);
    EXPECT_EQ(r.bootloaderTime.minutes, 0);
    EXPECT_EQ(r.applicationVersion, 2345u);
    EXPECT_EQ(r.hardwareVersion, 105u);
    // 90061 seconds are 25 x 3600 + 60 + 1.
    EXPECT_EQ(r.totalOperatingTime.hours, 25); // not wrapped at 24
    EXPECT_EQ(r.totalOperatingTime.minutes, 1);
    EXPECT_EQ(r.totalOperatingTime.seconds, 1);
    EXPECT_EQ(r.modelSubId, 7);
    EXPECT_EQ(r.operatingMode, 2);
    // The header built by bemResponse has the bytes 0x02, 0x01 here, read low byte first.
    EXPECT_EQ(r.head.header.modelId, 0x0102u);

    const Bytes failed = bemResponse(0xA010, {}, -5);
    m = viewOf(failed);
    HardwareInfoResult untouched {};
    // A recognisable value that must survive the failed decode. This holds for hardware
    // information; the installation description decoder, by contrast, clears its text length on a
    // device error.
    untouched.bootloaderVersion = 0xDEAD;
    EXPECT_EQ(bem_decodeHardwareInfo(&m, &untouched), -5);
    EXPECT_EQ(untouched.bootloaderVersion, 0xDEADu);
}

TEST(MainAppResponses, KeyValueSizesOverTheirLimitsAreCleared)
{
    // All 26 key bytes are present, so the refusal comes from the limit on the key size and not
    // from missing data.
    const Bytes longKey = bemResponse(0xA01A, le32(0x500) + Bytes { 26 } + Bytes(26, 'k') + Bytes { 0 });
    const Bytes longValue = bemResponse(0xA01A, le32(0x500) + Bytes { 1, 'k', 176 } + Bytes(176, 'v'));
    KeyValueResult r {};
    // A stale size that would let a caller read an old key if the decoder left it in place.
    r.keySize = 9;
    ByteZoz m = viewOf(longKey);
    EXPECT_EQ(bem_decodeKeyValue(&m, &r), QVN_ERR_BEM_PAYLOAD_MISMATCH);
    EXPECT_EQ(r.keySize, 0);
    m = viewOf(longValue);
    EXPECT_EQ(bem_decodeKeyValue(&m, &r), QVN_ERR_BEM_PAYLOAD_MISMATCH);
    EXPECT_EQ(r.valueSize, 0);
    // The key comes before the value and was in order, so its size stays. After a refusal only the
    // part that broke its limit is reset, and the return code must be checked before the record is
    // used.
    EXPECT_EQ(r.keySize, 1);
}

TEST(MainAppResponses, PgnListAnswersAccumulateWithinOneTransfer)
{
    // The record is carried from one answer to the next and collects entries, so it has to start
    // out empty and must not be reset between messages of one transfer.
    SupportedPgnListResult list {};
    const Bytes first = bemResponse(
        0xA040, Bytes { 5 } + le32(0x1100) + le16(2100) + Bytes { 3, 0, 2, 0, 0x00, 0xEE, 0x00, 1, 0x00, 0xEA, 0x00 });
    // The last entry of the same transfer: three in total, starting at 2, one in this message. It
    // also carries sequence number 2.
    const Bytes second
        = bemResponse(0xA040, Bytes { 5 } + le32(0x1100) + le16(2100) + Bytes { 3, 2, 1, 2, 0x10, 0xF0, 0x01 }, 0, 2);
    // It differs in the transfer id, 6, and announces the same last entry with PGN 0. Accepting it
    // would complete the list with a wrong entry.
    const Bytes otherTransfer
        = bemResponse(0xA040, Bytes { 6 } + le32(0x1100) + le16(2100) + Bytes { 3, 2, 1, 2, 0, 0, 0 });
    ByteZoz m = viewOf(first);
    ASSERT_EQ(bem_decodeSupportedPgnList(&m, &list), 0);
    m = viewOf(otherTransfer);
    EXPECT_EQ(bem_decodeSupportedPgnList(&m, &list), QVN_ERR_BEM_PAYLOAD_MISMATCH);
    // The refused answer must not disturb the two entries collected so far, so that the transfer
    // can still go on.
    EXPECT_EQ(list.receivedCount, 2);
    m = viewOf(second);
    ASSERT_EQ(bem_decodeSupportedPgnList(&m, &list), 0);
    // Equal counts are how a caller can tell that the list is complete.
    EXPECT_EQ(list.receivedCount, list.totalCount);
    // The bytes 00 EE 00 are 0xEE00, or 60928. The third entry, 10 F0 01, is 0x1F010, or 126992,
    // and needs all three bytes.
    EXPECT_EQ(list.pgn[0], 60928u);
    EXPECT_EQ(list.pgn[1], 59904u);
    EXPECT_EQ(list.pgn[2], 126992u);
    EXPECT_EQ(list.pgnIndex[2], 2);

    TxPgnListResult tx {};
    // The count starts as unknown, so the decoder has to replace this marker with a real count and
    // not add to it.
    tx.enabledPgnCount = kEnabledPgnCountUnknown;
    // Two bit arrays, each behind its own size. 0x0F and 0x01 have five bits set and 0x80 has one,
    // which gives the six enabled PGNs expected below.
    const Bytes bits = bemResponse(0xA04F, Bytes { 5 } + le32(0x1103) + Bytes { 2, 0x0F, 0x01 } + Bytes { 1, 0x80 });
    m = viewOf(bits);
    ASSERT_EQ(bem_decodeTxPgnList(&m, &tx), 0);
    EXPECT_EQ(tx.enabledPgnCount, 6);
}

TEST(MainAppResponses, TextsAreTerminatedAndPaddingDropped)
{
    const Bytes part = bemResponse(0xA041, Bytes(32, 0xFF), 0, 3);
    ProductInfoTextResult t {};
    // Filled with a visible character, so an empty string can only come from a terminator that the
    // decoder wrote itself.
    std::memset(t.text, 'z', sizeof t.text);
    ByteZoz m = viewOf(part);
    ASSERT_EQ(bem_decodeProductInfoText(&m, &t), 0);
    // The part was all 0xFF, which is padding and not text.
    EXPECT_STREQ(t.text, "");

    const Bytes full = bemResponse(0xA041,
        le32(17) + le16(2100) + le16(1234) + productText("Gateway A") + productText("1.2.3") + productText("Rev A")
            + productText("000123") + Bytes { 1, 2 });
    ProductInfoResult p {};
    m = viewOf(full);
    ASSERT_EQ(bem_decodeProductInfo(&m, &p), 0);
    // The field was 9 characters followed by 23 bytes of 0xFF. The text must end where the padding
    // begins, although the wire has no terminator there.
    EXPECT_STREQ(p.info.modelId, "Gateway A");
    EXPECT_STREQ(p.info.modelSerialCode, "000123");
    EXPECT_EQ(p.info.productCode, 1234);
    // The second of the two closing bytes, so a decoder that took the first would give 1.
    EXPECT_EQ(p.info.loadEquivalency, 2);

    const Bytes description = bemResponse(0xA043, Bytes { 6, 1 } + text("HELM"));
    CanInfoFieldResult f {};
    m = viewOf(description);
    ASSERT_EQ(bem_decodeCanInfoField(&m, &f), 0);
    // The wire count is 6 and includes itself and the byte after it, so both are taken off.
    EXPECT_EQ(f.textLength, 4);
    EXPECT_STREQ(f.text, "HELM");
    const Bytes failed = bemResponse(0xA043, {}, -5);
    m = viewOf(failed);
    EXPECT_EQ(bem_decodeCanInfoField(&m, &f), -5);
    // The record still held HELM with length 4. After a device error the length must be 0, so that
    // the old text is not taken for the new answer.
    EXPECT_EQ(f.textLength, 0);
}

TEST(MainAppResponses, SampleStructureOutlivesTheAnswer)
{
    SampleRequestResult r {};
    {
        // The answer exists only in this block, so the record has to keep its own copy of the
        // structure bytes for the checks that follow.
        const Bytes answer = bemResponse(0xA062, Bytes { 1, 3, 10 } + le32(0x2000) + Bytes { 9, 8 });
        const ByteZoz m = viewOf(answer);
        ASSERT_EQ(bem_decodeSampleRequest(&m, &r), 0);
    }
    ASSERT_EQ(r.structureLength, 6u);
    // The structure begins with its 32-bit id, 0x2000 low byte first, and the id counts towards
    // the length: 4 + 2 = 6.
    EXPECT_EQ(Bytes(r.structure, r.structure + 6), (Bytes { 0x00, 0x20, 0x00, 0x00, 9, 8 }));

    // Three bytes cannot hold the 32-bit id that a structure starts with.
    const Bytes shortStructure = bemResponse(0xA062, Bytes { 1, 3, 10, 1, 2, 3 });
    const ByteZoz m = viewOf(shortStructure);
    EXPECT_EQ(bem_decodeSampleRequest(&m, &r), QVN_ERR_BEM_PAYLOAD_MISMATCH);
    // The length was 6 from the answer before, so this shows that a refusal clears it.
    EXPECT_EQ(r.structureLength, 0u);
    // The device sent 0 as its error code. The decoder writes its own verdict into the header, so
    // whoever looks only at the record still sees the failure.
    EXPECT_EQ(r.head.header.errorCode, QVN_ERR_BEM_PAYLOAD_MISMATCH);
}

} // namespace main_app_payloads_test_cases
