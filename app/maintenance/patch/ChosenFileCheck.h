#pragma once
#include <memory>
#include <string>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayer {

// A programming file the user chose, checked the way a catalogue file is before anything
// reaches the device: it opens (container, meta header, body and the image's CRC), it is a
// product firmware for the device's model and sub-model that the catalogue would offer at the
// version the device runs, and its platform list holds the device's platform. 0 when it fits;
// otherwise the code (the open's own, QVN_ERR_FW_FILE_REFUSED, QVN_ERR_PLATFORM_MISMATCH) with
// the reason in reason.
int checkChosenFile(const std::string& path, const QuorKitLib::NMEADeviceInfo& device,
    const std::shared_ptr<CommonLib::ILogger>& logger, std::string& reason);

} // namespace BLLayer
