#pragma once
#include <cstddef>
#include <string>

namespace DeviceLib {

// Told by a socket client, on the client's reader thread, what arrives on its link.
class ISocketObserver {
public:
    virtual ~ISocketObserver() = default;
    // A received chunk, valid during the call; remote is the host the client was connected to.
    virtual void onData(std::string remote, const void* data, std::size_t length) = 0;
    // The link went away under the client (the peer closed it, or it failed). Not said for the
    // client's own close. The observer may close or destroy the client from inside the call.
    virtual void onDisconnect() { }
    virtual void onConnect() { }
};

} // namespace DeviceLib
