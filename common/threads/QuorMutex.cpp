/*
 * Hides a std::recursive_mutex behind an owned pointer, so the header does not need to include the
 * standard mutex header.
 */
#include "common/threads/QuorMutex.h"

#include <mutex>

namespace DeviceLib {

class QuorMutex::Pimpl {
public:
    virtual ~Pimpl() = default;
    std::recursive_mutex mutex;
};

QuorMutex::QuorMutex()
    : m_pimpl(new Pimpl)
{
}

QuorMutex::~QuorMutex()
{
    delete m_pimpl;
}

void QuorMutex::lock()
{
    m_pimpl->mutex.lock();
}

void QuorMutex::unlock()
{
    m_pimpl->mutex.unlock();
}

} // namespace DeviceLib
