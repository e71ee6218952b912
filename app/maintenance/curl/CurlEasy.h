#pragma once
#include <curl/curl.h>

#include <string>

namespace BLLayerLib {

// Makes the transfer library ready once per process, then a handle set up as every device
// transfer wants it: straight to the device whatever proxy the environment names (a device on
// the installer's network is never behind one, and its traffic must not leave through one),
// no signals (transfers run on worker threads), sockets closed on exec, and the reason of a
// failure kept in errorBuffer (CURL_ERROR_SIZE bytes). Null when no handle could be made.
CURL* makeDeviceHandle(char* errorBuffer);

// Sets the options of makeDeviceHandle again, after curl_easy_reset.
void setDeviceOptions(CURL* handle, char* errorBuffer);

// The reason of the last failure: the error buffer's text, else the library's text for code.
std::string curlFailureText(CURLcode code, const char* errorBuffer);

} // namespace BLLayerLib
