#pragma once
#include "common/logging/ILoggerAdvanced.h"
#include "common/logging/LogAdvancedRow.h"
#include "common/logging/LogGrid.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace CommonLib {

// A keeping logger with a level per row (shown in a first column "Level"). Behaves like Logger,
// except that table observers are told at a rate that falls when rows arrive fast: while 50
// or more rows arrive in a 200 ms window, the pause between notifications in the next window
// is that many milliseconds. Make it with make_shared.
class LoggerAdvanced : public LogGrid<LogAdvancedRow, ILoggerAdvanced> {
public:
    using MillisecondClock = std::function<std::uint64_t()>;

    explicit LoggerAdvanced(bool autoScroll);
    // clock gives elapsed milliseconds for the notification throttle (a steady clock by default).
    LoggerAdvanced(bool autoScroll, MillisecondClock clock);

    void logf(int code, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    void logf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void logRow(int code, std::string text, std::string time) override;
    void logFailure(int code, std::string text, std::string reason) override;
    void logText(std::string text) override;
    void logBlank(int unused) override;
    void writeRows(std::ostream& out, bool header) override;
    int exportCsv(const std::string& name, bool fullPath, bool header) override;

    void logLevelf(std::uint8_t level, int code, const char* format, ...) override
        __attribute__((format(printf, 4, 5)));
    void logLevelf(std::uint8_t level, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    void logLevelRow(std::uint8_t level, int code, std::string text, std::string time) override;
    void logLevelText(std::uint8_t level, std::string text) override;
    void logLevelBlank(std::uint8_t level) override;
    void writeLevelRows(std::uint32_t mask, std::ostream& out, bool header) override;
    void writeLevelRowsTitled(std::uint32_t mask, std::ostream& out, const std::string& title, bool header) override;
    void writeLevelCsv(std::uint32_t mask, std::ostream& out, bool header) override;
    int exportLevelCsv(std::uint32_t mask, const std::string& name, bool fullPath, bool header) override;
    void collectTexts(std::uint32_t mask, std::vector<std::string>& out) override;

private:
    // Every row ends here: kept, then the observers are told (throttled while rows pour in).
    void addRow(std::uint8_t level, int code, std::string text, std::string time, std::string error);

    static constexpr std::uint64_t kWindowMs = 200;
    static constexpr std::uint64_t kBusyRowsPerWindow = 50;

    // The throttle state, kept under the rows lock.
    MillisecondClock m_clock;
    std::uint64_t m_notifyIntervalMs = 0;
    std::uint64_t m_lastNotifyTick = 0;
    std::uint64_t m_windowStart = 0;
    std::uint64_t m_rowsInWindow = 0;
};

} // namespace CommonLib
