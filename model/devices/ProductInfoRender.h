#pragma once
#include "model/devices/IdentityGridRender.h"
#include "model/devices/NMEAProductInfo.h"

namespace QuorKitLib {

// NMEA 2000 product information as a three-column text grid ("Property", "Name", "Value") for
// the programming log.
class NMEAProductInfo_R : public NMEAProductInfo, public IdentityGridRender {
public:
    NMEAProductInfo_R()
        : IdentityGridRender("NMEA Product Info", "Property")
    {
    }
    explicit NMEAProductInfo_R(const NMEAProductInfo& info)
        : NMEAProductInfo(info)
        , IdentityGridRender("NMEA Product Info", "Property")
    {
    }
    ~NMEAProductInfo_R() override = default;

protected:
    std::vector<std::string> makeRowNames() override;
    std::string mainText(unsigned row) override;
    std::string detailText(unsigned row) override;
};

} // namespace QuorKitLib
