/*
 * Ties one queued query to its scheduler: execute hands the stored key, address and map to
 * runQuery, and destruction reports the key as finished.
 */
#include "runtime/core/services/GetHardWareInfoTask.h"

#include "runtime/core/services/TaskScheduler.h"

namespace QCCompLib {

GetHardWareInfoTask::GetHardWareInfoTask(
    TaskScheduler* scheduler, std::uint64_t deviceKey, std::uint8_t address, QuorKitLib::NmeaDeviceInfoMap* map)
    : m_scheduler(scheduler)
    , m_deviceKey(deviceKey)
    , m_address(address)
    , m_map(map)
{
}

GetHardWareInfoTask::~GetHardWareInfoTask()
{
    // A command deleted without running passes here too, so its key leaves the in-flight set.
    if (m_scheduler != nullptr)
        m_scheduler->finished(m_deviceKey);
}

int GetHardWareInfoTask::execute()
{
    if (m_scheduler != nullptr)
        m_scheduler->runQuery(m_deviceKey, m_address, m_map);
    return 0;
}

} // namespace QCCompLib
