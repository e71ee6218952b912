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
// point and waits for its answer or time-out, held to the device's place (sendToDevicePlace):
// the record may be older than a lead moved to another gateway, or than a claim of its address
// by another device. 0 when the device accepted or answered; otherwise the failing code, with
// failure saying what the user is told: QVN_ERR_UPDATE_WRONG_DEVICE for another device in its
// place (both named, and whether the command went out), the question's code when nothing
// answered it, the command's (QVN_ERR_CMD_TIMEOUT, QVN_ERR_GROUP_FUNCTION_FAILED, ...).
int sendGroupFunction(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& device,
    const std::vector<std::uint8_t>& data, QCCompLib::GroupFunctionResult& result, std::string& failure);

// The error reply's description of a command that did not succeed.
std::string commandFailureText(int code);
