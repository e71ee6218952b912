#pragma once
#include "common/observers/ObserverList.h"
#include "runtime/core/discovery/LocalDeviceDiscovery.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/core/network/NetworkTicker.h"
#include "runtime/core/network/NmeaNetworkInfo.h"
#include "runtime/core/network/RemoteNetwork.h"
#include "runtime/core/services/Service.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace QCCompLib {

class TaskScheduler;

// A runtime's view of the NMEA 2000 network behind its attached gateway: the table of known
// devices, the discovery of the attached device and the remote network that fills the table
// from the gateway's traffic. Every table change and every observer call happens on the
// runtime's event thread; the program's threads, the discovery and the 100 ms tick thread
// "N2KNetwork" only post events.
//
// The discovery's pass waits for the event thread (its commands' answers, the end of a
// delivery before its link switches), so the event thread never waits for the pass: a start or
// stop of the discovery asked for there (by an observer, or by a start or stop of the network
// from an observer's call) is handed to the thread "N2KNetwork Discovery Control" and carried out
// there, in the order asked; asked for on any other thread it returns once done.
class N2KNetwork : public INetwork_s, public Service {
public:
    static constexpr std::chrono::milliseconds kTickPeriod { 100 };

    // The event queue must be running. The scheduler (may be null) asks the maker's devices for
    // their hardware information through the runtime's end points; its answers go into the table
    // under the table's lock.
    N2KNetwork(
        IRuntime* runtime, TaskScheduler* scheduler, IActiveObject_s* activeObject, std::uint8_t bstOnlyDiscovery);
    ~N2KNetwork() override;

    int addObserver(INetworkObserver_s* observer) override;
    int removeObserver(INetworkObserver_s* observer) override;
    void copyDeviceInfo(QuorKitLib::NmeaDeviceInfoMap& out) override;
    void invalidateAllDevices() override;
    void invalidateDevice(std::uint64_t name) override;
    void removeDevice(std::uint64_t name) override;

    void localDeviceChanged(std::shared_ptr<const LocalNMEADeviceInfo> info) override;
    void setOperatingMode(unsigned mode) override;
    void stopLocalDiscovery() override;
    void startLocalDiscovery() override;
    void disableRemoteNetwork() override;
    void enableRemoteNetwork() override;
    int getLocalDeviceState() override { return m_discovery.localDeviceState(); }
    bool updateDevice(std::uint64_t name, const std::function<void(QuorKitLib::NMEADeviceInfo&)>& change) override;

    // Tells every observer, under the network mutex, that the table changed.
    void notifyNetworkChanged();

    QuorKitLib::NmeaNetworkInfo& deviceInfo() { return m_deviceInfo; }
    LocalDeviceDiscovery& localDiscovery() { return m_discovery; }
    RemoteNetwork& remoteNetwork() { return m_remote; }

private:
    void onStart();
    void onStop();
    void startDiscovery() { controlDiscovery(true); }
    void stopDiscovery() { controlDiscovery(false); }
    void controlDiscovery(bool start);
    void runDiscoveryControl();
    void endDiscoveryControl();
    void handleEvent(ActiveObjectEvent* event);
    void onLocalDevice(const std::shared_ptr<const LocalNMEADeviceInfo>& info);
    void post(ActiveObjectEvent* event);

    // Held while observers are called, one notification at a time; none of the network's
    // operations takes it.
    std::mutex m_networkMutex;
    CommonLib::ObserverList<INetworkObserver_s> m_observers; // not owned
    std::atomic<bool> m_networkStarted { false };
    QuorKitLib::NmeaNetworkInfo m_deviceInfo;
    LocalDeviceDiscovery m_discovery;
    RemoteNetwork m_remote;
    NetworkTicker m_ticker;

    // The discovery's starts (true) and stops handed over by the event thread, and the thread
    // that carries them out, from the first hand-over until the network is destroyed.
    std::mutex m_controlMutex;
    std::condition_variable m_controlChanged;
    std::deque<bool> m_controlRequests;
    bool m_controlBusy = false; // one is being carried out
    bool m_controlEnd = false;
    std::thread m_controlThread;
};

} // namespace QCCompLib
