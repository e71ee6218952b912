#include "common/threads/SwitchGate.h"

#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace switch_gate_test_cases {

using DeviceLib::SwitchGate;
using Clock = std::chrono::steady_clock;

// Two users pass the gate back to back, each staying a while, so that one of them is always
// inside: a switch that asks comes in once the users inside when it asked have left, while the
// users are still coming, and no user is inside while it switches.
TEST(SwitchGate, ASwitchComesAmongUsersPassingBackToBack)
{
    const Watchdog watchdog(std::chrono::seconds(60), "a switch among users passing back to back");
    SwitchGate gate;
    std::atomic<int> inside { 0 };
    std::atomic<bool> switched { false };
    std::atomic<bool> overlapped { false };
    const auto limit = Clock::now() + std::chrono::seconds(10);
    auto user = [&] {
        while (!switched.load() && Clock::now() < limit) {
            std::shared_lock pass(gate);
            inside.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            inside.fetch_sub(1);
        }
    };
    std::thread first(user);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::thread second(user);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::unique_lock closed(gate);
        overlapped.store(inside.load() != 0);
    }
    const bool cameAmongUsers = Clock::now() < limit;
    switched.store(true);
    first.join();
    second.join();

    EXPECT_TRUE(cameAmongUsers) << "the switch waited until the users stopped coming";
    EXPECT_FALSE(overlapped.load()) << "a user was inside while the switch held the gate";
}

// A user inside enters again (from its own call) while a switch waits for it: it passes, and the
// switch comes once it has left both times. A user that comes from another thread meanwhile
// waits behind the switch.
TEST(SwitchGate, AUserInsidePassesAgainWhileASwitchWaits)
{
    const Watchdog watchdog(std::chrono::seconds(60), "a user entering again while a switch waits");
    SwitchGate gate;
    std::atomic<bool> switched { false };
    std::atomic<bool> latecomerPassed { false };

    std::shared_lock outer(gate);
    std::thread switcher([&] {
        std::unique_lock closed(gate);
        switched.store(true);
    });
    while (!gate.isSwitchWaiting())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread latecomer([&] {
        std::shared_lock pass(gate);
        latecomerPassed.store(true);
        EXPECT_TRUE(switched.load()) << "a user from another thread went ahead of the waiting switch";
    });
    // Time for the latecomer to go ahead, were it let.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::shared_lock again(gate);
        EXPECT_FALSE(switched.load());
    }
    EXPECT_FALSE(latecomerPassed.load());
    outer.unlock();
    switcher.join();
    latecomer.join();
    EXPECT_TRUE(switched.load());
    EXPECT_TRUE(latecomerPassed.load());
}

} // namespace switch_gate_test_cases
