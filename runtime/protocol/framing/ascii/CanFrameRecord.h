#pragma once
#include <cstdint>

namespace QCCompLib {

// A CAN frame as the program hands it to the RAW ASCII send operation.
struct CanFrameRecord {
    std::uint8_t kind; // not used by the line writer
    std::uint8_t storeLength; // number of data bytes + 6
    std::uint16_t reserved;
    std::uint32_t canId; // bit 31 set for a transmitted frame
    std::uint8_t data[8];
    std::uint32_t stamp; // milliseconds
};

} // namespace QCCompLib
