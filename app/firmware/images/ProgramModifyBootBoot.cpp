/*
 * Handles a shell image that carries a bootloader as its payload, and merges a bootloader into it.
 * The constructor selects the main CVT and reads the start vector, main info and payload header,
 * each of which must be listed. characteriseBootBoot checks the bootloader's blocks against the
 * payload's capacity, copies the code into the payload area, then records its size and CRC and the
 * given date and time in the shell's structures. Its checks come before the first write, and both
 * structures are read again at the end so that dump shows the merged state.
 */
#include "app/firmware/images/ProgramModifyBootBoot.h"

#include "app/firmware/images/IImageHeader.h"
#include "app/firmware/images/IMemBlock.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/models/IdentifierNames.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace QuorKitLib {

namespace {

constexpr const char* mergeStep = "ProgrammerModifyBootBoot::characteriseBootBoot";

[[noreturn]] void failBootBoot(int code, const char* text, const char* step)
{
    throw CommonLib::QuorErr(code, text, step);
}

// Blocks a bootloader image may hold beside its code: the architecture's BootInfo words
// near the end of flash and its system-memory areas.
bool extraBlockStarts(int architectureId, std::vector<std::uint32_t>& starts)
{
    switch (architectureId) {
    case 9:
        starts = { 0x803FFF4, 0x803FFF8 };
        return true;
    case 11:
        starts = { 0x807FFF4, 0x1FFF7800, 0x1FFFC000 };
        return true;
    case 12:
    case 15:
        starts = { 0x80FFFF4, 0x1FFF7800, 0x1FFFC000 };
        return true;
    default:
        return false;
    }
}

} // namespace

ProgramModifyBootBoot::ProgramModifyBootBoot(IMemBlock& image, const IImageHeader& header)
    : ProgramModifyBase(image, header)
{
    // The three readers look in the main CVT, so it is selected first; with no table selected, the
    // first of them would throw for a missing entry.
    useMainCvt();
    readStartVector();
    readMainInfo();
    readPayloadHeader();
}

void ProgramModifyBootBoot::readStartVector()
{
    m_startVector = cvtEntry(svStartVector);
    if (m_startVector == 0)
        failBootBoot(QVN_ERR_FIRMWARE_BODY, "Boot-Boot image missing CVT entry SV_MainAppStartVector",
            "ProgrammerModifyBootBoot::readStartVector");
}

void ProgramModifyBootBoot::readMainInfo()
{
    m_mainInfoAt = cvtEntry(svMainInfoV4);
    if (m_mainInfoAt == 0)
        failBootBoot(QVN_ERR_FIRMWARE_BODY, "Boot-Boot image missing CVT entry SV_MainInfoBootV4",
            "ProgrammerModifyBootBoot::readMainInfo");
    const std::uint32_t at = m_mainInfoAt;
    // The fields are filled by position, so this list has to follow the member order of the
    // struct. Offsets 10 and 12 hold the date and time that characteriseBootBoot rewrites.
    m_mainInfo = { m_image.read_u32(at), m_image.read_u32(at + 4), m_image.read_u16(at + 8), m_image.read_u16(at + 10),
        m_image.read_u16(at + 12), m_image.read_u16(at + 14), m_image.read_u16(at + 16) };
}

void ProgramModifyBootBoot::readPayloadHeader()
{
    // Version 1 is tried first. Version 2 puts the payload bootloader's CVT address at offset 16,
    // which moves the code address from 16 to 20; for version 1 that CVT address is set to
    // 0xFFFFFFFF.
    std::uint32_t at = cvtEntry(svPayloadV1);
    bool second = false;
    if (at == 0) {
        at = cvtEntry(svPayloadV2);
        second = true;
    }
    if (at == 0)
        failBootBoot(QVN_ERR_FIRMWARE_BODY, "Boot-Boot image missing CVT entry SV_BootBootPayloadV1/2",
            "ProgrammerModifyBootBoot::readPayloadHeader");
    m_payloadHeaderAt = at;
    m_payloadSvId = m_image.read_u32(at);
    m_payloadSize = m_image.read_u32(at + 4);
    m_payloadCapacity = m_image.read_u32(at + 8);
    m_payloadCrc = m_image.read_u32(at + 12);
    m_payloadBootCvt = second ? m_image.read_u32(at + 16) : 0xFFFFFFFF;
    m_payloadCodeAt = m_image.read_u32(at + (second ? 20 : 16));
}

