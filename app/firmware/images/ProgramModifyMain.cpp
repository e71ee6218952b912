/*
 * Decodes the main application's structures from a memory image into members and patches single
 * fields back in place. The constructor selects the main CVT; each reader then looks up its own
 * structure's address there and fills the matching member. An address of 0 means the CVT has no
 * such entry, so the reader leaves its member alone and the setters for that structure return
 * early or, in one case, throw. Setters write at fixed offsets from the stored address and then
 * run the reader again, so the members always show what the image now holds. The dump prints from
 * these members.
 */
#include "app/firmware/images/ProgramModifyMain.h"

#include "app/firmware/images/IMemBlock.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

namespace QuorKitLib {

namespace {

// A configuration text's length byte counts itself, the type byte and the characters.
constexpr std::uint8_t configTextLongest = ProgramModifyMain::configTextCharacters + 2;
// Type byte of a text stored one byte per character; readConfigInfo leaves a text of another type
// empty.
constexpr std::uint8_t configTextAscii = 1;

// The creation time counts units of 675/512 s from midnight.
ClockTime timeFromUnits(std::uint32_t units)
{
    ClockTime time {};
    // The divisors are 512 x 3600 and 512 x 60. For 32768 units the product is 22118400, which
    // gives 12 hours, 720 minutes (0 after the remainder) and 43200 seconds (0), so 12:00:00. The
    // largest 16-bit count, 65535, gives 23:59:58, and its product still fits 32 bits.
    time.hours = static_cast<std::int32_t>(units * 675 / 1843200);
    time.minutes = static_cast<std::int32_t>(units * 675 / 30720 % 60);
    time.seconds = static_cast<std::int32_t>(units * 675 / 512 % 60);
    return time;
}

std::uint16_t unitsFromTime(const ClockTime& time)
{
    // Both conversions round down, so a time can come back a second earlier: 10 s becomes 5120 /
    // 675 = 7 units, and 7 units read back as 4725 / 512 = 9 s. The last second of a day, 86399,
    // gives 65535 and just fits the 16-bit field.
    const auto seconds = static_cast<std::uint32_t>(time.hours * 3600 + time.minutes * 60 + time.seconds);
    return static_cast<std::uint16_t>(seconds * 512 / 675);
}

} // namespace

ProgramModifyMain::ProgramModifyMain(IMemBlock& image, const IImageHeader& header)
    : ProgramModifyBase(image, header)
{
    // Must come first: the lookups below and in the readers go through the CVT selected here.
    useMainCvt();
    readAll();
    // Looked up once here and not in readAll, so reading again after a write leaves this address
    // as it is.
    m_startVectorAt = cvtEntry(svStartVector);
    m_structure19At = cvtEntry(19);
    m_structure20At = cvtEntry(20);
}

// Each reader copes with its own missing structure, so one absent entry does not stop the others.
// A bad text length in readConfigInfo does throw, and that makes construction fail.
void ProgramModifyMain::readAll()
{
    readMainInfo();
    readNameConfig();
    readProductInfo();
    readConfigInfo();
}

void ProgramModifyMain::readMainInfo()
{
    m_mainInfoAt = cvtEntry(svMainInfo);
    if (m_mainInfoAt == 0)
        return;
    // The fields lie at fixed offsets over 18 bytes: two 32-bit words at 0 and 4, then 16-bit
    // values at 8, 10, 12, 14 and 16. The setters below use the same offsets, so a change here
    // must be made there too.
    const std::uint32_t at = m_mainInfoAt;
    MainInfo info;
    info.leadingWord = m_image.read_u32(at);
    info.crc = m_image.read_u32(at + 4);
    info.version = m_image.read_u16(at + 8);
    dayNumberToDate(m_image.read_u16(at + 10), &info.date);
    info.time = timeFromUnits(m_image.read_u16(at + 12));
    info.modelId = m_image.read_u16(at + 14);
    info.subModelId = m_image.read_u16(at + 16);
    m_mainInfo = info;
}

void ProgramModifyMain::readNameConfig()
{
    m_nameConfigAt = cvtEntry(svNameConfig);
    if (m_nameConfigAt == 0)
        return;
    readNameConfigAt(m_nameConfigAt, m_nameConfig);
}

void ProgramModifyMain::readProductInfo()
{
    m_productInfoAt = cvtEntry(svProductInfo);
    if (m_productInfoAt == 0)
        return;
    readProductInfoAt(m_productInfoAt, m_productInfo);
}

void ProgramModifyMain::readConfigInfo()
{
    m_configInfoAt = cvtEntry(svConfigInfo);
    if (m_configInfoAt == 0)
        return;
    std::array<std::string, 3> texts;
    // The texts start 4 bytes into the structure and are packed without padding, so each is found
    // only by walking over the one before. A length byte of 7 means 5 characters, with the next
    // text 7 bytes further on.
    std::uint32_t at = m_configInfoAt + 4;
    for (std::string& text : texts) {
        const std::uint8_t length = m_image.read_u8(at);
        // A length below 2 cannot even hold itself and the type byte (and 0 would never move
        // on); above 72 the text would not fit its 70-character slot.
        if (length < 2 || length > configTextLongest)
            throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY,
                "Product Firmware image config info text length " + std::to_string(length) + " invalid",
                "ProgrammerModifyMain::readConfigInfo");
        if (m_image.read_u8(at + 1) == configTextAscii) {
            // A length of 2 is a valid empty text; the read is then skipped because there is
            // nothing to fetch.
            std::vector<std::uint8_t> characters(length - 2u);
            if (!characters.empty())
                m_image.read_u8Array(at + 2, characters.data(), static_cast<std::uint32_t>(characters.size()));
            text.assign(characters.begin(), characters.end());
        }
        // Done for a text of any type, so one that is not decoded still leads to the next.
        at += length;
    }
    // Assigned only after all three texts passed, so a throw leaves the earlier texts in place.
    m_configTexts = texts;
}

