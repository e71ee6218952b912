/*
 * Checks the codecs for bootloader, program database, transfer and report messages byte by byte.
 * Small builders assemble payloads from little-endian pieces, bemResponse puts a header in front,
 * and each table row pairs one encoder or decoder call with the code it must return. The tests
 * after the tables decode into named records and look at single fields, above all at what a
 * refused or shorter message leaves behind. Some of them decode several messages into the same
 * record, so the order of their steps is part of the check.
 */
#include "PayloadTestTables.h"
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/BootloaderPayloads.h"
#include "runtime/protocol/codec/ProgramDatabasePayloads.h"
#include "runtime/protocol/codec/ReportPayloads.h"
#include "runtime/protocol/codec/TransferPayloads.h"

#include <gtest/gtest.h>

namespace boot_and_transfer_payloads_test_cases {

using namespace bem_test;

namespace {

const Bytes kMac = { 1, 2, 3, 4, 5, 6, 7, 8 };

// Bootloader part of a connect answer: 44 bytes, or 52 with the MAC. The connect rows name their
// lengths from these sizes, so a field added here changes them all.
Bytes bootPart(std::uint32_t structureId, bool withMac)
{
    // Sixteen bytes of 32-bit fields, eight of 16-bit fields and four single bytes make 28. The
    // second field is the serial id, 0x40 is the bootloader size in units of 256 bytes, and the
    // closing 128 is the block capacity.
    Bytes b = le32(structureId) + le32(0x11223344) + le32(0x00010203) + le32(0xCAFEBABE) + le16(105) + le16(1)
        + le16(32768) + le16(0x40) + Bytes { 3, 4, 5, 128 };
    // The MAC stands before the flash size and the unique id, so its presence moves both by eight
    // bytes.
    if (withMac)
        b = b + kMac;
    // Flash size and a 12-byte unique id close the part: 28 + 4 + 12 = 44.
    return b + le32(0x100000) + counting(12, 0x20);
}

// Main application part of 18 bytes, put behind a boot part to give answers of 62 or 70 bytes.
// Structure id 2 is accepted, while 3 provokes the main application error.
Bytes mainPart(std::uint32_t structureId)
{
    return le32(structureId) + le32(0xFEEDF00D) + le16(2345) + le16(61) + le16(0) + le16(43) + le16(41);
}

// A 0xC0 data block: transfer id, channel id, data index, data.
Bytes dataBlock(const Bytes& data)
{
    // The store length counts what follows it: two ids and a four-byte index make 6, then the
    // data, so 215 data bytes give 221. This message has no BEM header, which is why bemResponse
    // is not used for it.
    Bytes b = { 0xC0, static_cast<std::uint8_t>(data.size() + 6), 7, 2 };
    return b + le32(430) + data;
}

} // namespace

TEST(BootRequests, EncodeAndNeverCutADataBlock)
{
    const Bytes block128 = counting(128);
    // 300 % 256 is 44, so this block holds 44 bytes although rows pass sizes of 300 and 219 with
    // it. The encoders must refuse on the size alone, before they read data. A size narrowed to
    // one byte would turn 300 into 44 and be accepted.
    const Bytes block300 = counting(300 % 256);
    const Bytes block218 = counting(218);
    const MdtChannelPair pairs[2] = { { 1, 3 }, { 2, 4 } };
    // A request for n pairs has store length 13 + 2n, so the two-pair row shows 17, or 0x11. For
    // 106 pairs it would be 225, one more than the 224 of the longest program write accepted
    // below.
    const std::vector<MdtChannelPair> manyPairs(106, MdtChannelPair { 1, 1 });
    BemHostHeader host;
    bem_initHostHeader(&host, 39, 0);

    Bytes write128 = Bytes { 0xA8, 0x86, 0x02 } + le32(0x08004000) + Bytes { 128 };
    write128 = write128 + block128;
    // 1 + 4 + 1 + 218 = 224, or 0xE0, for command, address, size and data. Program writes are
    // bounded by the room in one message and not by the 128-byte block, so their refusal carries a
    // different code.
    Bytes programWrite218 = Bytes { 0xA4, 0xE0, 0x02 } + le32(0x100) + Bytes { 218 };
    programWrite218 = programWrite218 + block218;

    // Numbers go out low byte first: 0x08004000 becomes 00 40 00 08. The CRC row uses 0x20000
    // because that size would turn to 0 if it were narrowed to 16 bits. Refused rows expect no
    // bytes at all, since a shortened block would look well formed and silently lose data.
    runEncodeCases({
        { "connect", [](ByteZoz* b) { return bem_encodeBootConnect(b, 1); }, 0, { 0xA6, 0x02, 0x00, 0x01 } },
        { "erase page", [](ByteZoz* b) { return bem_encodeBootErasePage(b, 0x08004000); }, 0,
            { 0xA8, 0x05, 0x01, 0x00, 0x40, 0x00, 0x08 } },
        { "write 128 bytes",
            [&](ByteZoz* b) { return bem_encodeBootWrite(0xA802, b, 0x08004000, block128.data(), 128); }, 0, write128 },
        { "write 129 bytes is refused, not cut",
            [&](ByteZoz* b) { return bem_encodeBootWrite(0xA802, b, 0x08004000, block128.data(), 129); },
            QVN_ERR_BEM_BLOCK_TOO_LONG, {} },
        { "a size of 300 is not 44",
            [&](ByteZoz* b) { return bem_encodeBootWrite(0xA806, b, 0, block300.data(), 300); },
            QVN_ERR_BEM_BLOCK_TOO_LONG, {} },
        { "erase section", [](ByteZoz* b) { return bem_encodeBootEraseSection(b, 0x08004000, 0x0801FFFF); }, 0,
            { 0xA8, 0x09, 0x03, 0x00, 0x40, 0x00, 0x08, 0xFF, 0xFF, 0x01, 0x08 } },
        { "read 128 bytes", [](ByteZoz* b) { return bem_encodeBootRead(0xA804, b, 0x10, 128); }, 0,
            { 0xA8, 0x06, 0x04, 0x10, 0x00, 0x00, 0x00, 0x80 } },
        { "read 129 bytes", [](ByteZoz* b) { return bem_encodeBootRead(0xA807, b, 0x10, 129); },
            QVN_ERR_BEM_BLOCK_TOO_LONG, {} },
        { "CRC over a full 32-bit size", [](ByteZoz* b) { return bem_encodeBootCrc(b, 0x08000000, 0x20000); }, 0,
            { 0xA8, 0x09, 0x05, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x02, 0x00 } },
        { "set sector", [](ByteZoz* b) { return bem_encodeProgramSetSector(b, 3); }, 0,
            { 0xA4, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00 } },
        { "program write of what one message holds",
            [&](ByteZoz* b) { return bem_encodeProgramWrite(b, 0x100, block218.data(), 218); }, 0, programWrite218 },
        { "program write of one byte more",
            [&](ByteZoz* b) { return bem_encodeProgramWrite(b, 0x100, block300.data(), 219); },
            QVN_ERR_BEM_PAYLOAD_TOO_LONG, {} },
        { "program finalise", [](ByteZoz* b) { return bem_encodeProgramFinalise(b, 0xA1B2C3D4); }, 0,
            { 0xA4, 0x05, 0x03, 0xD4, 0xC3, 0xB2, 0xA1 } },
        { "program read over 128", [](ByteZoz* b) { return bem_encodeProgramRead(b, 0, 129); },
            QVN_ERR_BEM_BLOCK_TOO_LONG, {} },
        { "transfer request", [&](ByteZoz* b) { return bem_encodeMdtRequest(b, &host, 2, pairs); }, 0,
            { 0xA9, 0x11, 0x02, 0x01, 39, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 1, 3, 2, 4 } },
        { "transfer request that does not fit one message",
            [&](ByteZoz* b) { return bem_encodeMdtRequest(b, &host, manyPairs.size(), manyPairs.data()); },
            QVN_ERR_BEM_PAYLOAD_TOO_LONG, {} },
    });
}

TEST(BootRequests, ParametersRefuseMoreThanOneBlock)
{
    Bootloader params;
    const Bytes bytes = counting(200);
    EXPECT_EQ(params.setData(bytes.data(), 128), 0);
    EXPECT_EQ(params.size, 128u);
    EXPECT_EQ(params.data[127], 127);
    // A refused call must leave the block set before it, as the last check on size confirms. 257
    // is also more than the 200 source bytes, so the size has to be judged before anything is
    // copied.
    EXPECT_EQ(params.setData(bytes.data(), 129), QVN_ERR_BEM_BLOCK_TOO_LONG);
    EXPECT_EQ(params.setData(bytes.data(), 257), QVN_ERR_BEM_BLOCK_TOO_LONG); // not taken as 1
    EXPECT_EQ(params.size, 128u);
}

// Oversize rows such as read 129, 33 pairs and the 210-byte error report carry as many bytes as
// their count announces. The refusal therefore comes from the limit on the count and not from a
// length that disagrees with it.
TEST(BootResponses, DecodersAcceptRealAnswersAndRejectTheRest)
{
    const Bytes v4 = bootPart(1, false);
    // One byte below the smallest full layout. It is refused as no response, whereas 50 bytes,
    // between two valid layouts, is a payload mismatch.
    const Bytes v4Short(v4.begin(), v4.begin() + 43);
    // The exact code matters, because the decoders differ. A device error of -5 comes back as -5
    // from the finalise decoder but as QVN_ERR_BEM_NOT_RESPONSE from program read. Finalise
    // accepts bytes behind its CRC, while program read refuses a stray one. A negative
    // acknowledgement returns 0 despite the -3 in its header, since there the error is what the
    // report is about.
    runDecodeCases({
        { "connect, header only", into<BootConnectResult, bem_decodeBootConnect>(), bemResponse(0xA500, {}), 0 },
        { "connect, 44 bytes, structure 1", into<BootConnectResult, bem_decodeBootConnect>(),
            bemResponse(0xA500, bootPart(1, false)), 0 },
        { "connect, 44 bytes, structure 4", into<BootConnectResult, bem_decodeBootConnect>(),
            bemResponse(0xA500, bootPart(4, false)), 0 },
        { "connect, 52 bytes", into<BootConnectResult, bem_decodeBootConnect>(), bemResponse(0xA500, bootPart(4, true)),
            0 },
        { "connect, 62 bytes", into<BootConnectResult, bem_decodeBootConnect>(),
            bemResponse(0xA500, bootPart(4, false) + mainPart(2)), 0 },
        { "connect, 70 bytes", into<BootConnectResult, bem_decodeBootConnect>(),
            bemResponse(0xA500, bootPart(4, true) + mainPart(2)), 0 },
        { "connect, 50 bytes, structure 4", into<BootConnectResult, bem_decodeBootConnect>(),
            bemResponse(0xA500, bootPart(4, false) + Bytes(6, 0)), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "connect, 43 bytes, structure 1", into<BootConnectResult, bem_decodeBootConnect>(),
            bemResponse(0xA500, v4Short), QVN_ERR_BEM_NOT_RESPONSE },
        { "connect, structure 2", into<BootConnectResult, bem_decodeBootConnect>(),
            bemResponse(0xA500, bootPart(2, false)), QVN_ERR_BEM_BAD_ID },
        { "connect, main application structure 3", into<BootConnectResult, bem_decodeBootConnect>(),
            bemResponse(0xA500, bootPart(4, false) + mainPart(3)), QVN_ERR_BOOT_MAIN_APP_STRUCTURE },
        { "erase page", into<BootEraseResult, bem_decodeBootErase>(),
            bemResponse(0xA701, le32(0x08004000) + le32(2048)), 0 },
        { "erase section", into<BootTripleResult, bem_decodeBootTriple>(), bemResponse(0xA703, counting(12)), 0 },
        { "read 128", into<BootReadResult, bem_decodeBootRead>(),
            bemResponse(0xA704, le32(0) + Bytes { 128 } + counting(128)), 0 },
        { "read 129", into<BootReadResult, bem_decodeBootRead>(),
            bemResponse(0xA704, le32(0) + Bytes { 129 } + counting(129)), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "write", into<BootWriteResult, bem_decodeBootWrite>(), bemResponse(0xA702, le32(0x10) + Bytes { 128 }), 0 },
        { "set sector", into<ProgramSectorResult, bem_decodeProgramSetSector>(),
            bemResponse(0xA300, le32(3) + le32(8192) + Bytes { 128 }), 0 },
        { "finalise with bytes after the CRC", into<ProgramFinaliseResult, bem_decodeProgramFinalise>(),
            bemResponse(0xA303, le32(3) + le32(0xA1B2C3D4) + Bytes { 0, 0 }), 0 },
        { "finalise without its CRC", into<ProgramFinaliseResult, bem_decodeProgramFinalise>(),
            bemResponse(0xA303, le32(3)), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "finalise error", into<ProgramFinaliseResult, bem_decodeProgramFinalise>(), bemResponse(0xA303, {}, -5), -5 },
        { "program read", into<ProgramReadResult, bem_decodeProgramRead>(),
            bemResponse(0xA304, le32(3) + le32(0x80) + Bytes { 4, 1, 2, 3, 4 }), 0 },
        { "program read with a device error", into<ProgramReadResult, bem_decodeProgramRead>(),
            bemResponse(0xA304, {}, -5), QVN_ERR_BEM_NOT_RESPONSE },
        { "program read of 129", into<ProgramReadResult, bem_decodeProgramRead>(),
            bemResponse(0xA304, le32(3) + le32(0) + Bytes { 129 } + counting(129)), QVN_ERR_BEM_NOT_RESPONSE },
        { "program read with a stray byte", into<ProgramReadResult, bem_decodeProgramRead>(),
            bemResponse(0xA304, le32(3) + le32(0) + Bytes { 1, 1, 0 }), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "transfer request answer", into<MdtRequestResult, bem_decodeMdtRequest>(),
            bemResponse(0xA902, { 2, 1, 3, 2, 4 }), 0 },
        { "33 pairs", into<MdtRequestResult, bem_decodeMdtRequest>(), bemResponse(0xA902, Bytes { 33 } + Bytes(66, 1)),
            QVN_ERR_BEM_NOT_RESPONSE },
        { "start of transfer", into<MdtStartResult, bem_decodeMdtStart>(),
            bemResponse(0xA900, Bytes { 7, 2, 200 } + le32(1000) + Bytes { 0, 16 } + le32(0x3000)), 0 },
        { "start with a 3-byte structure", into<MdtStartResult, bem_decodeMdtStart>(),
            bemResponse(0xA900, Bytes { 7, 2, 200 } + le32(1000) + Bytes { 0, 16, 1, 2, 3 }),
            QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "end of transfer", into<MdtEndResult, bem_decodeMdtEnd>(),
            bemResponse(0xA901, Bytes { 7, 2 } + le32(1000) + le32(9)), 0 },
        { "data block", into<MdtDataBlock, bem_decodeMdtDataBlock>(), dataBlock(counting(215)), 0 },
        { "data block of 216 bytes", into<MdtDataBlock, bem_decodeMdtDataBlock>(), dataBlock(counting(216)),
            QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "start-up status, one-byte causes", into<StartupStatusReport, bem_decodeStartupStatus>(),
            bemResponse(0xA0F0, le16(2345) + Bytes { 4 }), 0 },
        { "start-up status, 32-bit causes", into<StartupStatusReport, bem_decodeStartupStatus>(),
            bemResponse(0xA0F0, le16(2345) + le32(4)), 0 },
        { "error report", into<ErrorReport, bem_decodeErrorReport>(),
            bemResponse(0xA0F1, Bytes { 3 } + Bytes { 'b', 'a', 'd' }), 0 },
        { "error report of 210 bytes", into<ErrorReport, bem_decodeErrorReport>(),
            bemResponse(0xA0F1, Bytes { 210 } + Bytes(210, 'x')), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "system status without the optional tail", into<SystemStatusReport, bem_decodeSystemStatus>(),
            bemResponse(0xA0F2, Bytes { 1 } + counting(6) + Bytes { 1 } + counting(4)), 0 },
        { "system status with CAN bytes and mode", into<SystemStatusReport, bem_decodeSystemStatus>(),
            bemResponse(0xA0F2, Bytes { 1 } + counting(6) + Bytes { 1 } + counting(4) + Bytes { 1, 2, 3 } + le16(2)),
            0 },
        { "system status with 17 buffers", into<SystemStatusReport, bem_decodeSystemStatus>(),
            bemResponse(0xA0F2, Bytes { 17 } + Bytes(17 * 6, 0) + Bytes { 0 }), QVN_ERR_BEM_PAYLOAD_MISMATCH },
        { "negative acknowledgement", into<NegativeAckReport, bem_decodeNegativeAck>(),
            bemResponse(0xA0F4, le32(0xA110), -3), 0 },
        { "erase progress", into<EraseReport, bem_decodeEraseReport>(),
            bemResponse(0xA7F0, le16(1) + le16(4) + le32(0x08004000) + le32(0x08007FFF) + le32(0x4000)), 0 },
    });
}

TEST(BootResponses, ConnectFieldsByLayout)
{
    const Bytes v5 = bemResponse(0xA500, bootPart(4, true) + mainPart(2));
    // This record takes four answers in turn and is not reset between them, so anything left over
    // from the previous answer makes a later check fail.
    BootConnectResult r;
    ByteZoz m = viewOf(v5);
    ASSERT_EQ(bem_decodeBootConnect(&m, &r), 0);
    EXPECT_EQ(r.fullResponse, 1);
    EXPECT_EQ(r.serialId, 0x11223344u);
    EXPECT_EQ(r.bootloaderSize, 16384u); // wire 0x40 x 256
    EXPECT_EQ(r.blockCapacity, 128);
    // The wire value 32768 is half of 65536, hence half a day.
    EXPECT_EQ(r.bootloaderTime.hours, 12);
    EXPECT_EQ(Bytes(r.macAddress, r.macAddress + 8), kMac);
    EXPECT_EQ(r.flashSize, 0x100000u);
    EXPECT_EQ(r.mainApplication, 1);
    EXPECT_EQ(r.mainVersion, 2345);
    EXPECT_EQ(r.mainDate.month, 3); // day 61 is 1 March 1900
    EXPECT_EQ(r.modelId, 43);
    EXPECT_EQ(r.modelSubId, 41);

    const Bytes v4 = bemResponse(0xA500, bootPart(1, false) + mainPart(2));
    m = viewOf(v4);
    ASSERT_EQ(bem_decodeBootConnect(&m, &r), 0);
    // This layout carries no MAC, so the decoder fills the field with 0xFF and the bytes 1 to 8 of
    // the previous answer must be gone.
    EXPECT_EQ(Bytes(r.macAddress, r.macAddress + 8), Bytes(8, 0xFF));
    // Without the MAC the unique id starts eight bytes earlier. Taken from the longer layout's
    // offset, its first byte would be 0x28.
    EXPECT_EQ(r.uniqueId[0], 0x20);

    const Bytes wrongMain = bemResponse(0xA500, bootPart(4, false) + mainPart(3));
    m = viewOf(wrongMain);
    // An error code does not mean an empty record here, but mainApplication, still 1 from the
    // answers before, has to drop to 0.
    EXPECT_EQ(bem_decodeBootConnect(&m, &r), QVN_ERR_BOOT_MAIN_APP_STRUCTURE);
    EXPECT_EQ(r.serialId, 0x11223344u); // the bootloader part is there
    EXPECT_EQ(r.mainApplication, 0);

    // An answer without payload is valid and returns 0, so callers need fullResponse to know
    // whether the other fields were sent.
    const Bytes headerOnly = bemResponse(0xA500, {});
    m = viewOf(headerOnly);
    ASSERT_EQ(bem_decodeBootConnect(&m, &r), 0);
    EXPECT_EQ(r.fullResponse, 0);
    EXPECT_EQ(r.serialId, 0u); // cleared
}

TEST(BootResponses, SetSectorStaysUnsetOnARejectedAnswer)
{
    ProgramSectorResult r {};
    // This is the request, handed to the response decoder. It holds 3 where a sector id could be
    // read, so the unset marker below shows that nothing was taken from it.
    const Bytes request = { 0xA4, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00 };
    const ByteZoz m = viewOf(request);
    EXPECT_EQ(bem_decodeProgramSetSector(&m, &r), QVN_ERR_BEM_NOT_RESPONSE);
    EXPECT_EQ(r.sectorId, kProgramSectorUnset);
}

TEST(TransferResponses, RecordsKeepTheirBytesAfterTheMessageIsGone)
{
    MdtStartResult start {};
    MdtDataBlock block {};
    {
        // Both messages live only in this inner block. A record that merely pointed into them
        // would refer to released memory by the time its bytes are compared.
        const Bytes startMessage
            = bemResponse(0xA900, Bytes { 7, 2, 200 } + le32(1000) + Bytes { 0, 16 } + le32(0x3000) + Bytes { 5 });
        const Bytes blockMessage = dataBlock({ 0xAA, 0xBB, 0xCC });
        ByteZoz m = viewOf(startMessage);
        ASSERT_EQ(bem_decodeMdtStart(&m, &start), 0);
        m = viewOf(blockMessage);
        ASSERT_EQ(bem_decodeMdtDataBlock(&m, &block), 0);
    }
    EXPECT_EQ(start.totalBytes, 1000u);
    EXPECT_EQ(start.crcSize, 16);
    EXPECT_EQ(Bytes(start.structure, start.structure + start.structureLength), (Bytes { 0x00, 0x30, 0x00, 0x00, 5 }));
    EXPECT_EQ(block.transferId, 7);
    EXPECT_EQ(block.channelId, 2);
    EXPECT_EQ(block.dataIndex, 430u);
    EXPECT_EQ(Bytes(block.data, block.data + block.dataLength), (Bytes { 0xAA, 0xBB, 0xCC }));

    // Store length 6 suits a data block without data, so the id 0x50 is what makes this message
    // unacceptable.
    const Bytes unknownId = { 0x50, 0x06, 7, 2, 0, 0, 0, 0 };
    ByteZoz m = viewOf(unknownId);
    EXPECT_EQ(bem_decodeMdtDataBlock(&m, &block), QVN_ERR_BEM_NOT_RESPONSE);
    EXPECT_EQ(bem_decodeMdtDataBlock(nullptr, &block), QVN_ERR_NO_OBJECT);
    MdtRequestResult request {};
    EXPECT_EQ(bem_decodeMdtRequest(nullptr, &request), QVN_ERR_NO_OBJECT);
}

TEST(ReportResponses, SystemStatusTailIsOptionalAndLimitsClearTheCounts)
{
    SystemStatusReport r {};
    // The runs start at 10 and 20 so that each value tells its place: rxDropped is 13, the fourth
    // byte of six, and pointerLoading is 23, the last of four.
    const Bytes full = bemResponse(
        0xA0F2, Bytes { 1 } + counting(6, 10) + Bytes { 1 } + counting(4, 20) + Bytes { 1, 2, 3 } + le16(2));
    ByteZoz m = viewOf(full);
    ASSERT_EQ(bem_decodeSystemStatus(&m, &r), 0);
    EXPECT_EQ(r.individual[0].rxDropped, 13);
    EXPECT_EQ(r.unified[0].pointerLoading, 23);
    EXPECT_EQ(r.canStatus, 3);
    EXPECT_EQ(r.operatingMode, 2);

    // All nine entries of four bytes are present, so it is the count that is refused. Both counts
    // must return to 0, even the first, whose single entry was in order.
    const Bytes tooMany = bemResponse(0xA0F2, Bytes { 1 } + counting(6) + Bytes { 9 } + Bytes(36, 0));
    m = viewOf(tooMany);
    EXPECT_EQ(bem_decodeSystemStatus(&m, &r), QVN_ERR_BEM_PAYLOAD_MISMATCH);
    EXPECT_EQ(r.individualCount, 0u);
    EXPECT_EQ(r.unifiedCount, 0u);

    StartupStatusReport s {};
    const Bytes oneByte = bemResponse(0xA0F0, le16(2345) + Bytes { 0x84 });
    m = viewOf(oneByte);
    ASSERT_EQ(bem_decodeStartupStatus(&m, &s), 0);
    // 0x84 has its top bit set, so widening it as a signed byte would give 0xFFFFFF84.
    EXPECT_EQ(s.resetCauses, 0x84u);
}

} // namespace boot_and_transfer_payloads_test_cases
