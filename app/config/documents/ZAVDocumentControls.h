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

    // Refuses, naming each channel, a configuration with a gauge this computer does not have
    // whose curve it does not hold either: the channel could not be written as it stands.
    bool acceptsDevice(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device) override;

    // What the user is told of the channels whose gauge no list holds (a file made on another
    // computer, or a curve a device holds): the channel, the gauge and what is missing, one line
    // each after a heading; empty when there are none.
    std::string unlistedGaugesText() const;
};