void ProgramModifyMain::setCreationDateTime(const CalendarDate& date, const ClockTime& time)
{
    if (m_mainInfoAt == 0)
        return;
    m_image.write_u16(m_mainInfoAt + 10, static_cast<std::uint16_t>(dateToDayNumber(&date)));
    m_image.write_u16(m_mainInfoAt + 12, unitsFromTime(time));
    // Reads back instead of keeping the arguments, so mainInfo() shows the stored, rounded time.
    readMainInfo();
}

void ProgramModifyMain::setCrc(std::uint32_t crc)
{
    if (m_mainInfoAt == 0)
        return;
    m_image.write_u32(m_mainInfoAt + 4, crc);
    readMainInfo();
}

void ProgramModifyMain::characteriseProductFirmware(
    std::uint32_t crc, std::uint16_t modelId, std::uint16_t subModelId, const CalendarDate& date, const ClockTime& time)
{
    // An image that cannot carry its CRC, model and date would be programmed as if it had.
    if (m_mainInfoAt == 0)
        throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, "Product Firmware image missing CVT entry SV_MainInfoBootV4",
            "ProgrammerModifyMain::characteriseProductFirmware");
    // The check above comes before the first write, so a refused image stays unchanged.
    m_image.write_u32(m_mainInfoAt + 4, crc);
    m_image.write_u16(m_mainInfoAt + 14, modelId);
    m_image.write_u16(m_mainInfoAt + 16, subModelId);
    m_image.write_u16(m_mainInfoAt + 10, static_cast<std::uint16_t>(dateToDayNumber(&date)));
    m_image.write_u16(m_mainInfoAt + 12, unitsFromTime(time));
    readAll();
}

void ProgramModifyMain::setZavNmeaName(std::uint32_t uniqueNumber, std::uint32_t manufacturerCode)
{
    if (m_nameConfigAt == 0)
        return;
    // The low 21 bits take the unique number and the top 11 the manufacturer code: code 1 and
    // number 5 give 0x00200005. Larger values are cut to their field without an error. The NAME's
    // high word is not written.
    const std::uint32_t low = (manufacturerCode & 0x7FFu) << 21 | (uniqueNumber & 0x1FFFFFu);
    m_image.write_u32(m_nameConfigAt, low);
    readNameConfig();
}

