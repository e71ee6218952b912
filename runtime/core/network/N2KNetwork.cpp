/*
 * Turns requests from the program, the discovery and the ticker into events, applies them to the
 * device table on the event thread and then tells the observers once if the table was flagged as
 * changed. Copies and updateDevice go to the table directly, under its own lock. With a live
 * device, onStart starts the discovery; its result comes back as an event, and onLocalDevice then
 * fills in the local device and starts the remote network. m_networkStarted decides whether events
 * are handled at all, and controlDiscovery picks the thread on which the discovery is switched.
 */
#include "runtime/core/network/N2KNetwork.h"

#include "common/errors/QVNErrorCode.h"
#include "common/threads/ThreadFunctions.h"
#include "runtime/core/IActiveObject_s.h"
#include "runtime/core/IRuntime.h"
#include "runtime/core/discovery/LocalNMEADeviceInfo.h"
#include "runtime/core/network/INetworkObserver_s.h"
#include "runtime/core/network/NetworkEvents.h"
#include "runtime/core/services/RuntimeHardwareQuery.h"
#include "runtime/core/services/TaskScheduler.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <algorithm>

namespace QCCompLib {

N2KNetwork::N2KNetwork(
    IRuntime* runtime, TaskScheduler* scheduler, IActiveObject_s* activeObject, std::uint8_t bstOnlyDiscovery)
    : Service(runtime, activeObject)
    , m_deviceInfo(scheduler)
    , m_discovery(runtime, bstOnlyDiscovery)
    , m_remote(runtime, &m_deviceInfo, this, activeObject)
    , m_ticker("N2KNetwork", kTickPeriod, [this] { post(new ActiveObjectEvent(AO_EVENT_NETWORK_TICK)); })
{
    if (scheduler != nullptr) {
        scheduler->setDeviceMapLock(&m_deviceInfo.mutex());
        scheduler->setQuery(hardwareQueryThrough(runtime));
    }
    errorSignal.connect([](int) {});
    startSignal.connect([this] { onStart(); });
    stopSignal.connect([this] { onStop(); });
    eventSignal.connect([this](ActiveObjectEvent* event) { handleEvent(event); });
}

// The control thread ends last. A discovery request made on the event thread after the join would
// start a new one, and destroying a std::thread that is still joinable terminates the program.
N2KNetwork::~N2KNetwork()
{
    leaveEventQueue();
    stop();
    endDiscoveryControl();
}

// Takes over the event. Without a queue it is deleted here, so the request behind it is dropped
// silently.
void N2KNetwork::post(ActiveObjectEvent* event)
{
    if (IActiveObject_s* queue = activeObject())
        queue->post(event, "");
    else
        delete event;
}

int N2KNetwork::addObserver(INetworkObserver_s* observer)
{
    return m_observers.add(observer);
}

int N2KNetwork::removeObserver(INetworkObserver_s* observer)
{
    return m_observers.remove(observer) ? 0 : static_cast<int>(QVN_ERR_OBSERVER_NOT_REGISTERED);
}

void N2KNetwork::copyDeviceInfo(QuorKitLib::NmeaDeviceInfoMap& out)
{
    m_deviceInfo.copyDeviceInfo(out);
}

bool N2KNetwork::updateDevice(std::uint64_t name, const std::function<void(QuorKitLib::NMEADeviceInfo&)>& change)
{
    return m_deviceInfo.updateDevice(name, change);
}

void N2KNetwork::invalidateAllDevices()
{
    post(new ActiveObjectEvent(AO_EVENT_INVALIDATE_ALL_DEVICES));
}

void N2KNetwork::invalidateDevice(std::uint64_t name)
{
    post(new InvalidateDevice_Event(name));
}

void N2KNetwork::removeDevice(std::uint64_t name)
{
    post(new RemoveDevice_Event(name));
}

void N2KNetwork::localDeviceChanged(std::shared_ptr<const LocalNMEADeviceInfo> info)
{
    post(new LocalDeviceChanged_Event(std::move(info)));
}

void N2KNetwork::setOperatingMode(unsigned mode)
{
    m_discovery.setOperatingMode(mode);
}

void N2KNetwork::stopLocalDiscovery()
{
    stopDiscovery();
}

void N2KNetwork::startLocalDiscovery()
{
    startDiscovery();
}

// Switches the discovery directly, or through the control thread when called on the event thread.
// Example: the event thread queues stop and start, then a program thread asks for stop; it waits
// until both are carried out and then stops the discovery itself. With no event queue the direct
// way is taken.
void N2KNetwork::controlDiscovery(bool start)
{
    IActiveObject_s* queue = activeObject();
    if (queue != nullptr && !queue->isOtherThread()) {
        {
            std::lock_guard lock(m_controlMutex);
            if (!m_controlThread.joinable()) {
                // Started at the first hand-over. The new thread needs m_controlMutex before it
                // can look at the requests, so it waits until this one has been queued.
                m_controlThread = std::thread([this] { runDiscoveryControl(); });
                DeviceLib::setThreadName(m_controlThread.get_id(), "N2KNetwork Discovery Control");
            }
            m_controlRequests.push_back(start);
        }
        m_controlChanged.notify_all();
        return;
    }
    {
        // After what the event thread asked for before.
        std::unique_lock lock(m_controlMutex);
        m_controlChanged.wait(lock, [this] { return m_controlRequests.empty() && !m_controlBusy; });
    }
    if (start)
        m_discovery.start();
    else
        m_discovery.stop();
}

void N2KNetwork::runDiscoveryControl()
{
    std::unique_lock lock(m_controlMutex);
    for (;;) {
        m_controlChanged.wait(lock, [this] { return !m_controlRequests.empty() || m_controlEnd; });
        // The end flag counts only once the queue is empty: requests handed over before the end
        // are still carried out.
        if (m_controlRequests.empty())
            return;
        const bool start = m_controlRequests.front();
        m_controlRequests.pop_front();
        // Set before the lock is released. The request has already left the queue, so without this
        // flag a caller waiting in controlDiscovery would see an empty queue and switch the
        // discovery at the same time.
        m_controlBusy = true;
        // A start or stop can take long; unlocked, the event thread can queue further requests
        // without waiting for it.
        lock.unlock();
        if (start)
            m_discovery.start();
        else
            m_discovery.stop();
        lock.lock();
        m_controlBusy = false;
        m_controlChanged.notify_all();
    }
}

void N2KNetwork::endDiscoveryControl()
{
    {
        // Setting the flag under the mutex keeps the control thread from missing it between its
        // check and its wait.
        std::lock_guard lock(m_controlMutex);
        m_controlEnd = true;
    }
    m_controlChanged.notify_all();
    if (m_controlThread.joinable())
        m_controlThread.join();
}

void N2KNetwork::disableRemoteNetwork()
{
    // Events handled while this is false are dropped, not kept: an invalidateDevice that arrives
    // now has no effect after enableRemoteNetwork either.
    m_networkStarted.store(false);
    m_remote.setEnabled(false);
}

void N2KNetwork::enableRemoteNetwork()
{
    m_networkStarted.store(true);
    m_remote.setEnabled(true);
}

void N2KNetwork::onStart()
{
    m_deviceInfo.clear();
    // Must be true before the discovery starts, or handleEvent would drop the event that reports
    // the attached device and the remote network would not start.
    m_networkStarted.store(true);
    IRuntime* runtime = getRuntime();
    if (runtime != nullptr) {
        if (const std::shared_ptr<EndPoint> endPoint = runtime->getEndPoint())
            endPoint->markTransportOpen();
        if (runtime->isLiveDevice())
            startDiscovery();
        else if (runtime->getFileConnection() != nullptr)
            // A recorded log has no attached device to identify: its traffic is the network.
            m_remote.start();
    }
    m_ticker.start();
}

void N2KNetwork::onStop()
{
    m_ticker.stop();
    m_networkStarted.store(false);
    IRuntime* runtime = getRuntime();
    // A closed transport ends the discovery's waiting commands at once.
    if (runtime != nullptr) {
        if (const std::shared_ptr<EndPoint> endPoint = runtime->getEndPoint())
            endPoint->markTransportClosed();
    }
    m_remote.stop();
    stopDiscovery();
    // Cleared after the remote network has stopped, since that is what fills the table from the
    // traffic.
    m_deviceInfo.clear();
}

void N2KNetwork::handleEvent(ActiveObjectEvent* event)
{
    if (!m_networkStarted.load())
        return;
    switch (event->kind) {
    case AO_EVENT_INVALIDATE_DEVICE:
        if (auto* named = dynamic_cast<DeviceName_Event*>(event))
            m_deviceInfo.invalidateDevice(named->name);
        break;
    case AO_EVENT_REMOVE_DEVICE:
        if (auto* named = dynamic_cast<DeviceName_Event*>(event))
            m_deviceInfo.removeDevice(named->name);
        break;
    case AO_EVENT_INVALIDATE_ALL_DEVICES:
        m_deviceInfo.invalidateAll();
        break;
    case AO_EVENT_LOCAL_DEVICE_CHANGED:
        if (auto* local = dynamic_cast<LocalDeviceChanged_Event*>(event); local != nullptr && local->info)
            onLocalDevice(local->info);
        break;
    default:
        break;
    }
    // Reached for kinds the switch ignores too, so a tick also reports changes flagged outside
    // this method. Several changes before one event give one notification. takeChanged has
    // released the table's lock by now, so an observer can call copyDeviceInfo from its callback.
    if (m_deviceInfo.takeChanged())
        notifyNetworkChanged();
}

void N2KNetwork::onLocalDevice(const std::shared_ptr<const LocalNMEADeviceInfo>& info)
{
    m_deviceInfo.clear();
    m_deviceInfo.setLocalDevice(*info);
    if (info->hasNmea2000Network()) {
        // The table was just emptied: a remote network that already runs must ask the bus for
        // its devices again, or nothing would age or be asked for until a restart.
        if (m_remote.isStarted())
            m_deviceInfo.requestAddressClaims();
        else
            m_remote.start();
    }
    const HardwareInfoResult& hardware = info->hardwareInfo();
    // Observers hear of the local device first and of the table second, because setLocalDevice
    // flags a change that handleEvent reports after this returns. The mutex is not recursive:
    // notifyNetworkChanged must not be called from inside a callback.
    std::lock_guard lock(m_networkMutex);
    m_observers.forEach([&](INetworkObserver_s& observer) {
        observer.onLocalDeviceChanged(hardware.operatingMode, static_cast<int>(hardware.head.header.modelId));
    });
}

void N2KNetwork::notifyNetworkChanged()
{
    std::lock_guard lock(m_networkMutex);
    m_observers.forEach([](INetworkObserver_s& observer) { observer.onNetworkChanged(); });
}

} // namespace QCCompLib
