#pragma once
#include "runtime/protocol/codec/IdentityPayloads.h"

#include <cstdint>
#include <string>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayer {

// The device that answered a product information read, told against the record of the device a
// firmware run was chosen for: the same device has the record's serial number, and its model
// where the record holds the model the device's own answers carry (its hardware information).
struct AnsweringDevice {
    bool isChosen = false;
    // As the user reads a device in the list: its model text and serial number, and the model
    // number where that was compared ("Gateway simulator (SID 3000000000), model 7").
    std::string answered;
    std::string chosen;
};

AnsweringDevice compareWithChosen(const ProductInfoResult& reply, const QuorKitLib::NMEADeviceInfo& chosen);

// A version in thousandths as the user reads it: 2010 is "2.010".
std::string firmwareVersionText(int thousandths);

// The device runs another version than the run wrote, once it runs its application again: the
// code that tells it (QVN_ERR_FW_VERSION_UNCHANGED when it runs the version it ran before, else
// QVN_ERR_FW_VERSION_UNEXPECTED) and the words the user is told.
int versionNotTakenCode(int runs, int ranBefore);
std::string versionNotTakenText(int written, int runs);

} // namespace BLLayer
