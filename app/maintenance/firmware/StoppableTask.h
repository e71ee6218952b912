#pragma once
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "common/tasks/ITaskCommand.h"

#include <memory>

namespace CommonLib {
class ILogger;
}

namespace BLLayer {

// A step of a firmware run that comes before the run changes the device (the configuration read,
// say), made stoppable by the run's control: skipped when the run was stopped before it, asked to
// end by its own means (stop, called under the control's lock) while it is under way, and failed
// once stopped with QVN_ERR_FW_RUN_CANCELLED: nothing was written.
class StoppableTask : public CommonLib::ITaskCommand {
public:
    StoppableTask(std::unique_ptr<CommonLib::ITaskCommand> task, ProgrammingControl::Action stop,
        std::shared_ptr<ProgrammingControl> control, std::shared_ptr<CommonLib::ILogger> logger);

    int execute() override;
    const char* name() override { return m_task->name(); }

private:
    int cancelled();

    std::unique_ptr<CommonLib::ITaskCommand> m_task;
    ProgrammingControl::Action m_stop;
    std::shared_ptr<ProgrammingControl> m_control;
    std::shared_ptr<CommonLib::ILogger> m_logger;
};

} // namespace BLLayer
