/*
 * Keeps a device's 64-bit NAME and splits it into its fields, using the bit positions in the PGN
 * table's address claim entry. The whole number is the source and the fields are derived from it,
 * so each constructor, assign() and setName() finishes with decode(). The text lookups then turn
 * the decoded codes into names, with the NMEA 2000 version choosing among class and function
 * names.
 */
#include "model/devices/NMEAname.h"

#include "model/messages/N2KMsgRecord.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2K.h"

namespace QuorKitLib {

namespace {

constexpr std::uint32_t kNameClaimPgn = 60928;

std::uint64_t littleEndian64(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    // Starts at byte 7 so that byte 0 ends in the lowest bits: 01 02 followed by six zero bytes
    // gives 0x0201. The caller must supply eight readable bytes.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

NMEAname::NMEAname()
{
    decode();
}

NMEAname::NMEAname(const N2KMsg_s& addressClaim)
    : m_name(littleEndian64(addressClaim.data))
{
    decode();
}

NMEAname::NMEAname(std::uint64_t name)
    : m_name(name)
{
    decode();
}

NMEAname::NMEAname(const NMEAname& other)
    : m_name(other.m_name)
    , m_n2kVersion(other.m_n2kVersion)
{
    // Only the NAME and the version are copied; the fields are worked out again from them.
    decode();
}

NMEAname& NMEAname::operator=(const NMEAname& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

void NMEAname::assign(const NMEAname& other)
{
    m_name = other.m_name;
    m_n2kVersion = other.m_n2kVersion;
    decode();
}

void NMEAname::setName(const std::uint8_t bytes[8])
{
    // The version is left alone, so class and function names are still looked up under the one set
    // before.
    m_name = littleEndian64(bytes);
    decode();
}

// The field positions come from the address claim's own definition, so the layout lives in
// one place: the PGN table.
void NMEAname::decode()
{
    // Cleared first and set again only by field 9, so an early return leaves the flag false, with
    // the fields not updated.
    m_decoded = false;
    const LibN2KPGN_s* pgn = LibN2K_findPGN(kNameClaimPgn);
    if (pgn == nullptr || pgn->firstField == nullptr || pgn->fieldCount == 0)
        return;
    std::uint8_t bytes[8];
    // Reverses littleEndian64(): the table's offsets refer to the message's byte order, so the
    // number is laid out that way again.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(m_name >> (8 * i));
    for (unsigned i = 0; i < pgn->fieldCount; ++i) {
        const LibN2KPGNField_s& field = pgn->firstField[i];
        const LibN2KDD_s* dd = LibN2K_dd(field.ddIndex);
        if (dd == nullptr || dd->dataType != N2KDT_BITS)
            continue;
        FieldValue v;
        fieldBitsToValue(&v, field.bitLength, bytes, field.bitOffset, false);
        const auto raw = static_cast<std::uint32_t>(v.value);
        switch (i) {
        case 0:
            m_uniqueNumber = raw & 0x1FFFFF;
            break;
        case 1:
            m_manufacturerCode = static_cast<std::uint16_t>(raw & 0x7FF);
            break;
        case 2:
            m_deviceInstance = static_cast<std::uint8_t>(raw & 0x07);
            break;
        case 3:
            // The instance comes in two parts, three low bits and then the high ones. Field 2
            // overwrites the byte and this one adds to it, so the order matters: low part 5 and
            // high part 2 give 5 | 16 = 21.
            m_deviceInstance = static_cast<std::uint8_t>(m_deviceInstance | (raw << 3));
            break;
        case 4:
            m_deviceFunction = static_cast<std::uint8_t>(raw);
            break;
        case 6:
            m_deviceClass = static_cast<std::uint8_t>((m_deviceClass & 0x80) | (raw & 0x7F));
            break;
        case 7:
            m_systemInstance = static_cast<std::uint8_t>((m_systemInstance & 0xF0) | (raw & 0x0F));
            break;
        case 8:
            // Two fields share this byte, and each masks out only its own bits: the group takes
            // bits 0-2 and field 9 takes bit 3. Group 4 with the flag set gives 12 in the low four
            // bits.
            m_groupAndAddressing = static_cast<std::uint8_t>((m_groupAndAddressing & 0xF8) | (raw & 0x07));
            break;
        case 9:
            m_groupAndAddressing = static_cast<std::uint8_t>((m_groupAndAddressing & 0xF7) | ((raw & 1) << 3));
            m_decoded = true;
            break;
        default:
            break; // the reserved bit
        }
    }
}

std::string NMEAname::manufacturerName() const
{
    const char* text = LibN2K_manufacturerName(m_manufacturerCode);
    // An unknown manufacturer gets a readable text, while the three lookups below return an empty
    // one. The null check is needed in each, as a std::string must not be built from a null
    // pointer.
    return text != nullptr ? text : "Unknown NMEA 2000 Manufacturer ID";
}

std::string NMEAname::deviceClassName() const
{
    const char* text
        = LibN2K_deviceClassName(static_cast<std::uint8_t>(deviceClass()), static_cast<std::uint16_t>(m_n2kVersion));
    return text != nullptr ? text : "";
}

std::string NMEAname::deviceFunctionName() const
{
    const char* text = LibN2K_deviceFunctionName(
        static_cast<std::uint8_t>(deviceClass()), m_deviceFunction, static_cast<std::uint16_t>(m_n2kVersion));
    return text != nullptr ? text : "";
}

std::string NMEAname::industryGroupName() const
{
    const char* text = LibN2K_industryGroupName(static_cast<std::uint8_t>(industryGroup()));
    return text != nullptr ? text : "";
}

bool NMEAname::isMakerDevice() const
{
    if (m_manufacturerCode == kMakerManufacturerCode)
        return true;
    constexpr int kGatewayMaker = 135;
    constexpr int kInternetworkClass = 25;
    constexpr int kPcGatewayFunction = 130;
    // Under this other manufacturer code all three values must match: class 25 with function 131,
    // for example, is not accepted.
    return m_manufacturerCode == kGatewayMaker && deviceClass() == kInternetworkClass
        && m_deviceFunction == kPcGatewayFunction;
}

} // namespace QuorKitLib
