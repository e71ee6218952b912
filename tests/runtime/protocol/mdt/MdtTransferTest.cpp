/*
 * Drives MDT transfers from raw messages to finished data objects. A transfer is opened by a start
 * message, filled by C0 blocks that carry their own offset, and closed by an end message, after
 * which the observers get either the data or an error code. Link joins a front end to a recording
 * observer for this path, while the last test works on MDT_Container directly to see the bytes it
 * stores.
 */
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/mdt/IMDTObserver.h"
#include "runtime/protocol/mdt/MDT_Container.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mdt_transfer_test_cases {

using namespace QCCompLib;
using fake_device::bemResponse;

namespace {

struct MdtLog : IMDTObserver {
    // Owns the transfers it was handed, so they can be inspected after the front end has closed
    // them.
    std::vector<std::unique_ptr<IMDT_Data>> transfers;
    std::vector<int> errors;
    void onTransferData(IMDT_Data* data) override { transfers.emplace_back(data); }
    void onTransferRequested() override { }
    void onTransferError(int code) override { errors.push_back(code); }
};

struct ContainerLog : IMDTContainerObserver {
    std::vector<std::string> calls;
    void onTransferError(std::uint8_t id, int code) override
    {
        calls.push_back("error " + std::to_string(id) + " " + std::to_string(code));
    }
    void onTransferStarted(std::uint8_t id) override { calls.push_back("started " + std::to_string(id)); }
    void onTransferComplete(std::uint8_t id) override { calls.push_back("complete " + std::to_string(id)); }
};

// Format 0x1000 details: the sample format (minimum, maximum, exponent, bit depth, count).
Bytes sampleDetails(
    std::uint32_t count, std::int32_t minimum, std::int32_t maximum, std::int8_t exponent, std::uint8_t bitDepth)
{
    // The fields sit at fixed offsets in 44 bytes: count at 12, minimum at 20, maximum at 24,
    // exponent at 33 and bit depth at 35. The zero runs keep them there, so changing one run
    // shifts what follows.
    return le32(0x1000) + Bytes(8, 0) + le32(count) + le32(0) + le32(static_cast<std::uint32_t>(minimum))
        + le32(static_cast<std::uint32_t>(maximum)) + Bytes(5, 0)
        + Bytes { static_cast<std::uint8_t>(exponent), 0, bitDepth } + Bytes(8, 0);
}

Bytes start(std::uint8_t id, std::uint8_t channel, std::uint32_t total, const Bytes& details)
{
    return bemResponse(0xA900, Bytes { id, channel, 200 } + le32(total) + Bytes { 0xFF, 0 } + details);
}
Bytes block(std::uint8_t id, std::uint8_t channel, std::uint32_t offset, const Bytes& data)
{
    // The length byte counts what follows it: id, channel and a four-byte offset make 6, plus the
    // data. It is one byte wide, so the data may be at most 249 bytes long.
    return Bytes { 0xC0, static_cast<std::uint8_t>(6 + data.size()), id, channel } + le32(offset) + data;
}
Bytes end(std::uint8_t id, std::uint8_t channel, std::uint32_t total)
{
    return bemResponse(0xA901, Bytes { id, channel } + le32(total) + le32(0xDEADBEEF));
}

struct Link {
    MsgFrontend front { nullptr };
    MdtLog log;
    // The front end keeps the address of log, so a Link must not be copied or moved once built.
    Link() { front.addMDTObserver(&log); }
    void receive(Bytes bytes)
    {
        ByteZoz m = viewOf(bytes);
        if (bytes[0] == 0xC0)
            front.onC0Message(&m);
        else
            front.onBemResponse(&m);
    }
};

// Samples 512, 0, 1024, 256 little-endian.
const Bytes kSamples = le16(512) + le16(0) + le16(1024) + le16(256);

} // namespace

