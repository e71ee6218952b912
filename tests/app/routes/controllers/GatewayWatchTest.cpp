#include "app/routes/controllers/GatewayWatch.h"

#include "app/routes/controllers/LiveGateway.h"
#include "support/HeldCall.h"
#include "common/tables/IGridObserver.h"
#include "platform/threads/ThreadName.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace gateway_watch_test_cases {

namespace {

// The live data pane, holding the first replacement of its table that comes once armed until
// the test lets it go: the watch's own call stays under way meanwhile.
class HeldPane : public CommonLib::IGridObserver {
public:
    void arm() { m_armed = true; }
    void onGridChanged(std::shared_ptr<CommonLib::IGrid>) override
    {
        if (!m_armed.exchange(false))
            return;
        m_holder = PlatformLib::currentThreadName();
        call.hold();
    }
    // Where the call was held; read once it is.
    const std::string& holder() const { return m_holder; }

    HeldCall call;

private:
    std::atomic<bool> m_armed { false };
    std::string m_holder;
};

class GatewayWatchRoutes : public LiveGateway { };

TEST_F(GatewayWatchRoutes, TheProgramEndingWhileTheWatchEmptiesTheDataViewOfALostPortWaitsForTheWatch)
{
    Watchdog watchdog(std::chrono::seconds(30), "the program's end while the gateway watch tells a lost port");
    HeldPane pane;
    handler->setGridObserver("DeviceData", &pane);
    handler->activate("DeviceData");
    pane.arm();
    gateway.reset();
    pair->end(); // the adapter goes away: the watch empties the live data view
    if (!pane.call.waitUntilHeld()) {
        handler->deactivate("DeviceData");
        FAIL() << "the watch did not empty the live data view";
    }
    EXPECT_EQ(pane.holder(), "Gateway watch");
    // The program ends while the watch's call is under way, from another thread, as the shell's
    // would; the call ends once nothing holds the route handler but what the watch may hold.
    const std::weak_ptr<RouteHandler> routes = handler;
    auto ended = std::async(std::launch::async, [this] { endProgram(); });
    const bool alone = waitUntil([&] { return routes.use_count() <= 1; });
    pane.call.release();
    ended.get();
    EXPECT_TRUE(alone) << "the program did not let go of the route handler";
}

} // namespace

} // namespace gateway_watch_test_cases
