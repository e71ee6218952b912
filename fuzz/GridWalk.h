#pragma once
// Reads every cell of a grid the way a table view would, so that a cell text or trait that
// reads past its message shows up under the sanitizers.
#include "common/tables/GridCellTraits.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

inline std::size_t walkGrid(const std::shared_ptr<CommonLib::IGrid>& grid)
{
    if (!grid)
        return 0;
    std::size_t total = grid->name().size();
    for (unsigned t = 0; t < grid->tableCount(); ++t) {
        const std::shared_ptr<CommonLib::IGridTable> table = grid->tableAt(t);
        if (!table)
            continue;
        total += table->name().size() + table->title().size();
        const std::size_t rows = std::min<std::size_t>(table->rowCount(), 512);
        const std::size_t columns = std::min<std::size_t>(table->columnCount(), 64);
        for (std::size_t row = 0; row < rows; ++row) {
            total += table->rowId(row).size() + table->rowBackColour(row) + table->rowTextColour(row);
            for (std::size_t column = 0; column < columns; ++column) {
                const std::string name = table->columnName(column);
                CommonLib::GridCellTraits traits;
                total += table->cellText(row, name).size() + table->cellTraits(row, name, traits);
            }
        }
    }
    return total;
}
