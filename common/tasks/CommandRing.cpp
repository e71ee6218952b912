/*
 * Keeps raw command pointers in a fixed array used circularly. push writes at one index and pop
 * clears at another, both wrapping at the capacity, while two running totals tell how many
 * commands wait. The queue operations share one re-entrant lock, so they can be called from code
 * that already holds it.
 */
#include "common/tasks/CommandRing.h"

#include "common/tasks/ITaskCommand.h"

#include <mutex>

namespace CommonLib {

using DeviceLib::QuorMutex;

CommandRing::CommandRing(std::size_t capacity, bool ownsItems)
    : m_capacity(capacity)
    , m_items(capacity, nullptr)
    , m_ownsItems(ownsItems)
{
}

CommandRing::~CommandRing()
{
    if (!m_ownsItems)
        return;
    for (ITaskCommand* command : takeAll())
        delete command;
}

bool CommandRing::push(ITaskCommand* command)
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    // The totals tell full from empty, which equal indices cannot: with capacity 3, after 5 pushes
    // and 2 pops both indices are 2 and the ring is full. A capacity of 0 is refused here, before
    // the modulo below could divide by zero.
    if (m_pushed - m_popped >= m_capacity)
        return false;
    m_items[m_writeIndex] = command;
    m_writeIndex = (m_writeIndex + 1) % m_capacity;
    ++m_pushed;
    return true;
}

bool CommandRing::front(ITaskCommand*& out) const
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    if (m_pushed == m_popped)
        return false;
    out = m_items[m_readIndex];
    return true;
}

bool CommandRing::pop()
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    if (m_pushed == m_popped)
        return false;
    m_items[m_readIndex] = nullptr;
    m_readIndex = (m_readIndex + 1) % m_capacity;
    ++m_popped;
    return true;
}

bool CommandRing::isEmpty() const
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    return m_pushed == m_popped;
}

bool CommandRing::isFull() const
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    return m_pushed - m_popped >= m_capacity;
}

std::size_t CommandRing::pendingCount() const
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    return static_cast<std::size_t>(m_pushed - m_popped);
}

std::uint64_t CommandRing::pushedCount() const
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    return m_pushed;
}

std::uint64_t CommandRing::poppedCount() const
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    return m_popped;
}

bool CommandRing::contains(const ITaskCommand* command) const
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    std::size_t index = m_readIndex;
    for (std::uint64_t left = m_pushed - m_popped; left > 0; --left) {
        if (m_items[index] == command)
            return true;
        index = (index + 1) % m_capacity;
    }
    return false;
}

std::vector<ITaskCommand*> CommandRing::takeAll()
{
    std::lock_guard<QuorMutex> guard(m_ringLock);
    std::vector<ITaskCommand*> taken;
    ITaskCommand* command = nullptr;
    // front and pop lock again under the guard above, so no push from another thread can slip in
    // while the ring is being emptied.
    while (front(command)) {
        taken.push_back(command);
        pop();
    }
    return taken;
}

} // namespace CommonLib
