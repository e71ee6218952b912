#include "app/maintenance/firmware/ProgrammingControl.h"

namespace BLLayer {

void ProgrammingControl::setListener(Action ProgrammingControl::*listener, Action action)
{
    std::lock_guard lock(m_lock);
    this->*listener = std::move(action);
}

void ProgrammingControl::tell(Action ProgrammingControl::*listener)
{
    // Called without the lock: a listener may ask the control again.
    Action action;
    {
        std::lock_guard lock(m_lock);
        action = this->*listener;
    }
    if (action)
        action();
}

void ProgrammingControl::setRetryListener(Action listener)
{
    setListener(&ProgrammingControl::m_retryListener, std::move(listener));
}

void ProgrammingControl::retrying()
{
    {
        std::lock_guard lock(m_lock);
        m_unanswered = true;
    }
    tell(&ProgrammingControl::m_retryListener);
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

ProgrammingControl::Stop_e ProgrammingControl::stop()
{
    // Under the lock: the programming that attached the stop is not gone while it is called, and
    // the run does not start changing the device between the look and the stop. noteChanging
    // takes the lock before the first erase or write goes out; a stop taken before it ends the
    // programming ahead of that command.
    std::lock_guard lock(m_lock);
    if (m_changing && !m_unanswered)
        return Stop_e::Refused;
    m_stopped = true;
    if (!m_stop)
        return Stop_e::NothingToStop;
    m_stop();
    return Stop_e::Stopping;
}

bool ProgrammingControl::stopped() const
{
    std::lock_guard lock(m_lock);
    return m_stopped;
}

} // namespace BLLayer

namespace BLLayer {

void ProgrammingControl::setChangeListener(Action listener)
{
    setListener(&ProgrammingControl::m_changeListener, std::move(listener));
}

void ProgrammingControl::noteChanging()
{
    {
        std::lock_guard lock(m_lock);
        if (m_changing)
            return;
        m_changing = true;
    }
    tell(&ProgrammingControl::m_changeListener);
}

bool ProgrammingControl::changing() const
{
    std::lock_guard lock(m_lock);
    return m_changing;
}

void ProgrammingControl::noteWritten()
{
    std::lock_guard lock(m_lock);
    m_written = true;
    m_unanswered = false;
}

bool ProgrammingControl::written() const
{
    std::lock_guard lock(m_lock);
    return m_written;
}

void ProgrammingControl::setFlashLedger(QuorKitLib::FlashLedger ledger)
{
    std::lock_guard lock(m_lock);
    m_ledger = std::move(ledger);
}

QuorKitLib::FlashLedger ProgrammingControl::flashLedger() const
{
    std::lock_guard lock(m_lock);
    return m_ledger;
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

void ProgrammingControl::setUnitHold(std::shared_ptr<QuorKitLib::UnitHold> hold)
{
    std::lock_guard lock(m_lock);
    m_hold = std::move(hold);
}

std::shared_ptr<QuorKitLib::UnitHold> ProgrammingControl::unitHold() const
{
    std::lock_guard lock(m_lock);
    return m_hold;
}

} // namespace BLLayer
