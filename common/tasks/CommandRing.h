#pragma once
#include "common/threads/QuorMutex.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CommonLib {

class ITaskCommand;

// A bounded first-in first-out queue of commands. Every operation takes the ring's own lock;
// a caller that must combine several operations atomically holds lock() around them (the lock
// lets its holder in again).
class CommandRing {
public:
    // ownsItems: commands still queued when the ring is destroyed are deleted.
    CommandRing(std::size_t capacity, bool ownsItems);
    ~CommandRing();
    CommandRing(const CommandRing&) = delete;
    CommandRing& operator=(const CommandRing&) = delete;

    // False when full; the command then stays the caller's.
    bool push(ITaskCommand* command);
    // The oldest command, left in place. False when empty.
    bool front(ITaskCommand*& out) const;
    // Removes the oldest command without deleting it. False when empty.
    bool pop();
    bool isEmpty() const;
    bool isFull() const;

    std::size_t capacity() const { return m_capacity; }
    std::size_t pendingCount() const;
    std::uint64_t pushedCount() const;
    std::uint64_t poppedCount() const;
    // Whether the command is among those still waiting.
    bool contains(const ITaskCommand* command) const;
    // Removes every waiting command, oldest first, and hands them to the caller.
    std::vector<ITaskCommand*> takeAll();

    DeviceLib::QuorMutex& lock() const { return m_ringLock; }

private:
    mutable DeviceLib::QuorMutex m_ringLock;
    const std::size_t m_capacity;
    std::vector<ITaskCommand*> m_items;
    const bool m_ownsItems;
    std::size_t m_readIndex = 0;
    std::size_t m_writeIndex = 0;
    std::uint64_t m_popped = 0;
    std::uint64_t m_pushed = 0;
};

} // namespace CommonLib