TEST(MdtTransfer, AssemblesBlocksInAnyOrderAndScalesTheSamples)
{
    for (std::uint8_t channel : { 3, 14 }) {
        Link link;
        link.receive(start(7, channel, 8, sampleDetails(4, 0, 1000, 0, 10)));
        // The second half arrives first; the offsets 4 and 0, not the order of arrival, decide
        // where the bytes go.
        link.receive(block(7, channel, 4, Bytes(kSamples.begin() + 4, kSamples.end())));
        link.receive(block(7, channel, 0, Bytes(kSamples.begin(), kSamples.begin() + 4)));
        link.receive(end(7, channel, 8));

        ASSERT_EQ(link.log.transfers.size(), 1u);
        EXPECT_TRUE(link.log.errors.empty());
        IMDT_Data& data = *link.log.transfers[0];
        ASSERT_EQ(data.getValueCount(), 4u);
        EXPECT_EQ(data.getChannel(), channel);
        EXPECT_EQ(data.getRawSample(2), 1024);
        // With bit depth 10 the range 0 to 1000 is spread over 1024 steps: 512 gives 512 / 1024 *
        // 1000 = 500 and 256 gives 250. Channel 14 is divided further, so 500 becomes about 3.98.
        const double divisor = channel == 14 ? 125.5531 : 1.0;
        EXPECT_NEAR(data.getValue(0), 500.0 / divisor, 1e-9);
        EXPECT_NEAR(data.getValue(3), 250.0 / divisor, 1e-9);
        MDTSampleFormat format;
        data.getFormat(&format);
        EXPECT_EQ(format.bitDepth, 10);
        EXPECT_EQ(format.maximum, 1000);
    }
}

TEST(MdtTransfer, ATransferThatEndsWithAGapIsReportedAsFailed)
{
    Link link;
    link.receive(start(7, 3, 8, sampleDetails(4, 0, 1000, 0, 10)));
    link.receive(block(7, 3, 0, Bytes(kSamples.begin(), kSamples.begin() + 4)));
    link.receive(end(7, 3, 8));
    EXPECT_TRUE(link.log.transfers.empty());
    EXPECT_EQ(link.log.errors, (std::vector<int> { QVN_ERR_MDT_INCOMPLETE }));

    // The transfer is closed: a late block for it finds nothing open.
    link.receive(block(7, 3, 4, Bytes(4, 0)));
    link.receive(end(7, 3, 8));
    EXPECT_TRUE(link.log.transfers.empty());
}

TEST(MdtTransfer, EndChecksReportTheirOwnCodes)
{
    struct Row {
        std::uint8_t endChannel;
        std::uint32_t endTotal;
        int code;
    } rows[] = { { 3, 8, 0 }, { 3, 9, QVN_ERR_MDT_TOTAL_MISMATCH }, { 4, 8, QVN_ERR_MDT_CHANNEL_MISMATCH } };
    for (const Row& r : rows) {
        Link link;
        link.receive(start(7, 3, 8, le32(0x2000)));
        link.receive(block(7, 3, 0, counting(8)));
        // The block filled all 8 bytes, so a failure can come from the end message alone: a total
        // of 9 against 8, or channel 4 against 3.
        link.receive(end(7, r.endChannel, r.endTotal));
        if (r.code == 0) {
            ASSERT_EQ(link.log.transfers.size(), 1u);
            // Details of another format give no values and the default format.
            EXPECT_EQ(link.log.transfers[0]->getValueCount(), 0u);
            MDTSampleFormat format;
            link.log.transfers[0]->getFormat(&format);
            EXPECT_EQ(format.maximum, 1000000);
            EXPECT_EQ(format.bitDepth, 8);
        } else {
            EXPECT_TRUE(link.log.transfers.empty());
            EXPECT_EQ(link.log.errors, (std::vector<int> { r.code })) << r.code;
        }
    }
}

