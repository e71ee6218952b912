#pragma once
#include "common/tables/IGridObserver.h"

#include <memory>
#include <mutex>

namespace GuiLib {
class GridTableListCtrlMFC;
}

// Stands between a document's table in the Config controller and the list that shows it. The
// table announces itself with a grid-changed notice that carries it; the list is given it to
// show, and every later notice goes on to the list. The binding outlives the lists of a view
// (a later control description makes new ones): a new list is handed the table at once, and a
// list that goes is detached first, so the table never calls into a destroyed window.
// Notices may come from any thread.
class GridTableBinding : public CommonLib::IGridObserver {
public:
    GridTableBinding() = default;
    GridTableBinding(const GridTableBinding&) = delete;
    GridTableBinding& operator=(const GridTableBinding&) = delete;

    // GUI thread; nullptr detaches the list.
    void setList(GuiLib::GridTableListCtrlMFC* list);
    std::shared_ptr<CommonLib::IGridTable> table() const;

    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override;
    void onTableReplaced(std::shared_ptr<CommonLib::IGridTable> table) override;
    void onDataChanged() override;
    void onClearSelection() override;
    void onRowCountChanged() override;
    void onShowLastRow() override;
    void onSelectRow(int row) override;

private:
    mutable std::mutex m_mutex;
    GuiLib::GridTableListCtrlMFC* m_list = nullptr;
    std::shared_ptr<CommonLib::IGridTable> m_table;
};