void ProgramModifyBootBoot::characteriseBootBoot(IMemBlock& bootloader, const IImageHeader& header,
    std::uint32_t bootCvtAddress, const CalendarDate& date, const ClockTime& time)
{
    if (m_payloadHeaderAt == 0)
        failBootBoot(QVN_ERR_FIRMWARE_BODY, "Boot-Boot image missing CVT entry SV_BootBootPayloadV1/2", mergeStep);
    std::vector<AddressRange> blocks;
    bootloader.blockRanges(blocks);
    // Without a code block there is nothing to install, and the shell would be sent out
    // with an empty payload.
    if (blocks.empty())
        failBootBoot(QVN_ERR_FIRMWARE_BODY, "Bootloader image is empty", mergeStep);

    const int architectureId = header.architectureId();
    std::vector<std::uint32_t> extraStarts;
    if (!extraBlockStarts(architectureId, extraStarts))
        failBootBoot(QVN_ERR_BOOT_ARCHITECTURE, "Bootloader image unrecognised architecture", mergeStep);
    // One block is allowed for the code and one more for each block that begins at a listed extra
    // start. For architecture 11, blocks at 0x8000000, 0x807FFF4 and 0x1FFF7800 give allowed = 3
    // and pass; a further block at 0x8010000 makes four against 3 and is refused.
    unsigned allowed = 1;
    for (const AddressRange& block : blocks)
        for (std::uint32_t start : extraStarts)
            if (block.start == start)
                ++allowed;
    if (blocks.size() > allowed) {
        char text[120];
        std::snprintf(text, sizeof text,
            "Bootloader image contains more than allowed contiguous code sectors (Allowed for this "
            "configuration = %u)",
            allowed);
        failBootBoot(QVN_ERR_FIRMWARE_BODY, text, mergeStep);
    }

    // The extra starts lie above the code in the address space, so the code is the first block;
    // the extra blocks are not copied. A size equal to the capacity is accepted.
    const std::uint32_t size = blocks.front().size();
    if (size > m_payloadCapacity)
        failBootBoot(QVN_ERR_BOOT_TOO_BIG, "Bootloader image exceeds capacity of Boot-Bootloader shell storage", mergeStep);

    // The code and the erased tail go in as one write, so a payload area the shell image
    // does not hold is refused before anything changes. A capacity beyond everything the
    // image holds cannot be its area (and must not size the buffer).
    if (m_payloadCapacity > m_image.totalSize())
        failBootBoot(QVN_ERR_MEM_NO_BLOCK, "Boot-Bootloader payload area lies outside the image", mergeStep);
    // The buffer spans the whole capacity, so a short bootloader also overwrites what a longer
    // earlier payload left behind. With capacity 0x8000 and size 0x6000, the last 0x2000 bytes
    // become 0xFF.
    std::vector<std::uint8_t> payload(m_payloadCapacity, 0xFF);
    bootloader.read_u8Array(bootloader.lowestAddress(), payload.data(), size);
    m_image.write_u8Array(m_payloadCodeAt, payload.data(), m_payloadCapacity);
    // The CRC is computed from the shell image after the write, with its range set by size and not
    // by capacity.
    const std::uint32_t crc = m_image.crc32Stm32(m_payloadCodeAt, m_payloadCodeAt + size);

    const std::uint32_t at = m_payloadHeaderAt;
    if (m_payloadSvId == svPayloadV1) {
        m_image.write_u32(at + 4, size);
        m_image.write_u32(at + 12, crc);
    } else if (m_payloadSvId == svPayloadV2) {
        // The low 20 bits turn the CVT address into an offset from the start of the code, which is
        // then added to the code's place in the shell. A CVT at 0x8000510 with the payload code at
        // 0x8004000 gives 0x8004510. For architecture 9, 4096 is taken off first to suit a
        // bootloader that starts at 0x8001000, so 0x8001510 also gives offset 0x510.
        const std::uint32_t offset = architectureId == 9 ? (bootCvtAddress - 4096) & 0xFFFFF : bootCvtAddress & 0xFFFFF;
        m_image.write_u32(at + 4, size);
        m_image.write_u32(at + 12, crc);
        m_image.write_u32(at + 16, offset + m_payloadCodeAt);
    }
    m_image.write_u16(m_mainInfoAt + 10, static_cast<std::uint16_t>(dateToDayNumber(&date)));
    m_image.write_u16(m_mainInfoAt + 12, timeToDayFraction(&time));
    readMainInfo();
    readPayloadHeader();
}

void ProgramModifyBootBoot::dump(std::shared_ptr<CommonLib::ILogger> logger)
{
    if (!logger)
        return;
    CommonLib::ILogger& log = *logger;
    logBlocks(log);

    logSection(log, "Const Vector Table");
    log.logf(0, "Main App. CVT loc             0x%08X", mainCvtAddress());
    log.logf(0, "Main App. Start Vector        0x%08X", m_startVector);
    log.logf(0, "Main App. Boot Info V4 loc    0x%08X", m_mainInfoAt);
    if (m_payloadSvId == svPayloadV1)
        log.logf(0, "Main App. Payload V1 loc      0x%08X", m_payloadHeaderAt);
    else if (m_payloadSvId == svPayloadV2)
        log.logf(0, "Main App. Payload V2 loc      0x%08X", m_payloadHeaderAt);
    else
        log.logf(0, "!!! Payload Structure Variant unrecognised !!!");

    logSection(log, "Boot Info");
    log.logf(0, "Main App. Structure ID        %u", m_mainInfo.structureId);
    log.logf(0, "Main App. Firmware CRC        0x%08X", m_mainInfo.firmwareCrc);
    log.logf(0, "Main App. Firmware Version    %u", m_mainInfo.firmwareVersion);
    log.logf(0, "Main App. Date / Time         %u / %u", m_mainInfo.date, m_mainInfo.time);
    log.logf(0, "Main App. Model / Sub-Model   %u / %u", m_mainInfo.modelId, m_mainInfo.subModelId);

    logSection(log, "Payload");
    log.logf(0, "Structure Variant ID          %s (%u)",
        CommonLib::structureVariantName(static_cast<int>(m_payloadSvId)), m_payloadSvId);
    log.logf(0, "Payload Size                  %u / %uK (0x%04X)", m_payloadSize, m_payloadSize / 1024, m_payloadSize);
    log.logf(0, "Payload Capacity              %u / %uK (0x%04X)", m_payloadCapacity, m_payloadCapacity / 1024,
        m_payloadCapacity);
    log.logf(0, "Payload CRC                   0x%08X", m_payloadCrc);
    // For version 1 this member holds the 0xFFFFFFFF filler, not a word read from the image, so
    // the line is left out.
    if (m_payloadSvId == svPayloadV2)
        log.logf(0, "Payload Bootloader CVT loc    0x%08X", m_payloadBootCvt);
    log.logf(0, "Payload Code loc              0x%08X", m_payloadCodeAt);
    log.logBlank(0);
}

} // namespace QuorKitLib
