#pragma once
#include "runtime/core/network/INetworkService.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace QCCompLib {

class LocalNMEADeviceInfo;

// The NMEA 2000 network behind a runtime's attached device, with the discovery of that device.
// The slot order is part of the library boundary: do not reorder.
class INetwork_s : public INetworkService {
public:
    // What the last pass of the local device discovery found of the attached device.
    static constexpr int kLocalDeviceUnknown = -1; // no pass has ended since the start
    static constexpr int kLocalDeviceSilent = 0; // it did not answer
    static constexpr int kLocalDeviceAnswering = 1;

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
    // One of the kLocalDevice values above.
    virtual int getLocalDeviceState() = 0;
    // Runs change on the table's own record of the device of that NAME, under the table's lock:
    // the records copyDeviceInfo hands out are copies, so what the program learns of a device by
    // its own commands reaches the later copies only through here. False when the table has no
    // such device.
    virtual bool updateDevice(std::uint64_t name, const std::function<void(QuorKitLib::NMEADeviceInfo&)>& change) = 0;
};

} // namespace QCCompLib
