#pragma once
#include <cstdint>
#include <string>

struct N2KMsg_s;

namespace QuorKitLib {

// The maker's NMEA 2000 manufacturer code.
inline constexpr int kMakerManufacturerCode = 273;

// The 64-bit NAME with which a device claims its bus address (the ISO Address Claim payload),
// its decoded fields, and the NMEA 2000 edition the device reported in its product
// information: the edition picks the class and function lists that name the device.
class NMEAname {
public:
    NMEAname();
    // From an address claim frame: its first eight data bytes.
    explicit NMEAname(const N2KMsg_s& addressClaim);
    explicit NMEAname(std::uint64_t name);
    NMEAname(const NMEAname& other);
    NMEAname& operator=(const NMEAname& other);
    virtual ~NMEAname() = default;

    // Takes the other's NAME and edition, then decodes.
    void assign(const NMEAname& other);
    // Eight bytes read little-endian; the edition stays.
    void setName(const std::uint8_t bytes[8]);
    void setN2kVersion(std::int16_t version) { m_n2kVersion = version; }

    std::uint64_t name() const { return m_name; }
    // Edition x 1000; -1 while unknown, which the name lookups read as the latest.
    std::int16_t n2kVersion() const { return m_n2kVersion; }
    bool isDecoded() const { return m_decoded; }

    int uniqueNumber() const { return static_cast<int>(m_uniqueNumber); }
    int manufacturerCode() const { return m_manufacturerCode; }
    int deviceInstance() const { return m_deviceInstance; }
    int deviceFunction() const { return m_deviceFunction; }
    int deviceClass() const { return m_deviceClass & 0x7F; }
    int systemInstance() const { return m_systemInstance & 0x0F; }
    int industryGroup() const { return m_groupAndAddressing & 0x07; }
    bool arbitraryAddressCapable() const { return (m_groupAndAddressing & 0x08) != 0; }

    std::string manufacturerName() const;
    std::string deviceClassName() const;
    std::string deviceFunctionName() const;
    std::string industryGroupName() const;

    // One of the maker's devices, or the PC gateway another maker builds for it; these are
    // asked for the maker's hardware information.
    bool isMakerDevice() const;

private:
    void decode();

    std::uint64_t m_name = 0;
    std::uint32_t m_uniqueNumber = 0;
    std::uint16_t m_manufacturerCode = 0;
    std::uint8_t m_deviceInstance = 0;
    std::uint8_t m_deviceFunction = 0;
    std::uint8_t m_deviceClass = 0;
    std::uint8_t m_systemInstance = 0;
    std::uint8_t m_groupAndAddressing = 0; // bits 0-2 industry group, bit 3 arbitrary address capable
    bool m_decoded = false;
    std::int16_t m_n2kVersion = -1;
};

} // namespace QuorKitLib
