#include "app/gui/listview/GridTableListCtrlMFC.h"

#include "app/gui/listview/ChoiceCellEditor.h"
#include "app/gui/listview/GridTableAdapter.h"
#include "app/gui/listview/ListTextRenderer.h"
#include "app/gui/listview/RowOrder.h"
#include "app/gui/listview/TableCsvExport.h"
#include "app/gui/listview/UnseenCellTexts.h"
#include "app/gui/numeric/CGridColumnTraitNumericEdit.h"
#include "app/routes/settings/SettingsFile.h"
#include "common/mail/MapiMail.h"
#include "common/support/ShownText.h"
#include "common/tables/IGridTable.h"
#include "common/tables/MockGridTable.h"
#include "platform/folders/PrivateFolder.h"

#include <wx/filedlg.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/renderer.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>

namespace GuiLib {

using CommonLib::GridCellTraits;
using CommonLib::IGridTable;

namespace {

// A check column: the image the table names for the cell, centred, no text.
class CheckCellRenderer : public wxGridCellRenderer {
public:
    explicit CheckCellRenderer(GridTableListCtrlMFC& list)
        : m_list(list)
    {
    }
    void Draw(
        wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col, bool selected) override
    {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        const int image = m_list.cellImage(row, col);
        wxImageList& images = m_list.imageList();
        if (image < 0 || image >= images.GetImageCount())
            return; // an index the list has no image for draws nothing
        const wxSize size = images.GetSize();
        images.Draw(image, dc, rect.x + (rect.width - size.x) / 2, rect.y + (rect.height - size.y) / 2,
            wxIMAGELIST_DRAW_TRANSPARENT);
    }
    wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) override { return m_list.imageList().GetSize(); }
    wxGridCellRenderer* Clone() const override { return new CheckCellRenderer(m_list); }

private:
    GridTableListCtrlMFC& m_list;
};

} // namespace

GridTableListCtrlMFC::GridTableListCtrlMFC(std::string profileName, ColumnWidths columnWidths)
    : m_profileName(std::move(profileName))
    , m_columnWidths(std::move(columnWidths))
    , m_columnStore(ColumnStateStore::programFilePath(), m_profileName)
{
}

GridTableListCtrlMFC::~GridTableListCtrlMFC()
{
    // A cell editor still open is closed while this list and its table stand: the grid's own
    // destructor would ask them for the cell's attributes after they are gone. The edit is
    // dropped, as the window it belongs to is closing.
    m_closing = true;
    m_mailAnswers->release();
    if (m_adapter && IsCellEditControlEnabled())
        DisableCellEditControl();
}

bool GridTableListCtrlMFC::create(const wxRect& rect, wxWindow* parent, int id)
{
    m_creationRect = rect;
    if (!wxGrid::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxWANTS_CHARS | wxBORDER_SIMPLE))
        return false;
    m_adapter = new GridTableAdapter(*this);
    SetTable(m_adapter, true, wxGridSelectRows);
    HideRowLabels();
    EnableGridLines(true);
    DisableDragRowSize();
    EnableDragColMove(true);
    SetCellHighlightPenWidth(0);
    showEmptyText(true);
    Bind(EVT_QUOR_GRID_MESSAGE, &GridTableListCtrlMFC::onGridMessage, this);
    m_reloadTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        m_reloadQueued = false;
        refresh();
    });
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &GridTableListCtrlMFC::onCellLeftClick, this);
    Bind(wxEVT_GRID_SELECT_CELL, &GridTableListCtrlMFC::onSelectCell, this);
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &GridTableListCtrlMFC::onLabelLeftClick, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &GridTableListCtrlMFC::onRightClick, this);
    Bind(wxEVT_GRID_EDITOR_SHOWN, &GridTableListCtrlMFC::onEditorShown, this);
    Bind(wxEVT_GRID_COL_SIZE, [this](wxGridSizeEvent& event) {
        saveColumnState();
        event.Skip();
    });
    Bind(wxEVT_GRID_COL_MOVE, [this](wxGridEvent& event) {
        CallAfter([this] { saveColumnState(); }); // told before the column moves
        event.Skip();
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // The menu key and Shift+F10 give no position: the menu opens at the current row.
        showContextMenu(menuPoint(event.GetPosition() != wxDefaultPosition));
    });
    // Scroll input of the user decides whether a live list follows its newest rows; the check
    // runs once the grid has scrolled. Where the list stood and which rows it had are taken as
    // the input comes: rows arriving before the check do not count as a scroll of the user's.
    const auto afterScroll = [this](wxEvent& event) {
        event.Skip();
        if (!m_scrollCheckDue)
            m_beforeScroll = { CalcUnscrolledPosition(wxPoint(0, 0)).y, GetNumberRows() };
        m_scrollCheckDue = true;
        CallAfter([this] { checkFollowing(); });
    };
    GetGridWindow()->Bind(wxEVT_MOUSEWHEEL, afterScroll);
    // The pointer comes back into the list without moving in it as well: a tooltip that stood
    // under it hides as the pointer reaches it, and the pointer is then over another row. And
    // the toolkit may hand on the pointer's last move only with a later event, while it shows
    // its tooltip where the pointer is: the row under the pointer is looked at again once it
    // has rested a moment, before the tooltip shows.
    m_tipLookAgain.SetOwner(GetGridWindow());
    GetGridWindow()->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { showTipAtPointer(); });
    for (const auto& type : { wxEVT_MOTION, wxEVT_ENTER_WINDOW })
        GetGridWindow()->Bind(type, [this](wxMouseEvent& event) {
            event.Skip();
            showUnseenTexts(event.GetPosition());
            m_tipLookAgain.StartOnce(TipLookAgainMs);
        });
    Bind(wxEVT_KEY_DOWN, [this, afterScroll](wxKeyEvent& event) {
        // Tab and Shift+Tab leave the list for the next control instead of walking its cells.
        if (event.GetKeyCode() == WXK_TAB && (event.GetModifiers() & ~wxMOD_SHIFT) == 0) {
            Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
            return;
        }
        // Space ticks or clears the current cell of a check column, as a click on it does.
        const int row = GetGridCursorRow();
        const int column = GetGridCursorCol();
        if (event.GetKeyCode() == WXK_SPACE && event.GetModifiers() == wxMOD_NONE && row >= 0 && column >= 0
            && columnKind(column) == GridCellTraits::EditorCheckBox) {
            onEditComplete(row, column, false, {}, true);
            return;
        }
        afterScroll(event);
    });
    for (const auto& type : { wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
             wxEVT_SCROLLWIN_THUMBRELEASE })
        Bind(type, afterScroll);
    return true;
}

