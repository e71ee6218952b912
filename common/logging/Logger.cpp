/*
 * Stores log lines as numbered rows and writes them out as CSV or bare text. The formatting and
 * plain calls all end in logRow with an empty time, which makes it take the current one;
 * logFailure adds its row itself, because logRow cannot carry a reason. Both number and append
 * under the rows lock and notify after it. exportCsv wraps writeRows, so a file and a stream get
 * the same content.
 */
#include "common/logging/Logger.h"

#include "common/format/SafeFormat.h"
#include "common/logging/LogExport.h"

#include <cstdarg>

namespace CommonLib {

namespace {

// Codes 16 and 17 have no colour of their own here, unlike in LoggerAdvanced.
constexpr LogCodeColour kRowColours[] = { { 0, 0xCCFFCC }, { 10, 0x0000FF }, { 11, 0x8080FF }, { 12, 0x00A5FF },
    { 13, 0x00FFFF }, { 14, 0x00FF00 }, { 15, 0xFF8080 }, { 18, 0xCC6600 } };

} // namespace

// The names must be ones that sharedCell compares with; another would fill its column with "Column
// Out Of Range".
Logger::Logger(bool sortable)
    : LogGrid(sortable, { "Line", "Time", "Result", "Error" }, kRowColours)
{
}

void Logger::logf(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatString(format, args);
    va_end(args);
    logRow(code, std::move(text), std::string());
}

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
        // Taken under the same lock as the append, so two threads cannot get one number or append
        // out of number order.
        const std::uint64_t line = m_nextLine++;
        m_rows.push_back(std::make_shared<LogRow>(line, std::move(time), std::move(text), code));
    }
    notifyRowsChanged();
}

void Logger::logFailure(int code, std::string text, std::string reason)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        const std::uint64_t line = m_nextLine++;
        auto row = std::make_shared<LogRow>(line, localTimeText(), std::move(text), code);
        // Set before the row is appended, so no reader meets the failure without its reason.
        row->error = std::move(reason);
        m_rows.push_back(std::move(row));
    }
    notifyRowsChanged();
}

// The text is kept as it stands: a percent sign in it is not read as a format.
void Logger::logText(std::string text)
{
    logRow(0, std::move(text), std::string());
}

void Logger::logBlank(int)
{
    logRow(0, std::string(), std::string());
}

void Logger::writeRows(std::ostream& out, bool header)
{
    if (header)
        writeColumnNames(out);
    {
        // Held for the whole loop, so threads that log wait until the rows are written. A row 3
        // with code -5 and reason "no reply" becomes 3,10:15:02,Sent,(-5) no reply.
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        for (const auto& row : m_rows) {
            if (header)
                writeCsvRecord(
                    out, { std::to_string(row->line), row->time, row->text, errorField(row->code, row->error) });
            else
                out << row->text << '\n';
        }
    }
    out << (header ? kCsvLineEnd : "\n");
}

int Logger::exportCsv(const std::string& name, bool fullPath, bool header)
{
    return writeExportFile(exportPath(name, fullPath), [&](std::ostream& out) { writeRows(out, header); });
}

} // namespace CommonLib
