#include "app/firmware/quop/ParseQuop.h"

#include "app/firmware/images/ELF2BinaryParser.h"
#include "app/firmware/images/IntelHexParser.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/ProgramModifyBase.h"
#include "app/firmware/images/QuorBinaryParser.h"
#include "app/firmware/quop/MetaImageHeader.h"

#include "common/errors/QVNErrorCode.h"

#include <string_view>

namespace QuorKitLib {

namespace {

// The main information structure of a main application (CVT id 2): the CRC at offset 4,
// the creation date (day number) at 10 and the creation time (units of 675/512 s) at 12.
constexpr std::uint32_t svMainInfo = 2;
constexpr std::uint32_t mainInfoCrc = 4;
constexpr std::uint32_t mainInfoDate = 10;
constexpr std::uint32_t mainInfoTime = 12;

} // namespace

int ParseQuop::parse(const std::uint8_t* text, std::uint64_t length, MemBlocks& image)
{
    m_bodyVariantIds.clear();
    const std::string_view plaintext(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    if (m_meta.parse(plaintext) != 0 || !m_meta.isValid())
        return m_meta.errorCode();

    const std::uint8_t* body = text + m_meta.headerLength();
    const std::uint64_t bodyLength = length - m_meta.headerLength();
    const std::string format = m_meta.firmwareFormat();
    if (format == "intel") {
        IntelHexParser hex;
        hex.parse(reinterpret_cast<const char*>(body), bodyLength, image);
        image.mergeBlocks();
        m_bodyVariantIds.push_back(svVoid);
    } else if (format == "binary") {
        QuorBinaryParser binary;
        binary.readHeader(body, bodyLength, image);
        m_bodyVariantIds.push_back(static_cast<std::int32_t>(binary.svId()));
    } else if (format == "elf2_binary") {
        ELF2BinaryParser elf2;
        elf2.parse(body, bodyLength, image, true);
        m_bodyVariantIds.push_back(static_cast<std::int32_t>(elf2.svId()));
        if (image.crc32() != m_meta.crc32Id())
            return stampElf2MainApplication(image);
    } else {
        return QVN_ERR_QUOP_FIRMWARE_FORMAT;
    }
    return 0;
}

int ParseQuop::stampElf2MainApplication(MemBlocks& image)
{
    // An ELF2 image leaves the build without its creation stamp and CRC; they are written here
    // so that the image's CRC can match the header's crc32_id.
    const MetaImageHeader header(m_meta);
    ProgramModifyBase accessor(image, header);
    if (accessor.imageType() != ProgramModifyBase::imageMainApplication)
        return QVN_ERR_QUOP_NOT_MAIN_APPLICATION;
    accessor.useMainCvt();
    const std::uint32_t at = accessor.cvtEntry(svMainInfo);
    if (at == 0)
        return 0;
    image.write_u16(at + mainInfoDate, static_cast<std::uint16_t>(m_meta.creationDate()));
    image.write_u16(at + mainInfoTime, static_cast<std::uint16_t>(m_meta.creationTime()));
    image.write_u32(at + mainInfoCrc, image.crc32());
    return 0;
}

} // namespace QuorKitLib
