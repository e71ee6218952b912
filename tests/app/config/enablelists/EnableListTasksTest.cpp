/*
 * Runs the tasks that read a device's PGN enable lists and its product information against a
 * simulated gateway. A test may set the gateway's replies, then calls readLists, which runs a new
 * task over the fixture's one shared list, and looks at what was merged into it. Since the list
 * outlives each task, a test that reads twice clears it in between or relies on a failed read
 * having added nothing. The last test puts an engine monitor on the bus and counts requests as
 * well.
 */
#include "app/config/enablelists/GetEnableListsTask.h"
#include "app/config/enablelists/GetNmeaProductInfoTask.h"
#include "app/config/support/LiveConfigDevice.h"
#include "common/errors/QVNErrorCode.h"

namespace enable_list_tasks_test_cases {

using namespace QuorKitLib;

namespace {

// The replies set below carry these ids with 0x0100 cleared: 0xA140 is answered with 0xA040 and
// 0xA14F with 0xA04F.
constexpr std::uint16_t kSupported = 0xA140;
constexpr std::uint16_t kRxList = 0xA14E;
constexpr std::uint16_t kTxList = 0xA14F;

class EnableListTasks : public LiveConfigDevice {
protected:
    int readLists()
    {
        GetEnableListsTask task(config()->getDeviceEndPoint(device), device, programLog, list);
        return task.execute();
    }
    int listRequests()
    {
        int count = 0;
        // A request counts when its first byte is 0xA1 and its third is the low byte of one of the
        // ids, so 0xA14E is found as 0xA1, any byte, 0x4E. Shorter requests are skipped before
        // their bytes are read.
        for (const auto& request : gateway->requests())
            if (request.size() >= 3 && request[0] == 0xA1)
                for (const std::uint16_t id : { kSupported, kRxList, kTxList })
                    count += (request[2] == (id & 0xFF)) ? 1 : 0;
        return count;
    }
    // A supported list of (index, PGN).
    static GatewaySimulator::Bytes supportedList(const std::vector<std::pair<std::uint8_t, std::uint32_t>>& entries)
    {
        GatewaySimulator::Bytes p { 7, 0x00, 0x11, 0, 0, 0x34, 0x08 };
        const auto count = static_cast<std::uint8_t>(entries.size());
        p.insert(p.end(), { count, 0, count });
        // The PGN goes low byte first in three bytes: 127250 is 0x1F112, so index 5 gives 05 12 F1
        // 01.
        for (const auto& [index, pgn] : entries)
            p.insert(p.end(),
                { index, static_cast<std::uint8_t>(pgn), static_cast<std::uint8_t>(pgn >> 8),
                    static_cast<std::uint8_t>(pgn >> 16) });
        return p;
    }

    std::shared_ptr<PGNEnableList> list = std::make_shared<PGNEnableList>();
};

TEST_F(EnableListTasks, SupportedPgnsAreMergedWithTheirReceiveAndTransmitSettings)
{
    ASSERT_EQ(readLists(), 0);
    ASSERT_EQ(list->size(), 9u);
    const PGNEnableEntry& heading = list->at(127250);
    EXPECT_EQ(heading.pgnIndex, 5);
    EXPECT_TRUE(heading.rxPresent && heading.rxEnabled);
    EXPECT_EQ(heading.rxMask, 1);
    EXPECT_TRUE(heading.txPresent && heading.txEnabled);
    EXPECT_EQ(heading.txPriority, 2);
    EXPECT_EQ(heading.txRate, 100);

    // One PGN twice and one in neither list.
    list->clear();
    gateway->setReplies(kSupported, { { 0xA040, supportedList({ { 5, 127250 }, { 6, 127250 }, { 40, 65280 } }) } });
    ASSERT_EQ(readLists(), 0);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(127250).pgnIndex, 5) << "the first stays";
    const PGNEnableEntry& unlisted = list->at(65280);
    EXPECT_FALSE(unlisted.rxPresent || unlisted.rxEnabled || unlisted.txPresent || unlisted.txEnabled);
    EXPECT_EQ(unlisted.rxMask, 0xFF);
    EXPECT_EQ(unlisted.txPriority, 0xFF);
    EXPECT_EQ(unlisted.txRate, 0xFF00);
}

TEST_F(EnableListTasks, AFailedRequestLeavesTheMapAsItWasWithItsNegativeCode)
{
    // A transmit list that does not decode.
    gateway->setReplies(kTxList, { { 0xA04F, { 1, 2, 3 } } });
    EXPECT_LT(readLists(), 0);
    EXPECT_TRUE(list->empty()) << "the supported and receive lists were read, but nothing merged";
    // The damaged transmit reply is still set, yet the code returned is the supported list's own.
    gateway->setReplies(kSupported, { { 0xA040, supportedList({ { 0, 59392 } }), QVN_ERR_HW_INFO_NOT_SUPPORTED } });
    EXPECT_EQ(readLists(), QVN_ERR_HW_INFO_NOT_SUPPORTED) << "a failure, negative like every other";
    EXPECT_TRUE(list->empty());
}

TEST_F(EnableListTasks, TheProductInformationComesBackByValue)
{
    GetNmeaProductInfoTask task(config()->getDeviceEndPoint(device), device, programLog);
    ASSERT_EQ(task.execute(), 0);
    const ::ProductInfoRecord info = task.productInfo();
    EXPECT_STREQ(info.modelSerialCode, "1234567");
    EXPECT_STREQ(info.modelId, "KTR-1");
    EXPECT_EQ(info.productCode, 1234);
}

class EngineMonitorEnableLists : public EnableListTasks {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
};

TEST_F(EngineMonitorEnableLists, AreNotAskedFor)
{
    // The gateway's log may already hold requests, so the count is compared with the one before
    // the read.
    const int before = listRequests();
    EXPECT_EQ(readLists(), 0);
    EXPECT_EQ(listRequests(), before);
    EXPECT_TRUE(list->empty());
}

} // namespace

} // namespace enable_list_tasks_test_cases
