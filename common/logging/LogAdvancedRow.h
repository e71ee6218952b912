#pragma once
#include <cstdint>
#include <string>

namespace CommonLib {

// One row of a LoggerAdvanced.
struct LogAdvancedRow {
    LogAdvancedRow(std::uint8_t level, std::uint64_t line, std::string time, std::string text, int code)
        : level(level)
        , line(line)
        , time(std::move(time))
        , text(std::move(text))
        , code(code)
    {
    }
    virtual ~LogAdvancedRow() = default;

    std::uint8_t level;
    std::uint64_t line; // counted from 0 per logger
    std::string time; // time of day
    std::string text;
    std::string error; // why the line's failure happened, in words; empty for other lines
    int code;
};

} // namespace CommonLib
