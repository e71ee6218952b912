#include "common/logging/LoggerAdvanced.h"

#include "common/errors/QVNErrorCode.h"
#include "common/format/SafeFormat.h"
#include "common/logging/LogExport.h"
#include "common/logging/LogRowOrder.h"
#include "common/logging/Logger.h"
#include "platform/time/Clocks.h"

#include <algorithm>
#include <cstdarg>

namespace CommonLib {

namespace {

std::uint64_t elapsed(std::uint64_t now, std::uint64_t since)
{
    return now > since ? now - since : 0;
}

} // namespace

LoggerAdvanced::LoggerAdvanced(bool autoScroll)
    : LoggerAdvanced(autoScroll, &PlatformLib::steadyMilliseconds)
{
}

LoggerAdvanced::LoggerAdvanced(bool autoScroll, MillisecondClock clock)
    : GridTable("Logger", "Message Log", true)
    , m_clock(clock ? std::move(clock) : MillisecondClock(&PlatformLib::steadyMilliseconds))
{
    setColumnNames({ "Level", "Line", "Time", "Result", "Error" });
    setAutoScroll(autoScroll);
}

void LoggerAdvanced::logf(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatString(format, args);
    va_end(args);
    logLevelRow(logLevelOfCode(code), code, std::move(text), std::string());
}

void LoggerAdvanced::flush() { }

void LoggerAdvanced::logf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatString(format, args);
    va_end(args);
    logLevelRow(logLevelOfCode(0), 0, std::move(text), std::string());
}

void LoggerAdvanced::logRow(int code, std::string text, std::string time)
{
    logLevelRow(logLevelOfCode(code), code, std::move(text), std::move(time));
}

void LoggerAdvanced::logText(std::string text)
{
    logLevelRow(logLevelOfCode(0), 0, std::move(text), std::string());
}

void LoggerAdvanced::logBlank(int)
{
    logLevelRow(logLevelOfCode(0), 0, std::string(), std::string());
}

void LoggerAdvanced::logLevelf(std::uint8_t level, int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatString(format, args);
    va_end(args);
    logLevelRow(level, code, std::move(text), std::string());
}

void LoggerAdvanced::logLevelf(std::uint8_t level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatString(format, args);
    va_end(args);
    logLevelRow(level, 0, std::move(text), std::string());
}

void LoggerAdvanced::logLevelText(std::uint8_t level, std::string text)
{
    logLevelRow(level, 0, std::move(text), std::string());
}

void LoggerAdvanced::logLevelBlank(std::uint8_t level)
{
    logLevelRow(level, 0, std::string(), std::string());
}

void LoggerAdvanced::logLevelRow(std::uint8_t level, int code, std::string text, std::string time)
{
    if (time.empty())
        time = localTimeText();
    bool notify = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        const std::uint64_t line = m_nextLine++;
        m_rows.push_back(std::make_shared<LogAdvancedRow>(level, line, std::move(time), std::move(text), code));

        // Read under the lock so that concurrent loggers see the clock move forward only.
        const std::uint64_t now = m_clock();
        ++m_rowsInWindow;
        if (elapsed(now, m_windowStart) >= kWindowMs) {
            m_windowStart = now;
            m_notifyIntervalMs = m_rowsInWindow >= kBusyRowsPerWindow ? m_rowsInWindow : 0;
            m_rowsInWindow = 0;
        }
        // Rows held back here are shown with the next notification.
        if (elapsed(now, m_lastNotifyTick) >= m_notifyIntervalMs && IGrid::lockedSelf()) {
            m_lastNotifyTick = now;
            notify = true;
        }
    }
    if (notify)
        notifyRowsChanged();
}

void LoggerAdvanced::clear()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        m_nextLine = 0;
        m_rows.clear();
        sort();
    }
    notifyRowsChanged();
}

void LoggerAdvanced::notifyRowsChanged()
{
    if (std::shared_ptr<IGrid> self = IGrid::lockedSelf())
        notifyGridChanged(std::move(self));
}

void LoggerAdvanced::writeRows(std::ostream& out, bool header)
{
    writeLevelCsv(kAllLogLevels, out, header);
}

int LoggerAdvanced::exportCsv(const std::string& name, bool fullPath, bool header)
{
    return exportLevelCsv(kAllLogLevels, name, fullPath, header);
}

