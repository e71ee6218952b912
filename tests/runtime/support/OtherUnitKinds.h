#pragma once
// The other units a lead moved away from the chosen unit may find in its place: one of another
// serial number; one that names none (0, or all ones, as a unit never given one); and one of the
// chosen unit's serial number under another model. Each NAME carries the unique number its serial
// number makes (the low 21 bits), as a real device's does.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

struct OtherUnitKind {
    const char* what;
    std::optional<std::uint32_t> serial; // none: the chosen unit's
    std::optional<std::uint16_t> model; // none: the chosen unit's
};

inline const OtherUnitKind kOtherUnitKinds[] = {
    { "another_serial", 3000000000u, std::nullopt },
    { "serial_0", 0u, std::nullopt },
    { "serial_all_ones", 0xFFFFFFFFu, std::nullopt },
    { "another_model", std::nullopt, 29 },
};

inline void PrintTo(const OtherUnitKind& kind, std::ostream* out)
{
    *out << kind.what;
}

// The unit of the kind in place of the one chosen describes (a simulator's identity, with its
// serialId, serialCode, modelId and canName).
template <typename Identity> Identity otherUnitOf(Identity chosen, const OtherUnitKind& kind)
{
    constexpr std::uint64_t kUniqueNumber = 0x1FFFFF;
    if (kind.serial) {
        chosen.serialId = *kind.serial;
        chosen.serialCode = std::to_string(*kind.serial);
        chosen.canName = (chosen.canName & ~kUniqueNumber) | (*kind.serial & kUniqueNumber);
    }
    if (kind.model)
        chosen.modelId = *kind.model;
    return chosen;
}

// The other unit as the program names it in a refusal.
inline std::string refusedUnitText(std::uint32_t chosenSerial, const OtherUnitKind& kind)
{
    const std::string serial = std::to_string(kind.serial.value_or(chosenSerial));
    if (kind.model)
        return "a device of another model (SID " + serial + ", model " + std::to_string(*kind.model) + ")";
    if (*kind.serial == 0 || *kind.serial == 0xFFFFFFFFu)
        return "a device that names no serial number (SID " + serial + ")";
    return "a device of SID " + serial;
}
