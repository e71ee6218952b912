#pragma once
#include <cstdint>
#include <memory>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

class IMemBlock;
class IImageHeader;
class AddressClaimCfg_SV;
class NMEAProductInfo;

// Finds a firmware image's constant vector tables (CVT) through the pointer words its
// architecture keeps near the end of flash, and tells what the image is. The image is
// referenced, not owned, and outlives the accessor.
class ProgramModifyBase {
public:
    enum ImageType_e {
        imageBootloaderOtherModel = 0, // bootloader layout, header without model id 40
        imageUndetermined = 1,
        imageBootloader = 2,
        imageMainApplication = 3,
        imageBootBoot = 4,
    };
    static constexpr std::uint16_t bootloaderModelId = 40;
    static constexpr unsigned cvtEntries = 7;

    // QuorErr QVN_ERR_IMAGE_LAYOUT from "ProgrammerModifier::ProgrammerModifier" for an
    // architecture without a layout or a CVT pointer word that reads 0.
    ProgramModifyBase(IMemBlock& image, const IImageHeader& header);
    virtual ~ProgramModifyBase() = default;

    int imageType() const { return m_imageType; }
    // The value word of the first of the current CVT's entries with that id; 0 when none.
    std::uint32_t cvtEntry(std::uint32_t id) const;
    void useMainCvt();
    void useBootloaderCvt();
    std::uint32_t bootCvtAddress() const { return m_bootCvt; }
    std::uint32_t mainCvtAddress() const { return m_mainCvt; }
    IMemBlock& image() { return m_image; }

    // Product information structure: offsets of the texts the patches write, and a text's room.
    static constexpr std::uint32_t productSoftwareVersionAt = 40;
    static constexpr std::uint32_t productSerialCodeAt = 104;
    static constexpr std::uint32_t productTextSize = 32;

protected:
    // Writes a section heading line: dashes, "->", the title and a closing run of dashes.
    static void logSection(CommonLib::ILogger& logger, const char* title);
    void logBlocks(CommonLib::ILogger& logger);
    // The NAME configuration and the product information are laid out alike in bootloaders and
    // main applications; each is read from its structure's address.
    void readNameConfigAt(std::uint32_t at, AddressClaimCfg_SV& nameConfig);
    void readProductInfoAt(std::uint32_t at, NMEAProductInfo& productInfo);

    IMemBlock& m_image;
    int m_architectureId;

private:
    std::uint32_t m_flashStart = 0;
    std::uint32_t m_flashEnd = 0;
    std::uint32_t m_currentCvt = 0;
    unsigned m_entryCount = 0;
    int m_imageType = imageUndetermined;
    std::uint32_t m_bootCvt = 0;
    std::uint32_t m_mainCvt = 0;
};

} // namespace QuorKitLib
