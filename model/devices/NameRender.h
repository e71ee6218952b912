#pragma once
#include "model/devices/NMEAname.h"
#include "model/messages/MessageInterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// A NAME as a three-column text grid ("Field", "Name", "Value") for the programming log.
class NMEAname_R : public virtual NMEAname, public IGridRender, public RenderBaseProps {
public:
    NMEAname_R() = default;
    explicit NMEAname_R(const NMEAname& name)
        : NMEAname(name)
    {
    }
    ~NMEAname_R() override = default;

    unsigned titleCount() override { return 1; }
    std::string title(unsigned line) override;
    unsigned rowCount() override;
    unsigned columnCount() override { return 3; }
    std::string rowName(unsigned row) override;
    std::string columnTitle(unsigned column) override;
    std::string cellText(unsigned row, const std::string& heading) override;

    virtual void renderRowsToLog(std::shared_ptr<CommonLib::ILogger> logger, const std::vector<unsigned>& tabStops,
        unsigned first, unsigned last);

protected:
    std::vector<std::string> m_rowNames; // filled on the first row-count request
};

} // namespace QuorKitLib
