#pragma once
#include "app/gui/listview/ColumnStateStore.h"
#include "app/gui/listview/GridMessages.h"
#include "app/gui/listview/IGridReflect.h"
#include "common/tables/IGridObserver.h"

#include <wx/grid.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace CommonLib {
class IGridTable;
}

namespace GuiLib {

class GridTableAdapter;

// Column index -> width in pixels; a column without an entry is 100 pixels wide.
using ColumnWidths = std::map<int, int>;

// The list through which the program's tables are shown. Holds no rows: every cell is asked of
// the bound table when it is drawn. Table changes from any thread arrive as observer calls,
// which only queue a message; the list redraws on the GUI thread, and then only the visible
// rows whose contents changed.
class GridTableListCtrlMFC : public wxGrid, public CommonLib::IGridObserver {
public:
    static constexpr int CommandExportCsv = 12000;
    static constexpr int CommandSupportMail = 12001;
    static constexpr int CommandResumeLive = 12003;
    // Table changes are drawn at most this often: a live table changing hundreds of times a
    // second costs one pass over the visible rows per interval.
    static constexpr std::chrono::milliseconds RedrawInterval { 250 };

    GridTableListCtrlMFC(std::string profileName, ColumnWidths columnWidths);
    ~GridTableListCtrlMFC() override;

    bool create(const wxRect& rect, wxWindow* parent, int id);

    // Builds the columns from the bound table unless it has none or the same names as before;
    // hidden: indexes of columns to hide afterwards.
    void rebuildColumns(const ColumnWidths& widths, const std::vector<int>& hidden);
    void setValueColumnTitle(const std::string& text);
    // The first selected row loses its selection. From any thread: carried out on the GUI thread,
    // where the listener hears that the list has no chosen row now (its table cleared it: the
    // row went, or a row of another list was chosen).
    void clearSelection();
    // Heard on the GUI thread when the list lost its choice or shows its rows anew: a row that
    // went may have been the one shown elsewhere.
    void setChoiceOrRowsChangedListener(std::function<void()> listener) { m_choiceOrRowsChanged = std::move(listener); }
    void addListener(IGridReflect* listener);
    // Removes every entry of listener.
    void removeListener(IGridReflect* listener);
    // The bound table or, before one is bound, a placeholder of one row and one column.
    std::shared_ptr<CommonLib::IGridTable> table();
    // Binds table and rebuilds the columns; on the GUI thread.
    void assignTable(std::shared_ptr<CommonLib::IGridTable> table);
    // Publishes the table's row count and repaints the visible rows whose contents changed.
    void refresh();
    // See exportTableCsv: 0 or QVN_ERR_EXPORT_FILE.
    int exportCsv(const std::string& path);
    // The end of an edit of (row, column): the table is given the new text, or the empty text
    // when there is none; listeners are told. Answers accepted.
    bool onEditComplete(int row, int column, bool hasText, const std::string& text, bool accepted);
    // A context-menu command: export, support mail or the table's own.
    void handleMenuCommand(int id);
    // Opens the list's menu at point (client coordinates): the table's items, the list's own
    // items, "Export to CSV file..." and, while the live update is paused, its resume command.
    void showContextMenu(const wxPoint& point);
    // Items the pane adds to every menu of the list; their commands go up to the frame.
    wxMenu& ownMenu() { return m_ownMenu; }
    // Asked for each own item as the menu opens: whether it is enabled, with its label (the
    // item's own on the way in) to show; the command's owner knows. Unset, every item is
    // enabled as it stands.
    using OwnItemState = std::function<bool(int id, std::string& label)>;
    void setOwnItemState(OwnItemState state) { m_ownItemState = std::move(state); }
    // Where the last menu was opened, in screen coordinates; wxDefaultPosition before the first.
    wxPoint lastMenuPosition() const { return m_lastMenuPosition; }
    // How the menu is run at a point of the list's parent (the window it pops up from): the
    // chosen id or wxID_NONE; replaced by tests.
    using MenuRunner = std::function<int(wxMenu&, const wxPoint&)>;
    void setMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }
    // How the export's file is chosen: the path, or empty when cancelled; the save dialog
    // unless replaced by tests.
    using ExportPathChooser = std::function<std::string()>;
    void setExportPathChooser(ExportPathChooser chooser) { m_exportPathChooser = std::move(chooser); }

