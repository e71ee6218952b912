#pragma once
#include <cstdint>
#include <vector>

// The bytes of the NMEA 2000 group-function messages (PGN 126208) that the property panes send,
// built by the standards library's request builders:
// multi-byte numbers least significant byte first, the parameter PGN after the function code.
namespace group_function {

constexpr std::uint32_t kPgn = 126208;
constexpr std::uint8_t kPriority = 3;

// Command (function 1) to the Address Claim (PGN 60928) fields: System Instance (field 8) /
// Device Instance Lower and Upper (fields 3 and 4), priority kept.
std::vector<std::uint8_t> systemInstanceCommand(std::uint8_t instance);
std::vector<std::uint8_t> deviceInstanceCommand(std::uint8_t instance);

// Read Fields (function 3) / Write Fields (function 5) of the total engine hours (field 7) of
// PGN 127489, selected by the engine instance (field 1); unique id 1.
std::vector<std::uint8_t> engineHoursRead(std::uint8_t engineInstance);
std::vector<std::uint8_t> engineHoursWrite(std::uint8_t engineInstance, std::uint32_t seconds);

} // namespace group_function
