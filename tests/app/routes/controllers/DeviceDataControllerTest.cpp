#include "app/routes/controllers/DeviceDataController.h"

#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/tables/IGridObserver.h"
#include "model/messages/MessageContainer.h"
#include "platform/threads/ThreadName.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"
#include "support/N2KLogReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

namespace device_data_controller_test_cases {

namespace {

class ThreadRecordingGridObserver : public CommonLib::IGridObserver {
public:
    void onGridChanged(std::shared_ptr<CommonLib::IGrid>) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(PlatformLib::currentThreadName());
    }
    void onTableReplaced(std::shared_ptr<CommonLib::IGridTable>) override { }
    void onClearSelection() override { }
    std::set<std::string> threadNames()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return threads;
    }

private:
    std::mutex mutex;
    std::set<std::string> threads;
};

class DeviceDataRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        handler->init(runtimeManager, false);
        handler->setGridObserver("DeviceData", &grid);
        controller = std::dynamic_pointer_cast<DeviceDataController>(handler->getController("DeviceData"));
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        setDataViewFlag(false);
        if (handler->hasController("DeviceMap"))
            handler->deactivate("DeviceMap");
        if (controller)
            controller->deactivate();
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    std::shared_ptr<DeviceDataController> controller;
    ThreadRecordingGridObserver grid;
};

TEST_F(DeviceDataRoutes, DeactivateWhileInactiveEmptiesTheTableAndRaisesNothing)
{
    EXPECT_NO_THROW(controller->deactivate());
    EXPECT_NO_THROW(controller->deactivate());
    EXPECT_EQ(controller->container()->rowCount(), 0u);
    EXPECT_EQ(controller->container()->title(), "Device Data");
}

// The recorded bus traffic forwarded by a simulated gateway on a pty reaches the table through
// the serial runtime, one row per message stream, moved there by the pump.
class DeviceDataLive : public DeviceDataRoutes {
protected:
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        DeviceDataRoutes::SetUp();
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        GatewaySimulator::Identity identity;
        identity.sourceAddress = 200;
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        gateway->start();
        for (const auto& m : n2klog::readLog(QUOR_DATA_DIR "/logs/n2k/candumpSample1.txt")) {
            if (traffic.size() == 400)
                break;
            traffic.push_back({ m.pgn, m.priority, m.source, m.destination, m.data });
            pgns.insert(std::to_string(m.pgn));
        }
        ASSERT_GT(pgns.size(), 5u);
    }
    void TearDown() override
    {
        DeviceDataRoutes::TearDown();
        gateway.reset();
        pair.reset();
    }

    void openPort()
    {
        setDataViewFlag(true);
        std::string body;
        handler->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Simulated gateway", "115200" });
    }

    std::set<std::string> rowPgns()
    {
        std::set<std::string> shown;
        const auto table = controller->container();
        for (std::size_t row = 0; row < table->rowCount(); ++row)
            shown.insert(std::to_string(std::stoul(table->cellText(row, "PGN"))));
        return shown;
    }

    bool trafficShown()
    {
        for (int round = 0; round < 20; ++round) {
            gateway->streamN2k(traffic);
            // The gateway's own messages may show as well.
            if (waitUntil(
                    [&] {
                        const std::set<std::string> shown = rowPgns();
                        return std::includes(shown.begin(), shown.end(), pgns.begin(), pgns.end());
                    },
                    1000))
                return true;
        }
        return false;
    }

    TempFolder folder;
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<GatewaySimulator> gateway;
    std::vector<GatewaySimulator::N2kMessage> traffic;
    std::set<std::string> pgns;
};