    // Clicking a column header orders the rows by it, clicking it again reverses the order. The
    // table is asked to order its rows and the list shows them in that column's order even when
    // the table keeps its own: tableRow maps a shown row to the table's row, viewRow back.
    void sortBy(int column);
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    std::size_t tableRow(int viewRow) const;
    int viewRow(std::size_t tableRow) const;

    // A live list follows its newest rows. Once the user scrolls away from the bottom (wheel,
    // keys, scroll bar) it stops following and stops redrawing changed rows until the user is
    // back at the bottom or resumes it. listener hears of each change of the paused state.
    bool isLivePaused() const { return m_paused; }
    void resumeLive();
    void setPausedListener(std::function<void(bool)> listener) { m_pausedListener = std::move(listener); }
    const std::vector<std::string>& columnNames() const { return m_columnNames; }
    // The widths the columns are first made with, by column index.
    const ColumnWidths& columnWidths() const { return m_columnWidths; }
    // Rows repainted because their contents changed, since construction.
    std::size_t repaintedRows() const { return m_repaintedRows; }
    int columnKind(int column) const;
    // For a check column the index into imageList() the table gives for the cell (0 unticked,
    // 1 ticked); -1 for any other column.
    int cellImage(int row, int column);
    // 16 x 16 images drawn in check cells; the check-box images are added with the first check
    // column.
    wxImageList& imageList() { return m_imageList; }
    // Keeps the columns' widths, order and visibility as now shown under the profile "Default"
    // of the list's section in the settings file; 0 or QVN_ERR_SETTINGS_WRITE. Called when the
    // user resized or moved a column.
    int saveColumnState();
    // "There are no items to show in this view.", there while the table has no rows (null
    // otherwise: a hidden child of the grid window would be moved by every scroll, which GTK
    // refuses with a critical warning).
    wxStaticText* emptyText() const { return m_emptyText; }
    // Selects and focuses row unless it is selected already; on the GUI thread.
    void selectRow(int row);
    // The row chosen as a click chooses it: selected, focused and its command run, even when it
    // shows selected already; on the GUI thread.
    void chooseRow(int row);

    // IGridObserver: called on the thread that changed the table.
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override;
    void onTableReplaced(std::shared_ptr<CommonLib::IGridTable> table) override;
    void onShowLastRow() override;

protected:
    // The file to export to, chosen by the user in a save dialog; empty when cancelled.
    virtual std::string chooseExportPath();
    // Tells the user that path could not be written.
    virtual void reportExportFailure(const std::string& path);
    // Hands the user's mail program (MapiMail) a "Support data logs" mail to the support address
    // of the settings file with the file attached, without waiting for it. False when it was not
    // started (no address set, no mail program); otherwise whenEnded is told, from a thread of
    // its own, whether the mail program took the mail once it has ended.
    virtual bool sendSupportMail(const std::string& path, std::function<void(bool taken)> whenEnded);
    // Shows "Failed to send data log email".
    virtual void reportMailFailure();

private:
    void onGridMessage(wxThreadEvent& event);
    // A queued reload: now, or when the redraw interval since the last one has passed.
    void reloadWhenDue();
    void onCellLeftClick(wxGridEvent& event);
    void onSelectCell(wxGridEvent& event);
    // Runs the command of the table row shown at row, column: the device chosen, and so on.
    void commandRow(int row, int column);
    void onLabelLeftClick(wxGridEvent& event);
    void onRightClick(wxGridEvent& event);
    void onEditorShown(wxGridEvent& event);
    // The pointer over the grid at `at` (grid window coordinates): the row's texts that the list
    // does not show whole are its tooltip, so that a cut or hidden text can still be read.
    void showUnseenTexts(const wxPoint& at);
    // Tells the row under a resting pointer in its tooltip again, once the grid has drawn.
    void checkTipUnderPointer();
    // The tooltip tells the row where the pointer is now, when it is over the rows.
    void showTipAtPointer();
    void ScrollWindow(int dx, int dy, const wxRect* rect) override;
    wxGridCellAttr* makeColumnTrait(int kind, int column, int alignment);
    void addCheckImages();
    // Applies the layout kept under "Default" when it is one of exactly the columns just built.
    void restoreColumnState();
    // Widens every shown column whose header text would be cut, and keeps the user from
    // dragging it narrower than its header.
    void fitColumnsToLabels();
    std::string rowSignature(CommonLib::IGridTable& table, int row);
    void notifyListeners();
    void resetRows();
    void showLastRow();
    // Orders m_rowOrder by the sort column's text of every row of bound.
    void reorderRows(CommonLib::IGridTable& bound);
    void setPaused(bool paused);
    // After the user's scroll input: paused when away from the bottom of a live list.
    void checkFollowing();
    // Whether the list's view reaches down to the last of its first `rows` rows.
    bool lastRowShown(int rows);
    // Where a menu of a pointer click or of the keyboard opens, in client coordinates.
    wxPoint menuPoint(bool atPointer);

