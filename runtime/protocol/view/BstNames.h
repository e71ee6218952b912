#pragma once
#include <cstdint>

namespace QuorKitLib {

// Names of the codes that BST messages carry and that the device model has no table for.

// "Serial, NMEA 0183" and the like; "Unknown HP code" for a code outside the table.
const char* hardwareProtocolName(std::uint8_t code);
// The name of an operating mode; "Invalid Model ID" for a model id above 66, "Unknown
// Operation mode" for a mode the table does not hold.
const char* operatingModeName(std::uint16_t modelId, std::uint16_t mode);

} // namespace QuorKitLib
