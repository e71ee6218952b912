/*
 * Turns each call from the port watcher into an event that carries the port's name and posts it to
 * the queue under "Service".
 */
#include "runtime/core/devices/DeviceChangeWatcher.h"

#include "runtime/core/IActiveObject_s.h"
#include "runtime/core/devices/DevicePortEvents.h"

namespace QCCompLib {

DeviceChangeWatcher::DeviceChangeWatcher(IActiveObject_s* activeObject, std::vector<std::string> folders)
    : m_activeObject(activeObject)
    , m_watcher(std::make_unique<PlatformLib::PortWatcher>(
          static_cast<PlatformLib::IPortChangeSink*>(this), std::move(folders)))
{
}

DeviceChangeWatcher::~DeviceChangeWatcher()
{
    // Stopped while this object is still complete, because the watcher's calls are virtual calls
    // on it.
    m_watcher.reset();
}

void DeviceChangeWatcher::onArrival(const std::string& portName)
{
    // Without a queue the change is dropped before an event is allocated.
    if (m_activeObject != nullptr)
        m_activeObject->post(new DeviceAdd_Event(portName), "Service");
}

void DeviceChangeWatcher::onRemoval(const std::string& portName)
{
    if (m_activeObject != nullptr)
        m_activeObject->post(new DeviceRemove_Event(portName), "Service");
}

} // namespace QCCompLib
