// The Config routes that act on a device without a document: its NMEA 2000 source address and
// its web page.
#include "app/config/controller/ConfigController.h"

#include "app/config/controller/ConfigParameters.h"
#include "app/routes/controllers/DeviceCommands.h"
#include "app/routes/runtime/DevicePlace.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "common/format/PrintableText.h"
#include "model/devices/NMEADeviceInfo.h"
#include "platform/process/StartProgram.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr unsigned kHighestSourceAddress = 251;
constexpr const char* kSourceCaption = "Preferred Source Address";
constexpr std::uint8_t kKeepInstance = 255;

// The family prefix of a device's web server name, by model id.
const char* webPrefix(int modelId)
{
    switch (modelId) {
    case 11:
        return "rph";
    case 43:
    case 48:
        return "eltjiv";
    case 44:
    case 52:
        return "eltyox";
    case 50:
        return "h3q";
    case 57:
    case 58:
        return "eltrph";
    case 61:
        return "pvr";
    default:
        return "";
    }
}

// A host name part: letters, digits and '-' only, so that a device's text cannot become another
// address or an option of the program that opens it.
bool isHostText(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    });
}

// 0 to 251 in decimal digits only.
bool readSourceAddress(const std::string& text, std::uint8_t& address)
{
    if (text.empty() || text.size() > 3
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long value = std::stoul(text);
    if (value > kHighestSourceAddress)
        return false;
    address = static_cast<std::uint8_t>(value);
    return true;
}

} // namespace

void ConfigController::setSource()
{
    const std::string& idText = m_parameters[1];
    const std::string& addressText = parameter(3, "setSrc");
    std::uint8_t address = 0;
    if (!readSourceAddress(addressText, address)) {
        notifyError(
            kSourceCaption, "The source address '" + addressText + "' is not a number from 0 to 251");
        return;
    }
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device;
    try {
        device = findDevice(deviceIdOf(idText));
    } catch (const std::logic_error&) {
        // A device id that is no number names no device.
    }
    if (!device) {
        notifyError(kSourceCaption, "The device '" + idText + "' is not known");
        return;
    }
    // The address goes to whoever holds the device's place, which may be another device now.
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager) {
        notifyError(kSourceCaption, "The program is closing");
        return;
    }
    // Asked again at the new address, within the exchange: the answer shows the device took it.
    auto moved = std::make_shared<QuorKitLib::NMEADeviceInfo>(*device);
    moved->setSourceAddress(address, true);
    CanConfigResult reply {};
    CanConfigResult confirm {};
    bool set = false;
    std::string refusal;
    int rc = sendToDevicePlace(
        *runtimeManager, *device,
        [&] {
            const int code = getDeviceEndPoint(device)->setCANConfig(address, kKeepInstance, kKeepInstance, &reply);
            set = code == 0;
            return set ? getDeviceEndPoint(moved)->getCANConfig(&confirm) : code;
        },
        QVN_ERR_CFG_WRONG_DEVICE, "the source address was not set", "the source address", refusal, address);
    // The outcome is told as a property edit's is: a failure in the log and as an error reply,
    // which the command shows in a box; a success in the log.
    const auto failed = [&](int code, const std::string& text) {
        log(code, text);
        notifyError(kSourceCaption, text);
    };
    if (!refusal.empty()) {
        failed(rc, refusal);
        return;
    }
    if (rc != 0) {
        failed(rc,
            (set ? "Failed to change Src of " : "Failed to set Src for ") + device->displayName() + ": "
                + commandFailureText(rc));
        return;
    }
    notifySuccess(kSourceCaption, std::to_string(confirm.head.header.serialId) + " has Src " + std::to_string(address));
}

void ConfigController::openBrowser()
{
    const std::string& idText = m_parameters[1];
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device;
    try {
        device = findDevice(deviceIdOf(idText));
    } catch (const std::logic_error&) {
    }
    if (!device) {
        notifyError("Open configuration in web browser", "The device '" + idText + "' is not known");
        return;
    }
    const std::string serial = device->productInfo().modelSerialCode();
    if (!isHostText(serial)) {
        notifyError("Open configuration in web browser",
            "The device's serial code '" + CommonLib::printableText(serial) + "' does not make a web address");
        return;
    }
    const std::string url = std::string("http://") + webPrefix(device->hardwareInfo().modelId()) + "-" + serial;
    log(0, "Opening web browser");
    // One argument of its own: no shell reads the address.
    if (!PlatformLib::startProgram({ "xdg-open", url }))
        notifyError("Open configuration in web browser", "The web browser could not be started for " + url);
}
