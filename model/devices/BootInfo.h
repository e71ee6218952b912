#pragma once
#include "common/support/DayNumber.h"
#include "common/support/DayTime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace QuorKitLib {

inline constexpr std::size_t kBootInfoRecordSize = 180;
inline constexpr std::size_t kBootloaderInfoSize = 84;
inline constexpr std::size_t kMainAppInfoSize = 48;
inline constexpr std::size_t kBootInfoBlockSize = 20;

// The record a bootloader describes itself and the main application with: two 20-byte
// blocks, the bootloader section (valid byte at 40, 84 bytes from 44) and the main-application
// section (valid byte at 128, 48 bytes from 132). Numbers are little-endian.
using BootInfoRecord = std::array<std::uint8_t, kBootInfoRecordSize>;
using BootloaderInfo = std::array<std::uint8_t, kBootloaderInfoSize>;
using MainAppInfo = std::array<std::uint8_t, kMainAppInfoSize>;
using BootInfoBlock = std::array<std::uint8_t, kBootInfoBlockSize>;

// Bootloader structure ids.
inline constexpr std::uint32_t kBootInfoV4 = 1;
inline constexpr std::uint32_t kBootInfoV5 = 4; // adds the MAC address

// What a bootloader record tells; each value answers a fixed "unknown" when its section is not
// valid, and nothing here throws.
class IBootInfo {
public:
    virtual bool isBootInfoValid() const = 0;
    virtual std::optional<BootInfoBlock> block1() const = 0;
    virtual std::optional<BootInfoBlock> block2() const = 0;
    virtual std::uint32_t serialId() const = 0;
    virtual std::uint32_t hardwareId() const = 0;
    virtual std::uint16_t platformId() const = 0;
    virtual std::uint8_t pcbId() const = 0;
    virtual std::uint8_t bomId() const = 0;
    virtual std::uint8_t architectureId() const = 0;
    virtual CalendarDate bootDate() const = 0;
    virtual ClockTime bootTime() const = 0;
    virtual std::uint32_t bootCrc() const = 0;
    virtual std::uint16_t bootVersion() const = 0;
    virtual std::string bootVersionText() const = 0;
    virtual std::uint64_t macAddress() const = 0;
    virtual bool isMainInfoValid() const = 0;
    virtual std::uint32_t mainCrc() const = 0;
    virtual std::uint16_t mainVersion() const = 0;
    virtual std::string mainVersionText() const = 0;
    virtual CalendarDate mainDate() const = 0;
    virtual ClockTime mainTime() const = 0;
    virtual std::uint16_t mainModelId() const = 0;
    virtual std::uint16_t mainSubModelId() const = 0;
    virtual ~IBootInfo() = default;
};

// "1.234" for 1234: thousands, hundreds, tens and units digits; a ten-thousands digit is
// dropped.
std::string bootVersionText(std::uint16_t version);

class BootInfoBoot_SV : public IBootInfo {
public:
    BootInfoBoot_SV();
    explicit BootInfoBoot_SV(const BootInfoRecord& source);

    // The bootloader section alone: the blocks become 0xFF bytes, the main section invalid.
    void assignBootInfo(const BootloaderInfo& info);
    // The main section alone: the bootloader section becomes invalid, the blocks stay.
    void assignMainInfo(const MainAppInfo& info);

    // Throws QuorErr QVN_ERR_BOOTINFO_NOT_VALID when the bootloader section is not valid; so do the operations below
    // that read through it.
    const BootloaderInfo& bootInfo() const;
    std::uint32_t structureId() const; // 0x7FFFFFFF when not valid
    std::uint32_t mainStructureId() const; // 0x7FFFFFFF when not valid
    std::uint8_t codecIdGP() const;
    std::uint8_t codecIdPG() const;
    std::uint8_t blockCapacity() const;
    std::uint32_t bootloaderSize() const;
    // The architecture's flash base plus the bootloader size.
    std::uint32_t mainAppAddress() const;
    std::uint32_t eraseBlockSize() const;

    bool isBootInfoValid() const override { return m_bootValid; }
    std::optional<BootInfoBlock> block1() const override;
    std::optional<BootInfoBlock> block2() const override;
    std::uint32_t serialId() const override;
    std::uint32_t hardwareId() const override;
    std::uint16_t platformId() const override;
    std::uint8_t pcbId() const override;
    std::uint8_t bomId() const override;
    std::uint8_t architectureId() const override;
    CalendarDate bootDate() const override;
    ClockTime bootTime() const override;
    std::uint32_t bootCrc() const override;
    std::uint16_t bootVersion() const override;
    std::string bootVersionText() const override;
    std::uint64_t macAddress() const override;
    bool isMainInfoValid() const override { return m_mainValid; }
    std::uint32_t mainCrc() const override;
    std::uint16_t mainVersion() const override;
    std::string mainVersionText() const override;
    CalendarDate mainDate() const override;
    ClockTime mainTime() const override;
    std::uint16_t mainModelId() const override;
    std::uint16_t mainSubModelId() const override;

protected:
    // A little-endian word of the bootloader section, whether valid or not.
    std::uint32_t bootWord(std::size_t offset) const;

    BootInfoBlock m_block1 {};
    BootInfoBlock m_block2 {};
    bool m_bootValid = false;
    BootloaderInfo m_boot {};
    bool m_mainValid = false;
    MainAppInfo m_main {};
};

} // namespace QuorKitLib
