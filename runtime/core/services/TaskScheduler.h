#pragma once
#include "common/tasks/Task.h"
#include "model/devices/DeviceServices.h"
#include "runtime/core/services/HardwareInfoQuery.h"
#include "runtime/core/services/ITaskScheduler.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace QCCompLib {

// Runs the runtime's hardware-information queries one after another on "RuntimeTaskScheduler".
// A device has at most one query queued or running at a time. A query that is not run (the
// scheduler is stopped or full, or the runtime cannot reach the device) hands its device back
// to the map as not yet asked, so that a later tick of the map asks again rather than leaving
// the device marked as asked for ever.
class TaskScheduler : public ITaskScheduler, public QuorKitLib::IHardwareInfoRequester {
public:
    static constexpr std::size_t kCapacity = 30;

    // The query reaches the device through the runtime's end points (empty: nothing is asked).
    explicit TaskScheduler(HardwareInfoQuery query = {});
    ~TaskScheduler() override;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // The lock that serialises the device map; held while an answer goes into the map. Null:
    // the map is not shared.
    void setDeviceMapLock(std::recursive_mutex* lock) { m_mapLock = lock; }
    void setQuery(HardwareInfoQuery query);

    void setLogger(std::shared_ptr<CommonLib::ILogger> logger) override;
    int start() override;
    int stop() override;
    bool scheduleHardwareInfo(
        std::uint64_t deviceKey, std::uint8_t address, QuorKitLib::NmeaDeviceInfoMap* map) override;

    // The map's face of the scheduler: 1 when the query was queued, else 0.
    int requestHardwareInfo(
        std::uint64_t name, std::uint8_t sourceAddress, QuorKitLib::NmeaDeviceInfoMap* map) override;

    bool isAccepting() const { return m_accepting.load(); }
    // Devices whose query is queued or running.
    std::size_t inFlightCount() const;
    const std::string& name() const { return m_name; }

private:
    friend class GetHardWareInfoTask;

    // On the worker: asks the device and stores the outcome in the map.
    void runQuery(std::uint64_t deviceKey, std::uint8_t address, QuorKitLib::NmeaDeviceInfoMap* map);
    // The device's hardware item goes back from "requested" to "not asked".
    void releaseRequest(std::uint64_t deviceKey, QuorKitLib::NmeaDeviceInfoMap* map);
    void finished(std::uint64_t deviceKey);

    const std::string m_name = "RuntimeTaskScheduler";
    std::atomic<bool> m_accepting { true };
    std::recursive_mutex* m_mapLock = nullptr;
    mutable std::mutex m_mutex; // guards m_inFlight and m_query
    std::set<std::uint64_t> m_inFlight;
    HardwareInfoQuery m_query;
    // Last, so that it goes first: commands it still holds at destruction reach the members
    // above from their destructors.
    CommonLib::Task m_task;
};

} // namespace QCCompLib
