#pragma once
#include <string>

namespace PlatformLib {

// The first IPv4 address of a host name (or of a dotted address text) by the system's host
// look-up, in dotted decimal. False, and dotted emptied, when it cannot be resolved. The empty
// name is never looked up.
bool lookupHostIPv4(const std::string& host, std::string& dotted);

} // namespace PlatformLib
