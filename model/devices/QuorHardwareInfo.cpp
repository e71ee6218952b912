/*
 * Works out a device's platform and architecture from its model and sub-model. The ids come from
 * either a hardware reply or a bootloader's version text, and both paths end in deriveIds so that
 * the derived values follow the stored ids. A reply also marks the state fresh, whereas a version
 * text replaces just the two ids and leaves the rest of the stored reply as it was.
 */
#include "model/devices/QuorHardwareInfo.h"

#include "common/models/ModelId.h"

#include <cstring>

namespace QuorKitLib {

namespace {

constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::uint16_t kFromLoadMarker = 0xFFFE; // not a model id: read it from the "[LM" marker

// Identification texts of the bootloaders, tried in order.
struct BootloaderText {
    bool whole; // the whole text must match; otherwise the marker anywhere in it
    const char* text;
    std::uint16_t modelId;
    std::uint16_t subModelId;
};

// The first match wins. A row with both ids kNone still counts as a match, so such a text erases
// ids known earlier instead of leaving them.
constexpr BootloaderText kBootloaderTexts[] = {
    { true, "QUOR-BOOT-1 [0]", 24, 2 },
    { true, "ELT-BOOT-1 [1]", 43, 41 },
    { true, "ELT-BOOT-1 [2]", 44, 34 },
    { true, "ELT-BOOT-1 [3]", 11, 4 },
    { true, "ELT-BOOT-F4 [4]", 48, 41 },
    { false, "QUOR-BOOT-1 [5]", kFromLoadMarker, 3 },
    { false, "QUOR-BOOT-1 [6]", kFromLoadMarker, 9 },
    { true, "QUOR-BOOT-1 [7]", kNone, kNone },
    { true, "ELT-BOOT-F4 [8]", 52, 34 },
    { true, "ELT-BOOT-F4 [A]", 57, 4 },
    { true, "ELT-BOOT-F4 [B]", 58, 2 },
    { true, "ELT-BOOT-1 [C]", kNone, kNone },
    { true, "ELT-BOOT-1 [D]", kNone, kNone },
    { true, "ELT-BOOT-1 [E]", 63, kNone },
    { true, "ZAV-1 [0]", 24, 2 },
    { true, "ZAV-1 (hvP8B5)", 24, 2 },
    { true, "ZAV-1 (hv P8B5)", 24, 2 },
};

// Bootloaders shared by several models name the model after "[LM".
std::uint16_t loadMarkerModel(const std::string& text, bool& found)
{
    const std::size_t at = text.find("[LM");
    found = at != std::string::npos;
    if (!found)
        return kNone;
    // Takes the four characters after the marker, so [LM000E gives model 14. An unlisted code
    // still counts as found: the model becomes kNone, but the caller keeps the row's sub-model.
    const std::string code = text.substr(at + 3, 4);
    if (code == "0007")
        return 7;
    if (code == "000E")
        return 14;
    return kNone;
}

std::int16_t platformOf(int model, std::uint16_t subModel, std::int16_t current)
{
    switch (CommonLib::modelCategory(static_cast<std::uint32_t>(model))) {
    // In these categories the sub-model decides. One that is neither 3 nor 9 keeps the platform
    // passed in, so the result can depend on earlier input.
    case 1:
    case 2:
        if (subModel == 9)
            return 6;
        if (subModel == 3)
            return 5;
        return current;
    case 3:
        return 0;
    case 4:
        switch (model) {
        case 11:
            return 3;
        case 43:
            return 1;
        case 44:
            return 2;
        case 48:
            return 4;
        case 52:
            return 8;
        case 57:
            return 10;
        case 58:
            return 11;
        default:
            return -1;
        }
    case 5:
        return 7;
    case 6:
    case 7:
        return 12;
    default:
        return -1;
    }
}

std::uint16_t architectureOf(int model)
{
    switch (CommonLib::modelCategory(static_cast<std::uint32_t>(model))) {
    case 1:
    case 2:
        return 8;
    case 3:
        return 9;
    case 4:
        switch (model) {
        case 11:
        case 44:
            return 12;
        case 43:
            return 11;
        case 48:
        case 52:
        case 57:
        case 58:
            return 15;
        default:
            return 255;
        }
    default:
        return 255;
    }
}

} // namespace

QuorHardwareInfo::QuorHardwareInfo()
{
    std::memset(&m_reply, 0, sizeof m_reply);
    // The ids start as 0xFFFF, not zero, the same value the bootloader table uses for an id it
    // can't give.
    m_reply.modelId = kNone;
    m_reply.subModelId = kNone;
}

QuorHardwareInfo& QuorHardwareInfo::operator=(const QuorHardwareInfo& other)
{
    if (this != &other) {
        AgedState_copy(&m_state, other.m_state.state);
        m_reply = other.m_reply;
        m_modelVersionText = other.m_modelVersionText;
        m_platformId = other.m_platformId;
        m_architectureId = other.m_architectureId;
    }
    return *this;
}

void QuorHardwareInfo::setFromReply(const HardwareInfoReply& reply)
{
    AgedState_setFresh(&m_state);
    m_reply = reply;
    // Some devices report their sub-model as a board revision; these models have only one.
    if (m_reply.subModelId == 0xCCCC || m_reply.subModelId == 661 || m_reply.subModelId == 665) {
        // Has to run before deriveIds, which reads the sub-model. For example, model 43 with
        // sub-model 661 is stored with 41; a model other than these three keeps the reported
        // number.
        if (m_reply.modelId == 43)
            m_reply.subModelId = 41;
        else if (m_reply.modelId == 44)
            m_reply.subModelId = 34;
        else if (m_reply.modelId == 11)
            m_reply.subModelId = 4;
    }
    deriveIds();
}

void QuorHardwareInfo::setFromModelVersion(const std::string& text)
{
    // The text is kept even when no row matches; the ids and the values derived from them then
    // stay as they were.
    m_modelVersionText = text;
    for (const BootloaderText& row : kBootloaderTexts) {
        const bool matches = row.whole ? text == row.text : text.find(row.text) != std::string::npos;
        if (!matches)
            continue;
        std::uint16_t model = row.modelId;
        std::uint16_t subModel = row.subModelId;
        if (model == kFromLoadMarker) {
            bool found = false;
            model = loadMarkerModel(text, found);
            // Without a marker the row's sub-model is dropped too: a text holding QUOR-BOOT-1 [5]
            // but no [LM ends with both ids 0xFFFF, not with sub-model 3.
            if (!found)
                subModel = kNone;
        }
        m_reply.modelId = model;
        m_reply.subModelId = subModel;
        deriveIds();
        return;
    }
}

void QuorHardwareInfo::deriveIds()
{
    // The old platform goes in as well, since platformOf may hand it back unchanged.
    m_platformId = platformOf(m_reply.modelId, m_reply.subModelId, m_platformId);
    m_architectureId = architectureOf(m_reply.modelId);
}

} // namespace QuorKitLib
