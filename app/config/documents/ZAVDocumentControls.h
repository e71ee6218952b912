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

    // What the user is told of the gauges when a file opens: unlistedGaugesText, then
    // curvesBeyondRoomText; empty when both are.
    std::string gaugesText();
    // The channels whose gauge no list holds (a file made on another computer, or a curve a device
    // holds): the channel and the gauge under what is missing; empty when there are none. Where
    // the curves do not fit in the engine monitor, no send is promised.
    std::string unlistedGaugesText(bool fits) const;
    // The channels' curves when the configuration does not fit in the engine monitor's room for
    // it: the room, what the curves take, and each channel with its curve's bytes; empty when it
    // fits. A send is refused with it.
    std::string curvesBeyondRoomText();
};
