#pragma once
#include <string>

// What the user is told when the serial port does not open: what the system said of it (no such
// port, this user may not open it, another program holds it, or its own words), with what to do
// about it. code is what the serial connection's open answered (QVN_ERR_PORT_OPEN_FAILED for
// every refusal of the port), systemError its error number (lastOpenError), which tells the cause.
std::string portOpenFailureText(
    int code, int systemError, const std::string& portName, const std::string& friendlyName);
