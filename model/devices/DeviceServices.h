#pragma once
#include <cstdint>

namespace QuorKitLib {

class NmeaDeviceInfoMap;

// The runtime's task scheduler as a device map sees it: fetches a maker device's hardware
// information on the scheduler's own thread and hands the result to the map's
// setHardwareInfo, under the lock that serialises the map. Returns the post result.
class IHardwareInfoRequester {
public:
    virtual ~IHardwareInfoRequester() = default;
    virtual int requestHardwareInfo(std::uint64_t name, std::uint8_t sourceAddress, NmeaDeviceInfoMap* map) = 0;
};

// A network view that hands out its devices: inserts into out, under its own lock, a copy of the
// record of every device whose address is present, lost or being re-claimed. The copies are the
// caller's: the network's own records go on changing on its threads without touching them.
class IDeviceInfoSource {
public:
    virtual ~IDeviceInfoSource() = default;
    virtual void copyDeviceInfo(NmeaDeviceInfoMap& out) = 0;
};

} // namespace QuorKitLib
