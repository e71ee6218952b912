#pragma once
#include "common/logging/ILogger.h"
#include "common/logging/LogGrid.h"
#include "common/logging/LogRow.h"

#include <cstdint>
#include <string>

namespace CommonLib {

// The keeping logger: every line becomes a row (line number, time of day, text, code), and the
// logger is itself a table model and a one-table grid, so the log pane shows it directly.
// Any thread may log; observers are told on the logging thread after the rows lock is let go.
// Make it with make_shared: a logger not owned by a shared pointer notifies nobody.
class Logger : public LogGrid<LogRow, ILogger> {
public:
    explicit Logger(bool sortable);

    void logf(int code, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    void logf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void logRow(int code, std::string text, std::string time) override;
    void logFailure(int code, std::string text, std::string reason) override;
    void logText(std::string text) override;
    void logBlank(int unused) override;
    // With header: CSV (see writeCsvRecord), "Line,Time,Result,Error" then "line,time,text,(code)"
    // records; without: the texts alone, one a line. Both end with an empty line.
    void writeRows(std::ostream& out, bool header) override;
    int exportCsv(const std::string& name, bool fullPath, bool header) override;
};

} // namespace CommonLib
