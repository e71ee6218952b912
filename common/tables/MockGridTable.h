#pragma once
#include "common/tables/GridTable.h"

#include <cstdint>

namespace CommonLib {

// A table of a chosen size whose column names, row ids and cell texts are made up from their
// numbers: what a view shows until it has a real table.
class MockGridTable : public GridTable {
public:
    // Columns "COL_00", "COL_01", ...
    MockGridTable(std::uint32_t rows, std::uint32_t columns, std::string name, std::string title);

    // Always "Title": a mock table is never found by name.
    std::string name() override;
    std::string rowId(std::size_t row) override;
    // "R <row> C <column>" for any row and column, in range or not.
    std::string cellText(std::size_t row, std::string column) override;
    std::string cellMetaData(std::size_t row, std::size_t column) override;

private:
    const std::uint32_t m_mockRows;
    const std::uint32_t m_mockColumns;
};

// A mock table named "null" and titled "Null Table".
std::shared_ptr<IGridTable> makeNullTable(int rows, int columns);
// A mock table named "null" and titled "error": the answer to a failed table lookup.
std::shared_ptr<IGridTable> makeErrorTable(int rows, int columns);

} // namespace CommonLib
