#pragma once
#include "common/tasks/ITaskCommand.h"

#include <functional>
#include <memory>

namespace CommonLib {
class ILogger;
}

namespace BLLayer {

// Runs another task for a task group or queue and keeps its name. An exception that leaves
// the task ends it as a failure with the exception's code (QuorErr) or QVN_ERR_TASK_EXCEPTION,
// written to the logger: a task thread has no one above it to catch it, and a run must never
// end without its outcome being told.
class GuardedTask : public CommonLib::ITaskCommand {
public:
    GuardedTask(std::unique_ptr<CommonLib::ITaskCommand> task, std::shared_ptr<CommonLib::ILogger> logger);

    int execute() override;
    const char* name() override;

private:
    std::unique_ptr<CommonLib::ITaskCommand> m_task;
    std::shared_ptr<CommonLib::ILogger> m_logger;
};

// Runs one step for a task: the step's code, or the code of the exception that left it (written
// to the logger, which may be null) as GuardedTask gives it.
int runGuarded(const char* taskName, const std::shared_ptr<CommonLib::ILogger>& logger, const std::function<int()>& step);

} // namespace BLLayer
