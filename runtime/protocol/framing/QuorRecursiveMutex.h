#pragma once

namespace CommonLib {

// The lock of the serialiser and deserialiser observer tables. It is recursive so that an
// observer called under it may call back into the same serialiser or deserialiser on the same
// thread (a reply sent from inside a received-message callback, for instance).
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
