#pragma once
#include "common/tasks/ITaskCommand.h"
#include "runtime/core/services/HardwareInfoQuery.h"

#include <cstdint>
#include <mutex>

namespace QuorKitLib {
class NmeaDeviceInfoMap;
}

namespace QCCompLib {

class TaskScheduler;

// One hardware-information query of a device behind the gateway, on behalf of a device map.
// Its scheduler lists the device as in flight from the moment the query is accepted until the
// command is destroyed, run or not.
class GetHardWareInfoTask : public CommonLib::ITaskCommand {
public:
    GetHardWareInfoTask(
        TaskScheduler* scheduler, std::uint64_t deviceKey, std::uint8_t address, QuorKitLib::NmeaDeviceInfoMap* map);
    ~GetHardWareInfoTask() override;
    GetHardWareInfoTask(const GetHardWareInfoTask&) = delete;
    GetHardWareInfoTask& operator=(const GetHardWareInfoTask&) = delete;

    // 0 in every case: the outcome goes to the map.
    int execute() override;
    const char* name() override { return "GetHardWareInfoTask"; }

    std::uint64_t deviceKey() const { return m_deviceKey; }

private:
    TaskScheduler* m_scheduler; // not owned
    std::uint64_t m_deviceKey;
    std::uint8_t m_address;
    QuorKitLib::NmeaDeviceInfoMap* m_map; // not owned
};

} // namespace QCCompLib
