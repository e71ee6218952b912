/*
 * Decides whether a device may be configured here and, if not, gives the text that tells the user
 * why. The model category picks the rule: some categories need a minimum firmware, one needs a
 * certain device function, and others are allowed or refused outright. The message is written only
 * on a refusal, so callers must go by the returned value and not by whether the text is empty.
 */
#include "app/shell/ribbon/ConfigurableDevice.h"

#include "common/kit/IpDevices.h"
#include "common/models/ModelId.h"
#include "model/devices/NMEADeviceInfo.h"

#include <cstdio>

namespace Shell {

namespace {

// Firmware limits are in thousandths, so 2640 means version 2.640. The same constants feed the
// comparison and the message, which keeps the two in agreement.
constexpr int kGatewayMinimumFirmware = 2640;
constexpr int kEngineMonitorMinimumFirmware = 1000;
constexpr int kFunctionN0183Gateway = 135;
constexpr int kFunctionWirelessGateway = 137;

std::string versionOf(int code)
{
    char text[16];
    // Dividing by 1000.0 keeps the fraction, and three fixed decimals keep trailing zeros: 1000
    // gives "1.000". Sixteen characters hold the result for a 32-bit int, sign included.
    std::snprintf(text, sizeof text, "%.3f", code / 1000.0);
    return text;
}

// Shared by both categories that are set up in a browser; only the kind differs in the wording.
// The host name is built from serial and model, so the address shown is that of this very device.
std::string webConfigurationText(const char* kind, std::uint32_t serial, int modelId)
{
    return std::string("Quorvelin ") + kind
        + " devices can be configured directly using a web browser.\n\nOpen a web browser (Internet Explorer, "
          "Firefox, Chrome etc.) and type the friendly name plus serial number of your device in to the address "
          "bar.\n\nFor this device, type   \"http://"
        + QuorKitLib::ipDeviceHostName(serial, modelId) + "\"";
}

} // namespace

bool isDeviceConfigurable(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device, std::string& message)
{
    // Must come first, since everything below reads from the record.
    if (!device) {
        message = "Device info not loaded from device - check connections";
        return false;
    }
    const int modelId = device->hardwareInfo().modelId();
    const std::uint32_t serial = device->hardwareInfo().serialNumber();
    const int firmware = device->productInfo().firmwareVersionCode();
    const int function = device->name().deviceFunction();
    // The category, not the model id itself, selects the rule, so models that share a category are
    // treated alike.
    switch (CommonLib::modelCategory(static_cast<std::uint32_t>(modelId))) {
    case 1:
        // The limit itself is enough: 2640 passes, 2639 is refused with a text that asks for
        // v2.640.
        if (firmware >= kGatewayMinimumFirmware)
            return true;
        message = "An KTR-1 requires firmware version v" + versionOf(kGatewayMinimumFirmware)
            + " and above before configuration is possible using Quorvelin Toolkit.\n\nDownload the latest KTR-1 "
              "QuorPatch from the Quorvelin website to upgrade the firmware inside this KTR-1.";
        return false;
    // Refused whatever the firmware or function.
    case 2:
        message = "Configuring an KBR-1 using Quorvelin Toolkit is not possible; each software application that uses "
                  "an KBR-1 is responsible for configuring it to match its own requirements.\n\nIf you do need to "
                  "configure this KBR-1, please download Ostrevan from the Quorvelin website.";
        return false;
    case 3:
        if (firmware >= kEngineMonitorMinimumFirmware)
            return true;
        message = "An ZAV-1 requires firmware version v" + versionOf(kEngineMonitorMinimumFirmware)
            + " and above before configuration is possible using Quorvelin Toolkit.\n\nUse the 'Upgrade Firmware' "
              "menu option to upgrade the firmware inside this ZAV-1 to the latest version.";
        return false;
    case 4:
        message = webConfigurationText("Ethernet IP", serial, modelId);
        return false;
    case 5:
        message = webConfigurationText("Wi-Fi IP", serial, modelId);
        return false;
    case 6:
        // The firmware plays no part here; the device's current function decides, so the answer
        // for the same device can change when its function does.
        if (function == kFunctionN0183Gateway || function == kFunctionWirelessGateway)
            return true;
        message = "Configuring an KVR-1 in a Transfer mode using Quorvelin Toolkit is not possible.\n\nIf you do "
                  "need to configure this KVR-1, please download Ostrevan from the Quorvelin website.";
        return false;
    case 7:
        // The Wi-Fi converter keeps a gateway configuration of its own, which the Config
        // controller reads and writes like the other gateways'.
        return true;
    case 8:
        message = "Configuring a QLM-2 using Quorvelin Toolkit is not possible.\n\nPlease download the QLM-2 "
                  "Calibration Too from the Quorvelin website to configure this QLM-2.";
        return false;
    // Categories outside 1 to 8 end here, so a new category is refused until it gets a case of its
    // own.
    default:
        message = "This device is unrecognised by Quorvelin Toolkit.\n\nAny Quorvelin device developed after this "
                  "version of Quorvelin Toolkit was created will not be recognised. Please download the latest "
                  "Quorvelin Toolkit from the Quorvelin website.";
        return false;
    }
}

} // namespace Shell
