/*
 * Stores log lines as rows with a level, writes out the rows a mask selects, and limits how often
 * observers hear of new rows. The logging calls settle level, code and time, mostly through
 * logLevelRow, and meet in addRow, which appends the row and updates the throttle under one lock.
 * The plain ILogger calls derive the level from the code, while the level calls take the caller's.
 * On the way out, the CSV and export calls all run through writeLevelCsv, whereas the titled form
 * and collectTexts walk the rows themselves.
 */
#include "common/logging/LoggerAdvanced.h"

#include "common/format/SafeFormat.h"
#include "common/logging/LogExport.h"
#include "platform/time/Clocks.h"

#include <cstdarg>

namespace CommonLib {

namespace {

// Gives 0 when the clock reads earlier than since; the unsigned difference would otherwise wrap to
// a huge time and end the window at once.
std::uint64_t elapsed(std::uint64_t now, std::uint64_t since)
{
    return now > since ? now - since : 0;
}

// Code 11 has no colour of its own here, unlike in Logger.
constexpr LogCodeColour kAdvancedRowColours[] = { { 0, 0xCCFFCC }, { 10, 0x0000FF }, { 12, 0x00A5FF }, { 13, 0x00FFFF },
    { 14, 0x00FF00 }, { 15, 0xFF8080 }, { 16, 0xFFC0C0 }, { 17, 0x2D52A0 }, { 18, 0xCC6600 } };

} // namespace

LoggerAdvanced::LoggerAdvanced(bool autoScroll)
    : LoggerAdvanced(autoScroll, &PlatformLib::steadyMilliseconds)
{
}

LoggerAdvanced::LoggerAdvanced(bool autoScroll, MillisecondClock clock)
    : LogGrid(true, { "Level", "Line", "Time", "Result", "Error" }, kAdvancedRowColours)
    , m_clock(clock ? std::move(clock) : MillisecondClock(&PlatformLib::steadyMilliseconds))
{
    setAutoScroll(autoScroll);
}

void LoggerAdvanced::logf(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatString(format, args);
    va_end(args);
    // The code decides the level: -3 gives level 1, 12 gives level 2 and 0 gives level 3.
    logLevelRow(logLevelOfCode(code), code, std::move(text), std::string());
}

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

// Level and code are independent here, so a negative code may be logged under any level and still
// gets the error colour.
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
    addRow(level, code, std::move(text), std::move(time), std::string());
}

// Goes to addRow directly, because logLevelRow has no way to pass a reason. The time is always the
// current one.
void LoggerAdvanced::logFailure(int code, std::string text, std::string reason)
{
    addRow(logLevelOfCode(code), code, std::move(text), localTimeText(), std::move(reason));
}

void LoggerAdvanced::addRow(std::uint8_t level, int code, std::string text, std::string time, std::string error)
{
    bool notify = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        const std::uint64_t line = m_nextLine++;
        auto row = std::make_shared<LogAdvancedRow>(level, line, std::move(time), std::move(text), code);
        row->error = std::move(error);
        m_rows.push_back(std::move(row));

        // Read under the lock so that concurrent loggers see the clock move forward only.
        const std::uint64_t now = m_clock();
        ++m_rowsInWindow;
        // A window is closed by the first row that arrives 200 ms or more after its start, and
        // that row still counts in it. If it makes the count 120, notifications are then at least
        // 120 ms apart until the next window closes; a count of 30 sets the pause to 0, so each
        // row notifies again. This runs before the check below, so the closing row is already
        // judged by the new pause.
        if (elapsed(now, m_windowStart) >= kWindowMs) {
            m_windowStart = now;
            m_notifyIntervalMs = m_rowsInWindow >= kBusyRowsPerWindow ? m_rowsInWindow : 0;
            m_rowsInWindow = 0;
        }
        // Rows held back here are shown with the next notification.
        if (elapsed(now, m_lastNotifyTick) >= m_notifyIntervalMs && IGrid::lockedSelf()) {
            // Moved on only when a notification is due and the logger has a shared owner;
            // otherwise the pause would be spent on a notification that reaches nobody.
            m_lastNotifyTick = now;
            notify = true;
        }
    }
    // The decision is made under the lock but acted on after it, so observers can read the rows
    // from other threads while they are told.
    if (notify)
        notifyRowsChanged();
}

void LoggerAdvanced::writeRows(std::ostream& out, bool header)
{
    // The mask covers levels 1 to 6. Rows logged with level 0, which tests bit 31, or level 7 stay
    // in the grid but are left out here.
    writeLevelCsv(kAllLogLevels, out, header);
}

int LoggerAdvanced::exportCsv(const std::string& name, bool fullPath, bool header)
{
    return exportLevelCsv(kAllLogLevels, name, fullPath, header);
}

void LoggerAdvanced::writeLevelRows(std::uint32_t mask, std::ostream& out, bool header)
{
    writeLevelCsv(mask, out, header);
}

void LoggerAdvanced::writeLevelCsv(std::uint32_t mask, std::ostream& out, bool header)
{
    if (header)
        writeColumnNames(out);
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        for (const auto& row : m_rows) {
            // Mask 5 has bits 0 and 2 set and so keeps levels 1 and 3. Skipped rows leave gaps in
            // the Line column, since numbers belong to the rows.
            if (!logLevelInMask(mask, row->level))
                continue;
            if (header)
                writeCsvRecord(out,
                    { std::to_string(row->level), std::to_string(row->line), row->time, row->text,
                        errorField(row->code, row->error) });
            else
                out << row->text << '\n';
        }
    }
    out << (header ? kCsvLineEnd : "\n");
}

void LoggerAdvanced::writeLevelRowsTitled(std::uint32_t mask, std::ostream& out, const std::string& title, bool header)
{
    out << title << '\n';
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
        for (const auto& row : m_rows) {
            if (!logLevelInMask(mask, row->level))
                continue;
            // Without the cast the one-byte level would be streamed as a character.
            if (header)
                out << static_cast<unsigned>(row->level) << ", " << row->line << ", " << row->time << ", ";
            // Texts are not quoted here, so a comma inside one looks like a separator. Text Done
            // with code 12 ends its line as Done, 12.
            out << row->text << ", " << row->code << '\n';
        }
    }
    out << '\n';
}

int LoggerAdvanced::exportLevelCsv(std::uint32_t mask, const std::string& name, bool fullPath, bool header)
{
    // The rows are locked only inside the callback, so a file that cannot be opened returns its
    // error without touching them.
    return writeExportFile(exportPath(name, fullPath), [&](std::ostream& out) { writeLevelCsv(mask, out, header); });
}

void LoggerAdvanced::collectTexts(std::uint32_t mask, std::vector<std::string>& out)
{
    // What out already holds is kept, and the texts follow in the current row order, which a sort
    // may have changed.
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    for (const auto& row : m_rows) {
        if (logLevelInMask(mask, row->level))
            out.push_back(row->text + " [" + std::to_string(row->code) + "]");
    }
}

} // namespace CommonLib
