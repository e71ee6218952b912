#pragma once
#include "model/devices/BootInfo.h"
#include "model/messages/MessageInterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// A bootloader record as a two-column text grid ("Field", "Value") for the programming log.
class BootInfoBoot_SVR : public BootInfoBoot_SV, public IGridRender, public RenderBaseProps {
public:
    BootInfoBoot_SVR() = default;
    explicit BootInfoBoot_SVR(const BootInfoRecord& source)
        : BootInfoBoot_SV(source)
    {
    }

    // Both blocks, both sections and both valid flags of the other record.
    void assign(const BootInfoBoot_SV& other);

    unsigned titleCount() override { return 0; }
    std::string title(unsigned) override { return {}; }
    unsigned rowCount() override;
    unsigned columnCount() override { return 2; }
    std::string rowName(unsigned row) override;
    std::string columnTitle(unsigned column) override;
    std::string cellText(unsigned row, const std::string& heading) override;

    virtual void renderRowsToLog(std::shared_ptr<CommonLib::ILogger> logger, const std::vector<unsigned>& tabStops,
        unsigned first, unsigned last);

private:
    std::string valueText(unsigned row) const;

    std::vector<std::string> m_rowNames;
};

} // namespace QuorKitLib
