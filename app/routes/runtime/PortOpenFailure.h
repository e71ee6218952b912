#pragma once
#include "platform/serial/PortAccess.h"

#include <string>

// What the user is told when the serial port does not open: what the system said of it (no such
// port, this user may not open it, another program holds it, or its own words), with what to do
// about it. code is what the serial connection's open answered (QVN_ERR_PORT_OPEN_FAILED for
// every refusal of the port), systemError its error number (lastOpenError), which tells the cause.
// The names in it that come from outside (the port's, its owner's and group's, the holders') are
// shown as a box shows outside words: a line break in a port's name is written out, never a line
// of the text.
std::string portOpenFailureText(
    int code, int systemError, const std::string& portName, const std::string& friendlyName);

// The text for a port this user may not open, of that access.
std::string portDeniedText(
    const std::string& portName, const std::string& friendlyName, const PlatformLib::PortAccess_s& access);
