/*
 * Keeps the table of IP devices current from two inputs: answers and text records that browses
 * deliver on their receive threads, and a discovery thread that ages the table and makes the
 * browses ask again. An answer refreshes the device at its address and may queue one link check on
 * the pool; a text record fills in a device directly. Changes set a flag that a separate notice
 * thread turns into observer calls. onStart builds the pool and threads before it starts the
 * browses, and onStop ends them before it empties the table. Each piece of shared state has its
 * own mutex, and observers and the log are called with none held.
 */
#include "runtime/core/ipnet/EthernetNetwork.h"

#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "common/threads/ThreadFunctions.h"
#include "common/ticks/TickCounter.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/ipnet/IIpDiscoveryHost.h"
#include "runtime/core/ipnet/IpDeviceLookup.h"
#include "runtime/core/ipnet/RuntimeDiscoveryHost.h"
#include "runtime/core/ipnet/ThreadPool.h"
#include "runtime/core/mdns/DiscoveryExplorer.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <algorithm>
#include <chrono>

namespace QCCompLib {

using QuorKitLib::ITEM_STALE;
using QuorKitLib::ITEM_VALID;
using QuorKitLib::NMEADeviceInfo;

namespace {

// The device's web pages, not its BST service.
bool isWebPort(std::uint16_t port)
{
    // Both ends of the range count: 8080 and 8089 are web ports, 8090 is not.
    return port == 80 || (port >= 8080 && port <= 8089);
}

bool isFullyKnown(const NMEADeviceInfo& device)
{
    // All four parts must be known; a single missing one makes the result false and leaves the
    // device open to a check in onServiceFound.
    return device.nameState() >= ITEM_VALID && device.productInfoState() > ITEM_STALE
        && device.configInfoState() >= ITEM_VALID && device.hardwareInfoState() > ITEM_STALE;
}

} // namespace

// m_host may take its pointer from m_ownHost because m_ownHost is declared first in the class and
// is therefore initialised first. Swapping the two declarations would read an unconstructed
// pointer.
EthernetNetwork::EthernetNetwork(IRuntime* runtime, IActiveObject_s* activeObject, IIpDiscoveryHost* host)
    : Service(runtime, activeObject)
    , m_ownHost(host == nullptr ? std::make_unique<RuntimeDiscoveryHost>(runtime) : nullptr)
    , m_host(host != nullptr ? host : m_ownHost.get())
{
    startSignal.connect([this] { onStart(); });
    stopSignal.connect([this] { onStop(); });
}

EthernetNetwork::~EthernetNetwork()
{
    leaveEventQueue();
    // The runtime stops its services first; a network still running would leave its threads
    // joinable and end the process.
    stop();
    // Disconnected only after stop(), because onStop is reached through stopSignal and has to run
    // to end the threads.
    startSignal.disconnectAll();
    stopSignal.disconnectAll();
    {
        std::lock_guard lock(m_explorerMutex);
        m_explorers.clear();
    }
    // Last: the receive threads that the browses' sockets ended may have handed a change over.
    endNotices();
}

std::shared_ptr<CommonLib::ILogger> EthernetNetwork::logger()
{
    return m_host->logger();
}

// Browses -------------------------------------------------------------------------------------

bool EthernetNetwork::addBrowse(const ServiceBrowse& browse, std::uint16_t queryId)
{
    std::lock_guard lock(m_explorerMutex);
    // A browse that matches a listed one is refused, so the first explorer stays with the query id
    // it was given.
    for (const Browse& existing : m_explorers)
        if (existing.explorer->matches(browse))
            return false;
    // The explorer is only listed here; onStart is what starts the listed ones.
    auto explorer = std::make_unique<Discovery::Explorer>(this, browse, queryId);
    if (m_socketFactory)
        explorer->client().setSocketFactory(m_socketFactory);
    m_explorers.push_back(Browse { browse.family, std::move(explorer) });
    return true;
}

void EthernetNetwork::removeAllBrowses()
{
    std::lock_guard lock(m_explorerMutex);
    m_explorers.clear();
}

void EthernetNetwork::setInterfaceAddress(int family, std::string address)
{
    std::lock_guard lock(m_explorerMutex);
    for (const Browse& browse : m_explorers)
        if (browse.family == family)
            browse.explorer->setInterfaceAddress(address);
}

void EthernetNetwork::setSocketFactory(Discovery::Client::SocketFactory factory)
{
    std::lock_guard lock(m_explorerMutex);
    m_socketFactory = std::move(factory);
    // Hands out the member, since the parameter has just been moved from.
    for (const Browse& browse : m_explorers)
        browse.explorer->client().setSocketFactory(m_socketFactory);
}

// Observers and the device table -----------------------------------------------------------

int EthernetNetwork::addObserver(INetworkObserver_s* observer)
{
    return m_observers.add(observer);
}

int EthernetNetwork::removeObserver(INetworkObserver_s* observer)
{
    return m_observers.remove(observer) ? 0 : static_cast<int>(QVN_ERR_OBSERVER_NOT_REGISTERED);
}

void EthernetNetwork::notifyNetworkChanged()
{
    {
        std::lock_guard lock(m_noticeMutex);
        // A flag and not a count: three changes made during one observer round lead to one further
        // round. It is set under the mutex so that runNotices cannot miss it between testing its
        // condition and going to sleep.
        m_noticeDue = true;
    }
    m_noticeWake.notify_all();
}

void EthernetNetwork::runNotices()
{
    std::unique_lock lock(m_noticeMutex);
    for (;;) {
        m_noticeWake.wait(lock, [this] { return m_noticeDue || m_noticesEnd; });
        // The due flag is tested before the end is accepted, so a change handed over just before
        // endNotices is still told and the thread returns on the next pass.
        if (!m_noticeDue)
            return;
        // Cleared before the observers are called: a change made during the calls sets it again
        // and gets its own round. Clearing it afterwards would lose that change.
        m_noticeDue = false;
        // A callback may itself change the table and so reach notifyNetworkChanged, which takes
        // this mutex; calling with it held would deadlock.
        lock.unlock();
        m_observers.forEach([](INetworkObserver_s& observer) { observer.onNetworkChanged(); });
        lock.lock();
    }
}

void EthernetNetwork::endNotices()
{
    {
        std::lock_guard lock(m_noticeMutex);
        m_noticesEnd = true;
    }
    m_noticeWake.notify_all();
    // Not joinable when the network was never started, as onStart creates the thread.
    if (m_noticeThread.joinable())
        m_noticeThread.join();
}

void EthernetNetwork::copyDeviceInfo(QuorKitLib::NmeaDeviceInfoMap& out)
{
    m_deviceTable.copyDeviceInfo(out);
}

bool EthernetNetwork::updateDevice(std::uint64_t name, const std::function<void(QuorKitLib::NMEADeviceInfo&)>& change)
{
    return m_deviceTable.updateDevice(name, change);
}

void EthernetNetwork::invalidateAllDevices()
{
    m_deviceTable.invalidateAll();
}

void EthernetNetwork::invalidateDevice(std::uint64_t name)
{
    m_deviceTable.invalidateDevice(name);
}

void EthernetNetwork::removeDevice(std::uint64_t name)
{
    m_deviceTable.removeDevice(name);
}

std::shared_ptr<NMEADeviceInfo> EthernetNetwork::deviceAt(const std::string& address)
{
    return findByIpAddress(devices(), address);
}

std::shared_ptr<NMEADeviceInfo> EthernetNetwork::deviceNamedAt(std::uint64_t name, const std::string& address)
{
    std::shared_ptr<NMEADeviceInfo> device = devices().findByName(name);
    return device != nullptr && device->ipAddress() == address ? device : nullptr;
}

std::shared_ptr<NMEADeviceInfo> EthernetNetwork::findOrCreateDevice(std::uint64_t name, const std::string& address)
{
    std::shared_ptr<NMEADeviceInfo> device;
    {
        // One lock covers the lookup and the insertion, so two threads reporting the same new NAME
        // cannot both find it missing and both insert it.
        std::lock_guard lock(m_deviceTable.mutex());
        device = devices().findByName(name);
        if (device != nullptr) {
            // Whoever answers with a NAME listed elsewhere cannot take that device over.
            if (device->ipAddress() != address)
                return nullptr;
            device->setNameState(ITEM_VALID);
        } else {
            // Room is made only when the table is full: with 254 entries one is dropped, leaving
            // 253, and the insertion below brings it back to 254. If nothing can be dropped the
            // new device is refused.
            if (devices().count() >= kMaxDevices && !dropLongestUnheard())
                return nullptr;
            device = std::make_shared<NMEADeviceInfo>(
                QuorKitLib::NMEAname(), QuorKitLib::kNoSourceAddress, false, true, false);
            device->setIpAddress(address);
            device->setAddressState(ITEM_VALID);
            device->setNameState(ITEM_VALID);
            // Source address 254 -> 255 leaves the address state at 1: the device is handed out
            // once its address answers again.
            device->onAddressClaim(255, QuorKitLib::NMEAname(name));
            devices().insert(device);
        }
    }
    // Reached for a device found as well as for one created, but not on the refusals above. The
    // table's mutex is already released here.
    notifyNetworkChanged();
    return device;
}

bool EthernetNetwork::dropLongestUnheard()
{
    std::shared_ptr<NMEADeviceInfo> unheard;
    // The walk only picks the candidate and the removal follows it, so the map is not changed
    // while it is being iterated. With equal ages the one met first stays chosen.
    devices().forEachDevice([&unheard](const std::shared_ptr<NMEADeviceInfo>& device) {
        if (device->addressState() < ITEM_VALID
            && (unheard == nullptr || ticksSince(device->lastHeard()) > ticksSince(unheard->lastHeard())))
            unheard = device;
    });
    if (unheard == nullptr)
        return false;
    devices().removeDevice(unheard->nameValue());
    return true;
}

// Multicast DNS -----------------------------------------------------------------------------

void EthernetNetwork::onServiceFound(const std::string& address, std::uint16_t port, const std::string&)
{
    bool nowPresent = false;
    bool blocked = false;
    {
        std::lock_guard mapLock(m_deviceTable.mutex());
        touchByIpAddress(devices(), address);
        const std::shared_ptr<NMEADeviceInfo> device = deviceAt(address);
        if (device != nullptr) {
            if (device->addressState() < ITEM_VALID) {
                device->setAddressState(ITEM_VALID);
                nowPresent = true;
            }
        }
        // An answer from a web port has already refreshed the device above; it just leads to no
        // link check. The same holds for a device that is fully known and for a network that is
        // stopping.
        const bool wanted = !(device != nullptr && isFullyKnown(*device)) && !isWebPort(port) && !m_stopping;
        if (wanted) {
            // Taken inside the table's mutex. Code that needs both must keep this order, or two
            // threads could each wait for the other's lock.
            std::lock_guard setLock(m_setMutex);
            if (m_blocked.count(address) != 0) {
                // An address has at most one check queued or running. A device whose name state is
                // above ITEM_STALE gets none, even when other parts of its record are missing. The
                // pool is null outside the time between start and stop.
                blocked = true;
            } else if (m_pending.count(address) == 0 && (device == nullptr || device->nameState() <= ITEM_STALE)
                && m_pool != nullptr) {
                m_pending.insert(address);
                // Address and port are captured by value, because the task runs on a worker after
                // this call's references may have ended.
                m_pool->enqueue([this, address, port] { checkLink(address, port); });
            }
        }
    }
    // The log is the program's: it is told with none of the network's locks held.
    if (blocked)
        logger()->logf(QVN_ERR_IP_LINK_BLOCKED, "Ethernet BST blocked for device on IP %s", address.c_str());
    // The device has just become one that copyDeviceInfo hands out: the lists must learn of it.
    if (nowPresent)
        notifyNetworkChanged();
}

void EthernetNetwork::onServiceText(const std::string& address, const NMEADeviceInfo& info)
{
    // The explorer stamps a record with its sender only when the record carries the sender's
    // CAN configuration; a record without one names no device.
    if (info.ipAddress() != address)
        return;
    // Empty when the NAME belongs to another address or the table is full of present devices; the
    // record is then dropped without touching the table.
    const std::shared_ptr<NMEADeviceInfo> device = findOrCreateDevice(info.nameValue(), address);
    if (device == nullptr)
        return;
    {
        std::lock_guard lock(m_deviceTable.mutex());
        // The record is the device announcing itself: one present stays so. Its own address
        // state, that of a device just made from it, took the device off the list and out of the
        // present ones of the bound until its next answer to the browse.
        const std::uint8_t addressState = device->addressState();
        *device = info;
        // The assignment replaced the whole record, so the state saved before it is put back only
        // if the device was present. Otherwise the state that came with the record stands.
        if (addressState >= ITEM_VALID)
            device->setAddressState(addressState);
        device->setIpAddress(address);
        device->setNetworkDetail(kFromTextRecord);
    }
    notifyNetworkChanged();
}

// Start, stop and the discovery rounds ------------------------------------------------------

void EthernetNetwork::onStart()
{
    // The notice thread survives a stop and is reused by the next start. onStop does not join it,
    // which is what lets an observer stop the network from inside its callback without a thread
    // waiting for itself.
    if (!m_noticeThread.joinable()) {
        m_noticeThread = std::thread([this] { runNotices(); });
        DeviceLib::setThreadName(m_noticeThread.get_id(), "EthernetNetwork Notify");
    }
    m_stopping = false;
    {
        std::lock_guard lock(m_linkMutex);
        m_links.clear();
    }
    {
        // A restart is the way to have failed addresses checked again.
        std::lock_guard lock(m_setMutex);
        m_pending.clear();
        m_blocked.clear();
        // Made before the browses start, since their first answers may arrive at once and
        // onServiceFound queues no check without a pool.
        m_pool = std::make_unique<ThreadPool>(kWorkers);
    }
    {
        std::lock_guard lock(m_timerMutex);
        // A previous stop left this true; unless it is reset before the thread is created,
        // runDiscovery would return without a single round.
        m_timerStop = false;
    }
    m_discoveryThread = std::thread([this] { runDiscovery(); });
    DeviceLib::setThreadName(m_discoveryThread.get_id(), "EthernetNetwork Discovery");
    std::lock_guard lock(m_explorerMutex);
    for (const Browse& browse : m_explorers)
        browse.explorer->start();
}

void EthernetNetwork::onStop()
{
    // Set first, so that answers still arriving while the stop proceeds queue no new checks.
    m_stopping = true;
    stopDiscoveryThread();
    {
        // Running checks give up their outstanding commands at once.
        std::lock_guard lock(m_linkMutex);
        for (const auto& [address, endPoint] : m_links)
            endPoint->markTransportClosed();
    }
    {
        std::lock_guard lock(m_explorerMutex);
        for (const Browse& browse : m_explorers)
            browse.explorer->clear();
    }
    {
        std::lock_guard lock(m_explorerMutex);
        // The browses end their receive threads with this mutex held, so onServiceFound and
        // onServiceText, which run on those threads, must not take it.
        for (const Browse& browse : m_explorers)
            browse.explorer->stop();
    }
    // The checks end before the table is emptied, so none can put a device back afterwards.
    std::unique_ptr<ThreadPool> pool;
    {
        std::lock_guard lock(m_setMutex);
        // Moved out under the lock but destroyed after it: the destruction waits for the checks,
        // and holding the mutex meanwhile would block every thread that needs the address sets.
        pool = std::move(m_pool);
    }
    pool.reset();
    m_deviceTable.clear();
    notifyNetworkChanged();
}

void EthernetNetwork::stopDiscoveryThread()
{
    {
        std::lock_guard lock(m_timerMutex);
        m_timerStop = true;
    }
    m_timerWake.notify_all();
    if (m_discoveryThread.joinable())
        m_discoveryThread.join();
}

void EthernetNetwork::runDiscovery()
{
    std::unique_lock lock(m_timerMutex);
    while (!m_timerStop) {
        const auto interval = std::chrono::milliseconds(m_intervalMs);
        // True means a stop was requested, and the wait ends at once for it; false means the
        // interval ran out and a round is due. A spurious wake-up just resumes the wait.
        if (m_timerWake.wait_for(lock, interval, [this] { return m_timerStop; }))
            break;
        // onDiscoveryTick takes this same non-recursive mutex to set the next interval, and
        // stopDiscoveryThread needs it to leave its request while a round runs.
        lock.unlock();
        onDiscoveryTick();
        lock.lock();
    }
}

void EthernetNetwork::onDiscoveryTick()
{
    {
        std::lock_guard lock(m_deviceTable.mutex());
        ageIpDevices(devices());
    }
    {
        std::lock_guard lock(m_explorerMutex);
        for (const Browse& browse : m_explorers)
            browse.explorer->tick();
    }
    std::lock_guard lock(m_timerMutex);
    // The step stops at the last entry. The first round comes after 1000 ms and sets 2000, the
    // next sets 5000, the third 10000, and later rounds keep 10000.
    if (m_scheduleStep + 1 < std::size(kSchedule))
        ++m_scheduleStep;
    m_intervalMs = kSchedule[m_scheduleStep];
}

std::size_t EthernetNetwork::deviceCount()
{
    std::lock_guard lock(m_deviceTable.mutex());
    return devices().count();
}

std::uint32_t EthernetNetwork::currentIntervalMs()
{
    std::lock_guard lock(m_timerMutex);
    return m_intervalMs;
}

} // namespace QCCompLib
