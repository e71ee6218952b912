#pragma once
#include "model/devices/NMEAProductInfo.h"
#include "model/messages/MessageInterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// NMEA 2000 product information as a three-column text grid ("Property", "Name", "Value") for
// the programming log.
class NMEAProductInfo_R : public NMEAProductInfo, public IGridRender, public RenderBaseProps {
public:
    NMEAProductInfo_R() = default;
    explicit NMEAProductInfo_R(const NMEAProductInfo& info)
        : NMEAProductInfo(info)
    {
    }
    ~NMEAProductInfo_R() override = default;

    unsigned titleCount() override { return 1; }
    std::string title(unsigned line) override;
    unsigned rowCount() override;
    unsigned columnCount() override { return 3; }
    std::string rowName(unsigned row) override;
    std::string columnTitle(unsigned column) override;
    std::string cellText(unsigned row, const std::string& heading) override;

    virtual void renderRowsToLog(std::shared_ptr<CommonLib::ILogger> logger, const std::vector<unsigned>& tabStops,
        unsigned first, unsigned last);

private:
    std::vector<std::string> m_rowNames;
};

} // namespace QuorKitLib
