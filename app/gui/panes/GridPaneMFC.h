#pragma once
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "common/tables/IGridObserver.h"
#include "common/tables/IGridTable.h"

#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace CommonLib {
class IGrid;
}

namespace GuiLib {

// The dockable pane that shows one grid: up to eight title lines from the grid's "title" table
// above a list view bound to its "fields" table. The owning controller talks to it as a grid
// observer from any thread; every request is carried out on the GUI thread.
class GridPaneMFC : public wxPanel, public CommonLib::IGridObserver {
public:
    static constexpr int TitleLines = 8;

    GridPaneMFC(std::string profileName, int listId, ColumnWidths columnWidths, bool unused = false);
    ~GridPaneMFC() override;

    bool create(wxWindow* parent);

    // Lays out again if the grid's table count changed, shows the title and binds the list to
    // the "fields" table. On the GUI thread (queued as WM_GRID_RELOAD by onGridChanged).
    virtual void refresh();
    // Items of the list's own menu, shown when its table offers none.
    void setContextMenu(const CommonLib::MenuItems& items);
    void selectRowById(const std::string& rowId);
    void focusRowById(const std::string& rowId);

    GridTableListCtrlMFC& list() { return *m_list; }
    wxTextCtrl& title() { return *m_title; }
    // "Live update paused...", shown above the list while its live update is paused; a click
    // on it resumes.
    wxStaticText& pausedBanner() { return *m_pausedBanner; }
    // Height of the title area for the current table and title line counts.
    int titleHeight() const;

    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override;
    void onTableReplaced(std::shared_ptr<CommonLib::IGridTable> table) override;
    void onClearSelection() override;
    void onRowCountChanged() override;
    void onShowLastRow() override;
    void onSelectRow(int row) override;

private:
    // The least width or height the title or the list is laid out in; below it the part is
    // hidden.
    static constexpr int kMinPartSize = 48;
    void layout();
    void updateTitle();
    std::shared_ptr<CommonLib::IGrid> grid();
    void onGridMessage(wxThreadEvent& event);

    std::array<wxTextAttr, TitleLines> m_lineFormats;
    std::size_t m_titleLineCount = 5;
    std::size_t m_tableCount = 1;
    std::mutex m_gridLock; // the grid pointer only
    std::shared_ptr<CommonLib::IGrid> m_grid;
    const int m_listId;
    wxTextCtrl* m_title = nullptr;
    wxStaticText* m_pausedBanner = nullptr;
    GridTableListCtrlMFC* m_list = nullptr; // a child window: destroyed with the pane
    std::atomic<bool> m_reloadQueued { false };
};

} // namespace GuiLib
