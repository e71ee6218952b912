#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace CommonLib {
class IFSMEventObserver;
class ILogger;
} // namespace CommonLib

namespace QCCompLib {
class IEndPoint;
}

namespace QuorKitLib {
class IDeviceRecords;
class IEventScheduler;
class NMEADeviceInfo;
} // namespace QuorKitLib

// What a configuration document needs of the controller that keeps it to reach its device: the
// device by id and its end point, the records where what its tasks learn of the device is kept,
// the loggers, the observer of its tasks' events and a scheduler for events that come later.
class IDocumentServices {
public:
    virtual ~IDocumentServices() = default;
    // Empty when the device is not known (any more). A copy: see deviceRecords.
    virtual std::shared_ptr<QuorKitLib::NMEADeviceInfo> findDevice(std::uint64_t deviceId) = 0;
    // The records findDevice copies; empty where there are none.
    virtual std::shared_ptr<QuorKitLib::IDeviceRecords> deviceRecords() = 0;
    // Runs work with the end point of the device's place, held to the device from the question
    // of which device holds that place until work returns: std::runtime_error, naming both, when
    // another device holds the place, or claims the device's bus address before work returns;
    // work's code otherwise.
    virtual int onDevicePlace(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
        const std::function<int(std::shared_ptr<QCCompLib::IEndPoint>)>& work)
        = 0;
    virtual CommonLib::IFSMEventObserver* eventObserver() = 0;
    virtual std::shared_ptr<CommonLib::ILogger> programLogger() = 0;
    virtual std::shared_ptr<CommonLib::ILogger> logger() = 0;
    virtual QuorKitLib::IEventScheduler* scheduler() = 0;
};
