#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace Discovery {

// What the multicast DNS explorer reports. sender is always the address of the datagram the
// answer came in: whoever keeps the device list must update only the device at that address.
class IMdnsServiceObserver {
public:
    virtual void onServiceFound(const std::string& sender, std::uint16_t port, const std::string& instance) = 0;
    // The identity the sender published in its "BST" text record; its IP address is the sender.
    virtual void onServiceText(const std::string& sender, const QuorKitLib::NMEADeviceInfo& device) = 0;

protected:
    ~IMdnsServiceObserver() = default;
};

} // namespace Discovery
