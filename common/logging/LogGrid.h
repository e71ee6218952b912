#pragma once
#include "common/tables/GridTable.h"
#include "common/tables/SelfGrid.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace CommonLib {

// The back colour of the rows of one code.
struct LogCodeColour {
    int code;
    std::uint32_t colour;
};

// The table side that the keeping loggers share: rows of Row (line, time, text, code and
// whatever more the row kind shows) kept under one lock, shown as a sortable one-table grid with
// an export and a clear command and coloured by code from the logger's own colour table.
// LoggerInterface is the logger interface served; how rows are logged and written is left to
// the logger. Instantiated in LogGrid.cpp for the row kinds there.
template <class Row, class LoggerInterface> class LogGrid : public LoggerInterface, public GridTable, public SelfGrid {
public:
    static constexpr int kExportCommand = 12000; // handled by the list view itself
    static constexpr int kClearCommand = 12002;

    void flush() override;
    void clear() override;
    int result(bool passed) override;

    std::size_t rowCount() override;
    std::string rowId(std::size_t row) override;
    std::string cellText(std::size_t row, std::string column) override;
    std::string cellMetaData(std::size_t row, std::size_t column) override;
    std::uint32_t rowBackColour(std::size_t row) override;
    void contextMenuItems(MenuItems& items) override;
    bool onMenuCommand(int commandId) override;
    void sort() override;

protected:
    // colours must outlive the logger. Codes below 0 are shown as errors whatever it says, and
    // codes it does not list get the plain row colour.
    LogGrid(bool sortable, const std::vector<std::string>& columns, std::span<const LogCodeColour> colours);

    std::string gridName() override { return title(); }
    void notifyRowsChanged();
    // The CSV line of the column names.
    void writeColumnNames(std::ostream& out);

    std::recursive_mutex m_rowsLock; // re-entered: clear sorts while holding it
    std::vector<std::shared_ptr<Row>> m_rows;
    std::uint64_t m_nextLine = 0;

private:
    const std::span<const LogCodeColour> m_colours;
};

} // namespace CommonLib
