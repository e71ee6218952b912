#pragma once
#include "common/logging/ILogger.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CommonLib {

// Bit (level - 1) of a mask selects a level; level 0 is bit 31.
constexpr std::uint32_t kAllLogLevels = 63; // levels 1 to 6

constexpr bool logLevelInMask(std::uint32_t mask, std::uint8_t level)
{
    return ((mask >> ((static_cast<unsigned>(level) - 1u) & 31u)) & 1u) != 0;
}

// The level the plain ILogger operations give a row: 1 for failures, 2 for positive row kinds,
// 3 for plain texts.
constexpr std::uint8_t logLevelOfCode(int code)
{
    return code < 0 ? 1 : (code > 0 ? 2 : 3);
}

// A logger whose rows carry a level, so that writing and exporting can pick levels by mask.
class ILoggerAdvanced : public ILogger {
public:
    virtual void logLevelf(std::uint8_t level, int code, const char* format, ...) __attribute__((format(printf, 4, 5)))
    = 0;
    virtual void logLevelf(std::uint8_t level, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
    // The core entry; an empty time is replaced by the current local time of day.
    virtual void logLevelRow(std::uint8_t level, int code, std::string text, std::string time) = 0;
    virtual void logLevelText(std::uint8_t level, std::string text) = 0;
    virtual void logLevelBlank(std::uint8_t level) = 0;
    virtual void writeLevelRows(std::uint32_t mask, std::ostream& out, bool header) = 0;
    // The title line, then the selected rows as "level, line, time, text, code" (header) or
    // "text, code"; no column-name line.
    virtual void writeLevelRowsTitled(std::uint32_t mask, std::ostream& out, const std::string& title, bool header) = 0;
    virtual void writeLevelCsv(std::uint32_t mask, std::ostream& out, bool header) = 0;
    // 0, or QVN_ERR_EXPORT_FILE when the file could not be opened or written.
    virtual int exportLevelCsv(std::uint32_t mask, const std::string& name, bool fullPath, bool header) = 0;
    // Appends "text [code]" for each selected row.
    virtual void collectTexts(std::uint32_t mask, std::vector<std::string>& out) = 0;
};

} // namespace CommonLib
