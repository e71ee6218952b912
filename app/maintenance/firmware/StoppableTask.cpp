/*
 * Runs a wrapped step under a run's control. execute refuses to start a run already stopped, lends
 * the control the step's stop action while the step works, and turns a failure after a stop into
 * the cancelled code.
 */
#include "app/maintenance/firmware/StoppableTask.h"

#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"

namespace BLLayer {

StoppableTask::StoppableTask(std::unique_ptr<CommonLib::ITaskCommand> task, ProgrammingControl::Action stop,
    std::shared_ptr<ProgrammingControl> control, std::shared_ptr<CommonLib::ILogger> logger)
    : m_task(std::move(task))
    , m_stop(std::move(stop))
    , m_control(std::move(control))
    , m_logger(std::move(logger))
{
}

int StoppableTask::execute()
{
    if (m_control->stopped())
        return cancelled();
    m_control->attach(m_stop);
    // Detached however the step ends: the stop must not reach it once it is gone.
    struct Detach {
        ProgrammingControl& control;
        ~Detach() { control.detach(); }
    } detach { *m_control };
    const int result = m_task->execute();
    // Only a failed step is turned into a cancellation: one that still returned 0 although a stop
    // came counts as done.
    return result != 0 && m_control->stopped() ? cancelled() : result;
}

int StoppableTask::cancelled()
{
    m_logger->logf(QVN_ERR_FW_RUN_CANCELLED, "The update was cancelled before anything was written");
    return QVN_ERR_FW_RUN_CANCELLED;
}

} // namespace BLLayer
