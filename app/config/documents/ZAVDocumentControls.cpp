#include "app/config/documents/ZAVDocumentControls.h"

#include "model/devices/NMEADeviceInfo.h"
#include "standards/database/DBBuilder.h"

#include <stdexcept>

ZAVDocumentControls::ZAVDocumentControls(
    std::string description, std::string name, std::uint64_t deviceId, bool synchronised, int translateType)
    : DocumentControls(std::move(description), std::move(name), 3, deviceId, synchronised, translateType)
{
}

bool ZAVDocumentControls::acceptsDevice(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device)
{
    if (!getBuilder().usesCustomGauge())
        return true;
    if (device && device->isConfigurable() && device->productInfoState() >= kProductInfoKnown
        && device->productInfo().firmwareVersionCode() >= kCustomGaugeFirmware)
        return true;
    throw std::runtime_error("As at least one Custom Gauge selected in configuration, device '"
        + (device ? device->modelAndSerial() : std::string()) + "' requires its firmware to be updated to v1.010 or "
        + "higher before it can accept this configuration");
}
