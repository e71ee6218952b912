#pragma once
#include <cstdint>
#include <string>

namespace CommonLib {

// One row of a Logger.
struct LogRow {
    LogRow(std::uint64_t line, std::string time, std::string text, int code)
        : line(line)
        , time(std::move(time))
        , text(std::move(text))
        , code(code)
    {
    }
    virtual ~LogRow() = default;

    std::uint64_t line; // counted from 0 per logger
    std::string time; // time of day
    std::string text;
    std::string error; // why the line's failure happened, in words; empty for other lines
    int code; // 0 for plain texts
};

} // namespace CommonLib
