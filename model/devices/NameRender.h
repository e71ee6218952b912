#pragma once
#include "model/devices/IdentityGridRender.h"
#include "model/devices/NMEAname.h"

namespace QuorKitLib {

// A NAME as a three-column text grid ("Field", "Name", "Value") for the programming log.
class NMEAname_R : public virtual NMEAname, public IdentityGridRender {
public:
    NMEAname_R()
        : IdentityGridRender("NMEA Name", "Field")
    {
    }
    explicit NMEAname_R(const NMEAname& name)
        : NMEAname(name)
        , IdentityGridRender("NMEA Name", "Field")
    {
    }
    ~NMEAname_R() override = default;

protected:
    std::vector<std::string> makeRowNames() override;
    std::string mainText(unsigned row) override;
    std::string detailText(unsigned row) override;
};

} // namespace QuorKitLib
