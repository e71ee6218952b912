/*
 * Supplies the shared behaviour of tables: column names, sort order, JSON framing and observer
 * notification, with neutral defaults for what derived tables override. A sort request updates the
 * column order and direction, then calls the virtual sort() and afterSort(). JSON likewise passes
 * row by row through rowToJson() and rowFromJson(). Columns and observers have separate recursive
 * locks, the second held for the whole of a notification.
 */
#include "common/tables/GridTable.h"

#include "common/format/SafeFormat.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridObserver.h"

#include <boost/property_tree/ptree.hpp>

namespace CommonLib {

using boost::property_tree::ptree;

GridTable::GridTable(std::string name, std::string title, bool sortable)
    : m_name(std::move(name))
    , m_title(std::move(title))
    , m_sortable(sortable)
{
}

std::string GridTable::name()
{
    return m_name;
}

std::string GridTable::title()
{
    return m_title;
}

std::size_t GridTable::rowCount()
{
    return m_rowCountValue;
}

std::size_t GridTable::columnCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_columnsLock);
    return m_columns.size();
}

std::string GridTable::rowId(std::size_t row)
{
    // Asks the virtual rowCount(), so an override's count sets the limit. Row 5 gives "ROW_05" and
    // row 123 gives "ROW_123", as two digits are only the minimum.
    if (row < rowCount())
        return formatString("ROW_%02d", static_cast<int>(row));
    return "Row Id Error";
}

std::string GridTable::columnName(std::size_t column)
{
    std::lock_guard<std::recursive_mutex> lock(m_columnsLock);
    return column < m_columns.size() ? m_columns[column] : std::string();
}

bool GridTable::cellTraits(std::size_t, std::string, GridCellTraits&)
{
    return false;
}

bool GridTable::cellCheck(std::size_t, std::string, int&)
{
    return false;
}

std::string GridTable::cellMetaData(std::size_t, std::size_t)
{
    return {};
}

void GridTable::cellCommand(std::size_t, std::size_t, std::string) { }

void GridTable::setCellText(std::size_t, std::string, std::string) { }

// The default gives row 0 for every key, so here 0 does not tell a match from a miss.
std::size_t GridTable::rowIndexOf(std::string)
{
    return 0;
}

std::uint32_t GridTable::rowBackColour(std::size_t)
{
    return 0xFFFFFFFFu; // no colour
}

std::uint32_t GridTable::rowTextColour(std::size_t)
{
    return 0;
}

void GridTable::contextMenuItems(MenuItems&) { }

bool GridTable::onMenuCommand(int)
{
    return false;
}

bool GridTable::sortByColumn(std::string column, bool ascending)
{
    m_ascending = ascending;
    {
        std::lock_guard<std::recursive_mutex> lock(m_columnsLock);
        // The chosen column moves to the front and the others keep their order, so earlier choices
        // can settle ties: A, B, C sorted by C becomes C, A, B, and then by B becomes B, C, A.
        std::vector<std::string> order { column };
        bool known = false;
        for (const std::string& name : m_sortOrder) {
            if (name == column)
                known = true;
            else
                order.push_back(name);
        }
        // An unknown column leaves the order as it was, yet the new direction is kept and the sort
        // still runs.
        if (known)
            m_sortOrder = std::move(order);
    }
    // Runs after the columns lock is released, so that lock is not held here while an override
    // takes its own rows lock.
    sort();
    afterSort();
    return true;
}

std::string GridTable::columnEditorOptions(int)
{
    return {};
}

std::vector<std::string> GridTable::columnOptions(int)
{
    return {};
}

// The pointer is not owned, so an observer has to be removed before it is destroyed.
void GridTable::addObserver(IGridObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_observersLock);
    m_observers.add(observer);
}

// Waits while another thread is notifying, so that notification is over when this returns. The
// recursive lock lets an observer remove itself from within its own call.
void GridTable::removeObserver(IGridObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_observersLock);
    m_observers.remove(observer);
}

