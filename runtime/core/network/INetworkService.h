#pragma once
#include "runtime/core/services/IService_s.h"

#include <cstdint>

namespace QuorKitLib {
class NmeaDeviceInfoMap;
}

namespace QCCompLib {

class INetworkObserver_s;

// A network's device table as the desktop program sees it. The slot order is part of the library
// boundary: do not reorder.
class INetworkService : public virtual IService_s {
public:
    ~INetworkService() override = default;

    // 0; QVN_ERR_OBSERVER_REGISTERED when the observer is registered already.
    virtual int addObserver(INetworkObserver_s* observer) = 0;
    // 0; QVN_ERR_OBSERVER_NOT_REGISTERED when the observer is not registered.
    virtual int removeObserver(INetworkObserver_s* observer) = 0;
    // Adds to out a copy of every device whose address is present, lost or being re-claimed. The
    // copies are the caller's own: the network goes on updating its records on its own thread.
    virtual void copyDeviceInfo(QuorKitLib::NmeaDeviceInfoMap& out) = 0;
    // The three below take effect later, on the network's own thread; they give no result.
    virtual void invalidateAllDevices() = 0;
    virtual void invalidateDevice(std::uint64_t name) = 0;
    virtual void removeDevice(std::uint64_t name) = 0;
};

} // namespace QCCompLib
