#pragma once
#include "common/errors/QuorErr.h"
#include "common/tables/Grid.h"
#include "common/tables/GridTable.h"

#include <mutex>
#include <string>
#include <vector>

namespace GuiTest {

// A device record table as the property pane sees one: columns "Property", "Value", "Unit";
// each row has an id, a value, a unit and cell metadata. Writes are recorded; a table told to
// fail throws as a device table does when the device refuses.
class PropertyTestTable : public CommonLib::GridTable {
public:
    struct Row {
        std::string id;
        std::string value;
        std::string unit;
        std::string meta;
    };
    struct Write {
        std::size_t row;
        std::size_t column;
        std::string text;
    };

    PropertyTestTable(std::string title, std::vector<Row> rows, bool refreshesInPlace = false)
        : GridTable(title, title, false)
        , m_rows(std::move(rows))
        , m_dynamic(refreshesInPlace)
    {
        setColumnNames({ "Property", "Value", "Unit" });
    }

    std::size_t rowCount() override
    {
        return locked([&] { return m_rows.size(); });
    }
    std::string rowId(std::size_t row) override
    {
        return locked([&] { return at(row).id; });
    }
    std::string cellText(std::size_t row, std::string column) override
    {
        return locked([&] {
            ++m_reads;
            const Row& r = at(row);
            return column == "Value" ? r.value : column == "Unit" ? r.unit : r.id;
        });
    }
    std::string cellMetaData(std::size_t row, std::size_t) override
    {
        return locked([&] { return at(row).meta; });
    }
    void cellCommand(std::size_t row, std::size_t column, std::string text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_failing)
            throw CommonLib::QuorErr(-1, "Device refused the value");
        m_writes.push_back({ row, column, text });
        if (row < m_rows.size())
            m_rows[row].value = text;
    }
    // Rows that can be edited stand out in light green, as the device tables mark theirs.
    std::uint32_t rowBackColour(std::size_t row) override
    {
        return locked([&] { return at(row).meta.empty() ? 0xFFFFFFFFu : 0xCCFFCCu; });
    }
    bool isDynamic() override { return m_dynamic; }

    void setRows(std::vector<Row> rows)
    {
        locked([&] {
            m_rows = std::move(rows);
            return 0;
        });
    }
    void setValue(std::size_t row, std::string value)
    {
        locked([&] {
            m_rows.at(row).value = value;
            return 0;
        });
    }
    void setMeta(std::size_t row, std::string meta)
    {
        locked([&] {
            m_rows.at(row).meta = meta;
            return 0;
        });
    }
    void setFailing(bool failing)
    {
        locked([&] {
            m_failing = failing;
            return 0;
        });
    }
    std::vector<Write> writes()
    {
        return locked([&] { return m_writes; });
    }
    int reads()
    {
        return locked([&] { return m_reads; });
    }

private:
    template <class F> auto locked(F f) -> decltype(f())
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return f();
    }
    const Row& at(std::size_t row) const
    {
        static const Row none;
        return row < m_rows.size() ? m_rows[row] : none;
    }

    std::mutex m_lock;
    std::vector<Row> m_rows;
    std::vector<Write> m_writes;
    bool m_dynamic;
    bool m_failing = false;
    int m_reads = 0;
};

// A grid of tables, made in a file of its own: g++ 12 misreads the virtual shared-from-this base
// of grids and tables when this is inlined next to a table type (a false -Warray-bounds).
std::shared_ptr<CommonLib::Grid> makeTestGrid(const std::vector<std::shared_ptr<CommonLib::IGridTable>>& tables);

} // namespace GuiTest