TEST(MdtTransfer, EachObserverOwnsItsOwnCopy)
{
    Link link;
    MdtLog second;
    link.front.addMDTObserver(&second);
    link.receive(start(1, 3, 8, sampleDetails(4, 0, 1000, 0, 10)));
    link.receive(block(1, 3, 0, kSamples));
    link.receive(end(1, 3, 8));
    ASSERT_EQ(link.log.transfers.size(), 1u);
    ASSERT_EQ(second.transfers.size(), 1u);
    EXPECT_NE(link.log.transfers[0].get(), second.transfers[0].get());
    // Destroys the first observer's copy before reading the second, which therefore must not
    // depend on its memory.
    link.log.transfers.clear();
    EXPECT_NEAR(second.transfers[0]->getValue(0), 500.0, 1e-9);
}

TEST(MdtTransfer, RefusesOversizedAndTooManyTransfersBeforeAllocating)
{
    Link link;
    link.receive(start(1, 3, kMdtMaxTotalLength + 1, le32(0x2000)));
    // The total of 8 bytes is acceptable here; the announced sample count is one above its limit.
    link.receive(start(2, 3, 8, sampleDetails(kMdtMaxSampleCount + 1, 0, 1, 0, 8)));
    EXPECT_EQ(link.log.errors, (std::vector<int> { QVN_ERR_MDT_TOO_LARGE, QVN_ERR_MDT_TOO_LARGE }));

    link.log.errors.clear();
    // Runs from 0 up to and including the limit, which asks for one transfer too many and gives a
    // single error. The limit has to stay below 255, or the one-byte id wraps and the loop does
    // not end.
    for (std::uint8_t id = 0; id <= kMdtMaxOpenTransfers; ++id)
        link.receive(start(id, 3, 8, le32(0x2000)));
    EXPECT_EQ(link.log.errors, (std::vector<int> { QVN_ERR_MDT_TOO_MANY_OPEN }));
    // Restarting an open transfer is not a new one.
    link.receive(start(0, 3, 8, le32(0x2000)));
    EXPECT_EQ(link.log.errors.size(), 1u);
}

TEST(MdtContainer, BlocksOutsideTheTransferAreDroppedAndCounted)
{
    MDT_Container container;
    ContainerLog log;
    container.addObserver(&log);
    MdtStartResult s {};
    s.transferId = 7;
    s.channelId = 3;
    s.totalBytes = 8;
    ASSERT_EQ(container.startTransfer(s), 0);

    MdtDataBlock b {};
    b.transferId = 7;
    b.channelId = 3;
    // Bytes 6 to 9 are offered to a transfer of 8: 6 and 7 are stored, 8 and 9 are dropped.
    b.dataIndex = 6;
    b.dataLength = 4;
    for (int i = 0; i < 4; ++i)
        b.data[i] = static_cast<std::uint8_t>(0xA0 + i);
    EXPECT_EQ(container.addDataBlock(b), QVN_ERR_BUFFER_INDEX);
    MdtDataBlock foreign = b;
    foreign.transferId = 9;
    // An unknown transfer id answers 0, yet the observers still hear of it as error -2596.
    EXPECT_EQ(container.addDataBlock(foreign), 0);

    MDT_Deserialiser* taken = nullptr;
    container.takeTransfer(7, &taken);
    ASSERT_NE(taken, nullptr);
    const std::unique_ptr<MDT_Deserialiser> transfer(taken);
    // The whole block is counted, including the two bytes that did not fit.
    EXPECT_EQ(transfer->bytesReceived, 4u);
    // Byte 5 was not written by a block and still holds the fill value.
    EXPECT_EQ(transfer->data.data[5], 0xFF);
    EXPECT_EQ(transfer->data.data[6], 0xA0);
    EXPECT_EQ(transfer->data.data[7], 0xA1);
    EXPECT_EQ(log.calls, (std::vector<std::string> { "started 7", "error 7 -1396", "error 9 -2596" }));
}

} // namespace mdt_transfer_test_cases
