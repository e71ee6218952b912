/*
 * Relays table notices to at most one attached list and remembers the latest table even while no
 * list is attached. One mutex guards both pointers and stays held while a notice runs in the list,
 * so detaching waits for a running notice to end. That mutex is not recursive: a list handling a
 * notice must not call back into the binding on the same thread.
 */
#include "app/shell/views/GridTableBinding.h"

#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "common/tables/IGrid.h"

void GridTableBinding::setList(GuiLib::GridTableListCtrlMFC* list)
{
    std::shared_ptr<CommonLib::IGridTable> table;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_list = list;
        table = m_table;
    }
    // Outside the lock: showing the table reads it, and the table may be notifying us.
    if (list && table)
        list->onTableReplaced(table);
}

std::shared_ptr<CommonLib::IGridTable> GridTableBinding::table() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_table;
}

void GridTableBinding::onGridChanged(std::shared_ptr<CommonLib::IGrid> grid)
{
    std::shared_ptr<CommonLib::IGridTable> table = grid ? grid->tableAt(0) : nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null grid, or a first table that is null or already stored, keeps the stored table and
    // passes on as a plain change.
    if (table && table != m_table) {
        m_table = table;
        if (m_list)
            m_list->onTableReplaced(table);
    } else if (m_list) {
        m_list->onGridChanged(grid);
    }
}

void GridTableBinding::onTableReplaced(std::shared_ptr<CommonLib::IGridTable> table)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored even when null; a list attached after that is handed nothing.
    m_table = table;
    if (m_list)
        m_list->onTableReplaced(table);
}

void GridTableBinding::onDataChanged()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a list the notice is dropped, not queued.
    if (m_list)
        m_list->onDataChanged();
}

void GridTableBinding::onClearSelection()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_list)
        m_list->onClearSelection();
}

void GridTableBinding::onRowCountChanged()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_list)
        m_list->onRowCountChanged();
}

void GridTableBinding::onShowLastRow()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_list)
        m_list->onShowLastRow();
}

void GridTableBinding::onSelectRow(int row)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_list)
        m_list->onSelectRow(row);
}
