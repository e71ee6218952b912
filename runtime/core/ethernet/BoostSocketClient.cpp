/*
 * Relays received chunks and the loss of the link to registered observers, walking the list
 * differently for each.
 */
#include "runtime/core/ethernet/BoostSocketClient.h"

#include "common/errors/QVNErrorCode.h"

namespace DeviceLib {

int BoostSocketClient::addObserver(ISocketObserver* observer)
{
    return m_observers.add(observer);
}

int BoostSocketClient::removeObserver(ISocketObserver* observer)
{
    m_observers.remove(observer);
    return 0;
}

void BoostSocketClient::notifyData(const std::string& remote, const void* data, std::size_t length)
{
    m_observers.forEach([&](ISocketObserver& observer) { observer.onData(remote, data, length); });
}

void BoostSocketClient::notifyDisconnect()
{
    // Iterates over a copy, so an observer removed by an earlier one's onDisconnect is still
    // called in this round.
    for (ISocketObserver* observer : m_observers.snapshot())
        observer->onDisconnect();
}

} // namespace DeviceLib
