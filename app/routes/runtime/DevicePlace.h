#pragma once
#include <string>

class RuntimeManager;

namespace QuorKitLib {
class NMEADeviceInfo;
}

// Commands meant for a device go to its place: to its source address on the NMEA 2000 bus behind
// the gateway on the port, or, for that gateway, to the port. Whoever holds the place then gets
// them: a device that claimed the address since the list read the device, or the unit a moved
// lead joined to the port. The device holding the place is told by its NAME.
struct DevicePlace_s {
    enum class Holder_e { Chosen, Another, Silent };
    Holder_e holder = Holder_e::Chosen;
    // The code of the question that went unanswered (Silent); 0 otherwise.
    int code = 0;
    // What holds the place when it is not the chosen device, naming both devices (or the chosen
    // one and its silent place); empty when the chosen device holds it.
    std::string text;

    bool isChosen() const { return holder == Holder_e::Chosen; }
    // 0 for the chosen device; wrongDevice for another; the unanswered question's code.
    int failureCode(int wrongDevice) const;
};

// Asks whoever holds the chosen device's place which device it is: on the bus the device at its
// address for its address claim (an ISO request for PGN 60928, which only a claim from that
// address answers), on the port the gateway for its CAN configuration. Another device is named
// as its product information, asked for then, gives it.
DevicePlace_s askDevicePlace(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen);

// What the NMEA 2000 network view has heard of the chosen device's place: another NAME that
// claimed its bus address, the device claiming another address, or another unit found on the
// port. Chosen while the view shows nothing of the kind, also while it knows nothing of the place
// (as when it reads the gateway on the port again).
DevicePlace_s devicePlaceInView(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen);
