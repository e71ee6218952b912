#pragma once
#include "common/observers/ObserverList.h"
#include "runtime/core/devices/IDeviceService_s.h"
#include "runtime/core/services/Service.h"

#include <memory>
#include <string>
#include <vector>

namespace QCCompLib {

class DeviceChangeWatcher;
class IDeviceServiceObserver_s;

// Tells its observers, on the runtime's event-queue worker, when a serial port is plugged in
// or removed, while it is started. Starting creates the watcher on the caller's thread;
// stopping ends that watcher and nothing else, and the service may be started again.
class DeviceService : public IDeviceService_s, public Service {
public:
    DeviceService(IRuntime* runtime, IActiveObject_s* activeObject);
    ~DeviceService() override;

    int addObserver(IDeviceServiceObserver_s* observer) override;
    int removeObserver(IDeviceServiceObserver_s* observer) override;

    // Folders whose entries stand for ports (links to pseudo-terminals, say); takes effect at
    // the next start. Empty (the default): the system's serial ports.
    void setWatchedFolders(std::vector<std::string> folders);

    void onEvent(ActiveObjectEvent* event) override;
    // Errors of the watcher are not reported anywhere.
    void onError(int code) override;

private:
    void onStart();
    void onStop();

    std::unique_ptr<DeviceChangeWatcher> m_watcher; // only while started
    std::vector<std::string> m_folders; // under the service's start and stop
    CommonLib::ObserverList<IDeviceServiceObserver_s> m_observers; // not owned
};

} // namespace QCCompLib
