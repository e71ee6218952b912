/*
 * Finds a device by serial number in a copy of the network's device list, and sends group-function
 * commands to a device through the local end point. The send is handed to sendToDevicePlace as a
 * callback, so a failure text can come from there; where it leaves none, commandFailureText turns
 * the code into words for the user.
 */
#include "app/routes/controllers/DeviceCommands.h"

#include "app/routes/controllers/GroupFunctionData.h"
#include "app/routes/runtime/DevicePlace.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <limits>
#include <stdexcept>

std::shared_ptr<QuorKitLib::NMEADeviceInfo> n2kDeviceBySerial(
    RuntimeManager& runtimeManager, const std::string& serialText)
{
    // Serial numbers take the whole unsigned 32-bit range; a number past it names no device.
    const unsigned long serial = std::stoul(serialText);
    // Where unsigned long has 64 bits, stoul takes 4294967296 without complaint, and the cast
    // below would turn it into serial 0.
    if (serial > std::numeric_limits<std::uint32_t>::max())
        throw std::out_of_range("stoul");
    QuorKitLib::NmeaDeviceInfoMap devices;
    // With no network the map stays empty, and the search ends in the same error as an unknown
    // serial.
    if (QCCompLib::INetworkService* network = runtimeManager.getN2kNetwork())
        network->copyDeviceInfo(devices);
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device;
    QuorKitLib::findDeviceBySerial(static_cast<std::uint32_t>(serial), devices, device);
    if (!device)
        throw std::runtime_error("failed to get device info");
    return device;
}

int sendGroupFunction(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& device,
    const std::vector<std::uint8_t>& data, QCCompLib::GroupFunctionResult& result, std::string& failure)
{
    const std::shared_ptr<QCCompLib::EndPoint> endPoint = runtimeManager.getLocalEndPoint();
    if (!endPoint) {
        failure = commandFailureText(QVN_ERR_NO_OBJECT);
        return QVN_ERR_NO_OBJECT;
    }
    const int code = sendToDevicePlace(
        runtimeManager, device,
        [&] {
            return endPoint->n2kComplexGFCommand(group_function::kPriority, group_function::kPgn,
                device.sourceAddress(), static_cast<std::uint32_t>(data.size()), data.data(), &result);
        },
        QVN_ERR_UPDATE_WRONG_DEVICE, "the command was not sent", "the command", failure, std::nullopt, true);
    // A text already set by sendToDevicePlace is kept, as it can say more than the code alone.
    if (failure.empty() && code != 0)
        failure = commandFailureText(code);
    return code;
}

std::string commandFailureText(int code)
{
    switch (code) {
    case QVN_ERR_CMD_TIMEOUT:
        return "The device did not answer the command";
    case QVN_ERR_GROUP_FUNCTION_FAILED:
        return "The device refused the command";
    default:
        return "The command failed with error " + std::to_string(code);
    }
}
