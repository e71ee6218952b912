#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The values a property update writes into a device and the NMEA 2000 Command Group Function
// payloads (PGN 126208, function 1) that carry them to a device on the bus.
namespace update_values {

constexpr unsigned kMaxSystemInstance = 15; // a 4-bit field of the NAME
constexpr unsigned kMaxDeviceInstance = 255; // 3 lower and 5 upper bits of the NAME
// The devices keep at most this many characters of an installation description.
constexpr std::size_t kMaxDescription = 70;

// A whole decimal number from 0 to max, blanks around it allowed; empty for anything else.
std::optional<std::uint8_t> instanceValue(const std::string& text, unsigned max);
// The text as the device will keep it: its first 70 characters.
std::string descriptionText(const std::string& text);

// Command payloads, priority left unchanged: System Instance (PGN 60928 field 8), Device
// Instance Lower and Upper (fields 3 and 4), installation description 1 or 2 (PGN 126998
// field 1 or 2) as a variable-length text field (length + 2, encoding 1, the characters).
std::vector<std::uint8_t> systemInstanceCommand(std::uint8_t instance);
std::vector<std::uint8_t> deviceInstanceCommand(std::uint8_t instance);
std::vector<std::uint8_t> descriptionCommand(int field, const std::string& text);

} // namespace update_values