    const std::string m_profileName;
    std::mutex m_tableLock; // the two table pointers only
    std::shared_ptr<CommonLib::IGridTable> m_table;
    std::shared_ptr<CommonLib::IGridTable> m_placeholder;
    wxMenu m_ownMenu;
    const ColumnWidths m_columnWidths;
    std::vector<IGridReflect*> m_listeners; // not owned
    std::vector<std::string> m_columnNames;
    wxRect m_creationRect;
    wxImageList m_imageList { 16, 16, true, 1 };
    ColumnStateStore m_columnStore;

    GridTableAdapter* m_adapter = nullptr; // owned by the grid
    wxStaticText* m_emptyText = nullptr; // a child of the grid window while there are no rows
    void showEmptyText(bool show);
    std::atomic<bool> m_reloadQueued { false }; // from the first change until the reload ran
    wxTimer m_reloadTimer;
    std::chrono::steady_clock::time_point m_lastRefresh;
    std::unordered_map<int, std::string> m_shownRows; // visible rows as last drawn
    std::size_t m_repaintedRows = 0;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    std::vector<std::size_t> m_rowOrder; // shown row -> table row; empty while unsorted
    bool m_live = false; // the table asked for its last row to be shown
    bool m_paused = false;
    // Set while the grid takes a new row count: rows that come or go can move its cursor onto
    // a row, which nobody chose.
    bool m_rowsChanging = false;
    // Set while the table's own choice is selected again, or a chosen row is focused (its
    // command runs once, by the choice).
    bool m_tableSelecting = false;
    // Scroll input came and its check has not run yet: until then the list stays where the user
    // put it, and a request for the last row waits for the check.
    bool m_scrollCheckDue = false;
    bool m_lastRowWanted = false;
    bool m_tipCheckDue = false; // the tooltip is looked at again once the grid has scrolled or rows changed
    // After the pointer's last move the tooltip is looked at again: sooner than the toolkit shows it.
    static constexpr int TipLookAgainMs = 200;
    wxTimer m_tipLookAgain;
    // Where the list stood (the top of its view) and how many rows it had as that input came.
    struct BeforeScroll_s {
        int top = 0;
        int rows = 0;
    } m_beforeScroll;
    std::function<void(bool)> m_pausedListener;
    std::function<void()> m_choiceOrRowsChanged;
    wxPoint m_lastMenuPosition = wxDefaultPosition;
    MenuRunner m_menuRunner;
    ExportPathChooser m_exportPathChooser;
    OwnItemState m_ownItemState;
    bool m_closing = false; // set by the destructor: edits ended then are dropped
    // The support mail's answer comes when the mail program ends, which may be after the list.
    std::shared_ptr<GridMessageTarget> m_mailAnswers = std::make_shared<GridMessageTarget>(this);
};

} // namespace GuiLib
