/*
 * Adds up the bytes of the logs that share one budget, using atomics instead of a lock, and
 * latches as spent once the limit is reached.
 */
#include "runtime/core/connection/LogSessionBudget.h"

namespace QCCompLib {

LogSessionBudget::LogSessionBudget(std::uint64_t limitBytes)
    : m_limit(limitBytes)
{
}

bool LogSessionBudget::report(int slot, std::uint64_t currentFileBytes)
{
    if (m_spent.load())
        return true;
    if (slot < 0 || slot >= kSlots || m_limit == 0)
        return false;
    m_current[slot].store(currentFileBytes);
    // Reaching the limit already counts: with a limit of 100, 60 finished bytes plus current files
    // of 30 and 10 spend it.
    if (total() < m_limit)
        return false;
    m_spent.store(true);
    return true;
}

void LogSessionBudget::finishFile(int slot, std::uint64_t fileBytes)
{
    if (slot < 0 || slot >= kSlots)
        return;
    m_finished.fetch_add(fileBytes);
    m_current[slot].store(0);
}

std::uint64_t LogSessionBudget::total() const
{
    std::uint64_t sum = m_finished.load();
    for (const auto& current : m_current)
        sum += current.load();
    return sum;
}

} // namespace QCCompLib
