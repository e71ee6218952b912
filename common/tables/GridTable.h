#pragma once
#include "common/observers/ObserverList.h"
#include "common/tables/IGridTable.h"

#include <algorithm>
#include <mutex>

namespace CommonLib {

class ILogger;

// The base of every table: a name, a title, column names with a sort order and a list of
// observers. Derived tables override what they show; the defaults describe a table of
// rowCountValue empty rows. Always owned by a shared pointer (make_shared).
class GridTable : public IGridTable {
public:
    GridTable(std::string name, std::string title, bool sortable);
    ~GridTable() override = default;

    std::string name() override;
    std::string title() override;
    std::size_t rowCount() override;
    std::size_t columnCount() override;
    std::string rowId(std::size_t row) override;
    std::string columnName(std::size_t column) override;
    bool cellTraits(std::size_t row, std::string column, GridCellTraits& traits) override;
    bool cellCheck(std::size_t row, std::string column, int& state) override;
    std::string cellMetaData(std::size_t row, std::size_t column) override;
    void cellCommand(std::size_t row, std::size_t column, std::string text) override;
    void setCellText(std::size_t row, std::string column, std::string text) override;
    std::size_t rowIndexOf(std::string key) override;
    std::uint32_t rowBackColour(std::size_t row) override;
    std::uint32_t rowTextColour(std::size_t row) override;
    void contextMenuItems(MenuItems& items) override;
    bool onMenuCommand(int commandId) override;
    bool sortByColumn(std::string column, bool ascending) override;
    std::string columnEditorOptions(int column) override;
    std::vector<std::string> columnOptions(int column) override;
    void addObserver(IGridObserver* observer) override;
    void removeObserver(IGridObserver* observer) override;
    void toJson(boost::property_tree::ptree& out) override;
    void fromJson(const boost::property_tree::ptree& rows) override;
    void notifyGridChanged(std::shared_ptr<IGrid> grid) override;
    void notifyTablesReplaced(std::shared_ptr<IGrid> grid) override;
    void setCurrentRow(std::size_t row) override;
    bool isDynamic() override;
    bool isAscending() override;
    bool isSortable() override;

    // Reorders the rows by sortOrder in the direction of the last sortByColumn. Tables that
    // keep rows do it under their rows lock and leave the order alone when not sortable.
    virtual void sort();
    virtual void afterSort();
    virtual void rowToJson(unsigned row, boost::property_tree::ptree& out);
    virtual void rowFromJson(const boost::property_tree::ptree& row);
    virtual void clearObservers();
    // Re-read the table's source and notify.
    virtual void refresh();

    void setRowCount(std::size_t count);
    // Replaces the columns, and the sort order with them, unless the names are unchanged.
    void setColumnNames(const std::vector<std::string>& names);
    void addColumn(std::string name);
    // The column names that order a sort, the sort column first.
    std::vector<std::string> sortOrder();

    void notifyClearSelection();
    void notifySelectRow(unsigned row);

    // Writes rows first..end (all when first is beyond end) as padded text lines, one
    // logText per row. widths are tab positions per column; the last one serves the columns
    // beyond the list; null gives 0, 20, 40, 60, 80, 100.
    void logRows(
        ILogger* logger, std::string separator, const std::vector<int>* widths, unsigned first, std::size_t end);

protected:
    std::size_t currentRow() const { return m_currentRow; }
    void setAutoScroll(bool on) { m_autoScroll = on; }

    // Each observer that is still registered when its turn comes (the walk policy of
    // ObserverList), under the table's observer lock.
    template <class Call> void forEachObserver(Call call);

private:
    const std::string m_name;
    const std::string m_title;
    std::size_t m_rowCountValue = 1;

    std::recursive_mutex m_columnsLock; // columns and sort order: changed by sorts from any thread
    std::vector<std::string> m_columns;
    std::vector<std::string> m_sortOrder;

    std::size_t m_currentRow = 0;

    // Held over every registration and whole notifications, so that observers on other threads
    // are told one notification at a time.
    std::recursive_mutex m_observersLock;
    ObserverList<IGridObserver> m_observers; // not owned

    bool m_autoScroll = true;
    bool m_ascending = true;
    const bool m_sortable;
};

template <class Call> void GridTable::forEachObserver(Call call)
{
    std::lock_guard<std::recursive_mutex> lock(m_observersLock);
    m_observers.forEach([&](IGridObserver& observer) { call(&observer); });
}

} // namespace CommonLib
