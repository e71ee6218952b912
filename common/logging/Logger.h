#pragma once
#include "common/logging/ILogger.h"
#include "common/logging/LogRow.h"
#include "common/tables/GridTable.h"
#include "common/tables/SelfGrid.h"

#include <memory>
#include <mutex>
#include <vector>

namespace CommonLib {

// The keeping logger: every line becomes a row (line number, time of day, text, code), and the
// logger is itself a table model and a one-table grid, so the log pane shows it directly.
// Any thread may log; observers are told on the logging thread after the rows lock is let go.
// Make it with make_shared: a logger not owned by a shared pointer notifies nobody.
class Logger : public ILogger, public GridTable, public SelfGrid {
public:
    static constexpr int kExportCommand = 12000; // handled by the list view itself
    static constexpr int kClearCommand = 12002;

    explicit Logger(bool sortable);

    void logf(int code, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    void flush() override;
    void logf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void logRow(int code, std::string text, std::string time) override;
    void logText(std::string text) override;
    void logBlank(int unused) override;
    void clear() override;
    // With header: CSV, "Line, Time, Result, Error" then "line, time, text,  (code)" rows;
    // without: the texts alone. Both end with an empty line.
    void writeRows(std::ostream& out, bool header) override;
    int exportCsv(const std::string& name, bool fullPath, bool header) override;
    int result(bool passed) override;

    std::size_t rowCount() override;
    std::string rowId(std::size_t row) override;
    std::string cellText(std::size_t row, std::string column) override;
    std::string cellMetaData(std::size_t row, std::size_t column) override;
    std::uint32_t rowBackColour(std::size_t row) override;
    void contextMenuItems(MenuItems& items) override;
    bool onMenuCommand(int commandId) override;
    void sort() override;

protected:
    std::string gridName() override { return title(); }

private:
    void notifyRowsChanged();

    std::recursive_mutex m_rowsLock; // re-entered: clear sorts while holding it
    std::vector<std::shared_ptr<LogRow>> m_rows;
    std::uint64_t m_nextLine = 0;
};

} // namespace CommonLib
