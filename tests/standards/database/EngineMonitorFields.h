#pragma once
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBImageReader.h"
#include "standards/database/DBSections.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The fields of an engine monitor's image that hold a channel's settings, as a device holds
// them: read and patched in place, the image's CRC made anew, as a flash image edited by hand is.
enum class EngineMonitorField_e {
    Code, // the parameter's data type (configuration record byte 1)
    Bit, // the bit of a discrete status (switch record byte 8)
    Instance, // record byte 2
    Reference, // record byte 3
    Trigger, // switch record byte 9
    Thousandths, // a pulse ratio or a switch level, signed 32 bits from record byte 12
    CurrentFeed, // input entry byte 5
};

inline constexpr std::uint32_t kEngineMonitorPulseRecord = 0x20001;
inline constexpr std::uint32_t kEngineMonitorSwitchRecord = 0x20002;

// Where the field of the channel lies in the image; none when the image holds no entry of the
// channel, or its record is of a kind without the field.
inline std::optional<std::size_t> engineMonitorFieldAt(
    const std::vector<std::uint8_t>& image, int channel, EngineMonitorField_e field)
{
    DBAnlg view;
    if (view.load(image.data(), static_cast<std::uint32_t>(image.size())) != 0)
        return std::nullopt;
    for (std::uint32_t i = 0; i < view.inputCount(); ++i) {
        const std::uint8_t* input = view.inputEntry(i);
        if (input == nullptr || input[0] != channel)
            continue;
        if (field == EngineMonitorField_e::CurrentFeed)
            return static_cast<std::size_t>(input + 5 - image.data());
        const std::uint8_t* config = input[7] < view.configCount() ? view.configEntry(input[7]) : nullptr;
        const std::size_t at[] = { 1, 8, 2, 3, 9, 12 };
        const std::size_t offset = at[static_cast<int>(field)];
        const std::size_t size = field == EngineMonitorField_e::Thousandths ? 4 : 1;
        if (config == nullptr || view.configRoom(config) < std::max<std::size_t>(offset + size, 8))
            return std::nullopt;
        const std::uint32_t kind = StandardsLib::dbReadU32(config + 4);
        const bool switchField = field == EngineMonitorField_e::Bit || field == EngineMonitorField_e::Trigger;
        if ((switchField && kind != kEngineMonitorSwitchRecord)
            || (field == EngineMonitorField_e::Thousandths && kind != kEngineMonitorPulseRecord
                && kind != kEngineMonitorSwitchRecord))
            return std::nullopt;
        return static_cast<std::size_t>(config + offset - image.data());
    }
    return std::nullopt;
}

// The field's value in the image: a byte, or the signed number of thousandths.
inline std::optional<std::int64_t> engineMonitorField(
    const std::vector<std::uint8_t>& image, int channel, EngineMonitorField_e field)
{
    const std::optional<std::size_t> at = engineMonitorFieldAt(image, channel, field);
    if (!at)
        return std::nullopt;
    if (field == EngineMonitorField_e::Thousandths)
        return static_cast<std::int32_t>(StandardsLib::dbReadU32(image.data() + *at));
    return image[*at];
}

// The image with the field set to value and its CRC word made anew; false when the image holds
// no such field.
inline bool patchEngineMonitorField(
    std::vector<std::uint8_t>& image, int channel, EngineMonitorField_e field, std::int64_t value)
{
    const std::optional<std::size_t> at = engineMonitorFieldAt(image, channel, field);
    if (!at || image.size() < 4)
        return false;
    const int bytes = field == EngineMonitorField_e::Thousandths ? 4 : 1;
    for (int i = 0; i < bytes; ++i)
        image[*at + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    const std::uint32_t crc = DBImage_crc(image.data(), static_cast<std::uint32_t>(image.size() - 4));
    for (int i = 0; i < 4; ++i)
        image[image.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return true;
}
