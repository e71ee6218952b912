#pragma once
#include <cstddef>
#include <cstdint>

namespace QuorKitLib {

// The fixed records that the runtime library's identity commands fill and the device model
// reads. They cross between the deliverables as plain bytes, so every offset is fixed.

inline constexpr std::size_t kProductInfoTextBytes = 33; // 32 characters and a terminator
inline constexpr std::int32_t kProductInfoCompleteFormat = 17;

// The NMEA product-information command's reply from its format word on.
#pragma pack(push, 1)
struct ProductInfoRecord {
    std::int32_t format; // 17 = complete information
    std::uint16_t n2kVersion;
    std::uint16_t productCode;
    std::uint8_t certificationLevel;
    std::uint8_t loadEquivalency;
    char modelId[kProductInfoTextBytes];
    char softwareVersion[kProductInfoTextBytes];
    char modelVersion[kProductInfoTextBytes];
    char modelSerialCode[kProductInfoTextBytes];
};
#pragma pack(pop)
static_assert(sizeof(ProductInfoRecord) == 142);
static_assert(offsetof(ProductInfoRecord, modelId) == 10);
static_assert(offsetof(ProductInfoRecord, modelSerialCode) == 109);

// The hardware-information command's reply: the command's own bookkeeping, the 14-byte reply
// header decoded into words, the hardware fields and the sub-model id.
struct HardwareInfoReply {
    std::uint8_t commandArea[20]; // the command layer's, carried unchanged
    std::int32_t messageId; // BST id x 256 + BEM id
    std::int32_t sequenceId;
    std::int32_t modelId; // a 16-bit value
    std::uint32_t serialNumber;
    std::int32_t errorCode; // 0 = success
    std::uint8_t hardwareFields[96]; // carried unchanged
    std::uint16_t subModelId;
    std::uint16_t furtherField; // carried unchanged
};
static_assert(sizeof(HardwareInfoReply) == 140);
static_assert(offsetof(HardwareInfoReply, messageId) == 20);
static_assert(offsetof(HardwareInfoReply, errorCode) == 36);
static_assert(offsetof(HardwareInfoReply, subModelId) == 136);

inline constexpr std::size_t kConfigInfoTextBytes = 71; // 70 characters and a terminator

// The NMEA configuration-information command's reply: three NUL-terminated texts.
struct ConfigInfoRecord {
    std::uint8_t head[44]; // the command's result head, not read here
    char installation1[kConfigInfoTextBytes];
    char installation2[kConfigInfoTextBytes];
    char manufacturerInfo[kConfigInfoTextBytes];
};
static_assert(offsetof(ConfigInfoRecord, installation1) == 44);
static_assert(offsetof(ConfigInfoRecord, installation2) == 115);
static_assert(offsetof(ConfigInfoRecord, manufacturerInfo) == 186);

} // namespace QuorKitLib
