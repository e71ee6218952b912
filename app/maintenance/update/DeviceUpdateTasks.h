#pragma once
#include "app/maintenance/update/UpdateDeviceTask.h"
#include "model/devices/ProgramServices.h"

class RuntimeManager;

namespace BLLayerLib {

// Makes the property update tasks that the device property tables post on "Toolkit Task".
// Every task reaches the runtime through the program's runtime manager and tells a failed
// change through the error reply given here, and every outcome through the outcome reply.
class DeviceUpdateTasks : public IDeviceUpdateTasks {
public:
    DeviceUpdateTasks(std::weak_ptr<RuntimeManager> runtimeManager, UpdateDeviceTask::ErrorReply errorReply,
        UpdateDeviceTask::Outcome outcome = {});

    // The tables' own runtime-manager link only tells whether the program still runs; the
    // tasks hold the runtime manager given at construction.
    std::unique_ptr<CommonLib::ITaskCommand> systemInstanceTask(const std::string& value,
        const std::string& propertyName, std::weak_ptr<IRuntimeManager> runtimeManager,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device) override;
    std::unique_ptr<CommonLib::ITaskCommand> deviceInstanceTask(const std::string& value,
        const std::string& propertyName, std::weak_ptr<IRuntimeManager> runtimeManager,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device) override;
    std::unique_ptr<CommonLib::ITaskCommand> configInfoTask(const std::string& value, int selector,
        const std::string& propertyName, std::weak_ptr<IRuntimeManager> runtimeManager,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device) override;

private:
    std::unique_ptr<CommonLib::ITaskCommand> withOutcome(std::unique_ptr<UpdateDeviceTask> task) const;

    std::weak_ptr<RuntimeManager> m_runtimeManager;
    UpdateDeviceTask::ErrorReply m_errorReply;
    UpdateDeviceTask::Outcome m_outcome;
};

} // namespace BLLayerLib
