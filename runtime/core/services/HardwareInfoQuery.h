#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace QuorKitLib {
struct HardwareInfoReply;
}

namespace QCCompLib {

// Asks the device at an NMEA 2000 address, through the runtime's end point for it, for its
// hardware information: the command's result code, or nothing when the runtime has no end
// point for that address. Runs on the scheduler's worker and may block for the command's
// timeouts and retries.
using HardwareInfoQuery = std::function<std::optional<int>(std::uint8_t address, QuorKitLib::HardwareInfoReply& reply)>;

} // namespace QCCompLib
