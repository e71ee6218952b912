/*
 * Generates placeholder table content from row and column numbers. The constructor registers the
 * row count and column names with the base table, while the overridden readers compute their
 * answers on each call. The two factories turn signed sizes into unsigned ones before
 * constructing.
 */
#include "common/tables/MockGridTable.h"

#include "common/format/SafeFormat.h"

namespace CommonLib {

MockGridTable::MockGridTable(std::uint32_t rows, std::uint32_t columns, std::string name, std::string title)
    : GridTable(std::move(name), std::move(title), true)
    , m_mockRows(rows)
    , m_mockColumns(columns)
{
    setRowCount(rows);
    for (std::uint32_t column = 0; column < columns; ++column)
        addColumn(formatString("COL_%02u", column));
}

std::string MockGridTable::name()
{
    return "Title";
}

std::string MockGridTable::rowId(std::size_t row)
{
    // Row 0 is answered before the range check, so even an empty table gives "row" for it. With 3
    // rows, row 2 gives "ROW_02" and row 3 gives "ROW Error".
    if (row == 0)
        return "row";
    if (row < m_mockRows)
        return formatString("ROW_%02d", static_cast<int>(row));
    return "ROW Error";
}

std::string MockGridTable::cellText(std::size_t row, std::string column)
{
    return formatString("R %02d C %s", static_cast<int>(row), column.c_str());
}

std::string MockGridTable::cellMetaData(std::size_t, std::size_t column)
{
    if (column < m_mockColumns)
        return formatString("cellMetaData_%02d", static_cast<int>(column));
    return "cellMetaDataErr";
}

namespace {

// A negative size makes an empty table rather than four billion rows.
std::uint32_t sizeOrZero(int count)
{
    return count > 0 ? static_cast<std::uint32_t>(count) : 0u;
}

} // namespace

std::shared_ptr<IGridTable> makeNullTable(int rows, int columns)
{
    return std::make_shared<MockGridTable>(sizeOrZero(rows), sizeOrZero(columns), "null", "Null Table");
}

std::shared_ptr<IGridTable> makeErrorTable(int rows, int columns)
{
    return std::make_shared<MockGridTable>(sizeOrZero(rows), sizeOrZero(columns), "null", "error");
}

} // namespace CommonLib
