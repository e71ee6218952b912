#pragma once
#include <string>

namespace Shell {

// The status bar's load and time-out texts; the trailing blanks keep neighbouring fields apart.
std::string pcReceiveLoadText(int percent);
std::string busLoadText(int percent);
std::string commandTimeoutsText(int localMs, int remoteMs);
// The Logging field while the traffic logs run: where they go.
std::string loggingText(const std::string& folder);

// The logging field while logging runs, and once a log session has written its budget.
inline const char* const kLoggingText = "Logging";
inline const char* const kLoggingStoppedText = "Logging stopped: size limit";

} // namespace Shell
