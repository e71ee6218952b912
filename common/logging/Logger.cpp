#include "common/logging/Logger.h"

#include "common/errors/QVNErrorCode.h"
#include "common/format/SafeFormat.h"
#include "common/logging/LogExport.h"
#include "common/logging/LogRowOrder.h"

#include <algorithm>
#include <cstdarg>

namespace CommonLib {

Logger::Logger(bool sortable)
    : GridTable("Logger", "Message Log", sortable)
{
    setColumnNames({ "Line", "Time", "Result", "Error" });
}

void Logger::logf(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatString(format, args);
    va_end(args);
    logRow(code, std::move(text), std::string());
}

void Logger::flush() { }

void Logger::logf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatString(format, args);
    va_end(args);
    logRow(0, std::move(text), std::string());
}

void Logger::logRow(int code, std::string text, std::string time)
{
    if (time.empty())
        time = localTimeText();
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        const std::uint64_t line = m_nextLine++;
        m_rows.push_back(std::make_shared<LogRow>(line, std::move(time), std::move(text), code));
    }
    notifyRowsChanged();
}

void Logger::logText(std::string text)
{
    logRow(0, std::move(text), std::string());
}

void Logger::logBlank(int)
{
    logRow(0, std::string(), std::string());
}

void Logger::clear()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        m_nextLine = 0;
        m_rows.clear();
        sort();
    }
    notifyRowsChanged();
}

void Logger::notifyRowsChanged()
{
    if (std::shared_ptr<IGrid> self = IGrid::lockedSelf())
        notifyGridChanged(std::move(self));
}

void Logger::writeRows(std::ostream& out, bool header)
{
    if (header) {
        for (std::size_t column = 0; column < columnCount(); ++column)
            out << (column ? ", " : "") << csvField(columnName(column));
        out << '\n';
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        for (const auto& row : m_rows) {
            if (header)
                out << row->line << ", " << csvField(row->time) << ", " << csvField(row->text) << ", "
                    << " (" << row->code << ")\n";
            else
                out << row->text << '\n';
        }
    }
    out << '\n';
}

int Logger::exportCsv(const std::string& name, bool fullPath, bool header)
{
    return writeExportFile(exportPath(name, fullPath), [&](std::ostream& out) { writeRows(out, header); });
}

int Logger::result(bool passed)
{
    if (passed) {
        logf(QVN_SUCCESS, "Passed");
        return QVN_SUCCESS;
    }
    logf(QVN_ERR_TEST_FAILED, "!!!!  Failed  !!!!");
    return QVN_ERR_TEST_FAILED;
}

std::size_t Logger::rowCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    return m_rows.size();
}

std::string Logger::rowId(std::size_t row)
{
    if (row == 0)
        return "row";
    if (row < rowCount())
        return formatString("ROW_%02d", static_cast<int>(row));
    return "ROW Error";
}

std::string Logger::cellText(std::size_t row, std::string column)
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    if (row >= m_rows.size())
        return "Row Out Of Range";
    const LogRow& entry = *m_rows[row];
    if (column == "Line")
        return std::to_string(entry.line);
    if (column == "Time")
        return entry.time;
    if (column == "Result")
        return entry.text;
    if (column == "Error")
        return std::string();
    return "Column Out Of Range";
}

std::string Logger::cellMetaData(std::size_t, std::size_t column)
{
    if (column < columnCount())
        return formatString("cellMetaData_%02d", static_cast<int>(column));
    return "cellMetaDataErr";
}

std::uint32_t Logger::rowBackColour(std::size_t row)
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    if (row >= m_rows.size())
        return 0xFFFFFF;
    const int code = m_rows[row]->code;
    if (code < 0)
        return 0xAAAAFF;
    switch (code) {
    case 0:
        return 0xCCFFCC;
    case 10:
        return 0x0000FF;
    case 11:
        return 0x8080FF;
    case 12:
        return 0x00A5FF;
    case 13:
        return 0x00FFFF;
    case 14:
        return 0x00FF00;
    case 15:
        return 0xFF8080;
    case 18:
        return 0xCC6600;
    default:
        return 0xAACCFF;
    }
}

void Logger::contextMenuItems(MenuItems& items)
{
    items.emplace_back(kExportCommand, "Export log to File");
    items.emplace_back(kClearCommand, "Clear log");
}

bool Logger::onMenuCommand(int commandId)
{
    if (commandId != kClearCommand)
        return false;
    clear();
    return true;
}

void Logger::sort()
{
    if (!isSortable())
        return;
    const std::vector<std::string> order = sortOrder();
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    std::vector<std::shared_ptr<LogRow>> sorted = m_rows;
    std::sort(sorted.begin(), sorted.end(), [&](const std::shared_ptr<LogRow>& a, const std::shared_ptr<LogRow>& b) {
        return logRowBefore(order, *a, *b);
    });
    if (isAscending())
        m_rows.assign(sorted.begin(), sorted.end());
    else
        m_rows.assign(sorted.rbegin(), sorted.rend());
}

} // namespace CommonLib
