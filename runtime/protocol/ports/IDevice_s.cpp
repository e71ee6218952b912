#include "runtime/protocol/ports/IDevice_s.h"

#include <algorithm>

namespace QCCompLib {

int IDevice_s::addObserver(std::shared_ptr<IDeviceObserver_s> observer)
{
    std::lock_guard lock(m_observersMutex);
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return QVN_ERR_OBSERVER_REGISTERED;
    m_observers.push_back(std::move(observer));
    return 0;
}

int IDevice_s::removeObserver(const std::shared_ptr<IDeviceObserver_s>& observer)
{
    std::lock_guard lock(m_observersMutex);
    m_observers.remove(observer);
    return 0;
}

} // namespace QCCompLib