TEST_F(DeviceDataLive, RecordedTrafficFillsOneRowPerStreamAndTheDeviceMapFollowsThePort)
{
    openPort();
    ASSERT_TRUE(trafficShown()) << rowPgns().size() << " PGNs shown of " << pgns.size();
    EXPECT_EQ(controller->container()->droppedCount(), 0u);
    // The rows are in the table before the pump tells the window about them.
    EXPECT_TRUE(waitUntil([&] { return !grid.threadNames().empty(); }));
    EXPECT_EQ(grid.threadNames(), std::set<std::string> { "Data_pump" });

    // Switching the port off stops the live view and empties it; opening it again starts empty.
    std::string body;
    handler->dispatch("api/DeviceMap", "get", body, { "Offline", "Offline", "0" });
    EXPECT_EQ(controller->container()->rowCount(), 0u);
    openPort();
    EXPECT_EQ(controller->container()->rowCount(), 0u);
    ASSERT_TRUE(trafficShown());
}

TEST_F(DeviceDataLive, ActivatingTwiceKeepsOneRegistrationAndOnePump)
{
    openPort();
    controller->activate();
    ASSERT_TRUE(trafficShown());
    // Wait for the last round to be taken in, then start from an empty table.
    for (;;) {
        const std::size_t history = controller->container()->historyCount();
        if (!waitUntil([&] { return controller->container()->historyCount() != history; }, 1200))
            break;
    }
    controller->container()->clearMessages();
    // One registration: a message sent once lands in the history once.
    gateway->streamN2k({ traffic.front() });
    ASSERT_TRUE(waitUntil([&] { return controller->container()->historyCount() > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(controller->container()->historyCount(), 1u);
}

TEST_F(DeviceDataLive, AFloodOfNewStreamsKeepsTheRowsAtTheirLimitAndCountsTheEvicted)
{
    // Every frame a stream of its own: an addressed proprietary PGN from 36 sources to each of
    // 256 destinations, 1024 streams more than the table keeps rows for.
    constexpr std::size_t kRowLimit = MessageContainer::defaultRowLimit;
    std::vector<GatewaySimulator::N2kMessage> flood;
    for (unsigned source = 0; flood.size() < kRowLimit + 1024; ++source)
        for (unsigned destination = 0; destination < 256; ++destination)
            flood.push_back({ 61184, 6, static_cast<std::uint8_t>(source), static_cast<std::uint8_t>(destination),
                GatewaySimulator::Bytes { 0x99, 0x01, static_cast<std::uint8_t>(source),
                    static_cast<std::uint8_t>(destination), 0, 0, 0, 0 } });
    openPort();
    ASSERT_TRUE(trafficShown());
    const std::uint64_t evictedBefore = controller->container()->evictedCount();
    gateway->streamN2k(flood);

    // The last stream sent has its row once the flood is taken in.
    const auto table = controller->container();
    // A row the pump changed under the read may come back empty.
    const auto number = [&](std::size_t row, const char* column) {
        const std::string text = table->cellText(row, column);
        return text.empty() ? ~0ul : std::stoul(text);
    };
    const auto lastShown = [&] {
        for (std::size_t row = 0; row < table->rowCount(); ++row)
            if (number(row, "PGN") == 61184 && number(row, "Src") == flood.back().source
                && number(row, "Dest") == flood.back().destination)
                return true;
        return false;
    };
    // The gateway's own messages and the recording's streams came first: at least the flood's
    // surplus gives up rows, and the table never holds more than its limit.
    std::size_t mostRows = 0;
    const bool takenIn = waitUntil(
        [&] {
            mostRows = std::max(mostRows, table->rowCount());
            return table->evictedCount() - evictedBefore >= 1024 && lastShown();
        },
        20000);
    ASSERT_TRUE(takenIn) << table->evictedCount() - evictedBefore << " evicted, " << mostRows << " rows at most";
    EXPECT_EQ(table->rowCount(), kRowLimit);
    EXPECT_LE(mostRows, kRowLimit);
    EXPECT_LE(table->historyCount(), 10000u);
    EXPECT_EQ(table->droppedCount(), 0u);
}

} // namespace

} // namespace device_data_controller_test_cases
