#pragma once
#include <cstdint>

namespace QCCompLib {

// The identification of the device attached to a runtime's own link, as the network view
// drives it.
class ILocalDeviceDiscovery {
public:
    virtual ~ILocalDeviceDiscovery() = default;
    // Begins a pass; every start reports the device again, even one identified before.
    virtual void start() = 0;
    // Returns once the running pass has ended.
    virtual void stop() = 0;
    virtual bool isRunning() = 0;
    virtual std::uint32_t getLastOperatingMode() = 0;
    virtual void setLastOperatingMode(std::uint32_t mode) = 0;
    // Asks the attached device to switch to that operating mode; the answer is not kept.
    virtual void setOperatingMode(std::uint32_t mode) = 0;
};

} // namespace QCCompLib
