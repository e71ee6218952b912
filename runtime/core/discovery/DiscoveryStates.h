#pragma once
#include "common/fsm/State.h"
#include "runtime/protocol/endpoint/IUnsolicitedObserver.h"

#include <memory>

namespace QCCompLib {

class EndPoint;
class LocalDeviceDiscovery;

// The four states of a discovery pass. Each keeps its machine (not owned).

// Waits a moment, then asks for the operating mode.
class DeviceIdleState : public CommonLib::State {
public:
    explicit DeviceIdleState(LocalDeviceDiscovery* discovery);
    void onEntry() override;
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;

private:
    LocalDeviceDiscovery* m_discovery;
};

// Asks the device for its operating mode and, for a new device, gathers its identity.
class DeviceGetOperatingModeState : public CommonLib::State {
public:
    explicit DeviceGetOperatingModeState(LocalDeviceDiscovery* discovery);
    void onEntry() override;

private:
    LocalDeviceDiscovery* m_discovery;
};

// The device is known: watches the link until the device falls silent, and hears its reports,
// which tell when another device answers on the link in its place.
class DeviceDiscoverSuccessState : public CommonLib::State, public IUnsolicitedObserver {
public:
    DeviceDiscoverSuccessState(LocalDeviceDiscovery* discovery, std::shared_ptr<EndPoint> endPoint);
    ~DeviceDiscoverSuccessState() override;

    void onEntry() override;
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;
    bool guard(std::shared_ptr<CommonLib::FSMEvent> event) override;

    void onError(int) override { }
    void onStartupStatus(const StartupStatusReport* report) override;
    void onSystemStatus(const SystemStatusReport* report) override;

private:
    LocalDeviceDiscovery* m_discovery;
    std::shared_ptr<EndPoint> m_endPoint;
};

// No device answered: starts a new pass on the device's next startup or system status report,
// or after LocalDeviceDiscovery::kRetryDelayMs, so that a gateway that comes back is found
// again whether it announces itself or not.
class DeviceDiscoverFailedState : public CommonLib::State, public IUnsolicitedObserver {
public:
    DeviceDiscoverFailedState(LocalDeviceDiscovery* discovery, std::shared_ptr<EndPoint> endPoint);
    ~DeviceDiscoverFailedState() override;

    void onEntry() override;
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;
    bool guard(std::shared_ptr<CommonLib::FSMEvent> event) override;

    void onError(int) override { }
    void onStartupStatus(const StartupStatusReport* report) override;
    void onSystemStatus(const SystemStatusReport* report) override;

private:
    LocalDeviceDiscovery* m_discovery;
    std::shared_ptr<EndPoint> m_endPoint;
    unsigned m_waitedMs = 0; // on the worker only
};

} // namespace QCCompLib
