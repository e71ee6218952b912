#include "app/maintenance/firmware/ProgrammingControl.h"

namespace BLLayer {

void ProgrammingControl::setRetryListener(Action listener)
{
    std::lock_guard lock(m_lock);
    m_retryListener = std::move(listener);
}

void ProgrammingControl::retrying()
{
    Action listener;
    {
        std::lock_guard lock(m_lock);
        listener = m_retryListener;
    }
    if (listener)
        listener();
}

void ProgrammingControl::attach(Action stop)
{
    std::lock_guard lock(m_lock);
    m_stop = std::move(stop);
}

void ProgrammingControl::detach()
{
    std::lock_guard lock(m_lock);
    m_stop = nullptr;
}

bool ProgrammingControl::stop()
{
    // Under the lock: the programming that attached the stop is not gone while it is called.
    std::lock_guard lock(m_lock);
    m_stopped = true;
    if (!m_stop)
        return false;
    m_stop();
    return true;
}

bool ProgrammingControl::stopped() const
{
    std::lock_guard lock(m_lock);
    return m_stopped;
}

} // namespace BLLayer

namespace BLLayer {

void ProgrammingControl::noteWritten()
{
    std::lock_guard lock(m_lock);
    m_written = true;
}

bool ProgrammingControl::written() const
{
    std::lock_guard lock(m_lock);
    return m_written;
}

void ProgrammingControl::setRefusal(std::string reason)
{
    std::lock_guard lock(m_lock);
    m_refusal = std::move(reason);
}

std::string ProgrammingControl::refusal() const
{
    std::lock_guard lock(m_lock);
    return m_refusal;
}

} // namespace BLLayer
