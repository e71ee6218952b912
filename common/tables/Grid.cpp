/*
 * Keeps an ordered list of shared tables and finds them by name or position, answering a shared
 * placeholder when a lookup fails. The list and the placeholder are guarded by one recursive lock.
 * Writing JSON goes through the tables in order, while reading selected data finds each table by
 * name, gives it its rows and then has it notify its observers.
 */
#include "common/tables/Grid.h"

#include "common/tables/IGridTable.h"
#include "common/tables/MockGridTable.h"

#include <boost/property_tree/ptree.hpp>

namespace CommonLib {

using boost::property_tree::ptree;

Grid::Grid(std::string name)
    : m_name(std::move(name))
{
}

std::string Grid::name()
{
    return m_name;
}

std::size_t Grid::tableCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_tablesLock);
    return m_tables.size();
}

std::shared_ptr<IGridTable> Grid::tableByName(std::string name)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_tablesLock);
        for (const auto& table : m_tables) {
            if (table && table->name() == name)
                return table;
        }
    }
    return placeholderTable();
}

std::shared_ptr<IGridTable> Grid::tableAt(unsigned index)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_tablesLock);
        if (index < m_tables.size())
            return m_tables[index];
    }
    return placeholderTable();
}

// Names are not checked for duplicates: a second table of the same name is reached through tableAt
// only.
void Grid::addTable(std::shared_ptr<IGridTable> table)
{
    std::lock_guard<std::recursive_mutex> lock(m_tablesLock);
    m_tables.push_back(std::move(table));
}

void Grid::clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_tablesLock);
    m_tables.clear();
}

// Creation happens under the lock, so concurrent failed lookups share one table. It also survives
// clear().
std::shared_ptr<IGridTable> Grid::placeholderTable()
{
    std::lock_guard<std::recursive_mutex> lock(m_tablesLock);
    if (!m_placeholder)
        m_placeholder = makeErrorTable(1, 1);
    return m_placeholder;
}

void Grid::toJson(ptree& out)
{
    // The copy lets the tables write themselves without m_tablesLock held, and keeps them alive if
    // clear() runs meanwhile.
    std::vector<std::shared_ptr<IGridTable>> tables;
    {
        std::lock_guard<std::recursive_mutex> lock(m_tablesLock);
        tables = m_tables;
    }
    for (const auto& table : tables) {
        ptree one;
        table->toJson(one);
        out.push_back(ptree::value_type("", one));
    }
}

void Grid::readSelectedData(const ptree& in)
{
    const ptree& selected = in.get_child("controls_selected_data");
    for (const ptree::value_type& entry : selected) {
        // An unknown name yields the placeholder, which then takes the rows and the notification.
        // If a later entry throws, the tables already read keep their new rows.
        const std::shared_ptr<IGridTable> table = tableByName(entry.second.get<std::string>("table_name"));
        table->fromJson(entry.second.get_child("rows"));
        // A table that is a grid of its own is told as itself, as when it was bound: its observer
        // shows the first table of the grid it is told of, which here would be another table.
        const std::shared_ptr<IGrid> own = std::dynamic_pointer_cast<IGrid>(table);
        table->notifyGridChanged(own ? own : lockedSelf());
    }
}

} // namespace CommonLib