void ProgramModifyMain::setZavProductInfo(std::uint32_t serialNumber, std::uint16_t version)
{
    if (m_productInfoAt == 0)
        return;
    char versionText[16];
    // Version 1234 becomes "1.234" and 9999 "9.999"; 10000 would give the six characters of
    // "10.000" and is refused below, before anything is written.
    std::snprintf(versionText, sizeof versionText, "%.03f", version / 1000.0);
    if (std::strlen(versionText) != 5)
        throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY,
            std::string("Product Firmware version ") + versionText + " does not fit the software version code",
            "ProgrammerModifyMain::setZavProductInfo");
    m_image.write_u8Array(
        m_productInfoAt + productSoftwareVersionAt, reinterpret_cast<const std::uint8_t*>(versionText), 5);
    // The comma takes the sixth byte; the rest of the version field keeps its old bytes.
    m_image.write_u8(m_productInfoAt + productSoftwareVersionAt + 5, ',');

    // The whole field is written, padded with 0xFF and without a terminator, so no digit of a
    // longer earlier serial number remains. productTextSize must be at least 10, the digits of
    // 4294967295.
    std::uint8_t serialCode[productTextSize];
    std::memset(serialCode, 0xFF, sizeof serialCode);
    const std::string digits = std::to_string(serialNumber);
    std::memcpy(serialCode, digits.data(), digits.size());
    m_image.write_u8Array(m_productInfoAt + productSerialCodeAt, serialCode, sizeof serialCode);
    readProductInfo();
}

void ProgramModifyMain::dump(std::shared_ptr<CommonLib::ILogger> logger, int flags)
{
    if (!logger)
        return;
    CommonLib::ILogger& log = *logger;
    // Each section has its own bit, so flags of 6 print the CVT and the main information only.
    if (flags & dumpBlocks) {
        logBlocks(log);
        log.logBlank(0);
    }
    if (flags & dumpCvt) {
        logSection(log, "Const Vector Table");
        log.logf(0, "Main App. CVT loc             0x%08X", mainCvtAddress());
        log.logf(0, "Main App. Start Vector        0x%08X", m_startVectorAt);
        log.logf(0, "Main App. Boot Info V4 loc    0x%08X", m_mainInfoAt);
        log.logf(0, "Main App. Product Info loc    0x%08X", m_productInfoAt);
        log.logf(0, "Main App. Config Info loc     0x%08X", m_configInfoAt);
        log.logf(0, "Main App. NMEA Name Cfg loc   0x%08X", m_nameConfigAt);
        log.logBlank(0);
    }
    if (flags & dumpMainInfo) {
        const MainInfo& m = m_mainInfo;
        logSection(log, "Boot Info");
        log.logf(0, "Firmware CRC                  0x%08X", m.crc);
        log.logf(0, "Firmware Version              %u", m.version);
        log.logf(0, "Creation Date                 %02d/%02d/%04d", m.date.day, m.date.month, m.date.year);
        log.logf(0, "Creation Time                 %02d:%02d:%02d", m.time.hours, m.time.minutes, m.time.seconds);
        log.logf(0, "Model ID / Sub-Model ID       %u / %u", m.modelId, m.subModelId);
        log.logBlank(0);
    }
    if (flags & dumpNameConfig) {
        logSection(log, "Address Claim Cfg");
        log.logf(0, "NMEA NAME                     0x%016" PRIX64, m_nameConfig.nameRecord().name());
        log.logf(0, "Preferred / Previous Address  %u / %u", m_nameConfig.preferredAddress(),
            m_nameConfig.previousAddress());
        log.logBlank(0);
    }
    if (flags & dumpProductInfo) {
        logSection(log, "NMEA Product Info");
        log.logf(0, "Product Code                  %u", m_productInfo.productCode());
        log.logf(0, "Model ID                      %s", m_productInfo.modelId().c_str());
        log.logf(0, "Software Version              %s", m_productInfo.softwareVersion().c_str());
        log.logf(0, "Model Version                 %s", m_productInfo.modelVersion().c_str());
        log.logf(0, "Model Serial Code             %s", m_productInfo.modelSerialCode().c_str());
        log.logBlank(0);
    }
    if (flags & dumpConfigInfo) {
        logSection(log, "NMEA Config Info");
        log.logf(0, "NMEA (2000) Config Info Fld1  \"%s\"", m_configTexts[0].c_str());
        log.logf(0, "NMEA (2000) Config Info Fld2  \"%s\"", m_configTexts[1].c_str());
        log.logf(0, "NMEA (2000) Config Info Fld3  \"%s\"", m_configTexts[2].c_str());
        log.logBlank(0);
    }
}

} // namespace QuorKitLib
