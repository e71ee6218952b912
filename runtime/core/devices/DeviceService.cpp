#include "runtime/core/devices/DeviceService.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/devices/DeviceChangeWatcher.h"
#include "runtime/core/devices/DevicePortEvents.h"
#include "runtime/core/devices/IDeviceServiceObserver_s.h"

#include <algorithm>

namespace QCCompLib {

DeviceService::DeviceService(IRuntime* runtime, IActiveObject_s* activeObject)
    : Service(runtime, activeObject)
{
    startSignal.connect([this] { onStart(); });
    stopSignal.connect([this] { onStop(); });
}

DeviceService::~DeviceService()
{
    // No event may reach the observers' walk while the rest of the service goes.
    leaveEventQueue();
    startSignal.disconnectAll();
    stopSignal.disconnectAll();
    m_watcher.reset();
}

int DeviceService::addObserver(IDeviceServiceObserver_s* observer)
{
    return m_observers.add(observer);
}

int DeviceService::removeObserver(IDeviceServiceObserver_s* observer)
{
    m_observers.remove(observer);
    return 0;
}

void DeviceService::setWatchedFolders(std::vector<std::string> folders)
{
    m_folders = std::move(folders);
}

void DeviceService::onEvent(ActiveObjectEvent* event)
{
    // An arrival still queued when the service stopped is not news to anyone any more.
    if (event == nullptr || !isStarted())
        return;
    // Observers may be added or removed from other threads (or from a callback) meanwhile.
    if (event->kind == AO_EVENT_DEVICE_ADD) {
        const std::string& name = static_cast<DeviceAdd_Event*>(event)->portName;
        m_observers.forEach([&](IDeviceServiceObserver_s& observer) { observer.onDeviceAdded(name); });
    } else if (event->kind == AO_EVENT_DEVICE_REMOVE) {
        const std::string& name = static_cast<DeviceRemove_Event*>(event)->portName;
        m_observers.forEach([&](IDeviceServiceObserver_s& observer) { observer.onDeviceRemoved(name); });
    }
}

void DeviceService::onError(int /*code*/) { }

void DeviceService::onStart()
{
    m_watcher = std::make_unique<DeviceChangeWatcher>(activeObject(), m_folders);
}

void DeviceService::onStop()
{
    m_watcher.reset();
}

} // namespace QCCompLib
