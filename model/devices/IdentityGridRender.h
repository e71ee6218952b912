#pragma once
#include "model/messages/MessageInterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// A device identity record (NAME, product information) as a three-column text grid for the
// programming log: the row's field, its main text ("Name") and its detail ("Value"). The
// record kinds say only what their rows are and what each row shows.
class IdentityGridRender : public IGridRender, public RenderBaseProps {
public:
    IdentityGridRender(std::string title, std::string fieldColumn)
        : m_title(std::move(title))
        , m_fieldColumn(std::move(fieldColumn))
    {
    }
    virtual ~IdentityGridRender() = default;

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
    virtual std::vector<std::string> makeRowNames() = 0;
    virtual std::string mainText(unsigned row) = 0;
    virtual std::string detailText(unsigned row) = 0;

private:
    std::string m_title;
    std::string m_fieldColumn;
    std::vector<std::string> m_rowNames; // filled on the first row-count request
};

} // namespace QuorKitLib
