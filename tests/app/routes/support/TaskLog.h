#pragma once
#include "common/logging/ILogger.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Keeps every line the tasks log, whichever way they log it, with its code (0 for plain text).
class TaskLog : public CommonLib::NullLogger {
public:
    // Called with each line once it is kept, on the thread that logs it: a test does its work at a
    // known step of a run. Set before the run starts.
    std::function<void(int code, const std::string& text)> onLine;

    void logf(int code, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        keep(code, formatted(format, args));
        va_end(args);
    }
    void logf(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        keep(0, formatted(format, args));
        va_end(args);
    }
    void logRow(int code, std::string text, std::string) override { keep(code, std::move(text)); }
    void logText(std::string text) override { keep(0, std::move(text)); }

    std::vector<std::pair<int, std::string>> taken()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rows;
    }
    bool has(int code, const std::string& text)
    {
        const auto rows = taken();
        return std::any_of(
            rows.begin(), rows.end(), [&](const auto& row) { return row.first == code && row.second == text; });
    }
    bool hasText(const std::string& text)
    {
        const auto rows = taken();
        return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.second == text; });
    }

private:
    static std::string formatted(const char* format, va_list args)
    {
        char text[1024];
        std::vsnprintf(text, sizeof text, format, args);
        return text;
    }
    void keep(int code, std::string text)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_rows.emplace_back(code, text);
        }
        if (onLine)
            onLine(code, text);
    }

    std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_rows;
};
