#pragma once
#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"

namespace CommonLib {

// The grid side of a table that is its own one-table grid (the loggers, device lists). The
// grid's name is kept apart from the table's: both interfaces call it `name`, and the two
// answers differ (a logger's table is "Logger", its grid "Message Log").
class SelfGrid : public IGrid {
public:
    std::string name() override { return gridName(); }
    std::size_t tableCount() override { return 1; }
    // The object itself, whatever name or index is asked for.
    std::shared_ptr<IGridTable> tableByName(std::string) override { return lockedSelf<IGridTable>(); }
    std::shared_ptr<IGridTable> tableAt(unsigned) override { return lockedSelf<IGridTable>(); }

protected:
    virtual std::string gridName() = 0;
};

} // namespace CommonLib
