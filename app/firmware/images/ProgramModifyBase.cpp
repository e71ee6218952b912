/*
 * Works out where a firmware image keeps its constant vector tables and what kind of image it is.
 * The constructor takes an address layout from the header's architecture id, reads the boot and
 * main pointer words, and settles the type from them and from where the image starts. A derived
 * class then selects one table with useBootloaderCvt or useMainCvt, and cvtEntry walks it to turn
 * a structure id into an address, which the shared readers decode by fixed offsets.
 */
#include "app/firmware/images/ProgramModifyBase.h"

#include "app/firmware/images/IImageHeader.h"
#include "app/firmware/images/IMemBlock.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "model/devices/AddressClaimCfg.h"
#include "model/devices/IdentityRecords.h"
#include "model/devices/NMEAProductInfo.h"

#include <cstring>
#include <string>
#include <vector>

namespace QuorKitLib {

namespace {

constexpr std::uint32_t productInfoSize = 138;

// A flash text field is padded with 0xFF after its characters.
void copyProductText(const std::uint8_t* from, char (&to)[kProductInfoTextBytes])
{
    std::memset(to, 0, sizeof to);
    for (std::uint32_t i = 0; i < ProgramModifyBase::productTextSize && from[i] != 0xFF && from[i] != 0; ++i)
        to[i] = static_cast<char>(from[i]);
}

struct Layout {
    std::uint32_t flashStart;
    std::uint32_t flashEnd;
    std::uint32_t bootPointer; // 0: none
    std::uint32_t mainPointer; // 0: none
    std::uint32_t windowLow;
    std::uint32_t windowHigh;
};

// Where a bootloader without a pointer word keeps its CVT.
constexpr std::uint32_t fixedBootCvt = 0x8000510;

// Returns false with out untouched for an unknown architecture, which the constructor turns into
// an error. A pointer address of 0 skips the matching type test, so architecture 8, with neither
// pointer, stays imageUndetermined.
bool layoutFor(int architectureId, std::uint32_t lowestAddress, Layout& out)
{
    switch (architectureId) {
    case 8:
        out = { 0x40000000, 0x40020000, 0, 0, 0x40000000, 0x4003FFFF };
        return true;
    case 9:
        // The lowest address decides the flash start here: an image from 0x8000000 gets that start
        // and any other gets 0x8001000, so a bootloader placed 4096 bytes in still satisfies
        // imageStart == m_flashStart.
        out = { lowestAddress == 0x8000000 ? 0x8000000u : 0x8001000u, 0x8040000, 0x803FFF8, 0x803FFFC, 0x8000000,
            0x8FFFFFF };
        return true;
    case 11:
        out = { 0x8000000, 0x8080000, 0x807FFF8, 0x807FFFC, 0x8000000, 0x8FFFFFF };
        return true;
    case 12:
    case 15:
        out = { 0x8000000, 0x8100000, 0x80FFFF8, 0x80FFFFC, 0x8000000, 0x8FFFFFF };
        return true;
    case 14:
        out = { 0x3F400000, 0x3F800000, 0, 0x3F400020, 0x3F000000, 0x3F7FFFFF };
        return true;
    default:
        return false;
    }
}

[[noreturn]] void failModify(const char* text)
{
    throw CommonLib::QuorErr(QVN_ERR_IMAGE_LAYOUT, text, "ProgrammerModifier::ProgrammerModifier");
}

} // namespace

ProgramModifyBase::ProgramModifyBase(IMemBlock& image, const IImageHeader& header)
    : m_image(image)
    , m_architectureId(header.architectureId())
{
    Layout layout {};
    if (!layoutFor(m_architectureId, image.lowestAddress(), layout))
        failModify("ProgrammerModifier unknown Architecture ID");
    m_flashStart = layout.flashStart;
    m_flashEnd = layout.flashEnd;

    std::vector<AddressRange> ranges;
    image.blockRanges(ranges);
    std::uint32_t imageStart = 0;
    for (const AddressRange& range : ranges)
        if (range.start >= layout.windowLow) {
            imageStart = range.start;
            break;
        }

    if (layout.bootPointer != 0) {
        m_bootCvt = image.read_u32(layout.bootPointer);
        // An erased pointer word reads 0xFFFFFFFF. The fixed place is then taken if its first word
        // is 1 or 4, the ids ProgramModifyBoot looks up as svBootInfoV4 and svBootInfoV5;
        // otherwise the pointer stays 0xFFFFFFFF and the range test below rejects it.
        if (m_bootCvt == 0xFFFFFFFF) {
            std::uint32_t fixed = image.read_u32(fixedBootCvt);
            if (fixed == 1 || fixed == 4)
                m_bootCvt = fixedBootCvt;
        }
        if (m_bootCvt > m_flashStart && m_bootCvt < m_flashEnd && imageStart == m_flashStart)
            m_imageType = header.listsModelId(bootloaderModelId) ? imageBootloader : imageBootloaderOtherModel;
    }
    if (layout.mainPointer != 0) {
        m_mainCvt = image.read_u32(layout.mainPointer);
        // A main application starts above the flash start and a bootloader exactly on it, so the
        // two type tests cannot both pass. With architecture 11, an image from 0x8010000 whose
        // pointer word holds 0x8010200 passes this one.
        if (m_mainCvt > m_flashStart && m_mainCvt < m_flashEnd && imageStart > m_flashStart)
            m_imageType = header.deviceName() == "BootBootloader-2" ? imageBootBoot : imageMainApplication;
    }
    if ((layout.bootPointer != 0 && m_bootCvt == 0) || (layout.mainPointer != 0 && m_mainCvt == 0))
        failModify("ProgrammerModifier cannot locate the CVT table");
}

std::uint32_t ProgramModifyBase::cvtEntry(std::uint32_t id) const
{
    if (m_currentCvt == 0)
        return 0;
    // Entries are 8 bytes, the id word followed by the value word: entry 2 has its id at offset 16
    // and its value at 20. Callers take a 0 result as a missing entry.
    for (unsigned i = 0; i < m_entryCount; ++i)
        if (m_image.read_u32(m_currentCvt + 8 * i) == id)
            return m_image.read_u32(m_currentCvt + 8 * i + 4);
    return 0;
}

void ProgramModifyBase::useMainCvt()
{
    m_currentCvt = m_mainCvt;
    m_entryCount = cvtEntries;
}

void ProgramModifyBase::useBootloaderCvt()
{
    m_currentCvt = m_bootCvt;
    m_entryCount = cvtEntries;
}

void ProgramModifyBase::logSection(CommonLib::ILogger& logger, const char* title)
{
    // Every heading line is 81 characters wide, the dashes filling what the title leaves.
    const std::string tail = std::string("->  ") + title + "  -----";
    const std::size_t dashes = tail.size() < 81 ? 81 - tail.size() : 0;
    logger.logf(0, "%s%s", std::string(dashes, '-').c_str(), tail.c_str());
}

void ProgramModifyBase::logBlocks(CommonLib::ILogger& logger)
{
    logSection(logger, "Memory Blocks");
    logger.logf(0, "MemBlock    Start         End           Size");
    std::vector<AddressRange> ranges;
    m_image.blockRanges(ranges);
    int n = 0;
    for (const AddressRange& range : ranges)
        logger.logf(0, "%02d          0x%08X    0x%08X    0x0%06X", n++, range.start, range.end, range.size());
}

void ProgramModifyBase::readNameConfigAt(std::uint32_t at, AddressClaimCfg_SV& nameConfig)
{
    std::uint8_t bytes[kAddressClaimCfgSize];
    m_image.read_u8Array(at, bytes, sizeof bytes);
    nameConfig.read(bytes);
}

void ProgramModifyBase::readProductInfoAt(std::uint32_t at, NMEAProductInfo& productInfo)
{
    // The 138 bytes are 8 bytes of numbers, four texts of 32 from offsets 8, 40, 72 and 104, and
    // two single bytes at 136 and 137. Numbers are put together low byte first, so the result does
    // not depend on the host's byte order.
    std::uint8_t bytes[productInfoSize];
    m_image.read_u8Array(at, bytes, sizeof bytes);
    ProductInfoRecord record {};
    record.format = static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8
        | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
    record.n2kVersion = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    record.productCode = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
    copyProductText(bytes + 8, record.modelId);
    copyProductText(bytes + productSoftwareVersionAt, record.softwareVersion);
    copyProductText(bytes + 72, record.modelVersion);
    copyProductText(bytes + productSerialCodeAt, record.modelSerialCode);
    record.certificationLevel = bytes[136];
    record.loadEquivalency = bytes[137];
    productInfo.setFromRecord(record);
}

} // namespace QuorKitLib
