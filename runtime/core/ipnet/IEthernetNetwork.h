#pragma once
#include "runtime/core/network/INetworkService.h"

#include <cstdint>
#include <functional>
#include <string>

struct ServiceBrowse;

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace QCCompLib {

// The IP runtime's network: the maker's devices found on the local IP network by multicast DNS
// and proven over a TCP link. The slot order is part of the library boundary: do not reorder.
class IEthernetNetwork : public virtual INetworkService {
public:
    ~IEthernetNetwork() override = default;

    // false when a browse of that service type and family exists already. A new browse runs
    // from the network's next start.
    virtual bool addBrowse(const ServiceBrowse& browse, std::uint16_t queryId) = 0;
    virtual void removeAllBrowses() = 0;
    // The local interface (family 0 IPv4, 1 IPv6) the browses of that family bind and send on,
    // from their next start.
    virtual void setInterfaceAddress(int family, std::string address) = 0;
    // Runs change on the table's own record of the device of that NAME, as INetwork_s does.
    virtual bool updateDevice(std::uint64_t name, const std::function<void(QuorKitLib::NMEADeviceInfo&)>& change) = 0;
};

} // namespace QCCompLib
