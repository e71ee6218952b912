#pragma once
#include "app/firmware/images/ProgramModifyBase.h"

#include "common/support/DayNumber.h"
#include "common/support/DayTime.h"
#include "model/devices/AddressClaimCfg.h"
#include "model/devices/NMEAProductInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace QuorKitLib {

// Reads and patches the structures of a product firmware's main application through its main
// CVT: the main information (CRC, version, creation date and time, model, sub-model), the
// NMEA NAME configuration, the NMEA 2000 product and configuration information. Values are
// read again after each of its own writes; every write goes straight into the image.
class ProgramModifyMain : public ProgramModifyBase {
public:
    static constexpr std::uint32_t svMainInfo = 2;
    static constexpr std::uint32_t svStartVector = 16;
    static constexpr std::uint32_t svProductInfo = 17;
    static constexpr std::uint32_t svConfigInfo = 18;
    static constexpr std::uint32_t svNameConfig = 21;
    // Each configuration text holds at most this many characters.
    static constexpr std::size_t configTextCharacters = 70;

    // Dump sections.
    enum DumpFlags_e {
        dumpBlocks = 1,
        dumpCvt = 2,
        dumpMainInfo = 4,
        dumpNameConfig = 8,
        dumpProductInfo = 16,
        dumpConfigInfo = 32,
        dumpAll = 63,
    };

    struct MainInfo {
        std::uint32_t leadingWord = 0;
        std::uint32_t crc = 0;
        std::uint16_t version = 0;
        CalendarDate date {};
        ClockTime time {};
        std::uint16_t modelId = 0;
        std::uint16_t subModelId = 0;
    };

    // QuorErr as the base, and QVN_ERR_FIRMWARE_BODY for a configuration text whose length
    // byte is 0, 1 or above 72.
    ProgramModifyMain(IMemBlock& image, const IImageHeader& header);

    std::uint16_t version() const { return m_mainInfo.version; }
    const MainInfo& mainInfo() const { return m_mainInfo; }
    std::uint32_t mainInfoAddress() const { return m_mainInfoAt; }
    const AddressClaimCfg_SV& nameConfig() const { return m_nameConfig; }
    const NMEAProductInfo& productInfo() const { return m_productInfo; }
    const std::array<std::string, 3>& configTexts() const { return m_configTexts; }

    // Without the main information these change nothing.
    void setCreationDateTime(const CalendarDate& date, const ClockTime& time);
    void setCrc(std::uint32_t crc);
    // QuorErr QVN_ERR_FIRMWARE_BODY, nothing written, when the image has no main information.
    void characteriseProductFirmware(std::uint32_t crc, std::uint16_t modelId, std::uint16_t subModelId,
        const CalendarDate& date, const ClockTime& time);
    // Writes the unique number and the manufacturer code into the NAME's low word.
    void setZavNmeaName(std::uint32_t uniqueNumber, std::uint32_t manufacturerCode);
    // Writes "v.vvv," and the serial number's digits into the product information. QuorErr
    // QVN_ERR_FIRMWARE_BODY, nothing written, for a version that does not show as five
    // characters (above 9999).
    void setZavProductInfo(std::uint32_t serialNumber, std::uint16_t version);

    void dump(std::shared_ptr<CommonLib::ILogger> logger, int flags);

private:
    void readAll();
    void readMainInfo();
    void readNameConfig();
    void readProductInfo();
    void readConfigInfo();

    std::uint32_t m_mainInfoAt = 0;
    std::uint32_t m_startVectorAt = 0;
    std::uint32_t m_productInfoAt = 0;
    std::uint32_t m_configInfoAt = 0;
    std::uint32_t m_structure19At = 0;
    std::uint32_t m_structure20At = 0;
    std::uint32_t m_nameConfigAt = 0;
    MainInfo m_mainInfo;
    AddressClaimCfg_SV m_nameConfig;
    NMEAProductInfo m_productInfo;
    std::array<std::string, 3> m_configTexts;
};

} // namespace QuorKitLib
