#pragma once
#include "common/models/InterpolationTable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace QuorKitLib {

// The gauge device block: the byte form in which the engine monitor's configuration image keeps
// the sender curve of one analogue input. Little-endian throughout:
//   0   8  first coefficient x 1,000,000, signed, truncated toward zero (custom gauges: 0)
//   8   8  second coefficient x 1,000,000, the same way (custom gauges: 0)
//   16  1  source marker: kCatalogueGaugeMarker, or 0 for a custom gauge
//   17  1  equation kind (custom gauges: 0)
//   18  1  L, the text length
//   19  2  0, 0
//   21  2  0xFD, 0xFD
//   23  1  N, the point count
//   24 + 16i   8  input of point i x 1000, signed, truncated toward zero
//   32 + 16i   8  output of point i x 1000, the same way
//   24 + 16N   L  the text, no terminator
inline constexpr std::uint32_t kGaugeBlockHeadSize = 24;
inline constexpr std::uint32_t kGaugeBlockPointSize = 16;
inline constexpr std::uint8_t kCatalogueGaugeMarker = 0xFA;
// Both counts are single bytes: more cannot be described.
inline constexpr std::size_t kGaugeBlockMaxCount = 255;

struct GaugeEquationFields {
    double a = 0;
    double b = 0;
    std::uint8_t marker = 0;
    std::uint8_t kind = 0;
};

// The block of the points (in their stored order) and text, its length in size. Null, with size
// left as it was, when the text or the point count is over kGaugeBlockMaxCount (a count is never
// written modulo 256) or a scaled value is not a number or lies beyond a signed 64-bit integer.
std::unique_ptr<std::uint8_t[]> buildGaugeBlock(const GaugeEquationFields& equation,
    const CommonLib::InterpolationTable& points, const std::string& text, std::uint32_t& size);

} // namespace QuorKitLib
