/*
 * Gathers discovery reports and offers bounded waits, so that tests can follow a discovery working
 * on another thread. Reports pile up under a mutex and wake whoever waits for a number of them;
 * other conditions, such as the name of the current state, are polled. Both waits return false at
 * their limit and leave the failure to the caller.
 */
#pragma once
// What the local device discovery tests share: a network view that only keeps the discovery's
// reports, and waits on the discovery's thread and state.
#include "common/fsm/State.h"
#include "runtime/core/discovery/LocalDeviceDiscovery.h"
#include "runtime/core/discovery/LocalNMEADeviceInfo.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/protocol/codec/IdentityPayloads.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace discovery_test {

// Takes the discovery's reports as the network view would, without handling them.
class ReportCollector : public QCCompLib::INetwork_s {
public:
    void localDeviceChanged(std::shared_ptr<const QCCompLib::LocalNMEADeviceInfo> info) override
    {
        std::lock_guard lock(m_mutex);
        m_reports.push_back(std::move(info));
        m_changed.notify_all();
    }
    // Counts all reports since construction, not new ones, so a test that has seen one report
    // waits for two.
    bool waitForReports(std::size_t count, int limitMs = 10000)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return m_reports.size() >= count; });
    }
    // Hands out a copy, so the caller can walk the list while further reports arrive; the shared
    // pointers keep each report alive.
    std::vector<std::shared_ptr<const QCCompLib::LocalNMEADeviceInfo>> reports()
    {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

    int start() override { return 0; }
    int stop() override { return 0; }
    bool isStarted() override { return true; }
    int addObserver(QCCompLib::INetworkObserver_s*) override { return 0; }
    int removeObserver(QCCompLib::INetworkObserver_s*) override { return 0; }
    void copyDeviceInfo(QuorKitLib::NmeaDeviceInfoMap&) override { }
    void invalidateAllDevices() override { }
    void invalidateDevice(std::uint64_t) override { }
    void removeDevice(std::uint64_t) override { }
    void setOperatingMode(unsigned) override { }
    void stopLocalDiscovery() override { }
    void startLocalDiscovery() override { }
    void disableRemoteNetwork() override { }
    void enableRemoteNetwork() override { }
    int getLocalDeviceState() override { return kLocalDeviceUnknown; }
    // Returns false without calling the function passed in, as there is no device here to update.
    bool updateDevice(std::uint64_t, const std::function<void(QuorKitLib::NMEADeviceInfo&)>&) override { return false; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<const QCCompLib::LocalNMEADeviceInfo>> m_reports;
};

inline std::uint64_t nameOf(const CanConfigResult& config)
{
    std::uint64_t name = 0;
    // Copies the bytes in host order: on a little-endian machine 00 5E 30 22 00 87 32 C0 gives
    // 0xC032870022305E00.
    std::memcpy(&name, config.name, sizeof name);
    return name;
}

inline bool waitUntil(const std::function<bool()>& condition, int limitMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of 0, and one that comes true during the last sleep still counts.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline std::string stateOf(QCCompLib::LocalDeviceDiscovery& discovery)
{
    // Asked for once and kept, so the null check and name() concern the same state even if the
    // worker moves on meanwhile.
    const auto state = discovery.currentState();
    return state ? state->name() : std::string();
}

} // namespace discovery_test
