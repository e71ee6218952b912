/*
 * Builds the update task for one edited property. The three factory methods hand the task the
 * runtime manager and error reply held here, and withOutcome() adds the outcome reply; nothing is
 * sent until the task is executed.
 */
#include "app/maintenance/update/DeviceUpdateTasks.h"

namespace BLLayerLib {

DeviceUpdateTasks::DeviceUpdateTasks(std::weak_ptr<RuntimeManager> runtimeManager,
    UpdateDeviceTask::ErrorReply errorReply, UpdateDeviceTask::Outcome outcome)
    : m_runtimeManager(std::move(runtimeManager))
    , m_errorReply(std::move(errorReply))
    , m_outcome(std::move(outcome))
{
}

std::unique_ptr<CommonLib::ITaskCommand> DeviceUpdateTasks::withOutcome(std::unique_ptr<UpdateDeviceTask> task) const
{
    // Has to happen before the task is returned as a plain ITaskCommand, through which the outcome
    // can no longer be set.
    task->setOutcome(m_outcome);
    return task;
}

std::unique_ptr<CommonLib::ITaskCommand> DeviceUpdateTasks::systemInstanceTask(const std::string& value,
    const std::string& propertyName, std::weak_ptr<IRuntimeManager>, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    // The task gets a weak link, so one that waits in a queue does not keep the runtime manager
    // alive.
    return withOutcome(std::make_unique<UpdateDeviceSystemInstanceTask>(
        value, propertyName, m_runtimeManager, std::move(device), m_errorReply));
}

std::unique_ptr<CommonLib::ITaskCommand> DeviceUpdateTasks::deviceInstanceTask(const std::string& value,
    const std::string& propertyName, std::weak_ptr<IRuntimeManager>, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    return withOutcome(std::make_unique<UpdateDeviceInstanceTask>(
        value, propertyName, m_runtimeManager, std::move(device), m_errorReply));
}

std::unique_ptr<CommonLib::ITaskCommand> DeviceUpdateTasks::configInfoTask(const std::string& value, int selector,
    const std::string& propertyName, std::weak_ptr<IRuntimeManager>, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    // The selector is not checked here; the task refuses anything but 1 or 2 when it runs.
    return withOutcome(std::make_unique<UpdateDeviceConfigInfoTask>(
        value, selector, propertyName, m_runtimeManager, std::move(device), m_errorReply));
}

} // namespace BLLayerLib
