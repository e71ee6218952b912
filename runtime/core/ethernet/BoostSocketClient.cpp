#include "runtime/core/ethernet/BoostSocketClient.h"

#include "common/errors/QVNErrorCode.h"

#include <algorithm>

namespace DeviceLib {

int BoostSocketClient::addObserver(ISocketObserver* observer)
{
    std::lock_guard lock(m_observersMutex);
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return QVN_ERR_OBSERVER_REGISTERED;
    m_observers.push_back(observer);
    return 0;
}

int BoostSocketClient::removeObserver(ISocketObserver* observer)
{
    std::lock_guard lock(m_observersMutex);
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    return 0;
}

void BoostSocketClient::notifyData(const std::string& remote, const void* data, std::size_t length)
{
    std::lock_guard lock(m_observersMutex);
    for (ISocketObserver* observer : m_observers)
        observer->onData(remote, data, length);
}

void BoostSocketClient::notifyDisconnect()
{
    std::vector<ISocketObserver*> observers;
    {
        std::lock_guard lock(m_observersMutex);
        observers = m_observers;
    }
    for (ISocketObserver* observer : observers)
        observer->onDisconnect();
}

} // namespace DeviceLib
