#pragma once
#include "app/config/documents/DocumentControls.h"

// The document of the engine monitor (base model id 3). A configuration with a custom gauge
// needs firmware 1.010 or later in the device.
class ZAVDocumentControls : public DocumentControls {
public:
    static constexpr std::uint16_t kCustomGaugeFirmware = 1010;
    // Product information as complete as the network makes it.
    static constexpr std::uint8_t kProductInfoKnown = 4;

    ZAVDocumentControls(
        std::string description, std::string name, std::uint64_t deviceId, bool synchronised, int translateType);

    bool acceptsDevice(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device) override;
};
