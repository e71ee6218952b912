#pragma once

namespace DeviceLib {

// The foundation's lock. The thread that holds it may lock it again (loggers, tables and state
// machines call back into themselves under their own lock); it must be unlocked as many times
// as it was locked. Satisfies BasicLockable, so std::lock_guard and std::condition_variable_any
// work with it.
class QuorMutex {
public:
    QuorMutex();
    ~QuorMutex();
    QuorMutex(const QuorMutex&) = delete;
    QuorMutex& operator=(const QuorMutex&) = delete;

    void lock();
    void unlock();

    class Pimpl;

private:
    Pimpl* m_pimpl;
};

// Holds a QuorMutex for the lifetime of the object.
class QuorMutexLock {
public:
    explicit QuorMutexLock(QuorMutex& mutex)
        : m_mutex(mutex)
    {
        m_mutex.lock();
    }
    ~QuorMutexLock() { m_mutex.unlock(); }
    QuorMutexLock(const QuorMutexLock&) = delete;
    QuorMutexLock& operator=(const QuorMutexLock&) = delete;

private:
    QuorMutex& m_mutex;
};

} // namespace DeviceLib
