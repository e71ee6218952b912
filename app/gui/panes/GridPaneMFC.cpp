/*
 * Shows a grid as a styled title text above a list, with a banner between them while the list's
 * live update is paused. Observer calls change no window themselves: a new grid is stored under a
 * mutex and a reload message queued, while the other requests are posted or handed to the list.
 * When the reload message arrives, the pane takes the stored grid, adjusts the layout, rewrites
 * the title and binds the list. The constructor only prepares the list object; create must succeed
 * before a reload can fill the windows.
 */
#include "app/gui/panes/GridPaneMFC.h"

#include "app/gui/listview/GridTableAdapter.h"
#include "common/tables/IGrid.h"
#include "common/tables/MockGrid.h"

namespace GuiLib {

namespace {

constexpr std::array<int, GridPaneMFC::TitleLines> LineSizes { 16, 12, 10, 10, 10, 10, 10, 10 };
// 0x00BBGGRR: dark violet, blue, then black.
constexpr std::array<std::uint32_t, GridPaneMFC::TitleLines> LineColours { 0xD30094, 0xFF0000, 0, 0, 0, 0, 0, 0 };

} // namespace

// The placeholder grid, together with onGridChanged ignoring a null pointer, keeps m_grid
// non-null, so grid() can be dereferenced without a check.
GridPaneMFC::GridPaneMFC(std::string profileName, int listId, ColumnWidths columnWidths, bool)
    : m_grid(std::make_shared<CommonLib::NullGrid>())
    , m_listId(listId)
    , m_list(new GridTableListCtrlMFC(std::move(profileName), std::move(columnWidths)))
{
    for (std::size_t line = 0; line < TitleLines; ++line) {
        m_lineFormats[line].SetTextColour(colourFromRef(LineColours[line]));
        m_lineFormats[line].SetFontPointSize(LineSizes[line]);
    }
}

GridPaneMFC::~GridPaneMFC()
{
    // Once the list has a parent, wxWidgets destroys it with the pane's other children; deleting
    // it here as well would free it twice.
    if (!m_list->GetParent())
        delete m_list; // never created as a window
}

bool GridPaneMFC::create(wxWindow* parent)
{
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL))
        return false;
    if (!m_list->create(wxRect(), this, m_listId))
        return false;
    m_title = new wxTextCtrl(this, m_listId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
        wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxBORDER_NONE);
    // The list has to be created before this, because the title borrows its cell font.
    m_title->SetFont(m_list->GetDefaultCellFont());
    m_pausedBanner = new wxStaticText(this, wxID_ANY,
        "Live update paused: scroll to the bottom, press Ctrl+End or click here to resume", wxDefaultPosition,
        wxDefaultSize, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_pausedBanner->SetBackgroundColour(wxColour(255, 242, 179));
    m_pausedBanner->SetForegroundColour(*wxBLACK);
    m_pausedBanner->SetToolTip("New rows and changes are not shown while you look back through the list");
    // Hidden before the first layout, which reserves room for the banner whenever it is shown.
    m_pausedBanner->Hide();
    m_pausedBanner->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { m_list->resumeLive(); });
    m_list->setPausedListener([this](bool paused) {
        m_pausedBanner->Show(paused);
        layout();
    });
    Bind(EVT_QUOR_GRID_MESSAGE, &GridPaneMFC::onGridMessage, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        layout();
        event.Skip();
    });
    layout();
    return true;
}

int GridPaneMFC::titleHeight() const
{
    if (m_tableCount == 1)
        return 0;
    int points = 0;
    for (std::size_t line = 0; line < std::min<std::size_t>(m_titleLineCount, TitleLines); ++line)
        points += LineSizes[line];
    // Scales the summed point sizes to a pixel height: the initial five lines give 16 + 12 + 10 +
    // 10 + 10 = 58, hence 145; all eight give 88, hence 220.
    return points * 5 / 2;
}

void GridPaneMFC::layout()
{
    if (!m_title)
        return;
    // The title and the list scroll inside GTK scrolled windows, whose scroll bars cannot be made
    // smaller than they are: GTK answers an area below that with a critical warning. A part with
    // no room for its scroll bars is hidden (a squeezed pane shows nothing anyway) and comes
    // back when the pane grows.
    const wxSize client = GetClientSize();
    int height = std::min(titleHeight(), client.y);
    if (height < kMinPartSize || client.x < kMinPartSize)
        height = 0;
    m_title->Show(height > 0);
    if (height > 0)
        m_title->SetSize(0, 0, client.x, height);
    int top = height;
    if (m_pausedBanner->IsShown()) {
        // The banner gets only what the title left over: with a client height of 150 and a title
        // of 145, it is at most 5 high.
        const int banner = std::min(m_pausedBanner->GetBestSize().y + 6, std::max(0, client.y - top));
        m_pausedBanner->SetSize(0, top, std::max(1, client.x), std::max(1, banner));
        top += banner;
    }
    const bool listFits = client.x >= kMinPartSize && client.y - top >= kMinPartSize;
    m_list->Show(listFits);
    if (listFits) {
        m_list->SetSize(0, top, client.x, client.y - top);
        m_list->Refresh();
    }
}

