#pragma once

namespace CommonLib {

// A recursive mutex behind the platform's implementation object, for a lock that a thread may
// take again while it holds it. The framing's observer tables no longer use one: they hold no
// lock over an observer's call, so nothing re-enters them under their lock.
class QuorRecursiveMutex {
public:
    QuorRecursiveMutex();
    ~QuorRecursiveMutex();
    QuorRecursiveMutex(const QuorRecursiveMutex&) = delete;
    QuorRecursiveMutex& operator=(const QuorRecursiveMutex&) = delete;

    void lock();
    void unlock();

    class Pimpl;

private:
    Pimpl* m_pimpl;
};

} // namespace CommonLib
