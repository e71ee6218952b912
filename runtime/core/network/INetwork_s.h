#pragma once
#include "runtime/core/network/INetworkService.h"

#include <memory>

namespace QCCompLib {

class LocalNMEADeviceInfo;

// The NMEA 2000 network behind a runtime's attached device, with the discovery of that device.
// The slot order is part of the library boundary: do not reorder.
class INetwork_s : public INetworkService {
public:
    ~INetwork_s() override = default;

    // The local device discovery identified the attached device; handled on the event thread.
    virtual void localDeviceChanged(std::shared_ptr<const LocalNMEADeviceInfo> info) = 0;
    // Asks the attached device to switch to that operating mode.
    virtual void setOperatingMode(unsigned mode) = 0;
    virtual void stopLocalDiscovery() = 0;
    virtual void startLocalDiscovery() = 0;
    // Switch the handling of the forwarded NMEA 2000 traffic off and on; the threads keep running.
    virtual void disableRemoteNetwork() = 0;
    virtual void enableRemoteNetwork() = 0;
};

} // namespace QCCompLib
