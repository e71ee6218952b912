/*
 * Splits a 180-byte record into two blocks, a bootloader section and a main-application section,
 * and decodes each field from the stored bytes when it is asked for. One validity flag per section
 * decides the answer: a getter gives either the decoded value or a fixed unknown, while those that
 * go through bootInfo() throw instead. The record constructor fills both sections; each assign
 * function fills one and invalidates the other. Only bootWord() reads without looking at a flag,
 * so its callers have to check first.
 */
#include "model/devices/BootInfo.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <algorithm>

namespace QuorKitLib {

namespace {

// A stored field of all ones reads the same as this, so only the validity queries tell an invalid
// section from such a value.
constexpr std::uint32_t kUnknown32 = 0xFFFFFFFF;
constexpr std::uint32_t kNoStructure = 0x7FFFFFFF;

// Each byte is widened to unsigned before the shift, as a byte of 0x80 or more moved up 24 bits
// would not fit a signed int. The offset is not checked: offset + 3 must lie inside the array.
template <std::size_t N> std::uint32_t read32(const std::array<std::uint8_t, N>& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8
        | static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

template <std::size_t N> std::uint16_t read16(const std::array<std::uint8_t, N>& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// Takes 12 bytes, three words in the order day, month, year; the bootloader date at 20 thus ends
// where its time at 32 begins.
template <std::size_t N> CalendarDate readDate(const std::array<std::uint8_t, N>& bytes, std::size_t offset)
{
    return CalendarDate { static_cast<std::int32_t>(read32(bytes, offset)),
        static_cast<std::int32_t>(read32(bytes, offset + 4)), static_cast<std::int32_t>(read32(bytes, offset + 8)) };
}

// Takes 20 bytes, as the two spare words are read too: the bootloader time runs from 32 to 51,
// right up to the size at 52.
template <std::size_t N> ClockTime readTime(const std::array<std::uint8_t, N>& bytes, std::size_t offset)
{
    ClockTime time;
    time.hours = static_cast<std::int32_t>(read32(bytes, offset));
    time.minutes = static_cast<std::int32_t>(read32(bytes, offset + 4));
    time.seconds = static_cast<std::int32_t>(read32(bytes, offset + 8));
    time.spare1 = static_cast<std::int32_t>(read32(bytes, offset + 12));
    time.spare2 = static_cast<std::int32_t>(read32(bytes, offset + 16));
    return time;
}

constexpr CalendarDate kNoDate { 1, 1, 1970 };
constexpr ClockTime kNoTime { 0, 0, 0, 0, 0 };

// Bootloader section offsets.
constexpr std::size_t kBootStructure = 0, kSerial = 4, kHardware = 8, kBom = 8, kPcb = 9, kPlatform = 10, kBootCrc = 12,
                      kBootVersion = 16, kBootDate = 20, kBootTime = 32, kBootSize = 52, kCodecGP = 56, kCodecPG = 57,
                      kArchitecture = 58, kBlockCapacity = 59, kMac = 76;
// Main section offsets.
constexpr std::size_t kMainStructure = 0, kMainCrc = 4, kMainVersion = 8, kMainDate = 12, kMainTime = 24,
                      kMainModel = 44, kMainSubModel = 46;

} // namespace

// The last % 10 on the thousands keeps that place to one character: 12345 gives "2.345", where 12
// added to '0' would give a character that is no digit.
std::string bootVersionText(std::uint16_t version)
{
    std::string text;
    text += static_cast<char>('0' + version / 1000 % 10);
    text += '.';
    text += static_cast<char>('0' + version / 100 % 10);
    text += static_cast<char>('0' + version / 10 % 10);
    text += static_cast<char>('0' + version % 10);
    return text;
}

BootInfoBoot_SV::BootInfoBoot_SV() = default;

// Any non-zero valid byte counts as valid. The three bytes after each valid byte are skipped, and
// the sections fit the record exactly: 44 + 84 = 128 and 132 + 48 = 180.
BootInfoBoot_SV::BootInfoBoot_SV(const BootInfoRecord& source)
{
    std::copy_n(source.begin(), kBootInfoBlockSize, m_block1.begin());
    std::copy_n(source.begin() + 20, kBootInfoBlockSize, m_block2.begin());
    m_bootValid = source[40] != 0;
    std::copy_n(source.begin() + 44, kBootloaderInfoSize, m_boot.begin());
    m_mainValid = source[128] != 0;
    std::copy_n(source.begin() + 132, kMainAppInfoSize, m_main.begin());
}

void BootInfoBoot_SV::assignBootInfo(const BootloaderInfo& info)
{
    // The blocks must be overwritten because block1() and block2() answer whenever the bootloader
    // section is valid, and would otherwise return those of an earlier record.
    m_block1.fill(0xFF);
    m_block2.fill(0xFF);
    m_boot = info;
    m_bootValid = true;
    m_main.fill(0xFF);
    m_mainValid = false;
}

void BootInfoBoot_SV::assignMainInfo(const MainAppInfo& info)
{
    // The blocks can keep their old bytes, since clearing the bootloader flag makes block1() and
    // block2() answer nullopt.
    m_boot.fill(0xFF);
    m_bootValid = false;
    m_main = info;
    m_mainValid = true;
}

// The reference is to the member itself, so a later assignment changes the bytes the caller sees
// through it.
const BootloaderInfo& BootInfoBoot_SV::bootInfo() const
{
    if (!m_bootValid)
        throw CommonLib::QuorErr(
            QVN_ERR_BOOTINFO_NOT_VALID, "Bootloader's BootInfo is not valid", "BootInfoBoot_SV::bootInfo");
    return m_boot;
}

std::uint32_t BootInfoBoot_SV::bootWord(std::size_t offset) const
{
    return read32(m_boot, offset);
}

std::uint32_t BootInfoBoot_SV::structureId() const
{
    return m_bootValid ? read32(m_boot, kBootStructure) : kNoStructure;
}

std::uint32_t BootInfoBoot_SV::mainStructureId() const
{
    return m_mainValid ? read32(m_main, kMainStructure) : kNoStructure;
}

std::uint8_t BootInfoBoot_SV::codecIdGP() const
{
    return bootInfo()[kCodecGP];
}

std::uint8_t BootInfoBoot_SV::codecIdPG() const
{
    return bootInfo()[kCodecPG];
}

std::uint8_t BootInfoBoot_SV::blockCapacity() const
{
    return bootInfo()[kBlockCapacity];
}

std::uint32_t BootInfoBoot_SV::bootloaderSize() const
{
    return read32(bootInfo(), kBootSize);
}

// For architecture 9 and a bootloader of 0x4000 bytes this gives 0x8004000. Architectures without
// a case keep base 0, so the result is then just the bootloader size.
std::uint32_t BootInfoBoot_SV::mainAppAddress() const
{
    std::uint32_t base = 0;
    switch (bootInfo()[kArchitecture]) {
    case 5:
    case 6:
        base = 0xFFFFFFFF;
        break;
    case 7:
    case 8:
        base = 0x40000000;
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 15:
        base = 0x8000000;
        break;
    default:
        break;
    }
    return base + bootloaderSize(); // modulo 2^32
}

// Answers 64 for architectures 0 to 4, 2048 for 9 and 10, and 0 for the others, so a caller must
// test for 0 before dividing by it.
std::uint32_t BootInfoBoot_SV::eraseBlockSize() const
{
    const std::uint8_t architecture = bootInfo()[kArchitecture];
    if (architecture <= 4)
        return 64;
    if (architecture == 9 || architecture == 10)
        return 2048;
    return 0;
}

std::optional<BootInfoBlock> BootInfoBoot_SV::block1() const
{
    return m_bootValid ? std::optional<BootInfoBlock>(m_block1) : std::nullopt;
}

std::optional<BootInfoBlock> BootInfoBoot_SV::block2() const
{
    return m_bootValid ? std::optional<BootInfoBlock>(m_block2) : std::nullopt;
}

std::uint32_t BootInfoBoot_SV::serialId() const
{
    return m_bootValid ? read32(m_boot, kSerial) : kUnknown32;
}

// This word overlaps the three smaller ids: BOM in bits 0 to 7, PCB in 8 to 15, platform in 16 to
// 31. Bytes 02 01 05 00 give 0x00050102, that is BOM 2, PCB 1, platform 5. The platform here is as
// stored, without the correction platformId() makes.
std::uint32_t BootInfoBoot_SV::hardwareId() const
{
    return m_bootValid ? read32(m_boot, kHardware) : kUnknown32;
}

std::uint16_t BootInfoBoot_SV::platformId() const
{
    if (!m_bootValid)
        return 0xFFFF;
    const std::uint16_t platform = read16(m_boot, kPlatform);
    // Architecture 11 boards report platform 1 as 0.
    if (platform == 0 && m_boot[kArchitecture] == 11)
        return 1;
    return platform;
}

std::uint8_t BootInfoBoot_SV::pcbId() const
{
    return m_bootValid ? m_boot[kPcb] : 0xFF;
}

std::uint8_t BootInfoBoot_SV::bomId() const
{
    return m_bootValid ? m_boot[kBom] : 0xFF;
}

std::uint8_t BootInfoBoot_SV::architectureId() const
{
    return m_bootValid ? m_boot[kArchitecture] : 0xFF;
}

CalendarDate BootInfoBoot_SV::bootDate() const
{
    return m_bootValid ? readDate(m_boot, kBootDate) : kNoDate;
}

ClockTime BootInfoBoot_SV::bootTime() const
{
    return m_bootValid ? readTime(m_boot, kBootTime) : kNoTime;
}

std::uint32_t BootInfoBoot_SV::bootCrc() const
{
    return m_bootValid ? read32(m_boot, kBootCrc) : kUnknown32;
}

std::uint16_t BootInfoBoot_SV::bootVersion() const
{
    return m_bootValid ? read16(m_boot, kBootVersion) : 0xFFFF;
}

std::string BootInfoBoot_SV::bootVersionText() const
{
    // The flag is tested first because formatting the unknown version 0xFFFF would give a
    // plausible "5.535". The qualified call is needed as the member hides the free function of the
    // same name.
    return m_bootValid ? QuorKitLib::bootVersionText(bootVersion()) : std::string();
}

std::uint64_t BootInfoBoot_SV::macAddress() const
{
    if (!m_bootValid)
        return ~0ULL;
    std::uint64_t value = 0;
    // Starting at the highest byte makes the first stored byte the lowest: 01 02 03 04 05 06 00 00
    // gives 0x060504030201. All eight bytes, 76 to 83, are used, and the structure id is not
    // consulted.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | m_boot[kMac + i];
    return value;
}

std::uint32_t BootInfoBoot_SV::mainCrc() const
{
    return m_mainValid ? read32(m_main, kMainCrc) : kUnknown32;
}

std::uint16_t BootInfoBoot_SV::mainVersion() const
{
    return m_mainValid ? read16(m_main, kMainVersion) : 0xFFFF;
}

std::string BootInfoBoot_SV::mainVersionText() const
{
    return m_mainValid ? QuorKitLib::bootVersionText(mainVersion()) : std::string();
}

CalendarDate BootInfoBoot_SV::mainDate() const
{
    return m_mainValid ? readDate(m_main, kMainDate) : kNoDate;
}

ClockTime BootInfoBoot_SV::mainTime() const
{
    return m_mainValid ? readTime(m_main, kMainTime) : kNoTime;
}

std::uint16_t BootInfoBoot_SV::mainModelId() const
{
    return m_mainValid ? read16(m_main, kMainModel) : 0xFFFF;
}

std::uint16_t BootInfoBoot_SV::mainSubModelId() const
{
    return m_mainValid ? read16(m_main, kMainSubModel) : 0xFFFF;
}

} // namespace QuorKitLib
