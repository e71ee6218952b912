#pragma once
#include <string>

namespace QCCompLib {

// Where the system's port arrivals and removals come in.
class IDeviceChange {
public:
    virtual void onArrival(const std::string& portName) = 0;
    virtual void onRemoval(const std::string& portName) = 0;
    virtual ~IDeviceChange() = default;
};

} // namespace QCCompLib
