/*
 * Turns the numeric ids that devices report into display texts by table look-up. Ids without gaps
 * index their table directly through byIndex, structure variants are searched by id, and interface
 * types are split into numbered blocks. Model names differ in being built at run time, on the
 * first request, from a generic text and a short list of exceptions. modelListText builds on
 * modelName, so an unknown id inside a list shows up as the unknown text and does not shorten the
 * list.
 */
#include "common/models/IdentifierNames.h"

#include <array>
#include <cstring>
#include <utility>

namespace CommonLib {

namespace {

// N comes from the table, so the bounds check follows the table's declared size. With the five
// codec names, id 4 gives "QVN Codec 4/File" and id 5 gives the unknown text.
template <std::size_t N>
const char* byIndex(const std::array<const char*, N>& names, std::size_t index, const char* unknown)
{
    return index < names.size() ? names[index] : unknown;
}

// The position in the table is the id, so a new name goes at the end. The declared size must match
// the number of names: a larger one leaves null pointers that byIndex would return as names.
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

// The model ids that carry a name of their own: the product that a family of models is named after
// (the lowest id of a family with variants, the only id of a one-model family) and the IP products,
// whose names are also their web-page folders and platform names. Every other id is shown as
// "Model N": the names decide nothing, the families (modelCategory) decide behaviour.
constexpr std::pair<std::uint16_t, const char*> kNamedModels[] = {
    { 0, "Undefined" },
    { 7, "KTR-1" },
    { 11, "RPH-5" },
    { 14, "KBR-1" },
    { 24, "ZAV-1" },
    { 43, "ELT-JIV-1" },
    { 44, "ELT-YOX-1" },
    { 48, "ELT-JIV-2" },
    { 50, "H3Q-1" },
    { 52, "ELT-YOX-2" },
    { 57, "ELT-RPH-1E" },
    { 58, "ELT-RPH-1V8T" },
    { 59, "KVR-1" },
    { 61, "PVR-1" },
};

// Must stay above the highest id in kNamedModels (61 now), because the table is written at those
// ids without a bounds check. makeProductList in ModelId.cpp relies on ids 0 to 63 having a name
// here.
constexpr std::size_t kModelNameCount = 64;

// Built once; the texts live as long as the process, as callers keep the pointers.
const std::array<std::string, kModelNameCount>& modelNames()
{
    // Initialising a local static is thread-safe, so the first calls may come from several threads
    // at once. Nothing changes the strings afterwards, which keeps earlier c_str() pointers valid.
    static const std::array<std::string, kModelNameCount> names = [] {
        std::array<std::string, kModelNameCount> table;
        for (std::size_t id = 0; id < table.size(); ++id)
            table[id] = "Model " + std::to_string(id);
        // Runs after the generic fill and overwrites it: id 7 turns from "Model 7" into "KTR-1",
        // while id 8 stays "Model 8".
        for (const auto& [id, name] : kNamedModels)
            table[id] = name;
        return table;
    }();
    return names;
}

// The ids are sparse and reach 0x7FFFFFFF, so each row carries its id and the position means
// nothing.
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

// The id space is cut into blocks starting at 0, 32, 64 and 96, each filled only in part. Ids in
// the gaps, such as 14 to 31, give null, which lets the caller word the unknown text. Id 41 is
// output entry 9, "12 ISO Outs"; id 42 is already a gap.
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
        "Variant 35",
        "Variant 36",
        "Variant 37",
        "Variant 38",
        "Variant 39",
        "Variant 40",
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
    // The lower bound is needed as well: ids 14 to 31 get past the first block and would give a
    // negative index here.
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
    const auto& names = modelNames();
    return modelId < names.size() ? names[modelId].c_str() : "Unknown Model ID";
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
    // Null is the only sign of an unknown id. The result is a string, not a pointer, because the
    // fallback text is composed with the id.
    if (const char* name = knownInterfaceTypeName(subModelId))
        return name;
    return "Unknown Model Sub ID (" + std::to_string(subModelId) + ")";
}

void modelListText(char* out, std::size_t outSize, const std::uint16_t* modelIds, std::size_t count)
{
    if (out == nullptr || outSize == 0)
        return;
    std::string text;
    // A null modelIds counts as an empty list, whatever count says.
    for (std::size_t i = 0; i < count && modelIds != nullptr; ++i) {
        if (i > 0)
            text += '/';
        text += modelName(modelIds[i]);
    }
    // One byte is kept for the terminator; outSize is at least 1 here, so the subtraction cannot
    // wrap. Ids 7 and 14 with outSize 8 give "KTR-1/KBR-1" cut to the 7 characters "KTR-1/K".
    const std::size_t length = text.size() < outSize - 1 ? text.size() : outSize - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace CommonLib
