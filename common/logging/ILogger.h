#pragma once
#include <ostream>
#include <string>

namespace CommonLib {

class ILoggerBasic {
public:
    virtual ~ILoggerBasic() = default;
    virtual void logf(int code, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
    virtual void flush() = 0;
};

// The logger every task, runtime object and controller writes through. logRow is the core
// entry: every other way of logging ends in it. Any thread may log.
class ILogger : public ILoggerBasic {
public:
    using ILoggerBasic::logf;
    virtual void logf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // An empty time is replaced by the current local time of day.
    virtual void logRow(int code, std::string text, std::string time) = 0;
    virtual void logText(std::string text) = 0;
    virtual void logBlank(int unused) = 0;
    virtual void clear() = 0;
    virtual void writeRows(std::ostream& out, bool header) = 0;
    // 0, or QVN_ERR_EXPORT_FILE when the file could not be opened or written.
    virtual int exportCsv(const std::string& name, bool fullPath, bool header) = 0;
    // Logs a test verdict: 0 for passed, QVN_ERR_TEST_FAILED otherwise.
    virtual int result(bool passed) = 0;
    // A failure told to the user: text says what failed, reason why, in words. A logger with an
    // "Error" column shows the reason there; others append it to the text.
    virtual void logFailure(int code, std::string text, std::string reason)
    {
        logRow(code, text + ": " + reason, std::string());
    }
};

// Discards everything; stands in wherever no logging is wanted.
class NullLogger : public ILogger {
public:
    void logf(int, const char*, ...) override {}
    void flush() override {}
    void logf(const char*, ...) override {}
    void logRow(int, std::string, std::string) override {}
    void logText(std::string) override {}
    void logBlank(int) override {}
    void clear() override {}
    void writeRows(std::ostream&, bool) override {}
    int exportCsv(const std::string&, bool, bool) override { return 0; }
    int result(bool) override { return 0; }
};

} // namespace CommonLib
