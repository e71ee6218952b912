#pragma once
#include <cstddef>
#include <string>

namespace DeviceLib {

// The first IPv4 address of a host by the system's host look-up, in dotted decimal, written
// into out (outSize bytes; emptied first). 0, QVN_ERR_HOST_NOT_RESOLVED when the name cannot be
// resolved, QVN_ERR_BUFFER_DID_NOT_FIT when the text does not fit (out stays empty).
int getIPv4FromHostName(const char* host, char* out, std::size_t outSize);

// The same into a string, empty when unresolved. 0 or QVN_ERR_HOST_NOT_RESOLVED.
int resolveHostIPv4(const std::string& host, std::string& out);

} // namespace DeviceLib
