/*
 * Keeps std::recursive_mutex out of the header behind an owned heap object. A thread must unlock
 * as often as it locked before another can enter.
 */
#include "runtime/protocol/framing/QuorRecursiveMutex.h"

#include <mutex>

namespace CommonLib {

class QuorRecursiveMutex::Pimpl {
public:
    std::recursive_mutex mutex;
};

QuorRecursiveMutex::QuorRecursiveMutex()
    : m_pimpl(new Pimpl)
{
}

QuorRecursiveMutex::~QuorRecursiveMutex()
{
    delete m_pimpl;
}

void QuorRecursiveMutex::lock()
{
    m_pimpl->mutex.lock();
}

void QuorRecursiveMutex::unlock()
{
    m_pimpl->mutex.unlock();
}

} // namespace CommonLib
