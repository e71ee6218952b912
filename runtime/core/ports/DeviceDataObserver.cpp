#include "runtime/core/ports/DeviceDataObserver.h"

#include "runtime/core/IActiveObject_s.h"
#include "runtime/core/connection/IConnectionObserver.h"
#include "runtime/core/ports/DeviceEvents.h"
#include "runtime/core/ports/IDeviceDataTarget.h"

namespace QCCompLib {

// A refused post (queue stopped or full) has already deleted the event; the bytes are lost
// either way, and the port thread has nobody better to tell.

void DeviceDataObserver::onRxData(std::string portName, const void* data, std::size_t length)
{
    m_connection->eventQueue()->post(
        new DeviceDataEvent(std::move(portName), data, length), "DeviceDataObserver::onRxData");
}

void DeviceDataObserver::onConnect()
{
    m_connection->eventQueue()->post(new DeviceConnectEvent, "DeviceDataObserver::onConnect");
}

void DeviceDataObserver::onDisconnect()
{
    m_connection->eventQueue()->post(new DeviceDisconnectEvent, "DeviceDataObserver::onDisconnect");
}

void DeviceDataObserver::onError(int code)
{
    m_connection->forEachConnectionObserver([code](IConnectionObserver& observer) {
        try {
            observer.onPortError(code);
        } catch (...) {
            // One failing observer must not keep the error from the others.
        }
    });
}

} // namespace QCCompLib
