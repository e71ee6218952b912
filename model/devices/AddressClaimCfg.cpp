/*
 * Decodes the ten-byte address-claim structure and lays it out as grid rows, those of NMEAname_R
 * first and the two addresses after them. The address row names are filled in by the first
 * rowCount() call, so rowName() and cellText() rely on it both as bound check and as initialiser.
 */
#include "model/devices/AddressClaimCfg.h"

#include "common/format/SafeFormat.h"

namespace QuorKitLib {

namespace {
// Must equal NMEAname_R::rowCount(): a larger base count would let rowName() index past the two
// address names.
constexpr unsigned kNameRows = 8;
}

void AddressClaimCfg_SV::read(const std::uint8_t (&bytes)[kAddressClaimCfgSize])
{
    setName(bytes);
    m_preferredAddress = bytes[8];
    m_previousAddress = bytes[9];
}

std::string AddressClaimCfg_SVR::title(unsigned)
{
    return "Address Claim Config";
}

unsigned AddressClaimCfg_SVR::rowCount()
{
    if (m_addressRowNames.empty())
        m_addressRowNames = { "Preferred Address", "Previous Address" };
    return NMEAname_R::rowCount() + static_cast<unsigned>(m_addressRowNames.size());
}

std::string AddressClaimCfg_SVR::rowName(unsigned row)
{
    if (row >= rowCount())
        return {};
    return row < kNameRows ? NMEAname_R::rowName(row) : m_addressRowNames[row - kNameRows];
}

std::string AddressClaimCfg_SVR::cellText(unsigned row, const std::string& heading)
{
    if (row >= rowCount())
        return "Row out of Range";
    if (row < kNameRows)
        return NMEAname_R::cellText(row, heading);
    // Row 8 is the preferred address; 254 there reads "254" under "Name" and "(0xFE)" under
    // "Value".
    const unsigned address = row == kNameRows ? preferredAddress() : previousAddress();
    if (heading == "Field")
        return rowName(row);
    if (heading == "Name")
        return formatString("%u", address);
    if (heading == "Value")
        return formatString("(0x%02X)", address);
    return "Unknown Column";
}

} // namespace QuorKitLib
