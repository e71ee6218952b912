/*
 * Offers the platform's IPv4 host look-up with error codes, into a string or a caller's buffer.
 * The buffer form resolves into a string first, so a partial address is never written.
 */
#include "common/net/HostNames.h"

#include "common/errors/QVNErrorCode.h"
#include "platform/net/HostLookup.h"

#include <cstring>

namespace DeviceLib {

int getIPv4FromHostName(const char* host, char* out, std::size_t outSize)
{
    if (out != nullptr && outSize > 0)
        out[0] = '\0';
    std::string dotted;
    if (host == nullptr || !PlatformLib::lookupHostIPv4(host, dotted))
        return QVN_ERR_HOST_NOT_RESOLVED;
    if (out == nullptr || dotted.size() + 1 > outSize)
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    std::memcpy(out, dotted.c_str(), dotted.size() + 1);
    return QVN_SUCCESS;
}

int resolveHostIPv4(const std::string& host, std::string& out)
{
    return PlatformLib::lookupHostIPv4(host, out) ? QVN_SUCCESS : QVN_ERR_HOST_NOT_RESOLVED;
}

} // namespace DeviceLib
