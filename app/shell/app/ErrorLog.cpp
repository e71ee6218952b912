/*
 * Exports the log of a failed start, then words the failure box from the path and error code which
 * that export gave.
 */
#include "app/shell/app/ErrorLog.h"

#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"

std::string writeErrorLog(const std::shared_ptr<CommonLib::ILogger>& logger, const std::string& folder, int& errorCode)
{
    errorCode = 0;
    if (!logger)
        return {};
    std::string path = folder;
    // The folder "/tmp" gives "/tmp/Error Log.txt"; an empty one gives the bare file name, a
    // relative path.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "Error Log.txt";
    errorCode = logger->exportCsv(path, true, true);
    return errorCode == 0 ? path : std::string();
}

std::string startupFailureText(
    const std::string& failure, const std::string& logPath, int logError, const std::string& folder)
{
    if (!logPath.empty())
        return failure + "\n\nThe program log is in \"" + logPath + "\".";
    if (logError != 0)
        return failure + "\n\nThe program log could not be written to \"" + folder + "Error Log.txt\" ("
            + std::to_string(logError) + ").";
    // No path and no error means there was no logger to export.
    return failure;
}
