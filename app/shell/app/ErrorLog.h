#pragma once
#include <memory>
#include <string>

namespace CommonLib {
class ILogger;
}

// What start-up leaves behind when it fails: the program log's records so far, with their
// header line, in "Error Log.txt" in the given folder (the desktop). Returns the path written, or
// the empty text when there was no log to write or the file could not be written (then
// errorCode is QVN_ERR_EXPORT_FILE).
std::string writeErrorLog(const std::shared_ptr<CommonLib::ILogger>& logger, const std::string& folder, int& errorCode);

// The text of the start-up failure box: the failure, then where its log went or that it could
// not be written.
std::string startupFailureText(
    const std::string& failure, const std::string& logPath, int logError, const std::string& folder);
