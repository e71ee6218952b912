#pragma once
#include "app/firmware/images/ProgramModifyBase.h"

#include "common/support/DayNumber.h"
#include "common/support/DayTime.h"

#include <cstdint>
#include <memory>

namespace QuorKitLib {

// The main information a main-application image carries (18 bytes).
struct MainImageInfo {
    std::uint32_t structureId = 0;
    std::uint32_t firmwareCrc = 0;
    std::uint16_t firmwareVersion = 0;
    std::uint16_t date = 0; // day number
    std::uint16_t time = 0; // fraction of a day
    std::uint16_t modelId = 0;
    std::uint16_t subModelId = 0;
};

// A boot-boot image: an application whose payload area carries a bootloader that it
// installs on the device. Reads its start vector, main information and payload header
// through the main-application CVT, and merges a bootloader image into the payload area.
class ProgramModifyBootBoot : public ProgramModifyBase {
public:
    static constexpr std::uint32_t svMainInfoV4 = 2;
    static constexpr std::uint32_t svStartVector = 16;
    static constexpr std::uint32_t svPayloadV1 = 3;
    static constexpr std::uint32_t svPayloadV2 = 5;

    // QuorErr as the base, and QVN_ERR_FIRMWARE_BODY when the CVT lacks the start vector,
    // the main information or a payload header.
    ProgramModifyBootBoot(IMemBlock& image, const IImageHeader& header);

    // Copies the bootloader's lowest block into the payload area, fills the rest of the area
    // with 0xFF, patches the payload header (size, CRC and, for version 2, where the copied
    // bootloader's CVT lands) and stamps the main information with the date and time.
    // QuorErr QVN_ERR_FIRMWARE_BODY for an empty bootloader image or more blocks than the
    // architecture allows, QVN_ERR_BOOT_ARCHITECTURE for an architecture without a merge
    // rule, QVN_ERR_BOOT_TOO_BIG when the code does not fit the payload capacity. Nothing is
    // written when the merge is refused.
    void characteriseBootBoot(IMemBlock& bootloader, const IImageHeader& header, std::uint32_t bootCvtAddress,
        const CalendarDate& date, const ClockTime& time);

    std::uint16_t firmwareVersion() const { return m_mainInfo.firmwareVersion; }
    const MainImageInfo& mainInfo() const { return m_mainInfo; }
    std::uint32_t payloadSvId() const { return m_payloadSvId; }
    std::uint32_t payloadSize() const { return m_payloadSize; }
    std::uint32_t payloadCapacity() const { return m_payloadCapacity; }
    std::uint32_t payloadCrc() const { return m_payloadCrc; }
    std::uint32_t payloadBootCvt() const { return m_payloadBootCvt; }
    std::uint32_t payloadCodeAt() const { return m_payloadCodeAt; }
    std::uint32_t startVector() const { return m_startVector; }

    void dump(std::shared_ptr<CommonLib::ILogger> logger);

private:
    void readStartVector();
    void readMainInfo();
    void readPayloadHeader();

    std::uint32_t m_payloadSvId = 0;
    std::uint32_t m_payloadSize = 0;
    std::uint32_t m_payloadCapacity = 0;
    std::uint32_t m_payloadCrc = 0;
    std::uint32_t m_payloadBootCvt = 0xFFFFFFFF;
    std::uint32_t m_payloadCodeAt = 0;
    std::uint32_t m_startVector = 0;
    std::uint32_t m_mainInfoAt = 0;
    std::uint32_t m_payloadHeaderAt = 0;
    MainImageInfo m_mainInfo;
};

} // namespace QuorKitLib
