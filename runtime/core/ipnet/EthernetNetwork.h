#pragma once
#include "common/observers/ObserverList.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/ipnet/IEthernetNetwork.h"
#include "runtime/core/mdns/DiscoveryClient.h"
#include "runtime/core/network/INetworkObserver_s.h"
#include "runtime/core/network/NmeaNetworkInfo.h"
#include "runtime/core/services/Service.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace Discovery {
class Explorer;
}

namespace QCCompLib {

class EndPoint;
class IIpDiscoveryHost;
class RuntimeDiscoveryHost;
class ThreadPool;

// The network service of an IP runtime. Its browses find the maker's devices by multicast DNS;
// every newly found address gets a link check on the pool (a TCP link on which the device must
// answer the BST command set and tell its identity); what is learnt is kept in a map of IP
// devices, and the observers are told whenever it changed.
//
// Answers from the network are trusted only for their own sender: an answer or text record
// updates only the device at the address it came from, and a NAME already listed at another
// address is never moved or overwritten. An address whose check failed is not checked again
// until the next start.
//
// A sender may write any address as its own and name a new device in every text record, so the
// table holds at most kMaxDevices, as a browse keeps at most as many instances: a new device
// takes the place of the one not present that was heard from longest ago, and is not taken
// while every device is present.
//
// Observers are told on a thread of the network's own ("EthernetNetwork Notify"), one call at a
// time; the changes made while a call is under way are told once, after it. The pool's workers
// and the browses' receive threads only hand their changes over, so a stop, which ends those
// threads, never waits for a call that is telling an observer: a callback may use every operation
// of the network, its stop and start among them, and add or remove observers. The network must
// not be destroyed from inside a callback.
class EthernetNetwork : public IEthernetNetwork, public INetworkObserver_s, public Service {
public:
    static constexpr std::size_t kWorkers = 10;
    static constexpr const char* kLinkChecked = "ETHER_BST";
    static constexpr const char* kFromTextRecord = "MDNS_TXT";
    static constexpr std::size_t kMaxDevices = 254;

    // Without a host the runtime's own IP links and logger are used.
    EthernetNetwork(IRuntime* runtime, IActiveObject_s* activeObject, IIpDiscoveryHost* host = nullptr);
    ~EthernetNetwork() override;

    bool addBrowse(const ServiceBrowse& browse, std::uint16_t queryId) override;
    void removeAllBrowses() override;
    void setInterfaceAddress(int family, std::string address) override;

    int addObserver(INetworkObserver_s* observer) override;
    int removeObserver(INetworkObserver_s* observer) override;
    void copyDeviceInfo(QuorKitLib::NmeaDeviceInfoMap& out) override;
    void invalidateAllDevices() override;
    void invalidateDevice(std::uint64_t name) override;
    void removeDevice(std::uint64_t name) override;
    bool updateDevice(std::uint64_t name, const std::function<void(QuorKitLib::NMEADeviceInfo&)>& change) override;

    // From the browses, on their receive threads.
    void onServiceFound(const std::string& address, std::uint16_t port, const std::string& instanceName) override;
    void onServiceText(const std::string& address, const QuorKitLib::NMEADeviceInfo& info) override;

    // One discovery round: devices unseen for a while turn stale, every browse asks again, and
    // the next round is scheduled a little later than the last, up to every 10 s. The discovery
    // thread calls it; tests may too.
    void onDiscoveryTick();
    std::uint32_t currentIntervalMs();
    // The devices the table holds, listed or not yet.
    std::size_t deviceCount();
    // Where the browses get their sockets, now and for browses added later (tests put fakes in).
    void setSocketFactory(Discovery::Client::SocketFactory factory);

private:
    void onStart();
    void onStop();
    void runDiscovery();
    void stopDiscoveryThread();

    void checkLink(const std::string& address, std::uint16_t port);
    int getCanConfig(const std::shared_ptr<EndPoint>& endPoint);
    int getNmeaProductInfo(const std::shared_ptr<EndPoint>& endPoint, std::uint64_t name);
    int getNMEAConfigInfo(const std::shared_ptr<EndPoint>& endPoint, std::uint64_t name);
    int getHardwareInfo(const std::shared_ptr<EndPoint>& endPoint, std::uint64_t name);

    // Whether the check still has to ask the device for what state tells of, under the table's
    // mutex: a text record may fill the record in meanwhile.
    bool isDue(const QuorKitLib::NMEADeviceInfo& device, std::uint8_t (QuorKitLib::NMEADeviceInfo::*state)() const);

    // The device of that NAME at that address, created when the NAME is new; empty when the NAME
    // is listed at another address (that entry is left alone), or when the table is full and
    // every device in it is present.
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> findOrCreateDevice(std::uint64_t name, const std::string& address);
    // Under the device table's mutex: makes room for a device by dropping the one not present
    // (not answering now, or never yet found) heard from longest ago; false when all are present.
    bool dropLongestUnheard();
    // The table's map; callers hold m_deviceTable.mutex().
    QuorKitLib::NmeaDeviceInfoMap& devices() { return m_deviceTable.deviceMap(); }
    // Under the device table's mutex: the device of that NAME when it is the one at that address.
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> deviceNamedAt(std::uint64_t name, const std::string& address);
    // Under the device table's mutex: the device at that address; empty when none.
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> deviceAt(const std::string& address);
    // Hands a change of the table to the notice thread, which tells the observers; returns at once.
    void notifyNetworkChanged();
    void runNotices();
    // Tells what is still due, then ends the notice thread.
    void endNotices();
    std::shared_ptr<CommonLib::ILogger> logger();

    static constexpr std::uint32_t kSchedule[] = { 1000, 2000, 5000, 10000 };

    std::unique_ptr<RuntimeDiscoveryHost> m_ownHost;
    IIpDiscoveryHost* m_host; // not owned unless it is m_ownHost

    std::mutex m_timerMutex; // guards the schedule and the discovery thread's stop request
    std::condition_variable m_timerWake;
    std::size_t m_scheduleStep = 0;
    std::uint32_t m_intervalMs = kSchedule[0];
    bool m_timerStop = false;
    std::thread m_discoveryThread;

    CommonLib::ObserverList<INetworkObserver_s> m_observers; // not owned
    // The notice thread, from the first start until the network is destroyed, and its due change.
    std::mutex m_noticeMutex;
    std::condition_variable m_noticeWake;
    bool m_noticeDue = false;
    bool m_noticesEnd = false;
    std::thread m_noticeThread;

    struct Browse {
        int family;
        std::unique_ptr<Discovery::Explorer> explorer;
    };
    std::mutex m_explorerMutex;
    std::vector<Browse> m_explorers;
    Discovery::Client::SocketFactory m_socketFactory;

    // IP devices only, keyed by NAME; nothing is asked of them over NMEA 2000.
    QuorKitLib::NmeaNetworkInfo m_deviceTable { nullptr };

    std::mutex m_setMutex; // guards the two address sets and the pool pointer
    std::unique_ptr<ThreadPool> m_pool; // from start to stop
    std::set<std::string> m_pending; // link check queued or running
    std::set<std::string> m_blocked; // link check failed since the last start

    std::mutex m_linkMutex;
    std::map<std::string, std::shared_ptr<EndPoint>> m_links; // of the checks in progress

    std::atomic<bool> m_stopping { true };
};

} // namespace QCCompLib
