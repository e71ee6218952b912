#pragma once
#include "model/devices/NameRender.h"

#include <cstddef>
#include <cstdint>

namespace QuorKitLib {

// The address-claim configuration of a device: its NAME with the preferred and the previous
// source address.
class IAddressClaimCfg {
public:
    virtual NMEAname nameRecord() const = 0;
    virtual std::uint8_t preferredAddress() const = 0;
    virtual std::uint8_t previousAddress() const = 0;
    virtual ~IAddressClaimCfg() = default;
};

// The 10-byte structure: NAME (8 bytes, little-endian), preferred address, previous address.
inline constexpr std::size_t kAddressClaimCfgSize = 10;

class AddressClaimCfg_SV : public virtual NMEAname, public IAddressClaimCfg {
public:
    AddressClaimCfg_SV() = default;

    void read(const std::uint8_t (&bytes)[kAddressClaimCfgSize]);

    NMEAname nameRecord() const override { return NMEAname(*this); }
    std::uint8_t preferredAddress() const override { return m_preferredAddress; }
    std::uint8_t previousAddress() const override { return m_previousAddress; }

private:
    std::uint8_t m_preferredAddress = 0xFE;
    std::uint8_t m_previousAddress = 0xFE;
};

// The address-claim configuration as a grid: the NAME rows, then the two addresses.
class AddressClaimCfg_SVR : public NMEAname_R, public AddressClaimCfg_SV {
public:
    AddressClaimCfg_SVR() = default;

    std::string title(unsigned line) override;
    unsigned rowCount() override;
    std::string rowName(unsigned row) override;
    std::string cellText(unsigned row, const std::string& heading) override;

private:
    std::vector<std::string> m_addressRowNames;
};

} // namespace QuorKitLib
