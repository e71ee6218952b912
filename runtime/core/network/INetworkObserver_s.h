#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace QCCompLib {

// What a network (the NMEA 2000 view or the IP network) tells about its devices. Every
// implementer acts on a few of the operations only, so each has an empty default. The slot
// order is part of the library boundary: do not reorder.
//
// Callbacks of the NMEA 2000 view come on the runtime's event thread, those of the IP network on
// that network's notice thread (a browse reports to the IP network on its receive thread), one at
// a time. No lock that an operation of the network takes is held over them: an observer may use
// the network from inside one, its start and stop among them, and add or remove observers. The
// attached device answers a command on the event thread, so setOperatingMode asked there only
// times out.
class INetworkObserver_s {
public:
    virtual ~INetworkObserver_s() = default;

    // The device table changed: read it again with copyDeviceInfo.
    virtual void onNetworkChanged() { }
    // Kept for the slot order; nothing calls it.
    virtual void onNetworkReserved() { }
    // An IP device's service was found. address is the sender of the multicast DNS answer (dotted
    // text): whoever keeps a device list must update only the device at that address.
    virtual void onServiceFound(const std::string& address, std::uint16_t port, const std::string& instanceName)
    {
        (void)address;
        (void)port;
        (void)instanceName;
    }
    // The identity the sender published in its text record, already decoded.
    virtual void onServiceText(const std::string& address, const QuorKitLib::NMEADeviceInfo& info)
    {
        (void)address;
        (void)info;
    }
    // The locally attached device has been identified: its operating mode (16-bit) and model id.
    virtual void onLocalDeviceChanged(int operatingMode, int modelId)
    {
        (void)operatingMode;
        (void)modelId;
    }
};

} // namespace QCCompLib
