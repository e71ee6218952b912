#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QuorKitLib {
class NMEADeviceInfo;
}
namespace QCCompLib {
struct GroupFunctionResult;
}
class RuntimeManager;

// The NMEA 2000 device behind the serial gateway whose product-information serial code is the
// decimal serialText, 0 to 4294967295. A text that is not such a number, or a number past that,
// raises the standard conversion error; no such device std::runtime_error "failed to get device
// info".
std::shared_ptr<QuorKitLib::NMEADeviceInfo> n2kDeviceBySerial(
    RuntimeManager& runtimeManager, const std::string& serialText);

// Sends a group-function message (PGN 126208, priority 3) to the device through the local end
// point and waits for its answer or time-out. 0 when the device accepted or answered; the
// command's negative code otherwise (QVN_ERR_CMD_TIMEOUT, QVN_ERR_GROUP_FUNCTION_FAILED, ...).
int sendGroupFunction(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& device,
    const std::vector<std::uint8_t>& data, QCCompLib::GroupFunctionResult& result);

// The error reply's description of a command that did not succeed.
std::string commandFailureText(int code);