std::shared_ptr<IGridTable> GridTableListCtrlMFC::table()
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    if (m_table)
        return m_table;
    if (!m_placeholder)
        m_placeholder = CommonLib::makeErrorTable(1, 1);
    return m_placeholder;
}

int GridTableListCtrlMFC::columnKind(int column) const
{
    return m_adapter ? m_adapter->columnKind(column) : GridCellTraits::EditorText;
}

wxGridCellAttr* GridTableListCtrlMFC::makeColumnTrait(int kind, int column, int alignment)
{
    auto* attribute = new wxGridCellAttr;
    attribute->SetAlignment(alignment == GridCellTraits::AlignRight
            ? wxALIGN_RIGHT
            : (alignment == GridCellTraits::AlignCentre ? wxALIGN_CENTRE : wxALIGN_LEFT),
        wxALIGN_CENTRE);
    if (kind != GridCellTraits::EditorCheckBox)
        attribute->SetRenderer(new ListTextRenderer);
    std::shared_ptr<IGridTable> bound = table();
    switch (kind) {
    case GridCellTraits::EditorDropDown: {
        wxArrayString items;
        for (const std::string& text : bound->columnOptions(column))
            items.Add(wxString::FromUTF8(text));
        attribute->SetEditor(
            new ChoiceCellEditor(items, [this](int row, int col) { onEditComplete(row, col, false, {}, false); }));
        break;
    }
    case GridCellTraits::EditorNumeric: {
        const NumericEditLimits limits = numericLimitsFromJson(bound->columnEditorOptions(column));
        attribute->SetEditor(new CGridColumnTraitNumericEdit(
            limits, alignment, column == 0, [this](int row, int col, bool hasText, const std::string& text) {
                onEditComplete(row, col, hasText, text, hasText);
            }));
        break;
    }
    case GridCellTraits::EditorCheckBox:
        addCheckImages();
        attribute->SetRenderer(new CheckCellRenderer(*this));
        attribute->SetReadOnly(); // toggled by a click, see onCellLeftClick
        break;
    default:
        attribute->SetReadOnly();
        break;
    }
    return attribute;
}

