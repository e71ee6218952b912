/*
 * Keeps a port's observers in one list; removal answers 0 even for an observer that was never
 * added.
 */
#include "runtime/protocol/ports/IDevice_s.h"

namespace QCCompLib {

int IDevice_s::addObserver(std::shared_ptr<IDeviceObserver_s> observer)
{
    return m_observers.add(std::move(observer));
}

int IDevice_s::removeObserver(const std::shared_ptr<IDeviceObserver_s>& observer)
{
    m_observers.remove(observer);
    return 0;
}

} // namespace QCCompLib
