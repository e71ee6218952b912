#include "common/models/IdentifierNames.h"

#include <array>
#include <cstring>
#include <utility>

namespace CommonLib {

namespace {

template <std::size_t N>
const char* byIndex(const std::array<const char*, N>& names, std::size_t index, const char* unknown)
{
    return index < names.size() ? names[index] : unknown;
}

const std::array<const char*, 8> kBaseModelNames = {
    "Undefined",
    "KTR-1",
    "KBR-1",
    "ZAV-1",
    "ELT-X1",
    "H3Q-1",
    "KVR-1",
    "PVR-1",
};

const std::array<const char*, 5> kCodecNames = {
    "No Codec",
    "Nibble Huffman",
    "File-8 Huffman",
    "QVN Codec 3/BST",
    "QVN Codec 4/File",
};

const std::array<const char*, 16> kProcessorNames = {
    "PIC 18F1220",
    "PIC 18F1320",
    "PIC 18F2420",
    "PIC 18F2580",
    "PIC 18F6680",
    "Fuji 'F498",
    "Ti 'C5502",
    "ARM STR711",
    "ARM STR712",
    "STM32F107",
    "STM32F105",
    "STM32F207_VET",
    "STM32F207_IGH",
    "STM32F205_IGH",
    "ESP32_WROVER",
    "STM32F417_IGH",
};

// Product codes by model id. The families (modelCategory) decide behaviour; the texts are only
// shown.
const std::array<const char*, 64> kModelNames = {
    "Undefined",
    "NGX-1-USB",
    "NGX-1-ISO",
    "KBR-1-232",
    "KBR-1-422",
    "NDC-4",
    "NDC-4-USB",
    "KTR-1",
    "KTR-1-ISO",
    "NGX-1-232",
    "NBF-1",
    "RPH-5",
    "AIS-PT1",
    "NBF-1-ISO",
    "KBR-1",
    "NDC-4-ISO",
    "KBR-1-USB",
    "USB-3",
    "DMX-1",
    "ECN-1",
    "GPS-1",
    "BTW-1",
    "NMX-1",
    "TPM-1",
    "ZAV-1",
    "NRX-1",
    "NRX-1-USB",
    "KBR-1-ISO",
    "KTR-1-TBMV1",
    "KBR-1-485",
    "KTR-1-PZ1",
    "KTR-1-USB",
    "KBR-2",
    "SFB-1",
    "KBR-2-USB",
    "KBR-2-ISO",
    "KBR-2-485",
    "NGT-1",
    "NGT-1-USB",
    "NGW-1",
    "BLD-1",
    "BLD-2",
    "NGX-2",
    "ELT-JIV-1",
    "ELT-YOX-1",
    "NDC-5",
    "PRG-1",
    "KTR-2",
    "ELT-JIV-2",
    "KTR-2-USB",
    "H3Q-1",
    "H3Q-2",
    "ELT-YOX-2",
    "SRV-1",
    "ENG-1",
    "FLD-1",
    "TNK-1",
    "ELT-RPH-1E",
    "ELT-RPH-1V8T",
    "KVR-1",
    "DEV-1",
    "PVR-1",
    "DEV-2",
    "DEV-3",
};

const std::array<std::pair<int, const char*>, 14> kStructureVariantNames = { {
    { 0x7FFFFFFF, "SV_VOID (Not a valid ID)" },
    { 0, "SV_InfoDefsBootV3" },
    { 1, "SV_BootInfoBootV4" },
    { 2, "SV_MainInfoBootV4" },
    { 3, "SV_BootBootPayloadV1" },
    { 4, "SV_BootInfoBootV5" },
    { 5, "SV_BootBootPayloadV2" },
    { 528, "SV_AddressClaimCfg" },
    { 529, "SV_TotalOpTime" },
    { 530, "SV_RunningTime" },
    { 531, "SV_CanInfo1" },
    { 532, "SV_CanInfo2" },
    { 768, "SV_NoticeText" },
    { 1536, "SV_NVS_Blob_Calibration1" },
} };

const char* knownInterfaceTypeName(std::uint16_t id)
{
    static const std::array<const char*, 14> kInterfaces = {
        "RS232",
        "RS485",
        "NMEA 2000",
        "USB",
        "Ethernet",
        "Bluetooth",
        "ZigBee",
        "RS422",
        "Analogue",
        "Iso-Feed",
        "Chip Only",
        "J-1939",
        "ModBus",
        "WiFi",
    };
    static const std::array<const char*, 10> kOutputs = {
        "5 Outputs",
        "6 Outputs",
        "6 ISO Outs",
        "8 Outputs",
        "8 ISO Outs",
        "10 Outputs",
        "10 ISO Outs",
        "12 Outputs",
        "4 ISO Outs",
        "12 ISO Outs",
    };
    static const std::array<const char*, 4> kPower = {
        "Power & Drop",
        "Drop Only",
        "Power Only",
        "Pwr, Drop, PWM",
    };
    static const std::array<const char*, 7> kFrequencies = {
        "150 kHz",
        "170 kHz",
        "200 kHz",
        "235 kHz",
        "189 kHz",
        "217 kHz",
        "000 kHz",
    };
    if (id < kInterfaces.size())
        return kInterfaces[id];
    if (id >= 32 && id < 32 + kOutputs.size())
        return kOutputs[id - 32];
    if (id >= 64 && id < 64 + kPower.size())
        return kPower[id - 64];
    if (id >= 96 && id < 96 + kFrequencies.size())
        return kFrequencies[id - 96];
    return nullptr;
}

} // namespace

const char* baseModelName(std::uint16_t baseModelId)
{
    return byIndex(kBaseModelNames, baseModelId, "Unknown Base Model ID");
}

const char* codecName(std::uint16_t codecId)
{
    return byIndex(kCodecNames, codecId, "Unknown Codec ID");
}

const char* processorName(std::uint16_t architectureId)
{
    return byIndex(kProcessorNames, architectureId, "Unknown Microcontroller Architecture ID");
}

const char* modelName(std::uint16_t modelId)
{
    return byIndex(kModelNames, modelId, "Unknown Model ID");
}

const char* structureVariantName(int variantId)
{
    for (const auto& [id, name] : kStructureVariantNames)
        if (id == variantId)
            return name;
    return "Unknown Structure Variant ID (only first section currently defined)";
}

std::string interfaceTypeName(std::uint16_t subModelId)
{
    if (const char* name = knownInterfaceTypeName(subModelId))
        return name;
    return "Unknown Model Sub ID (" + std::to_string(subModelId) + ")";
}

void modelListText(char* out, std::size_t outSize, const std::uint16_t* modelIds, std::size_t count)
{
    if (out == nullptr || outSize == 0)
        return;
    std::string text;
    for (std::size_t i = 0; i < count && modelIds != nullptr; ++i) {
        if (i > 0)
            text += '/';
        text += modelName(modelIds[i]);
    }
    const std::size_t length = text.size() < outSize - 1 ? text.size() : outSize - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace CommonLib
