/*
 * Resolves a host name through getaddrinfo and hands back the first IPv4 address that can be
 * written as text.
 */
#include "platform/net/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace PlatformLib {

bool lookupHostIPv4(const std::string& host, std::string& dotted)
{
    dotted.clear();
    if (host.empty())
        return false;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo lists each address once for every type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0 || results == nullptr)
        return false;
    bool found = false;
    for (const addrinfo* entry = results; entry != nullptr && !found; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) {
            dotted = text;
            found = true;
        }
    }
    // Freed whether or not an address was found; dotted holds its own copy of the text by now.
    freeaddrinfo(results);
    return found;
}

} // namespace PlatformLib
