#pragma once
#include "runtime/core/mdns/DiscoveryClient.h"
#include "runtime/core/mdns/IMdnsServiceObserver.h"
#include "runtime/core/mdns/ServiceBrowse.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Discovery {

// One answering host of a browse, keyed by the address its answers came from.
struct ServiceInstance {
    static constexpr int kLifetimeMs = 10000;

    std::string instanceName;
    std::string host;
    int port = 0;
    bool ptrSeen = false;
    bool srvSeen = false;
    bool addressSeen = false;
    bool textSeen = false;
    std::uint64_t createdMs = 0;
    // Its sender answered again after the datagram that made the instance (or since the
    // instance was last walked again): an address that a forged announcement named never does.
    bool answered = false;
    bool madeByThisDatagram = false; // until that datagram has been read

    // Whole seconds left; 0 once more than 9000 ms have passed.
    int remainingSeconds(std::uint64_t nowMs) const;
    bool expired(std::uint64_t nowMs) const { return remainingSeconds(nowMs) == 0; }
    // Starts the walk over from the sender's next PTR answer, for a new lifetime from now.
    void walkAgain(std::uint64_t nowMs);
};

// Browses one service type: PTR for the type, then SRV for each instance, then A (or AAAA)
// for its host, reporting each complete instance to the observer. Instances are never
// refreshed; they expire and are found again. The observer is called on the socket's receive
// thread with no lock of the explorer held, so that it may use the explorer from its call.
//
// Any host of the network can announce, under any address it cares to write as its source, so
// the instances are bounded as the device list of a bus is by its addresses: at most
// kMaxInstances, as many as a network of 254 hosts has. A sender beyond them gets no instance
// and costs no query until an instance has expired; those that have make room at once, unless
// their sender answered in their lifetime. Such an instance is walked again in its place at the
// tick that would have dropped it: dropped, it would leave a place that the first of a flood of
// forged senders takes before the device's answer to that tick's query arrives, and the device
// would be found no more while the flood lasts. So the forged rotate among themselves, and a
// device that answers keeps its place.
class Explorer final : public Client::Observer {
public:
    // Milliseconds; the process tick unless set, so a simulation of it moves the instances' time.
    using Clock = std::function<std::uint64_t()>;
    static constexpr std::size_t kMaxInstances = 254;

    Explorer(IMdnsServiceObserver* observer, const ServiceBrowse& browse, std::uint16_t queryId);
    ~Explorer();

    bool matches(const ServiceBrowse& browse) const;
    void setInterfaceAddress(std::string address) { m_interfaceAddress = std::move(address); }
    bool start();
    void stop();
    // Sends the service query and drops at most one expired instance.
    void tick();
    void clear();

    void onPtrRecord(const std::string& sender, const std::string& instance) override;
    void onSrvRecord(
        const std::string& sender, const std::string& owner, const std::string& host, const std::string& port) override;
    void onAddressRecord(const std::string& sender, const std::string& owner, const std::string& address) override;
    void onTxtRecord(const std::string& sender, const std::vector<std::string>& strings) override;
    void onMessageDone(const std::string& sender) override;

    Client& client() { return m_client; }
    std::size_t instanceCount();
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    // Under the explorer mutex: whether a new instance may be made, after dropping every
    // expired one whose sender did not answer when the bound is reached.
    bool roomForInstance();

    IMdnsServiceObserver* const m_observer;
    std::string m_interfaceAddress;
    const ServiceBrowse m_browse;
    Client m_client;
    std::mutex m_explorerMutex;
    std::map<std::string, std::unique_ptr<ServiceInstance>> m_instances;
    Clock m_clock;
};

} // namespace Discovery
