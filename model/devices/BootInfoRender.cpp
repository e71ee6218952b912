/*
 * Presents a boot record as a two-column grid of field names and value texts, and writes the same
 * rows to a log. cellText() checks the row and heading, then valueText() checks the validity of
 * the section the row belongs to before formatting it. Rows 0 to 14 belong to the bootloader, 15
 * is a blank separator, and 16 to 22 belong to the main application. The row numbers tie the name
 * list, these limits and the switch together, so they have to change together.
 */
#include "model/devices/BootInfoRender.h"

#include "common/format/SafeFormat.h"
#include "common/logging/ILogger.h"
#include "common/models/IdentifierNames.h"
#include "model/devices/RenderRowsToLog.h"
#include "standards/tables/ValueText.h"

namespace QuorKitLib {

namespace {

constexpr unsigned kLastBootRow = 14;
constexpr unsigned kMainTitleRow = 16;
constexpr const char* kMissing = "-----";

// The K figure is rounded down: 20480 gives "20480 / 20K (0x5000)", while 1000 shows 0K.
std::string sizeText(std::uint32_t size)
{
    return formatString("%u / %uK (0x%04X)", size, size / 1024, size);
}

// The width of two is a minimum, so a year such as 1970 is printed whole.
std::string dateText(const CalendarDate& date)
{
    return formatString("%02u/%02u/%02u", static_cast<unsigned>(date.day), static_cast<unsigned>(date.month),
        static_cast<unsigned>(date.year));
}

std::string timeText(const ClockTime& time)
{
    return formatString("%02u:%02u:%02u", static_cast<unsigned>(time.hours), static_cast<unsigned>(time.minutes),
        static_cast<unsigned>(time.seconds));
}

std::string namedId(const std::string& name, unsigned id)
{
    return formatString("%s (%u)", name.c_str(), id);
}

} // namespace

// Replaces only the record part of this object; row names already built stay in place.
void BootInfoBoot_SVR::assign(const BootInfoBoot_SV& other)
{
    static_cast<BootInfoBoot_SV&>(*this) = other;
}

unsigned BootInfoBoot_SVR::rowCount()
{
    // The order must match the cases of valueText(); the empty name is the separator at row 15.
    if (m_rowNames.empty())
        m_rowNames = { "Bootloader Structure ID", "Quorvelin Serial ID", "Quorvelin Hardware ID",
            "Bootloader Firmware CRC", "Bootloader Firmware Int", "Bootloader Date", "Bootloader Time",
            "Bootloader Size", "Quorvelin Codec ID G->P", "Quorvelin Codec ID P->G", "Micro Architecture ID",
            "Block Capacity", "MAC Address", "Flash ROM Size", "ARM Unique ID", "", "Main App. Structure ID",
            "Main App. Firmware CRC", "Main App. Firmware Int", "Main App. Date", "Main App. Time",
            "Main App. Model ID", "Main App. Sub-Model ID" };
    return static_cast<unsigned>(m_rowNames.size());
}

std::string BootInfoBoot_SVR::rowName(unsigned row)
{
    // rowCount() has to run before the indexing, as it fills the list on first use.
    return row < rowCount() ? m_rowNames[row] : std::string();
}

std::string BootInfoBoot_SVR::columnTitle(unsigned column)
{
    switch (column) {
    case 0:
        return "Field";
    case 1:
        return "Value";
    default:
        return "None";
    }
}

std::string BootInfoBoot_SVR::cellText(unsigned row, const std::string& heading)
{
    if (row >= rowCount())
        return "Row Out Of Range";
    if (heading == "Field")
        return rowName(row);
    if (heading != "Value")
        return "Error";
    return valueText(row);
}

std::string BootInfoBoot_SVR::valueText(unsigned row) const
{
    // Only the first row of an invalid section carries the explanation; its other rows show
    // dashes. The early return also guards the cases below that read m_boot or bootWord()
    // directly, which would otherwise show stale or filler bytes as values.
    if (row <= kLastBootRow && !m_bootValid)
        return row == 0 ? "Bootloader data not available/invalid" : kMissing;
    if (row >= kMainTitleRow && !m_mainValid)
        return row == kMainTitleRow ? "Main Application data not available/invalid" : kMissing;

    switch (row) {
    case 0:
        return namedId(CommonLib::structureVariantName(static_cast<int>(structureId())), structureId());
    case 1:
        return formatString("%u", serialId());
    case 2:
        return formatString(
            "Platform:%u | PCB:%u | BOM:%u", unsigned { platformId() }, unsigned { pcbId() }, unsigned { bomId() });
    case 3:
        return formatString("0x%08X", bootCrc());
    case 4:
        return bootVersionText();
    case 5:
        return dateText(bootDate());
    case 6:
        return timeText(bootTime());
    case 7:
        // The same word as bootloaderSize(), read without the call that can throw.
        return sizeText(bootWord(52));
    case 8:
        return namedId(CommonLib::codecName(m_boot[56]), m_boot[56]);
    case 9:
        return namedId(CommonLib::codecName(m_boot[57]), m_boot[57]);
    case 10:
        return namedId(CommonLib::processorName(m_boot[58]), m_boot[58]);
    case 11:
        return formatString("%u", unsigned { m_boot[59] });
    case 12:
        if (structureId() != kBootInfoV5)
            return "Not available";
        // Passes on six of the eight bytes macAddress() reads, from the stored bytes and not from
        // its assembled number.
        return Repos_bytesToHexText(m_boot.data() + 76, 6, nullptr, ":");
    case 13:
        return sizeText(bootWord(60));
    case 14:
        // These twelve bytes, 64 to 75, end just before the MAC address at 76.
        return Repos_bytesToHexText(m_boot.data() + 64, 12, nullptr, "-");
    case 15:
        return {};
    case 16:
        return namedId(CommonLib::structureVariantName(static_cast<int>(mainStructureId())), mainStructureId());
    case 17:
        return formatString("0x%08X", mainCrc());
    case 18:
        return mainVersionText();
    case 19:
        return dateText(mainDate());
    case 20:
        return timeText(mainTime());
    case 21:
        return namedId(CommonLib::modelName(mainModelId()), mainModelId());
    case 22:
        return namedId(CommonLib::interfaceTypeName(mainSubModelId()), mainSubModelId());
    default:
        return {};
    }
}

void BootInfoBoot_SVR::renderRowsToLog(
    std::shared_ptr<CommonLib::ILogger> logger, const std::vector<unsigned>& tabStops, unsigned first, unsigned last)
{
    // A null logger makes this a no-op. The qualified name reaches the free function, which this
    // method would otherwise hide.
    if (logger)
        QuorKitLib::renderRowsToLog(*this, *logger, "", tabStops, first, last);
}

} // namespace QuorKitLib
