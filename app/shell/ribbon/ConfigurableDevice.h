#pragma once
#include <memory>
#include <string>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace Shell {

// Whether the program may configure the device: its family, firmware version and (for the
// converters) the function its NAME gives. False with the reason in message; an allowed device
// leaves message as it was. A null record is a device whose information has not arrived.
bool isDeviceConfigurable(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device, std::string& message);

} // namespace Shell