void GridTableListCtrlMFC::rebuildColumns(const ColumnWidths& widths, const std::vector<int>& hidden)
{
    std::shared_ptr<IGridTable> bound = table();
    const std::size_t count = bound->columnCount();
    if (count == 0)
        return;
    std::vector<std::string> names;
    for (std::size_t column = 0; column < count; ++column)
        names.push_back(bound->columnName(column));
    if (names == m_columnNames)
        return;
    // A sort by a column of the columns before would order by some other column now.
    m_sortColumn = -1;
    m_rowOrder.clear();
    std::vector<wxGridCellAttr*> attributes;
    std::vector<int> kinds;
    for (std::size_t column = 0; column < count; ++column) {
        GridCellTraits traits;
        bound->cellTraits(0, names[column], traits);
        kinds.push_back(traits.editor);
        attributes.push_back(makeColumnTrait(traits.editor, static_cast<int>(column), traits.alignment));
    }
    m_columnNames = names;
    m_shownRows.clear();
    // A list with cells to tick or edit marks its current cell, which the keyboard moves.
    const bool editable = std::any_of(kinds.begin(), kinds.end(), [](int kind) {
        return kind == GridCellTraits::EditorCheckBox || kind == GridCellTraits::EditorDropDown
            || kind == GridCellTraits::EditorNumeric;
    });
    SetCellHighlightPenWidth(editable ? 2 : 0);
    m_adapter->setColumns(std::move(names), std::move(attributes), std::move(kinds));
    for (std::size_t column = 0; column < count; ++column) {
        const auto width = widths.find(static_cast<int>(column));
        SetColSize(static_cast<int>(column), width == widths.end() ? 100 : width->second);
    }
    for (int column : hidden)
        if (column >= 0 && column < static_cast<int>(count))
            HideCol(column);
    restoreColumnState();
    fitColumnsToLabels();
}

void GridTableListCtrlMFC::addCheckImages()
{
    if (m_imageList.GetImageCount() > 0)
        return; // one pair serves every check column
    const wxSize size = m_imageList.GetSize();
    for (int flags : { 0, static_cast<int>(wxCONTROL_CHECKED) }) {
        wxBitmap image(size);
        {
            wxMemoryDC dc(image);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxRendererNative::Get().DrawCheckBox(this, dc, wxRect(wxPoint(0, 0), size), flags);
        }
        m_imageList.Add(image, *wxWHITE);
    }
}

int GridTableListCtrlMFC::cellImage(int row, int column)
{
    if (row < 0 || column < 0 || column >= static_cast<int>(m_columnNames.size())
        || columnKind(column) != GridCellTraits::EditorCheckBox)
        return -1;
    int state = 0;
    table()->cellCheck(tableRow(row), m_columnNames[column], state);
    return state;
}

void GridTableListCtrlMFC::restoreColumnState()
{
    const std::optional<ColumnLayout> layout = m_columnStore.load("Default");
    if (!layout || layout->size() != m_columnNames.size())
        return;
    wxArrayInt order;
    for (const ColumnState& state : *layout) {
        const auto at = std::find(m_columnNames.begin(), m_columnNames.end(), state.name);
        if (at == m_columnNames.end())
            return; // kept for other columns: the layout just built stands
        order.Add(static_cast<int>(at - m_columnNames.begin()));
    }
    std::vector<int> seen(order.begin(), order.end());
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
        return; // a name twice
    for (std::size_t position = 0; position < layout->size(); ++position) {
        const ColumnState& state = (*layout)[position];
        const int column = order[position];
        if (state.visible) {
            ShowCol(column);
            if (state.width > 0)
                SetColSize(column, state.width);
        } else {
            HideCol(column);
        }
    }
    SetColumnsOrder(order);
}

void GridTableListCtrlMFC::fitColumnsToLabels()
{
    // Room either side of the text, as the header draws it, and for a sort mark beside it.
    constexpr int labelMargin = 12;
    constexpr int sortMark = 12;
    const wxFont font = GetLabelFont();
    for (int column = 0; column < GetNumberCols(); ++column) {
        int textWidth = 0;
        GetTextExtent(GetColLabelValue(column), &textWidth, nullptr, nullptr, nullptr, &font);
        const int least = textWidth + 2 * labelMargin + sortMark;
        SetColMinimalWidth(column, least);
        if (IsColShown(column) && GetColSize(column) < least)
            SetColSize(column, least);
    }
}

int GridTableListCtrlMFC::saveColumnState()
{
    const int count = GetNumberCols();
    if (count == 0 || count != static_cast<int>(m_columnNames.size()))
        return 0;
    ColumnLayout layout;
    for (int position = 0; position < count; ++position) {
        const int column = GetColAt(position);
        ColumnState state;
        state.name = m_columnNames[static_cast<std::size_t>(column)];
        state.visible = IsColShown(column);
        state.width = GetColSize(column);
        layout.push_back(std::move(state));
    }
    return m_columnStore.save("Default", layout);
}

void GridTableListCtrlMFC::setValueColumnTitle(const std::string& text)
{
    if (GetNumberCols() > 1)
        SetColLabelValue(1, wxString::FromUTF8(text));
}

