#pragma once
#include <condition_variable>
#include <mutex>

namespace DeviceLib {

// A gate that many users pass together (shared) and that one switch closes for itself
// (exclusive). A switch that asks is let in once the users inside have left: from the moment it
// asks, users that come later wait behind it, so users coming back to back never keep it out.
// A thread already inside passes again whatever waits, so a user that re-enters from its own
// call never waits for a switch that waits for it.
//
// A thread inside must not ask for the switch. Satisfies SharedMutex as far as std::shared_lock
// and std::unique_lock use it.
class SwitchGate {
public:
    SwitchGate() = default;
    SwitchGate(const SwitchGate&) = delete;
    SwitchGate& operator=(const SwitchGate&) = delete;

    void lock_shared();
    void unlock_shared();
    void lock();
    void unlock();

    // A switch has asked and waits to come in (for diagnostics and tests).
    bool isSwitchWaiting();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_inside = 0; // shared holds, each re-entry counted
    int m_switchesWaiting = 0;
    bool m_switching = false;
};

} // namespace DeviceLib
