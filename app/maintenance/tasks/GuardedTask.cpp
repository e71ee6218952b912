/*
 * Runs a task or a single step so that an exception from it ends as a failure code. execute()
 * passes the wrapped task to runGuarded(), which logs the exception when there is a logger and
 * returns the code.
 */
#include "app/maintenance/tasks/GuardedTask.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"

namespace BLLayer {

GuardedTask::GuardedTask(std::unique_ptr<CommonLib::ITaskCommand> task, std::shared_ptr<CommonLib::ILogger> logger)
    : m_task(std::move(task))
    , m_logger(std::move(logger))
{
}

int GuardedTask::execute()
{
    return runGuarded(name(), m_logger, [this] { return m_task->execute(); });
}

const char* GuardedTask::name() { return m_task->name(); }

int runGuarded(const char* taskName, const std::shared_ptr<CommonLib::ILogger>& logger, const std::function<int()>& step)
{
    // A null pointer must not reach the %s of the log formats below, so it becomes an empty text.
    const char* task = taskName != nullptr ? taskName : "";
    try {
        return step();
    } catch (const CommonLib::QuorErr& error) {
        // A QuorErr without a failure code still ends the task as failed.
        const int code = error.code() < 0 ? error.code() : static_cast<int>(QVN_ERR_TASK_EXCEPTION);
        // A code of -5 is kept, while 0 or a positive one has been replaced, since a returned 0
        // would read as success.
        if (logger)
            logger->logf(code, "%s stopped: %s", task, error.reportLine().c_str());
        return code;
    } catch (const std::exception& error) {
        if (logger)
            logger->logf(QVN_ERR_TASK_EXCEPTION, "%s stopped: %s", task, error.what());
        return QVN_ERR_TASK_EXCEPTION;
    } catch (...) {
        if (logger)
            logger->logf(QVN_ERR_TASK_EXCEPTION, "%s stopped by an unknown exception", task);
        return QVN_ERR_TASK_EXCEPTION;
    }
}

} // namespace BLLayer
