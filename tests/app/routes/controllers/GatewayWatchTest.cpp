#include "app/routes/controllers/GatewayWatch.h"

#include "app/routes/controllers/LiveGateway.h"
#include "common/tables/IGridObserver.h"
#include "platform/threads/ThreadName.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace gateway_watch_test_cases {

namespace {

// The live data pane, holding the first replacement of its table that comes once armed until
// the test lets it go: the watch's own call stays under way meanwhile.
class HeldPane : public CommonLib::IGridObserver {
public:
    void arm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = true;
    }
    void onGridChanged(std::shared_ptr<CommonLib::IGrid>) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_armed)
            return;
        m_armed = false;
        m_holder = PlatformLib::currentThreadName();
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    // The name of the thread held, once one is.
    std::string waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
        return m_holder;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_armed = false;
    bool m_held = false;
    bool m_released = false;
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
    EXPECT_EQ(pane.waitUntilHeld(), "Gateway watch");
    // The program ends while the watch's call is under way, from another thread, as the shell's
    // would; the call ends once nothing holds the route handler but what the watch may hold.
    const std::weak_ptr<RouteHandler> routes = handler;
    auto ended = std::async(std::launch::async, [this] { endProgram(); });
    const bool alone = waitUntil([&] { return routes.use_count() <= 1; });
    pane.release();
    ended.get();
    EXPECT_TRUE(alone) << "the program did not let go of the route handler";
}

} // namespace

} // namespace gateway_watch_test_cases