int LoggerAdvanced::result(bool passed)
{
    if (passed) {
        logf(QVN_SUCCESS, "Passed");
        return QVN_SUCCESS;
    }
    logf(QVN_ERR_TEST_FAILED, "!!!!  Failed  !!!!");
    return QVN_ERR_TEST_FAILED;
}

void LoggerAdvanced::writeLevelRows(std::uint32_t mask, std::ostream& out, bool header)
{
    writeLevelCsv(mask, out, header);
}

void LoggerAdvanced::writeLevelCsv(std::uint32_t mask, std::ostream& out, bool header)
{
    if (header) {
        for (std::size_t column = 0; column < columnCount(); ++column)
            out << (column ? ", " : "") << csvField(columnName(column));
        out << '\n';
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        for (const auto& row : m_rows) {
            if (!logLevelInMask(mask, row->level))
                continue;
            if (header)
                out << static_cast<unsigned>(row->level) << ", " << row->line << ", " << csvField(row->time) << ", "
                    << csvField(row->text) << ", "
                    << " (" << row->code << ")\n";
            else
                out << row->text << '\n';
        }
    }
    out << '\n';
}

void LoggerAdvanced::writeLevelRowsTitled(std::uint32_t mask, std::ostream& out, const std::string& title, bool header)
{
    out << title << '\n';
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        for (const auto& row : m_rows) {
            if (!logLevelInMask(mask, row->level))
                continue;
            if (header)
                out << static_cast<unsigned>(row->level) << ", " << row->line << ", " << row->time << ", ";
            out << row->text << ", " << row->code << '\n';
        }
    }
    out << '\n';
}

int LoggerAdvanced::exportLevelCsv(std::uint32_t mask, const std::string& name, bool fullPath, bool header)
{
    return writeExportFile(exportPath(name, fullPath), [&](std::ostream& out) { writeLevelCsv(mask, out, header); });
}

void LoggerAdvanced::collectTexts(std::uint32_t mask, std::vector<std::string>& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    for (const auto& row : m_rows) {
        if (logLevelInMask(mask, row->level))
            out.push_back(row->text + " [" + std::to_string(row->code) + "]");
    }
}

std::size_t LoggerAdvanced::rowCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    return m_rows.size();
}

std::string LoggerAdvanced::rowId(std::size_t row)
{
    if (row == 0)
        return "row";
    if (row < rowCount())
        return formatString("ROW_%02d", static_cast<int>(row));
    return "ROW Error";
}

std::string LoggerAdvanced::cellText(std::size_t row, std::string column)
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    if (row >= m_rows.size())
        return "Row Out Of Range";
    const LogAdvancedRow& entry = *m_rows[row];
    if (column == "Level")
        return std::to_string(entry.level);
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

std::string LoggerAdvanced::cellMetaData(std::size_t, std::size_t column)
{
    if (column < columnCount())
        return formatString("cellMetaData_%02d", static_cast<int>(column));
    return "cellMetaDataErr";
}

std::uint32_t LoggerAdvanced::rowBackColour(std::size_t row)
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
    case 12:
        return 0x00A5FF;
    case 13:
        return 0x00FFFF;
    case 14:
        return 0x00FF00;
    case 15:
        return 0xFF8080;
    case 16:
        return 0xFFC0C0;
    case 17:
        return 0x2D52A0;
    case 18:
        return 0xCC6600;
    default:
        return 0xAACCFF;
    }
}

void LoggerAdvanced::contextMenuItems(MenuItems& items)
{
    items.emplace_back(Logger::kExportCommand, "Export log to File");
    items.emplace_back(Logger::kClearCommand, "Clear log");
}

bool LoggerAdvanced::onMenuCommand(int commandId)
{
    if (commandId != Logger::kClearCommand)
        return false;
    clear();
    return true;
}

void LoggerAdvanced::sort()
{
    if (!isSortable())
        return;
    const std::vector<std::string> order = sortOrder();
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    std::vector<std::shared_ptr<LogAdvancedRow>> sorted = m_rows;
    std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return logRowBefore(order, *a, *b); });
    if (isAscending())
        m_rows.assign(sorted.begin(), sorted.end());
    else
        m_rows.assign(sorted.rbegin(), sorted.rend());
}

} // namespace CommonLib