void GridTableListCtrlMFC::assignTable(std::shared_ptr<IGridTable> bound)
{
    Freeze();
    {
        std::lock_guard<std::mutex> lock(m_tableLock);
        m_table = std::move(bound);
    }
    rebuildColumns(m_columnWidths, {});
    Thaw();
    refresh();
}

void GridTableListCtrlMFC::onTableReplaced(std::shared_ptr<IGridTable> bound)
{
    // The columns are window state: another thread only asks the GUI thread to bind.
    if (wxThread::IsMain())
        assignTable(std::move(bound));
    else
        CallAfter([this, bound] { assignTable(bound); });
}

void GridTableListCtrlMFC::onGridChanged(std::shared_ptr<CommonLib::IGrid>)
{
    // A burst of changes is drawn once: one reload stays queued at a time.
    if (!m_reloadQueued.exchange(true))
        postGridMessage(this, WM_GRID_RELOAD);
}

void GridTableListCtrlMFC::onShowLastRow()
{
    postGridMessage(this, WM_GRID_SHOW_LAST_ROW);
}

void GridTableListCtrlMFC::onGridMessage(wxThreadEvent& event)
{
    switch (event.GetId()) {
    case WM_GRID_RELOAD:
        reloadWhenDue();
        break;
    case WM_GRID_RESET_ROWS:
        resetRows();
        break;
    case WM_GRID_SHOW_LAST_ROW:
        showLastRow();
        break;
    case WM_GRID_SELECT_ROW:
        // The table selects again the row it has chosen (after a sort or a change of rows):
        // no command of the user, so its cursor move commands nothing.
        m_tableSelecting = true;
        selectRow(event.GetInt());
        m_tableSelecting = false;
        break;
    case WM_GRID_MAIL_FAILED:
        reportMailFailure(); // the exported file stays for the user to send
        break;
    default:
        event.Skip();
    }
}

void GridTableListCtrlMFC::reloadWhenDue()
{
    const auto since = std::chrono::steady_clock::now() - m_lastRefresh;
    if (since < RedrawInterval) {
        // Changes until then are drawn by that one reload: none is queued meanwhile.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(RedrawInterval - since);
        m_reloadTimer.StartOnce(static_cast<int>(std::max<std::int64_t>(1, wait.count())));
        return;
    }
    m_reloadQueued = false;
    refresh();
}

std::string GridTableListCtrlMFC::rowSignature(IGridTable& bound, int row)
{
    const std::size_t at = tableRow(row);
    std::string signature = std::to_string(bound.rowBackColour(at)) + '\x1f' + std::to_string(bound.rowTextColour(at));
    for (std::size_t column = 0; column < m_columnNames.size(); ++column) {
        const std::string& name = m_columnNames[column];
        GridCellTraits traits;
        bound.cellTraits(at, name, traits);
        int check = 0;
        if (traits.editor == GridCellTraits::EditorCheckBox
            || columnKind(static_cast<int>(column)) == GridCellTraits::EditorCheckBox)
            bound.cellCheck(at, name, check);
        else
            signature += bound.cellText(at, name);
        signature += '\x1f';
        signature += std::to_string(traits.backColourSet ? traits.backColour : 0x1000000u) + ','
            + std::to_string(traits.textColourSet ? traits.textColour : 0x1000000u) + ',' + std::to_string(check);
    }
    return signature;
}

void GridTableListCtrlMFC::showEmptyText(bool show)
{
    if (show && m_emptyText == nullptr) {
        m_emptyText
            = new wxStaticText(GetGridWindow(), wxID_ANY, "There are no items to show in this view.", wxPoint(8, 8));
    } else if (!show && m_emptyText != nullptr) {
        m_emptyText->Destroy();
        m_emptyText = nullptr;
    }
}

