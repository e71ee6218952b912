/*
 * Runs the discovery pause and resume tasks against one shared flag for three kinds of device, and
 * checks what they log and which of them reach the IP device list's controller. Both tasks of a
 * case hold the same log, flag and controller, so the outcome is read from those objects. The
 * pause has to run first, as the flag starts out true.
 */
#include "app/maintenance/discovery/DeviceDiscoveryTask.h"

#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/IController.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/support/TaskLog.h"
#include "model/devices/NMEADeviceInfo.h"

#include <gtest/gtest.h>

namespace discovery_tasks_test_cases {

// Takes the IP device list's place in the tasks and counts the calls, so a repeated activate or
// deactivate shows up as 2.
class CountingController : public IController {
public:
    CountingController()
        : IController(nullptr, nullptr)
    {
    }
    void activate() override { ++activations; }
    void deactivate() override { ++deactivations; }
    int activations = 0;
    int deactivations = 0;
};

// The pause and the resume tell what they stopped by the device's kind, each once, whatever
// asks twice; an IP device's discovery is the IP device list's.
TEST(DiscoveryTasks, EachKindIsPausedAndResumedOnceByTheSharedFlag)
{
    struct Case {
        bool local;
        bool onBus;
        const char* paused;
        const char* resumed;
    } cases[] = {
        { true, true, "Stopped Local Device Discovery", "Restarted Local Device Discovery" },
        { false, true, "Paused NMEA 2000 Device Discovery", "Resumed NMEA 2000 Device Discovery" },
        { false, false, "Stopped IP Device Discovery", "Restarted IP Device Discovery" },
    };
    auto runtimeManager = std::make_shared<RuntimeManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paused);
        auto device = std::make_shared<QuorKitLib::NMEADeviceInfo>(
            QuorKitLib::NMEAname(0xC032870022212345ull), 35, c.onBus, true, c.local);
        auto flag = std::make_shared<std::atomic<bool>>(true);
        auto ipList = std::make_shared<CountingController>();
        auto log = std::make_shared<TaskLog>();
        BLLayer::DisableDeviceDiscoveryTask pause(log, device, flag, ipList, runtimeManager->getSerialRuntime());
        BLLayer::EnableDeviceDiscoveryTask resume(log, device, flag, ipList, runtimeManager->getSerialRuntime());
        // The second run meets a flag that is already false: it still answers 0, but adds no row
        // and no deactivation.
        EXPECT_EQ(pause.execute(), 0);
        EXPECT_EQ(pause.execute(), 0);
        EXPECT_FALSE(flag->load());
        EXPECT_EQ(resume.execute(), 0);
        EXPECT_EQ(resume.execute(), 0);
        EXPECT_TRUE(flag->load());
        const auto rows = log->taken();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].second, c.paused);
        EXPECT_EQ(rows[1].second, c.resumed);
        // Only the case with both values false reaches the controller; for the other two both
        // counts stay 0.
        const bool ip = !c.local && !c.onBus;
        EXPECT_EQ(ipList->deactivations, ip ? 1 : 0);
        EXPECT_EQ(ipList->activations, ip ? 1 : 0);
    }
}

} // namespace discovery_tasks_test_cases
