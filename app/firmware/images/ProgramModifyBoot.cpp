/*
 * Reads the structures a bootloader image describes itself with and puts a new firmware CRC into
 * one of them. The constructor selects the bootloader CVT, then finds BootInfo, name configuration
 * and product information through cvtEntry; BootInfo is required, the other two may be absent.
 * characteriseBootInfo writes to the image and runs the same three readers again, so the cached
 * copies that the accessors and dump use follow the image's bytes.
 */
#include "app/firmware/images/ProgramModifyBoot.h"

#include "app/firmware/images/IMemBlock.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"

#include <cinttypes>

namespace QuorKitLib {

ProgramModifyBoot::ProgramModifyBoot(IMemBlock& image, const IImageHeader& header)
    : ProgramModifyBase(image, header)
{
    // The table must be selected before the readers run: until then cvtEntry returns 0 whatever
    // the id, and readBootInfo would throw.
    useBootloaderCvt();
    readBootInfo("ProgrammerModifyBoot::readBootInfo");
    readNameConfig();
    readProductInfo();
}

void ProgramModifyBoot::readBootInfo(const char* step)
{
    // The version 4 entry is tried first, version 5 after it. They share the first 28 bytes, and
    // version 5 has 8 MAC bytes from offset 28. The step text names the calling operation in the
    // error raised when neither is listed.
    std::uint32_t at = cvtEntry(svBootInfoV4);
    bool withMac = false;
    if (at == 0) {
        at = cvtEntry(svBootInfoV5);
        withMac = true;
    }
    if (at == 0)
        throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, "Bootloader image missing CVT entry SV_BootInfoBootV4/5", step);
    m_bootInfoAt = at;
    BootloaderImageInfo info;
    info.structureId = m_image.read_u32(at);
    info.serialId = m_image.read_u32(at + 4);
    info.hardwareId = m_image.read_u32(at + 8);
    info.firmwareCrc = m_image.read_u32(at + 12);
    info.firmwareVersion = m_image.read_u16(at + 16);
    info.date = m_image.read_u16(at + 18);
    info.time = m_image.read_u16(at + 20);
    // The size is stored in units of 256 bytes: a stored 128 gives 32768. The largest value, 65535
    // * 256, still fits in 32 bits.
    info.sizeBytes = std::uint32_t(m_image.read_u16(at + 22)) * 256;
    info.codecDeviceToProgram = m_image.read_u8(at + 24);
    info.codecProgramToDevice = m_image.read_u8(at + 25);
    info.architectureId = m_image.read_u8(at + 26);
    info.blockCapacity = m_image.read_u8(at + 27);
    // A version 4 image has no MAC, so its eight bytes show as 0xFF rather than the zeros the
    // struct starts with.
    info.mac.fill(0xFF);
    if (withMac)
        m_image.read_u8Array(at + 28, info.mac.data(), static_cast<std::uint32_t>(info.mac.size()));
    m_bootInfo = info;
}

void ProgramModifyBoot::readNameConfig()
{
    m_nameConfigAt = cvtEntry(svNameConfig);
    // Without an entry the address stays 0 and m_nameConfig is left as it was; this is not an
    // error.
    if (m_nameConfigAt == 0)
        return;
    readNameConfigAt(m_nameConfigAt, m_nameConfig);
}

void ProgramModifyBoot::readProductInfo()
{
    m_productInfoAt = cvtEntry(svProductInfo);
    if (m_productInfoAt == 0)
        return;
    readProductInfoAt(m_productInfoAt, m_productInfo);
}

void ProgramModifyBoot::characteriseBootInfo(std::uint32_t crc)
{
    if (m_bootInfoAt == 0)
        throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, "Bootloader image missing CVT entry SV_BootInfoBootV4/5",
            "ProgrammerModifyBoot::characteriseBootInfo");
    // Offset 12 is the CRC word in both versions. The new value reaches m_bootInfo through the
    // reread below.
    m_image.write_u32(m_bootInfoAt + 12, crc);
    readBootInfo("ProgrammerModifyBoot::characteriseBootInfo");
    readNameConfig();
    readProductInfo();
}

void ProgramModifyBoot::dump(std::shared_ptr<CommonLib::ILogger> logger)
{
    if (!logger)
        return;
    CommonLib::ILogger& log = *logger;
    logBlocks(log);

    logSection(log, "Const Vector Table");
    log.logf(0, "Bootloader CVT loc            0x%08X", bootCvtAddress());
    // The version shown comes from the structure's own first word, not from the CVT entry that led
    // to it, so a word other than 1 or 4 gives the unrecognised line even though an entry was
    // found.
    if (m_bootInfo.structureId == svBootInfoV4)
        log.logf(0, "Bootloader Info V4 loc        0x%08X", m_bootInfoAt);
    else if (m_bootInfo.structureId == svBootInfoV5)
        log.logf(0, "Bootloader Info V5 loc        0x%08X", m_bootInfoAt);
    else
        log.logf(0, "!!! BootInfo Structure Variant unrecognised !!!");
    log.logf(0, "Bootloader Product Info loc   0x%08X", m_productInfoAt);
    log.logf(0, "Bootloader NMEA Name Cfg loc  0x%08X", m_nameConfigAt);

    const BootloaderImageInfo& b = m_bootInfo;
    logSection(log, "Boot Info");
    log.logf(0, "Structure ID                  %u", b.structureId);
    log.logf(0, "Serial ID                     %u", b.serialId);
    log.logf(0, "Hardware ID                   0x%08X", b.hardwareId);
    log.logf(0, "Firmware CRC                  0x%08X", b.firmwareCrc);
    log.logf(0, "Firmware Version              %u", b.firmwareVersion);
    log.logf(0, "Date / Time                   %u / %u", b.date, b.time);
    log.logf(0, "Bootloader Size               %u", b.sizeBytes);
    log.logf(0, "Codec IDs (device / program)  %u / %u", b.codecDeviceToProgram, b.codecProgramToDevice);
    log.logf(0, "Architecture ID               %u", b.architectureId);
    log.logf(0, "Block Capacity                %u", b.blockCapacity);
    log.logf(0, "MAC Address                   %02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X", b.mac[0], b.mac[1], b.mac[2],
        b.mac[3], b.mac[4], b.mac[5], b.mac[6], b.mac[7]);

    logSection(log, "Address Claim Cfg");
    log.logf(0, "NMEA NAME                     0x%016" PRIX64, m_nameConfig.nameRecord().name());
    log.logf(
        0, "Preferred / Previous Address  %u / %u", m_nameConfig.preferredAddress(), m_nameConfig.previousAddress());

    logSection(log, "NMEA Product Info");
    log.logf(0, "Product Code                  %u", m_productInfo.productCode());
    log.logf(0, "Model ID                      %s", m_productInfo.modelId().c_str());
    log.logf(0, "Software Version              %s", m_productInfo.softwareVersion().c_str());
    log.logf(0, "Model Version                 %s", m_productInfo.modelVersion().c_str());
    log.logf(0, "Model Serial Code             %s", m_productInfo.modelSerialCode().c_str());
    log.logBlank(0);
}

} // namespace QuorKitLib