void GridTableListCtrlMFC::refresh()
{
    if (!m_adapter)
        return;
    m_lastRefresh = std::chrono::steady_clock::now();
    std::shared_ptr<IGridTable> bound = table();
    const std::size_t count = bound->rowCount();
    // Rows that come or go can take the grid's cursor onto a row (the first rows of an empty
    // list put it on the first), which nobody chose.
    m_rowsChanging = true;
    const bool countChanged = m_adapter->publishRowCount(count);
    m_rowsChanging = false;
    if (countChanged)
        m_shownRows.clear(); // the grid repaints after a count change itself
    // A row may have gone, or another taken its place (a table replaced holds other rows).
    if (m_choiceOrRowsChanged)
        m_choiceOrRowsChanged();
    const int rows = GetNumberRows();
    showEmptyText(rows == 0);
    if (rows == 0 || GetNumberCols() == 0) {
        m_shownRows.clear();
        m_rowOrder.clear();
        return;
    }
    // A paused list keeps its rows where the user is looking; only a new row count is shown,
    // so that no shown row stands for a row the table no longer has.
    if (m_paused && !countChanged)
        return;
    if (m_sortColumn >= 0) {
        reorderRows(*bound);
        if (countChanged || m_paused)
            ForceRefresh();
    }
    if (m_paused)
        return;
    // The request for the last row may have come before the reload that brought the new rows
    // (reloads wait for their turn): a live list that follows its rows shows the new last one.
    if (countChanged && m_live && !m_scrollCheckDue)
        MakeCellVisible(rows - 1, 0);
    const wxSize area = GetGridWindow()->GetClientSize();
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    const int top = std::max(0, YToRow(origin.y, true));
    const int bottom = std::min(rows - 1, YToRow(origin.y + area.y, true));
    std::unordered_map<int, std::string> shown;
    bool repainted = false;
    for (int row = top; row <= bottom; ++row) {
        std::string signature = rowSignature(*bound, row);
        const auto before = m_shownRows.find(row);
        if (before == m_shownRows.end() || before->second != signature) {
            RefreshBlock(row, 0, row, GetNumberCols() - 1);
            ++m_repaintedRows;
            repainted = true;
        }
        shown.emplace(row, std::move(signature));
    }
    m_shownRows.swap(shown);
    // A row under a resting pointer may now hold other texts (another device in its place, or
    // the same one reporting another version): its tooltip tells the new ones.
    if (repainted)
        checkTipUnderPointer();
}

void GridTableListCtrlMFC::resetRows()
{
    if (!m_adapter)
        return;
    ClearSelection();
    m_rowsChanging = true;
    m_adapter->publishRowCount(0);
    m_rowsChanging = false;
    m_shownRows.clear();
    m_rowOrder.clear();
    refresh();
}

void GridTableListCtrlMFC::showLastRow()
{
    m_live = true;
    if (m_paused)
        return;
    if (m_scrollCheckDue) {
        // New rows must not undo a scroll of the user's before it is known whether it pauses.
        m_lastRowWanted = true;
        return;
    }
    const int rows = GetNumberRows();
    if (rows > 0 && GetNumberCols() > 0)
        MakeCellVisible(rows - 1, 0);
}

std::size_t GridTableListCtrlMFC::tableRow(int viewRow) const
{
    const auto at = static_cast<std::size_t>(viewRow);
    return viewRow >= 0 && at < m_rowOrder.size() ? m_rowOrder[at] : at;
}

int GridTableListCtrlMFC::viewRow(std::size_t tableRow) const
{
    if (m_rowOrder.empty())
        return static_cast<int>(tableRow);
    const auto found = std::find(m_rowOrder.begin(), m_rowOrder.end(), tableRow);
    return found == m_rowOrder.end() ? static_cast<int>(tableRow) : static_cast<int>(found - m_rowOrder.begin());
}

void GridTableListCtrlMFC::sortBy(int column)
{
    if (column < 0 || column >= static_cast<int>(m_columnNames.size()))
        return;
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    // The table orders its rows where it can; the list shows them in the column's order in any
    // case, with the table's order between equal cells.
    std::shared_ptr<IGridTable> bound = table();
    bound->sortByColumn(m_columnNames[column], m_sortAscending);
    reorderRows(*bound);
    m_shownRows.clear();
    ForceRefresh();
    refresh();
}

void GridTableListCtrlMFC::reorderRows(IGridTable& bound)
{
    if (m_sortColumn < 0 || m_sortColumn >= static_cast<int>(m_columnNames.size())) {
        m_rowOrder.clear();
        return;
    }
    const std::string& name = m_columnNames[static_cast<std::size_t>(m_sortColumn)];
    const auto rows = static_cast<std::size_t>(GetNumberRows());
    std::vector<std::string> keys;
    keys.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row)
        keys.push_back(bound.cellText(row, name));
    m_rowOrder = sortedPositions(keys, m_sortAscending);
}

bool GridTableListCtrlMFC::lastRowShown(int rows)
{
    rows = std::min(rows, GetNumberRows());
    if (rows <= 0 || GetNumberCols() == 0)
        return true;
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    const int bottom = origin.y + GetGridWindow()->GetClientSize().y;
    return CellToRect(rows - 1, 0).GetBottom() <= bottom + 1;
}

