/*
 * Keeps the rows of a logger and serves them as a table: cells by column name, colours by code,
 * menu commands and sorting. The logger built on it appends to m_rows and numbers from m_nextLine
 * under m_rowsLock, then notifies once the lock is free; clear follows the same order. Table reads
 * lock per call, so a row index can go stale between two calls, and cellText and rowBackColour
 * check it again themselves.
 */
#include "common/logging/LogGrid.h"

#include "common/errors/QVNErrorCode.h"
#include "common/format/SafeFormat.h"
#include "common/logging/ILoggerAdvanced.h"
#include "common/logging/LogAdvancedRow.h"
#include "common/logging/LogExport.h"
#include "common/logging/LogRow.h"
#include "common/logging/LogRowOrder.h"

#include <algorithm>

namespace CommonLib {

namespace {

template <class Row> std::string sharedCell(const Row& row, const std::string& column)
{
    if (column == "Line")
        return std::to_string(row.line);
    if (column == "Time")
        return row.time;
    if (column == "Result")
        return row.text;
    if (column == "Error")
        return row.error;
    return "Column Out Of Range";
}

std::string cellOf(const LogRow& row, const std::string& column)
{
    return sharedCell(row, column);
}

// Overload resolution on the row type picks this version for rows with a level. to_string writes
// the one-byte level as digits, not as a character.
std::string cellOf(const LogAdvancedRow& row, const std::string& column)
{
    return column == "Level" ? std::to_string(row.level) : sharedCell(row, column);
}

} // namespace

template <class Row, class LoggerInterface>
LogGrid<Row, LoggerInterface>::LogGrid(
    bool sortable, const std::vector<std::string>& columns, std::span<const LogCodeColour> colours)
    : GridTable("Logger", "Message Log", sortable)
    , m_colours(colours)
{
    setColumnNames(columns);
}

template <class Row, class LoggerInterface> void LogGrid<Row, LoggerInterface>::flush() { }

template <class Row, class LoggerInterface> void LogGrid<Row, LoggerInterface>::clear()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        m_nextLine = 0;
        m_rows.clear();
        sort();
    }
    // Told outside the lock's scope, so an observer may wait for another thread that reads rows
    // without a deadlock.
    notifyRowsChanged();
}

template <class Row, class LoggerInterface> int LogGrid<Row, LoggerInterface>::result(bool passed)
{
    if (passed) {
        // this-> is needed: logf comes from a base that depends on a template parameter, where the
        // bare name would not be looked up.
        this->logf(QVN_SUCCESS, "Passed");
        return QVN_SUCCESS;
    }
    this->logf(QVN_ERR_TEST_FAILED, "!!!!  Failed  !!!!");
    return QVN_ERR_TEST_FAILED;
}

template <class Row, class LoggerInterface> void LogGrid<Row, LoggerInterface>::notifyRowsChanged()
{
    if (std::shared_ptr<IGrid> self = IGrid::lockedSelf())
        notifyGridChanged(std::move(self));
}

template <class Row, class LoggerInterface> void LogGrid<Row, LoggerInterface>::writeColumnNames(std::ostream& out)
{
    std::vector<std::string> names;
    for (std::size_t column = 0; column < columnCount(); ++column)
        names.push_back(columnName(column));
    writeCsvRecord(out, names);
}

template <class Row, class LoggerInterface> std::size_t LogGrid<Row, LoggerInterface>::rowCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    return m_rows.size();
}

template <class Row, class LoggerInterface> std::string LogGrid<Row, LoggerInterface>::rowId(std::size_t row)
{
    // Row 0 gives this even when the log is empty. With five rows, row 3 gives ROW_03 and row 5
    // gives ROW Error.
    if (row == 0)
        return "row";
    if (row < rowCount())
        return formatString("ROW_%02d", static_cast<int>(row));
    return "ROW Error";
}

template <class Row, class LoggerInterface>
std::string LogGrid<Row, LoggerInterface>::cellText(std::size_t row, std::string column)
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    if (row >= m_rows.size())
        return "Row Out Of Range";
    return cellOf(*m_rows[row], column);
}

template <class Row, class LoggerInterface>
std::string LogGrid<Row, LoggerInterface>::cellMetaData(std::size_t, std::size_t column)
{
    if (column < columnCount())
        return formatString("cellMetaData_%02d", static_cast<int>(column));
    return "cellMetaDataErr";
}

template <class Row, class LoggerInterface> std::uint32_t LogGrid<Row, LoggerInterface>::rowBackColour(std::size_t row)
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    if (row >= m_rows.size())
        return 0xFFFFFF;
    const int code = m_rows[row]->code;
    // The sign is tested before the table, so a table entry for a negative code would have no
    // effect. Code 16 has no entry in Logger and ends at 0xAACCFF, while LoggerAdvanced lists it
    // as 0xFFC0C0.
    if (code < 0)
        return 0xAAAAFF;
    for (const LogCodeColour& entry : m_colours) {
        if (entry.code == code)
            return entry.colour;
    }
    return 0xAACCFF;
}

template <class Row, class LoggerInterface> void LogGrid<Row, LoggerInterface>::contextMenuItems(MenuItems& items)
{
    items.emplace_back(kExportCommand, "Export log to File");
    items.emplace_back(kClearCommand, "Clear log");
}

template <class Row, class LoggerInterface> bool LogGrid<Row, LoggerInterface>::onMenuCommand(int commandId)
{
    if (commandId != kClearCommand)
        return false;
    clear();
    return true;
}

// Reorders the kept rows once; rows logged afterwards are appended at the end until the next sort.
template <class Row, class LoggerInterface> void LogGrid<Row, LoggerInterface>::sort()
{
    if (!isSortable())
        return;
    const std::vector<std::string> order = sortOrder();
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    std::vector<std::shared_ptr<Row>> sorted = m_rows;
    std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return logRowBefore(order, *a, *b); });
    // Descending order is the ascending one read backwards. Negating logRowBefore instead would
    // put equal rows each before the other, which std::sort does not allow.
    if (isAscending())
        m_rows.assign(sorted.begin(), sorted.end());
    else
        m_rows.assign(sorted.rbegin(), sorted.rend());
}

// The member bodies live in this file, so another row kind needs its own line here and a cellOf
// overload; without the line its logger would not link.
template class LogGrid<LogRow, ILogger>;
template class LogGrid<LogAdvancedRow, ILoggerAdvanced>;

} // namespace CommonLib