std::shared_ptr<CommonLib::IGrid> GridPaneMFC::grid()
{
    // The returned copy keeps the grid alive for the caller even if another thread replaces m_grid
    // right afterwards.
    std::lock_guard<std::mutex> lock(m_gridLock);
    return m_grid;
}

void GridPaneMFC::refresh()
{
    const std::size_t tables = grid()->tableCount();
    if (tables != m_tableCount) {
        m_tableCount = tables;
        layout();
    }
    updateTitle();
    m_list->assignTable(grid()->tableByName("fields"));
}

void GridPaneMFC::updateTitle()
{
    std::shared_ptr<CommonLib::IGridTable> title = grid()->tableByName("title");
    if (title->name() != "title")
        return; // no title table: the previous text stays
    const std::size_t lines = title->rowCount();
    m_title->Freeze();
    m_title->Clear();
    // The uncapped count is stored; titleHeight and the loop below each limit it to TitleLines, so
    // a ninth line is neither measured nor shown.
    if (lines != m_titleLineCount) {
        m_titleLineCount = lines;
        layout();
    }
    for (std::size_t line = 0; line < lines && line < TitleLines; ++line) {
        m_title->SetInsertionPointEnd();
        // The default style affects only text appended afterwards, so it is set before each line.
        m_title->SetDefaultStyle(m_lineFormats[line]);
        m_title->AppendText((line ? "\n" : "") + wxString::FromUTF8(title->cellText(line, "")));
    }
    m_title->Thaw();
    m_title->Refresh();
}

void GridPaneMFC::setContextMenu(const CommonLib::MenuItems& items)
{
    for (const auto& [id, text] : items)
        m_list->ownMenu().Append(id, wxString::FromUTF8(text));
}

void GridPaneMFC::selectRowById(const std::string& rowId)
{
    m_list->chooseRow(static_cast<int>(m_list->table()->rowIndexOf(rowId)));
}

void GridPaneMFC::focusRowById(const std::string& rowId)
{
    const int row = m_list->viewRow(m_list->table()->rowIndexOf(rowId));
    // The cursor column is -1 while the grid has no cursor; column 0 is used then.
    if (row >= 0 && row < m_list->GetNumberRows() && m_list->GetNumberCols() > 0)
        m_list->SetGridCursor(row, std::max(0, m_list->GetGridCursorCol()));
}

void GridPaneMFC::onGridMessage(wxThreadEvent& event)
{
    if (event.GetId() != WM_GRID_RELOAD) {
        event.Skip();
        return;
    }
    // Cleared before refreshing, so that a grid handed over during the refresh queues another
    // reload instead of being missed.
    m_reloadQueued = false;
    refresh();
}

void GridPaneMFC::onGridChanged(std::shared_ptr<CommonLib::IGrid> changed)
{
    if (changed) {
        std::lock_guard<std::mutex> lock(m_gridLock);
        m_grid = std::move(changed);
    }
    // exchange returns the previous flag, so several changes arriving before the GUI thread reacts
    // share one message, and that reload reads the newest grid. A null argument reloads the
    // current grid.
    if (!m_reloadQueued.exchange(true))
        postGridMessage(this, WM_GRID_RELOAD);
}

void GridPaneMFC::onTableReplaced(std::shared_ptr<CommonLib::IGridTable> table)
{
    m_list->onTableReplaced(std::move(table)); // carried to the GUI thread by the list
}

void GridPaneMFC::onClearSelection()
{
    m_list->clearSelection(); // carried to the GUI thread by the list
}

void GridPaneMFC::onRowCountChanged()
{
    postGridMessage(m_list, WM_GRID_RESET_ROWS);
}

void GridPaneMFC::onShowLastRow()
{
    postGridMessage(m_list, WM_GRID_SHOW_LAST_ROW);
}

void GridPaneMFC::onSelectRow(int row)
{
    // Posted straight to the list, bypassing the pane's own handler; the row number travels in the
    // message.
    postGridMessage(m_list, WM_GRID_SELECT_ROW, row);
}

} // namespace GuiLib
