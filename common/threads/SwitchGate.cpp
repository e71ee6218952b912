#include "common/threads/SwitchGate.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace DeviceLib {

namespace {

// The gates this thread is inside, with how many times it entered each.
thread_local std::vector<std::pair<const SwitchGate*, int>> t_inside;

int* holdsOf(const SwitchGate* gate)
{
    const auto found
        = std::find_if(t_inside.begin(), t_inside.end(), [gate](const auto& entry) { return entry.first == gate; });
    return found != t_inside.end() ? &found->second : nullptr;
}

} // namespace

void SwitchGate::lock_shared()
{
    int* holds = holdsOf(this);
    std::unique_lock lock(m_mutex);
    if (holds == nullptr)
        m_changed.wait(lock, [this] { return !m_switching && m_switchesWaiting == 0; });
    ++m_inside;
    lock.unlock();
    if (holds != nullptr)
        ++*holds;
    else
        t_inside.emplace_back(this, 1);
}

void SwitchGate::unlock_shared()
{
    if (int* holds = holdsOf(this); holds != nullptr && --*holds == 0)
        std::erase_if(t_inside, [this](const auto& entry) { return entry.first == this; });
    // Told under the lock: the switch let in may end the gate's owner at once.
    std::lock_guard lock(m_mutex);
    if (--m_inside == 0)
        m_changed.notify_all();
}

void SwitchGate::lock()
{
    std::unique_lock lock(m_mutex);
    ++m_switchesWaiting;
    m_changed.wait(lock, [this] { return !m_switching && m_inside == 0; });
    --m_switchesWaiting;
    m_switching = true;
}

void SwitchGate::unlock()
{
    std::lock_guard lock(m_mutex);
    m_switching = false;
    m_changed.notify_all();
}

bool SwitchGate::isSwitchWaiting()
{
    std::lock_guard lock(m_mutex);
    return m_switchesWaiting > 0;
}

} // namespace DeviceLib
