/*
 * Queues hardware-information queries and brings their outcome into the device map.
 * scheduleHardwareInfo enters the key in m_inFlight and posts a command; the worker runs it
 * through runQuery, and the command's destructor calls finished, which removes the key. m_mutex
 * covers the set and the query, while the map has its own optional lock, and the two are not held
 * together here.
 */
#include "runtime/core/services/TaskScheduler.h"

#include "model/devices/IdentityRecords.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/services/GetHardWareInfoTask.h"

#include <cstring>
#include <memory>

namespace QCCompLib {

namespace {

constexpr int kUnusedTaskArgument = 4000;

// Holds the map's lock when there is one.
class MapLock {
public:
    explicit MapLock(std::recursive_mutex* lock)
        : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->lock();
    }
    ~MapLock()
    {
        if (m_lock != nullptr)
            m_lock->unlock();
    }
    MapLock(const MapLock&) = delete;
    MapLock& operator=(const MapLock&) = delete;

private:
    std::recursive_mutex* m_lock;
};

} // namespace

// m_name is declared before m_task, so its characters exist when the task takes the pointer.
TaskScheduler::TaskScheduler(HardwareInfoQuery query)
    : m_query(std::move(query))
    , m_task(nullptr, m_name.c_str(), true, kUnusedTaskArgument, kCapacity)
{
}

TaskScheduler::~TaskScheduler() = default;

void TaskScheduler::setQuery(HardwareInfoQuery query)
{
    std::lock_guard lock(m_mutex);
    m_query = std::move(query);
}

void TaskScheduler::setLogger(std::shared_ptr<CommonLib::ILogger> /*logger*/) { }

int TaskScheduler::start()
{
    m_accepting.store(true);
    m_task.start();
    return 0;
}

int TaskScheduler::stop()
{
    m_accepting.store(false);
    return 0;
}

bool TaskScheduler::scheduleHardwareInfo(
    std::uint64_t deviceKey, std::uint8_t address, QuorKitLib::NmeaDeviceInfoMap* map)
{
    if (!m_accepting.load()) {
        releaseRequest(deviceKey, map);
        return false;
    }
    {
        // The key goes in before the post, because the worker may run and delete the command
        // before post returns.
        std::lock_guard lock(m_mutex);
        // The query already under way answers for this device; a second would only repeat it.
        if (!m_inFlight.insert(deviceKey).second)
            return false;
    }
    auto command = std::make_unique<GetHardWareInfoTask>(this, deviceKey, address, map);
    if (m_task.post(command.get())) {
        // An accepted command belongs to the task, so the pointer is given up without deleting or
        // touching the object.
        command.release();
        return true;
    }
    // Refused (full, or stopped meanwhile): the command is ours to delete, which also takes the
    // device off the in-flight list.
    command.reset();
    releaseRequest(deviceKey, map);
    return false;
}

int TaskScheduler::requestHardwareInfo(
    std::uint64_t name, std::uint8_t sourceAddress, QuorKitLib::NmeaDeviceInfoMap* map)
{
    return scheduleHardwareInfo(name, sourceAddress, map) ? 1 : 0;
}

std::size_t TaskScheduler::inFlightCount() const
{
    std::lock_guard lock(m_mutex);
    return m_inFlight.size();
}

void TaskScheduler::runQuery(std::uint64_t deviceKey, std::uint8_t address, QuorKitLib::NmeaDeviceInfoMap* map)
{
    HardwareInfoQuery query;
    {
        std::lock_guard lock(m_mutex);
        // Works on a copy, so that a query that blocks for its timeouts does not hold up setQuery,
        // scheduleHardwareInfo or finished.
        query = m_query;
    }
    QuorKitLib::HardwareInfoReply reply;
    std::memset(&reply, 0xFF, sizeof reply);
    const std::optional<int> result = query ? query(address, reply) : std::nullopt;
    // No value means nothing was asked, and the device goes back to not asked; a failure code is a
    // value and is stored with the reply.
    if (!result.has_value()) {
        releaseRequest(deviceKey, map);
        return;
    }
    if (map == nullptr)
        return;
    // Taken only after the query has returned, so the map stays usable while the device is slow.
    MapLock lock(m_mapLock);
    map->setHardwareInfo(deviceKey, reply, *result);
}

void TaskScheduler::releaseRequest(std::uint64_t deviceKey, QuorKitLib::NmeaDeviceInfoMap* map)
{
    if (map == nullptr)
        return;
    MapLock lock(m_mapLock);
    QuorKitLib::NMEADeviceInfo* device = map->find(deviceKey);
    // Only a pending request is reset; an item in another state keeps it, and a device no longer
    // in the map is skipped.
    if (device != nullptr && device->hardwareInfoState() == QuorKitLib::ITEM_REQUESTED)
        device->setHardwareInfoState(QuorKitLib::ITEM_NONE);
}

void TaskScheduler::finished(std::uint64_t deviceKey)
{
    std::lock_guard lock(m_mutex);
    m_inFlight.erase(deviceKey);
}

} // namespace QCCompLib
