#pragma once
#include "platform/devices/PortWatcher.h"
#include "runtime/core/devices/IDeviceChange.h"

#include <memory>
#include <string>
#include <vector>

namespace QCCompLib {

class IActiveObject_s;

// Lives while the device service is started: turns the system's port arrivals and removals
// into events on the runtime's queue, so that observers hear of them on the queue's worker.
// It only posts, so the watching thread never waits for the runtime. Any number may live at
// once (one per runtime), and each ends only its own watching.
class DeviceChangeWatcher : public IDeviceChange, private PlatformLib::IPortChangeSink {
public:
    // Throws std::runtime_error when nothing can be watched.
    DeviceChangeWatcher(IActiveObject_s* activeObject, std::vector<std::string> folders);
    ~DeviceChangeWatcher() override;

    void onArrival(const std::string& portName) override;
    void onRemoval(const std::string& portName) override;

private:
    void onPortArrival(const std::string& portName) override { onArrival(portName); }
    void onPortRemoval(const std::string& portName) override { onRemoval(portName); }

    IActiveObject_s* m_activeObject; // not owned
    // Last: it is stopped first, so no call arrives while the rest goes.
    std::unique_ptr<PlatformLib::PortWatcher> m_watcher;
};

} // namespace QCCompLib
