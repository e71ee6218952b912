#pragma once
#include <cstdint>

// Constant tables of the length-keeping scramblers (encrypt ids 3 to 6).
namespace QuorKitLib::CipherTables {

extern const std::uint8_t key03[13];
// Per byte, id 3's running byte A rises by this step and B falls by the other.
constexpr std::uint8_t riseStep03 = 0x1D;
constexpr std::uint8_t fallStep03 = 0x35;

extern const std::uint8_t key04[565];
extern const std::uint32_t words04[39];

extern const std::uint8_t key05[170];
extern const std::uint8_t steps05[28];

extern const std::uint8_t table06[55];
constexpr std::int32_t startStride06 = 7;

} // namespace QuorKitLib::CipherTables