void GridTableListCtrlMFC::checkFollowing()
{
    m_scrollCheckDue = false;
    const bool lastRowWanted = std::exchange(m_lastRowWanted, false);
    // Input that left the list where it stood (a modifier key, the window system setting the
    // scroll bar again as the pane is laid out) changes nothing; input that moved it decides by
    // the rows the list had as it came. Rows that came meanwhile are followed, as they would have
    // been without the check.
    if (m_live && CalcUnscrolledPosition(wxPoint(0, 0)).y != m_beforeScroll.top)
        setPaused(!lastRowShown(m_beforeScroll.rows));
    if (lastRowWanted || (m_live && !m_paused && GetNumberRows() > m_beforeScroll.rows))
        showLastRow();
}

void GridTableListCtrlMFC::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused) {
        m_shownRows.clear();
        refresh();
        ForceRefresh();
        showLastRow();
    }
    if (m_pausedListener)
        m_pausedListener(paused);
}

void GridTableListCtrlMFC::resumeLive()
{
    setPaused(false);
}

void GridTableListCtrlMFC::selectRow(int tableRowIndex)
{
    const int row = viewRow(static_cast<std::size_t>(std::max(0, tableRowIndex)));
    if (tableRowIndex < 0 || row >= GetNumberRows() || IsInSelection(row, 0))
        return;
    SelectRow(row);
    SetGridCursor(row, std::max(0, GetGridCursorCol()));
}

void GridTableListCtrlMFC::chooseRow(int tableRowIndex)
{
    const int row = viewRow(static_cast<std::size_t>(std::max(0, tableRowIndex)));
    if (tableRowIndex < 0 || row >= GetNumberRows())
        return;
    // The row may show selected already without having been chosen (the cursor that rows
    // coming put on it chose nothing): the table is told of the choice here, once.
    if (!IsInSelection(row, 0))
        SelectRow(row);
    const int column = std::max(0, GetGridCursorCol());
    m_tableSelecting = true;
    SetGridCursor(row, column);
    m_tableSelecting = false;
    commandRow(row, column);
}

void GridTableListCtrlMFC::commandRow(int row, int column)
{
    std::shared_ptr<IGridTable> bound = table();
    const std::size_t at = tableRow(row);
    bound->setCurrentRow(at);
    try {
        bound->cellCommand(at, static_cast<std::size_t>(column), bound->cellMetaData(at, static_cast<std::size_t>(column)));
    } catch (...) {
        // The selection also moves while rows arrive, inside the toolkit's idle processing,
        // where an exception would end the program: the application object decides instead.
        if (wxTheApp == nullptr || !wxTheApp->OnExceptionInMainLoop())
            throw;
    }
}

void GridTableListCtrlMFC::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    wxGrid::ScrollWindow(dx, dy, rect);
    // Other rows now stand under a resting pointer: its tooltip tells of the one under it, once
    // the grid has taken its new place (it moves its windows before it keeps the place).
    checkTipUnderPointer();
}

void GridTableListCtrlMFC::checkTipUnderPointer()
{
    if (m_tipCheckDue)
        return;
    m_tipCheckDue = true;
    CallAfter([this] {
        m_tipCheckDue = false;
        showTipAtPointer();
    });
}

void GridTableListCtrlMFC::showTipAtPointer()
{
    wxWindow* window = GetGridWindow();
    // No pointer rests on a list that is not on the screen: its window hidden, or shown but not
    // yet made by GTK (the main window as the program starts), which has no place on the screen
    // to take the pointer's from.
    if (!window->IsShownOnScreen() || wxGetTopLevelParent(window)->GTKGetDrawingWindow() == nullptr)
        return;
    const wxPoint pointer = window->ScreenToClient(wxGetMousePosition());
    if (wxRect(window->GetClientSize()).Contains(pointer))
        showUnseenTexts(pointer);
}

void GridTableListCtrlMFC::showUnseenTexts(const wxPoint& at)
{
    const wxString tip = wxString::FromUTF8(unseenCellTexts(*this, YToRow(CalcUnscrolledPosition(at).y)));
    wxWindow* window = GetGridWindow();
    if (tip.empty()) {
        if (window->GetToolTip() != nullptr)
            window->UnsetToolTip();
    } else if (window->GetToolTipText() != tip) {
        window->SetToolTip(tip);
    }
}

void GridTableListCtrlMFC::clearSelection()
{
    if (!wxThread::IsMain()) {
        CallAfter([this] { clearSelection(); });
        return;
    }
    const wxArrayInt selected = GetSelectedRows();
    if (!selected.empty())
        DeselectRow(selected[0]);
    if (m_choiceOrRowsChanged)
        m_choiceOrRowsChanged();
}

void GridTableListCtrlMFC::addListener(IGridReflect* listener)
{
    m_listeners.push_back(listener);
}

void GridTableListCtrlMFC::removeListener(IGridReflect* listener)
{
    std::erase(m_listeners, listener);
}

