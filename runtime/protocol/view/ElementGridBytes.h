#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QuorKitLib {

// The bytes a log element's grid shows. An element whose variant was changed after it was made
// is shown as what it carries: the BST message inside an NMEA 2000 message (its data without
// the two-byte maker header) and the BST message inside a proprietary "!PQVNB,1,1," sentence
// (without its checksum byte). When neither applies or neither can be decoded, the whole
// payload.
std::vector<std::uint8_t> elementGridBytes(
    std::int32_t createdVariant, std::int32_t currentVariant, const std::uint8_t* payload, std::size_t length);

} // namespace QuorKitLib
