#pragma once
#include "app/firmware/images/ProgramModifyBase.h"

#include "model/devices/AddressClaimCfg.h"
#include "model/devices/NMEAProductInfo.h"

#include <array>
#include <cstdint>
#include <memory>

namespace QuorKitLib {

// The BootInfo a bootloader image carries (version 4: 28 bytes; version 5 adds the MAC).
struct BootloaderImageInfo {
    std::uint32_t structureId = 0;
    std::uint32_t serialId = 0;
    std::uint32_t hardwareId = 0;
    std::uint32_t firmwareCrc = 0;
    std::uint16_t firmwareVersion = 0;
    std::uint16_t date = 0; // day number
    std::uint16_t time = 0; // fraction of a day
    std::uint32_t sizeBytes = 0;
    std::uint8_t codecDeviceToProgram = 0;
    std::uint8_t codecProgramToDevice = 0;
    std::uint8_t architectureId = 0;
    std::uint8_t blockCapacity = 0;
    std::array<std::uint8_t, 8> mac {};
};

// Reads a bootloader image's BootInfo, NMEA name configuration and product information
// through its bootloader CVT, and writes the bootloader's firmware CRC into the BootInfo.
class ProgramModifyBoot : public ProgramModifyBase {
public:
    static constexpr std::uint32_t svBootInfoV4 = 1;
    static constexpr std::uint32_t svBootInfoV5 = 4;
    static constexpr std::uint32_t svNameConfig = 21;
    static constexpr std::uint32_t svProductInfo = 17;

    // QuorErr as the base, and QVN_ERR_FIRMWARE_BODY when the CVT lists no BootInfo.
    ProgramModifyBoot(IMemBlock& image, const IImageHeader& header);

    // Writes the CRC into the BootInfo and reads the structures again.
    void characteriseBootInfo(std::uint32_t crc);
    std::uint16_t firmwareVersion() const { return m_bootInfo.firmwareVersion; }
    std::uint32_t bootInfoAddress() const { return m_bootInfoAt; }
    const BootloaderImageInfo& bootInfo() const { return m_bootInfo; }
    const AddressClaimCfg_SV& nameConfig() const { return m_nameConfig; }
    const NMEAProductInfo& productInfo() const { return m_productInfo; }

    void dump(std::shared_ptr<CommonLib::ILogger> logger);

private:
    void readBootInfo(const char* step);
    void readNameConfig();
    void readProductInfo();

    std::uint32_t m_bootInfoAt = 0;
    std::uint32_t m_productInfoAt = 0;
    std::uint32_t m_nameConfigAt = 0;
    BootloaderImageInfo m_bootInfo;
    AddressClaimCfg_SV m_nameConfig;
    NMEAProductInfo m_productInfo;
};

} // namespace QuorKitLib