void GridTableListCtrlMFC::notifyListeners()
{
    for (IGridReflect* listener : std::vector<IGridReflect*>(m_listeners))
        listener->reflectGridChange();
}

bool GridTableListCtrlMFC::onEditComplete(int row, int column, bool hasText, const std::string& text, bool accepted)
{
    if (m_closing || column < 0 || column >= static_cast<int>(m_columnNames.size()) || row < 0)
        return false;
    // The table reads the empty text as "no new text"; a check column toggles on any call.
    table()->setCellText(tableRow(row), m_columnNames[column], hasText ? text : std::string());
    notifyListeners();
    refresh();
    return accepted;
}

void GridTableListCtrlMFC::onCellLeftClick(wxGridEvent& event)
{
    const int kind = columnKind(event.GetCol());
    if (kind == GridCellTraits::EditorCheckBox) {
        onEditComplete(event.GetRow(), event.GetCol(), false, {}, true);
    } else if (kind == GridCellTraits::EditorDropDown || kind == GridCellTraits::EditorNumeric) {
        // Single-click editing: any click on the column's cells starts an edit.
        SetGridCursor(event.GetRow(), event.GetCol());
        CallAfter([this] {
            if (CanEnableCellControl())
                EnableCellEditControl();
        });
    }
    event.Skip();
}

void GridTableListCtrlMFC::onEditorShown(wxGridEvent& event)
{
    if (columnKind(event.GetCol()) == GridCellTraits::EditorDropDown) {
        // The cell's own choices replace the column's, keyed by position.
        wxArrayString choices;
        for (const std::string& text : table()->cellOptions(static_cast<unsigned>(event.GetRow()), event.GetCol()))
            choices.Add(wxString::FromUTF8(text));
        wxGridCellEditor* editor = GetCellEditor(event.GetRow(), event.GetCol());
        if (auto* choice = dynamic_cast<ChoiceCellEditor*>(editor))
            choice->setChoices(choices);
        editor->DecRef();
    }
    event.Skip();
}

void GridTableListCtrlMFC::onSelectCell(wxGridEvent& event)
{
    const int row = event.GetRow();
    const int column = event.GetCol();
    // The cursor that the grid moved as rows came or went selects nothing: the table's own
    // selection (re-selected or cleared after its change) stands. Nor does the cursor the
    // table put on its own choice.
    if (m_rowsChanging || m_tableSelecting)
        return;
    if (row >= 0 && column >= 0)
        commandRow(row, column);
    event.Skip(); // the parent hears of it too
}

void GridTableListCtrlMFC::onLabelLeftClick(wxGridEvent& event)
{
    const int column = event.GetCol();
    if (event.GetRow() >= 0 || column < 0 || column >= static_cast<int>(m_columnNames.size())) {
        event.Skip();
        return;
    }
    sortBy(column);
}

void GridTableListCtrlMFC::onRightClick(wxGridEvent& event)
{
    // The row under the pointer is the one the menu is about.
    if (event.GetRow() >= 0 && !IsInSelection(event.GetRow(), 0)) {
        SelectRow(event.GetRow());
        SetGridCursor(event.GetRow(), std::max(0, event.GetCol()));
    }
    showContextMenu(menuPoint(true));
}

wxPoint GridTableListCtrlMFC::menuPoint(bool atPointer)
{
    if (atPointer)
        return ScreenToClient(wxGetMousePosition());
    // Below the current row when it is in sight, else at the top left of the rows.
    const wxPoint origin = GetGridWindow()->GetPosition();
    const int row = GetGridCursorRow();
    if (row >= 0 && row < GetNumberRows() && IsVisible(row, std::max(0, GetGridCursorCol()), false)) {
        const wxRect cell = CellToRect(row, std::max(0, GetGridCursorCol()));
        return origin + CalcScrolledPosition(cell.GetBottomLeft());
    }
    return origin + wxPoint(8, 8);
}