void GridTable::clearObservers()
{
    std::lock_guard<std::recursive_mutex> lock(m_observersLock);
    m_observers.clear();
}

void GridTable::toJson(ptree& out)
{
    out.put("table_name", title());
    ptree rows;
    // The count is read once, before the first row. With the default rowToJson() each row becomes
    // an empty object.
    const std::size_t count = rowCount();
    for (std::size_t row = 0; row < count; ++row) {
        ptree one;
        rowToJson(static_cast<unsigned>(row), one);
        rows.push_back(ptree::value_type("", one));
    }
    out.add_child("rows", rows);
}

// Rows are handed on in document order and nothing is cleared first; whether they replace or add
// to existing data is up to rowFromJson().
void GridTable::fromJson(const ptree& rows)
{
    for (const ptree::value_type& row : rows)
        rowFromJson(row.second);
}

void GridTable::notifyGridChanged(std::shared_ptr<IGrid> grid)
{
    if (!grid)
        return;
    // One lock over both passes, so no observer sees a scroll before every observer has the grid.
    std::lock_guard<std::recursive_mutex> lock(m_observersLock);
    forEachObserver([&](IGridObserver* observer) { observer->onGridChanged(grid); });
    // The scroll comes second so that observers already have the new grid when asked to show its
    // last row.
    if (m_autoScroll)
        forEachObserver([](IGridObserver* observer) { observer->onShowLastRow(); });
}

void GridTable::notifyTablesReplaced(std::shared_ptr<IGrid> grid)
{
    if (!grid)
        return;
    // One observer is told of all the tables before the next observer is told of the first.
    forEachObserver([&](IGridObserver* observer) {
        // The count is read again after every call: an observer may change the grid.
        for (unsigned index = 0; index < grid->tableCount(); ++index)
            observer->onTableReplaced(grid->tableAt(index));
    });
}

void GridTable::notifyClearSelection()
{
    forEachObserver([](IGridObserver* observer) { observer->onClearSelection(); });
}

// Only tells the observers; m_currentRow is changed by setCurrentRow() alone.
void GridTable::notifySelectRow(unsigned row)
{
    forEachObserver([&](IGridObserver* observer) { observer->onSelectRow(static_cast<int>(row)); });
}

void GridTable::setCurrentRow(std::size_t row)
{
    m_currentRow = row;
}

bool GridTable::isDynamic()
{
    return false;
}

bool GridTable::isAscending()
{
    return m_ascending;
}

bool GridTable::isSortable()
{
    return m_sortable;
}

void GridTable::sort() { }

void GridTable::afterSort() { }

void GridTable::rowToJson(unsigned, ptree&) { }

void GridTable::rowFromJson(const ptree&) { }

void GridTable::refresh() { }

// Stores the number without telling observers; they hear of it only through a separate
// notification.
void GridTable::setRowCount(std::size_t count)
{
    m_rowCountValue = count;
}

void GridTable::setColumnNames(const std::vector<std::string>& names)
{
    std::lock_guard<std::recursive_mutex> lock(m_columnsLock);
    // The comparison includes the order, so the same names rearranged count as new columns and
    // reset the sort order.
    if (names == m_columns)
        return; // keeps the user's sort order
    m_columns = names;
    m_sortOrder = m_columns;
}

void GridTable::addColumn(std::string name)
{
    std::lock_guard<std::recursive_mutex> lock(m_columnsLock);
    m_columns.push_back(name);
    // A new column goes last in the sort order, so it decides only between rows equal in all the
    // others.
    m_sortOrder.push_back(std::move(name));
}

// Returns a copy, so a sort can work through it without the columns lock while another thread
// changes the order.
std::vector<std::string> GridTable::sortOrder()
{
    std::lock_guard<std::recursive_mutex> lock(m_columnsLock);
    return m_sortOrder;
}

} // namespace CommonLib
