/*
 * Builds a named grid and a variant that starts with one zero-by-zero table.
 */
#include "common/tables/MockGrid.h"

#include "common/tables/MockGridTable.h"

namespace CommonLib {

MockGrid::MockGrid(std::string name)
    : Grid(std::move(name))
{
}

NullGrid::NullGrid()
    : MockGrid("mock")
{
    addTable(makeNullTable(0, 0));
}

} // namespace CommonLib
