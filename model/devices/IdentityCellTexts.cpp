/*
 * Turns a decoded NAME and a product information record into the cell texts of two eight-row
 * tables. The row number links the functions: the cases of each switch follow the order of the
 * row-name list, so a row that is added or moved must change in the list, the main text and the
 * detail text together. Some field values of all ones are shown as words or left blank instead of
 * being printed as numbers.
 */
#include "model/devices/IdentityCellTexts.h"

#include "common/format/SafeFormat.h"
#include "model/devices/NMEAProductInfo.h"
#include "model/devices/NMEAname.h"

namespace QuorKitLib {

namespace {

constexpr const char* kNotAvailable = "Not Available";

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

const std::vector<std::string>& nameRowNames()
{
    // Built once on first use, so the returned reference stays good for later calls.
    static const std::vector<std::string> names { "Name (64-bit)", "Industry Group", "System Instance", "Device Class",
        "Device Function", "Device Instance", "Manufacturer ID", "Unique ID" };
    return names;
}

std::string nameMainText(const NMEAname& name, unsigned row)
{
    if (!name.isDecoded())
        return {};
    switch (row) {
    case 0:
        // Printed as two 32-bit halves because %X takes an unsigned int. The zero padding keeps
        // all 16 digits: 0x500000001 reads 0000000500000001.
        return formatString(
            "%08X%08X", static_cast<unsigned>(name.name() >> 32), static_cast<unsigned>(name.name() & 0xFFFFFFFFu));
    case 1:
        return name.industryGroupName();
    case 2:
        return formatString("%u", static_cast<unsigned>(name.systemInstance()));
    case 3:
        return name.deviceClassName();
    case 4:
        return name.deviceFunctionName();
    case 5:
        return formatString("%u", static_cast<unsigned>(name.deviceInstance()));
    case 6:
        return name.manufacturerName();
    case 7:
        return formatString("%u", static_cast<unsigned>(name.uniqueNumber()));
    default:
        return {};
    }
}

std::string nameDetailText(const NMEAname& name, unsigned row)
{
    if (!name.isDecoded())
        return {};
    switch (row) {
    case 1:
        return formatString("(%u)", static_cast<unsigned>(name.industryGroup()));
    case 2:
        // Hexadecimal beside the decimal of the main text: instance 10 shows as 10 and (0x0A).
        return formatString("(0x%02X)", static_cast<unsigned>(name.systemInstance()));
    case 3:
        return formatString("(%u)", static_cast<unsigned>(name.deviceClass()));
    case 4:
        return formatString("(%u)", static_cast<unsigned>(name.deviceFunction()));
    case 5:
        return formatString("(0x%02X)", static_cast<unsigned>(name.deviceInstance()));
    case 6:
        return formatString("(%u)", static_cast<unsigned>(name.manufacturerCode()));
    case 7:
        return formatString("(0x%05X)", static_cast<unsigned>(name.uniqueNumber()));
    default:
        return {};
    }
}

std::vector<std::string> productRowNames(const char* productCodeRow)
{
    return { "Database Version", productCodeRow, "Manu Model ID", "Manu Software Version", "Manu Hardware Version",
        "Manu Model Serial", "Certification Level", "Load Equivalency Number" };
}

std::string productMainText(const NMEAProductInfo& info, unsigned row, bool levelNotAvailableText)
{
    switch (row) {
    case 0:
        // 0xFFFF in a 16-bit field, like 0xFF in the load equivalency below, means that there is
        // no value to show.
        return info.n2kVersion() == 0xFFFF ? kNotAvailable : formatString("%u", unsigned { info.n2kVersion() });
    case 1:
        return info.productCode() == 0xFFFF ? kNotAvailable : formatString("%u", unsigned { info.productCode() });
    case 2:
        return quoted(info.modelId());
    case 3:
        return quoted(info.softwareVersion());
    case 4:
        return quoted(info.modelVersion());
    case 5:
        return quoted(info.modelSerialCode());
    case 6:
        if (levelNotAvailableText && info.certificationLevel() == 0xFF)
            return kNotAvailable;
        return formatString("%u", unsigned { info.certificationLevel() });
    case 7:
        return info.loadEquivalency() == 0xFF ? kNotAvailable : formatString("%u", unsigned { info.loadEquivalency() });
    default:
        return {};
    }
}

std::string productDetailText(const NMEAProductInfo& info, unsigned row)
{
    switch (row) {
    case 1:
        return info.productCode() == 0xFFFF ? "" : "(No Decode)";
    case 6:
        return "(" + info.certificationText() + ")";
    case 7:
        // One unit of load equivalency is 50 mA, so a value of 3 gives (150 mA).
        return info.loadEquivalency() == 0xFF ? "" : formatString("(%u mA)", info.loadEquivalency() * 50u);
    default:
        // Rows 0 and 2 to 5 have no detail: their main text already shows the whole field.
        return {};
    }
}

} // namespace QuorKitLib
