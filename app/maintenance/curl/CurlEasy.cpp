#include "app/maintenance/curl/CurlEasy.h"

#include <mutex>
#include <sys/socket.h>

namespace BLLayerLib {

namespace {

// Every connection of a transfer (the FTP data links too) on a socket closed on exec, from the
// moment it is made: libcurl's own sockets are inherited by any program started meanwhile.
curl_socket_t openCloseOnExecSocket(void* /*unused*/, curlsocktype /*purpose*/, curl_sockaddr* address)
{
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

} // namespace

CURL* makeDeviceHandle(char* errorBuffer)
{
    static std::once_flag ready;
    std::call_once(ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* handle = curl_easy_init();
    if (handle != nullptr)
        setDeviceOptions(handle, errorBuffer);
    return handle;
}

void setDeviceOptions(CURL* handle, char* errorBuffer)
{
    errorBuffer[0] = '\0';
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, openCloseOnExecSocket);
}

std::string curlFailureText(CURLcode code, const char* errorBuffer)
{
    if (errorBuffer != nullptr && errorBuffer[0] != '\0')
        return errorBuffer;
    return curl_easy_strerror(code);
}

} // namespace BLLayerLib