void GridTableListCtrlMFC::showContextMenu(const wxPoint& point)
{
    CommonLib::MenuItems items;
    table()->contextMenuItems(items);
    wxMenu menu;
    bool exportListed = false;
    for (const auto& [id, text] : items) {
        menu.Append(id, wxString::FromUTF8(text));
        exportListed = exportListed || id == CommandExportCsv;
    }
    if (menu.GetMenuItemCount() != 0 && m_ownMenu.GetMenuItemCount() != 0)
        menu.AppendSeparator();
    for (const wxMenuItem* item : m_ownMenu.GetMenuItems()) {
        if (item->IsSeparator()) {
            menu.AppendSeparator();
        } else if (m_ownItemState) {
            std::string label = item->GetItemLabel().utf8_string();
            const bool enabled = m_ownItemState(item->GetId(), label);
            menu.Append(item->GetId(), wxString::FromUTF8(label), item->GetHelp())->Enable(enabled);
        } else {
            menu.Append(item->GetId(), item->GetItemLabel(), item->GetHelp());
        }
        exportListed = exportListed || item->GetId() == CommandExportCsv;
    }
    if (!exportListed) {
        if (menu.GetMenuItemCount() != 0)
            menu.AppendSeparator();
        menu.Append(CommandExportCsv, "Export to CSV file...");
    }
    if (m_paused)
        menu.Append(CommandResumeLive, "Resume live update");
    m_lastMenuPosition = ClientToScreen(point);
    // The menu pops up from the parent, whose window does not scroll: a window that scrolls
    // with the rows can have the toolkit place the menu by its scrolled origin, far from the
    // pointer in a list scrolled down to its newest rows.
    wxWindow* from = GetParent() != nullptr ? GetParent() : this;
    const wxPoint at = from->ScreenToClient(m_lastMenuPosition);
    const int chosen = m_menuRunner ? m_menuRunner(menu, at) : from->GetPopupMenuSelectionFromUser(menu, at);
    if (chosen == wxID_NONE)
        return;
    // The pane's own items belong to the frame; the list and the table handle the rest.
    if (m_ownMenu.FindItem(chosen) != nullptr) {
        wxCommandEvent command(wxEVT_MENU, chosen);
        command.SetEventObject(this);
        ProcessWindowEvent(command);
        return;
    }
    handleMenuCommand(chosen);
}

void GridTableListCtrlMFC::handleMenuCommand(int id)
{
    if (id == CommandResumeLive) {
        resumeLive();
        return;
    }
    if (id == CommandExportCsv) {
        const std::string path = chooseExportPath();
        if (!path.empty() && exportCsv(path) != 0)
            reportExportFailure(path);
        return;
    }
    if (id == CommandSupportMail) {
        // A folder of its own for every mail, which only this user can enter: a name in the
        // shared temporary folder could be taken first by another user, with a link to a file
        // of ours. It stays, as the mail program may read the file after it has ended (and on
        // failure, for the user to send).
        const std::string temporary = wxFileName::GetTempDir().ToStdString(wxConvUTF8);
        const std::string folder = PlatformLib::makePrivateFolder(temporary, "quorvelin-mail-");
        const std::string path = folder + "export_logs.csv";
        const auto answers = m_mailAnswers;
        if (folder.empty())
            reportExportFailure(temporary);
        else if (exportCsv(path) != 0)
            reportExportFailure(path);
        else if (!sendSupportMail(path, [answers](bool taken) {
                     if (!taken)
                         answers->post(WM_GRID_MAIL_FAILED);
                 }))
            reportMailFailure();
        return;
    }
    if (table()->onMenuCommand(id)) {
        notifyListeners();
        onGridChanged(nullptr);
    }
}

int GridTableListCtrlMFC::exportCsv(const std::string& path)
{
    return exportTableCsv(*table(), path);
}

std::string GridTableListCtrlMFC::chooseExportPath()
{
    if (m_exportPathChooser)
        return m_exportPathChooser();
    wxFileDialog dialog(nullptr, wxEmptyString, wxEmptyString, "*.csv",
        "comma separated variable file (*.csv)|*.csv|All Files (*.*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    wxFileName chosen(dialog.GetPath());
    if (!chosen.HasExt())
        chosen.SetExt("csv");
    return chosen.GetFullPath().ToStdString(wxConvUTF8);
}

void GridTableListCtrlMFC::reportExportFailure(const std::string& path)
{
    // The path is the file system's: written out where it would not stand on its line as itself.
    wxMessageBox("The table could not be written to " + wxString::FromUTF8(CommonLib::shownShortened(path, 160)),
        wxEmptyString, wxOK | wxICON_ERROR, this);
}

bool GridTableListCtrlMFC::sendSupportMail(const std::string& path, std::function<void(bool taken)> whenEnded)
{
    // The support team's address is the settings file's "support_mail_address" of
    // "app_settings"; without one the mail is refused and the user told.
    const std::string recipient
        = SettingsFile::forPath(ColumnStateStore::programFilePath())
              ->get(boost::property_tree::ptree::path_type("app_settings/support_mail_address", '/'));
    CommonLib::MapiMail mail;
    mail.addAttachment(path);
    return mail.startSend(recipient, "Support data logs", std::move(whenEnded));
}

void GridTableListCtrlMFC::reportMailFailure()
{
    wxMessageBox("Failed to send data log email", wxEmptyString, wxOK | wxICON_WARNING, this);
}

} // namespace GuiLib
