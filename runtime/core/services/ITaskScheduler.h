#pragma once
#include <cstdint>
#include <memory>

namespace CommonLib {
class ILogger;
}
namespace QuorKitLib {
class NmeaDeviceInfoMap;
}

namespace QCCompLib {

// The runtime's queue of slow device jobs, run one at a time on its own worker.
class ITaskScheduler {
public:
    virtual ~ITaskScheduler() = default;
    // Keeps nothing.
    virtual void setLogger(std::shared_ptr<CommonLib::ILogger> logger) = 0;
    // Accepts requests again; 0.
    virtual int start() = 0;
    // Refuses requests from now on; those already queued still run. 0.
    virtual int stop() = 0;
    // Queues a hardware-information query of the device with that NAME and address, whose
    // answer goes to the map. True when the query was queued.
    virtual bool scheduleHardwareInfo(std::uint64_t deviceKey, std::uint8_t address, QuorKitLib::NmeaDeviceInfoMap* map)
        = 0;
};

} // namespace QCCompLib
