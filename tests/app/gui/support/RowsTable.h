/*
 * Serves grid tests as an in-memory table whose cells are strings. Views read it through the
 * overridden queries and hand their edits, commands, sorts and menu choices to methods that append
 * them to public vectors, which a test can then inspect. An edit is also applied to the rows,
 * while a sort is only recorded. Changes from the program side go through change, appendRow and
 * removeLastRow, which alter the rows under the lock, release it and then notify the observers.
 */
#pragma once
#include "common/tables/GridTable.h"
#include "common/tables/IGridObserver.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace GuiTest {

// A table of text rows that any thread may change, with per-column editor kinds and options,
// and a record of what views asked it to change.
class RowsTable : public CommonLib::GridTable {
public:
    RowsTable(std::vector<std::string> columns, std::size_t rows, std::string name = "fields")
        : GridTable(std::move(name), "Rows", true)
        , m_columns(columns)
    {
        setColumnNames(columns);
        for (std::size_t row = 0; row < rows; ++row)
            m_rows.push_back(defaultRow(row));
    }

    // Cell text is the column name and the row number, so column "Name" in row 3 holds "Name 3"
    // and a test can work out what to expect.
    std::vector<std::string> defaultRow(std::size_t row) const
    {
        std::vector<std::string> cells;
        for (const std::string& column : m_columns)
            cells.push_back(column + " " + std::to_string(row));
        return cells;
    }

    std::size_t rowCount() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        return m_rows.size();
    }
    std::string cellText(std::size_t row, std::string column) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        const int at = columnIndex(column);
        // A row past the end or an unknown column gives empty text, since rows may go away between
        // a view's count and its read.
        return row < m_rows.size() && at >= 0 ? m_rows[row][static_cast<std::size_t>(at)] : std::string();
    }
    bool cellTraits(std::size_t row, std::string column, CommonLib::GridCellTraits& traits) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        const auto kind = kinds.find(column);
        if (kind != kinds.end())
            traits.editor = kind->second;
        const auto colour = backColours.find(row);
        if (colour != backColours.end())
            traits.setBackColour(colour->second);
        return true;
    }
    bool cellCheck(std::size_t row, std::string column, int& state) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // cellText takes the same lock again, which is why the mutex is recursive.
        state = cellText(row, column) == "1" ? 1 : 0;
        return true;
    }
    void setCellText(std::size_t row, std::string column, std::string text) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Recorded before the bounds are tested, so a request for a cell that does not exist is
        // seen too.
        edits.push_back({ row, column, text });
        const int at = columnIndex(column);
        if (row >= m_rows.size() || at < 0)
            return;
        std::string& cell = m_rows[row][static_cast<std::size_t>(at)];
        // A check box ignores the text and flips: "1" becomes "0", everything else becomes "1".
        // For other columns an empty text leaves the cell as it was.
        if (kinds.count(column) && kinds[column] == CommonLib::GridCellTraits::EditorCheckBox)
            cell = cell == "1" ? "0" : "1";
        else if (!text.empty())
            cell = text;
    }
    void cellCommand(std::size_t row, std::size_t column, std::string text) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        commands.push_back({ row, std::to_string(column), text });
    }
    std::string cellMetaData(std::size_t row, std::size_t column) override
    {
        return "meta " + std::to_string(row) + "/" + std::to_string(column);
    }
    std::string columnEditorOptions(int) override { return editorOptions; }
    bool sortByColumn(std::string column, bool ascending) override
    {
        // Sorts reuse Edit: the row is a filler 0 and text holds the direction.
        sorts.push_back({ 0, column, ascending ? "ascending" : "descending" });
        return true;
    }
    bool onMenuCommand(int id) override
    {
        menuCommands.push_back(id);
        return true;
    }

    // Changes one cell and tells the observers, as a runtime thread does.
    void change(std::size_t row, std::size_t column, std::string text)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            // Row and column must exist already; the indexes are used as given.
            m_rows[row][column] = std::move(text);
        }
        // Sent after the lock is released, so an observer that waits for another thread reading
        // this table does not deadlock.
        notifyChanged();
    }
    void appendRow()
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_rows.push_back(defaultRow(m_rows.size()));
        }
        notifyChanged();
    }
    void removeLastRow()
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            // Needs at least one row.
            m_rows.pop_back();
        }
        notifyChanged();
    }
    void notifyChanged()
    {
        forEachObserver([](CommonLib::IGridObserver* observer) { observer->onGridChanged(nullptr); });
    }

    struct Edit {
        std::size_t row;
        std::string column;
        std::string text;
    };
    std::map<std::string, int> kinds;
    std::map<std::size_t, std::uint32_t> backColours;
    std::string editorOptions;
    std::vector<Edit> edits;
    std::vector<Edit> commands;
    std::vector<Edit> sorts;
    std::vector<int> menuCommands;

private:
    int columnIndex(const std::string& column) const
    {
        for (std::size_t at = 0; at < m_columns.size(); ++at)
            if (m_columns[at] == column)
                return static_cast<int>(at);
        return -1;
    }

    std::recursive_mutex m_lock;
    std::vector<std::string> m_columns;
    std::vector<std::vector<std::string>> m_rows;
};

} // namespace GuiTest
