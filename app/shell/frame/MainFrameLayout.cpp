// The main frame's default layout: where each pane docks and how much room it starts with,
// worked out from the window's size and what the panes show, and the IP panes, which take room
// only once an IP network is in use.
#include "app/shell/frame/MainFrame.h"

#include "app/gui/dialogs/ScreenArea.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/panes/PropertyPaneMFC.h"
#include "app/shell/ribbon/Ribbon.h"

#include <wx/aui/dockart.h>
#include <wx/ribbon/bar.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

namespace Shell {

namespace {

// Rows each list shows without scrolling, where the window's height allows.
constexpr int kDeviceRows = 10;
constexpr int kIpDeviceRows = 4;
constexpr int kOutputRows = 6;

// The left column never takes more than this share of the window's width, so that the live
// data view stays the largest pane; a narrower column scrolls its lists sideways.
constexpr int kLeftColumnPercent = 45;
// The device lists leave Properties at least this share of the left column.
constexpr int kPropertiesPercent = 35;
// Output and Details together take at most this share of the height.
constexpr int kBottomRowPercent = 28;
// The IP data view's share of the width right of the left column, when shown.
constexpr int kIpDataPercent = 40;
// While configuration documents are open the left column takes at most this share of the width,
// and a middle Output (without the data view) this share of the middle's height.
constexpr int kLeftColumnWithDocumentsPercent = 30;
constexpr int kOutputWithDocumentsPercent = 28;
// How the docking manager weighs a pane that has been given no share of its dock.
constexpr int kWholeShare = 100000;

constexpr int kMinPaneWidth = 200;
// No window is wider: the window system's coordinates are 16-bit.
constexpr int kMaxFrameWidth = 32767;
constexpr int kMinPaneHeight = 80;
// A dock's size the docking manager itself has moved by at most this much (its sash and borders)
// is still the size it was given.
constexpr int kSashSlack = 8;

// The width the list needs for every shown column to be seen whole, with its vertical scroll bar.
int columnsWidth(GuiLib::GridPaneMFC& pane)
{
    GuiLib::GridTableListCtrlMFC& list = pane.list();
    int width = list.GetRowLabelSize();
    for (int column = 0; column < list.GetNumberCols(); ++column)
        if (list.IsColShown(column))
            width += list.GetColSize(column);
    // A list whose controller has not given it its table yet has no columns: it will have those
    // it is made for.
    if (list.GetNumberCols() == 0)
        for (const auto& [column, columnWidth] : list.columnWidths())
            width += columnWidth;
    const int scrollBar = std::max(16, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list));
    return width + scrollBar + 2 * pane.GetWindowBorderSize().x + 4;
}

// The height the pane needs to show that many rows below its title and column headers, with
// room for a sideways scroll bar.
int rowsHeight(GuiLib::GridPaneMFC& pane, int rows)
{
    GuiLib::GridTableListCtrlMFC& list = pane.list();
    const int scrollBar = std::max(16, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, &list));
    return pane.titleHeight() + list.GetColLabelSize() + rows * list.GetDefaultRowSize() + scrollBar + 4;
}

int clampTo(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// The left column's dock as the docking manager names it in a saved layout.
const wxString kLeftColumnDock = wxString::Format("dock_size(%d,1,0)", wxAUI_DOCK_LEFT);

// The size a saved layout gives a dock, or -1 when it names none.
int dockSizeIn(const wxString& layout, const wxString& dock)
{
    for (const wxString& part : wxSplit(layout, '|', '\0')) {
        long size = -1;
        if (part.StartsWith(dock + "=") && part.AfterFirst('=').ToLong(&size))
            return static_cast<int>(size);
    }
    return -1;
}

// The saved layout with the dock at that size.
wxString withDockSize(const wxString& layout, const wxString& dock, int size)
{
    wxString edited;
    for (const wxString& part : wxSplit(layout, '|', '\0')) {
        if (part.empty())
            continue;
        edited << (part.StartsWith(dock + "=") ? wxString::Format("%s=%d", dock, size) : part) << '|';
    }
    return edited;
}

} // namespace

void MainFrame::addPane(wxWindow* pane, const char* name, const char* caption)
{
    wxAuiPaneInfo info;
    info.Name(name).Caption(caption).CloseButton(true).MinSize(kMinPaneWidth, kMinPaneHeight);
    m_dock.AddPane(pane, info);
}

bool MainFrame::ipNetworkInUse() const
{
    return m_ipDeviceListPane != nullptr && m_ipDeviceListPane->list().GetNumberRows() > 0;
}

void MainFrame::placeDefaultLayout()
{
    // A dock keeps the size it was given until the docks are made again: dropping the dock sizes
    // from the present layout makes the docking manager size each dock from its panes' best sizes.
    wxString layout = m_dock.SavePerspective();
    wxString kept;
    for (const wxString& part : wxSplit(layout, '|', '\0'))
        if (!part.empty() && !part.StartsWith("dock_size("))
            kept << part << '|';
    m_dock.LoadPerspective(kept, false);
    // Docks may take half the window, not the docking manager's third.
    m_dock.SetDockSizeConstraint(0.5, 0.5);

    wxSize area = GetClientSize();
    if (m_ribbon)
        area.y -= m_ribbon->bar()->GetBestSize().GetHeight();
    area.x = std::max(area.x, 2 * kMinPaneWidth);
    area.y = std::max(area.y, 3 * kMinPaneHeight);
    wxAuiDockArt* art = m_dock.GetArtProvider();
    const int caption = art->GetMetric(wxAUI_DOCKART_CAPTION_SIZE) + art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE) * 2;
    const bool ipInUse = ipNetworkInUse();

    // The left column: as wide as the device lists' columns, within its share of the width.
    int leftWidth = m_deviceListPane != nullptr ? columnsWidth(*m_deviceListPane) : 2 * kMinPaneWidth;
    if (ipInUse)
        leftWidth = std::max(leftWidth, columnsWidth(*m_ipDeviceListPane));
    leftWidth = clampTo(leftWidth, kMinPaneWidth, area.x * kLeftColumnPercent / 100);
    // While documents are open the column keeps to its smaller share; it widens when they close.
    const int leftWidthAlone = leftWidth;
    if (m_documentRoom.open)
        leftWidth = std::min(leftWidth, std::max(kMinPaneWidth, area.x * kLeftColumnWithDocumentsPercent / 100));

    // Its heights: the device list for its rows, the IP device list for a few, Properties the rest.
    const int columnHeight = area.y - 3 * caption;
    const int listsMost = columnHeight * (100 - kPropertiesPercent) / 100;
    int deviceHeight = m_deviceListPane != nullptr ? rowsHeight(*m_deviceListPane, kDeviceRows) : 0;
    int ipDeviceHeight = m_ipDeviceListPane != nullptr ? rowsHeight(*m_ipDeviceListPane, kIpDeviceRows) : 0;
    if (ipInUse && deviceHeight + ipDeviceHeight > listsMost) {
        // The device list keeps the larger part of what there is.
        ipDeviceHeight = std::min(ipDeviceHeight, listsMost / 3);
        deviceHeight = listsMost - ipDeviceHeight;
    } else if (!ipInUse) {
        deviceHeight = std::min(deviceHeight, listsMost);
    }
    const int ipShare = ipInUse ? ipDeviceHeight : 0;
    const int propertiesHeight = std::max(kMinPaneHeight, columnHeight - deviceHeight - ipShare);

    // The row below the data view: Output and Details side by side.
    const int bottomHeight = std::min(caption + (m_outputPane != nullptr ? rowsHeight(*m_outputPane, kOutputRows) : 0),
        area.y * kBottomRowPercent / 100);
    const int middleWidth = area.x - leftWidth;

    const auto place = [this](wxWindow* window, bool shown) -> wxAuiPaneInfo* {
        if (window == nullptr)
            return nullptr;
        wxAuiPaneInfo& pane = m_dock.GetPane(window);
        pane.Dock().Show(shown && m_unboundPanes.count(pane.name.utf8_string()) == 0);
        pane.MinSize(kMinPaneWidth, kMinPaneHeight);
        return &pane;
    };
    const auto leftColumn = [&](wxWindow* window, bool shown, int position, int height) {
        if (wxAuiPaneInfo* pane = place(window, shown)) {
            pane->Left().Layer(1).Row(0).Position(position).BestSize(leftWidth, height);
            // Panes in one dock share its length in proportion.
            pane->dock_proportion = std::max(height, 1);
        }
    };
    leftColumn(m_deviceListPane, true, 0, deviceHeight);
    leftColumn(m_ipDeviceListPane, ipInUse, 1, ipDeviceHeight);
    leftColumn(m_propertiesPane, true, 2, propertiesHeight);

    // The live data view fills the middle; without it, Output does.
    GuiLib::GridPaneMFC* middle = m_canDataPane != nullptr ? m_canDataPane : m_outputPane;
    if (wxAuiPaneInfo* pane = place(middle, true))
        pane->Center().Layer(0).Row(0).Position(0);
    if (wxAuiPaneInfo* pane = place(m_ipDataPane, ipInUse))
        pane->Right().Layer(0).Row(0).Position(0).BestSize(middleWidth * kIpDataPercent / 100, area.y);
    // Output beside Details: Output as wide as its columns where the width allows, and never
    // narrower than half, so that its texts are read and not only its line numbers.
    const bool outputBelow = m_outputPane != nullptr && m_outputPane != middle;
    const int outputWidth = !outputBelow || m_detailsPane == nullptr
        ? middleWidth
        : clampTo(columnsWidth(*m_outputPane), middleWidth / 2, std::max(middleWidth / 2, middleWidth - kMinPaneWidth));
    int position = 0;
    for (GuiLib::GridPaneMFC* below : { m_outputPane, m_detailsPane }) {
        if (below == middle)
            continue;
        if (wxAuiPaneInfo* pane = place(below, true)) {
            const int width = below == m_outputPane ? outputWidth : std::max(1, middleWidth - outputWidth);
            pane->Bottom().Layer(0).Row(0).Position(position++).BestSize(width, bottomHeight);
            pane->dock_proportion = std::max(width, 1);
        }
    }
    m_ipPanesPlaced = ipInUse;
    if (m_documentRoom.open) {
        // The new layout is made for the open documents as well.
        m_documentRoom = DocumentRoom_s { true };
        if (leftWidth < leftWidthAlone) {
            m_documentRoom.leftWidthBefore = leftWidthAlone;
            m_documentRoom.leftWidthGiven = leftWidth;
        }
        makeRoomForDocuments();
    }
}

void MainFrame::resetLayout()
{
    Freeze();
    placeDefaultLayout();
    if (m_ribbon)
        m_dock.GetPane("ribbon").Show();
    m_dock.Update();
    Thaw();
    // Every pane paints itself again in its new place, over whatever stood there before.
    Refresh();
}

void MainFrame::showAllPanes()
{
    const bool ipInUse = ipNetworkInUse();
    for (wxWindow* window : std::initializer_list<wxWindow*> { m_canDataPane, m_ipDataPane, m_detailsPane,
             m_deviceListPane, m_ipDeviceListPane, m_outputPane, m_propertiesPane }) {
        if (window == nullptr)
            continue;
        wxAuiPaneInfo& pane = m_dock.GetPane(window);
        const bool ipPane = window == m_ipDataPane || window == m_ipDeviceListPane;
        const std::string name = pane.name.utf8_string();
        if (!pane.IsOk() || (!ipInUse && ipPane) || m_unboundPanes.count(name) != 0)
            continue;
        if (m_documentRoom.open && isLivePane(window)) {
            // Shown again when the documents have closed.
            std::vector<std::string>& hidden = m_documentRoom.hiddenPanes;
            if (!pane.IsShown() && std::find(hidden.begin(), hidden.end(), name) == hidden.end())
                hidden.push_back(name);
            continue;
        }
        pane.Show();
    }
    m_dock.Update();
}

bool MainFrame::isLivePane(const wxWindow* window) const
{
    return window != nullptr && (window == m_canDataPane || window == m_ipDataPane || window == m_detailsPane);
}

void MainFrame::giveRoomToDocuments(bool open)
{
    if (open == m_documentRoom.open)
        return;
    if (open) {
        m_documentRoom = DocumentRoom_s { true };
        makeRoomForDocuments();
    } else {
        keepKeyboardAsDocumentsGo();
        giveRoomBack();
        m_documentRoom = DocumentRoom_s {};
    }
}

void MainFrame::makeRoomForDocuments()
{
    // The live panes docked around the middle give way; a floating one is out of the way.
    for (wxWindow* window : { static_cast<wxWindow*>(m_canDataPane), static_cast<wxWindow*>(m_ipDataPane),
             static_cast<wxWindow*>(m_detailsPane) }) {
        if (window == nullptr)
            continue;
        wxAuiPaneInfo& pane = m_dock.GetPane(window);
        if (pane.IsOk() && pane.IsShown() && pane.IsDocked()) {
            pane.Hide();
            m_documentRoom.hiddenPanes.push_back(pane.name.utf8_string());
        }
    }
    // Without the data view Output has the middle: the documents share it and take the most.
    wxAuiPaneInfo& output = m_outputPane != nullptr ? m_dock.GetPane(m_outputPane) : wxAuiNullPaneInfo;
    if (output.IsOk() && output.IsShown() && output.dock_direction == wxAUI_DOCK_CENTER) {
        m_documentRoom.outputProportionBefore = output.dock_proportion;
        output.dock_proportion = kWholeShare * kOutputWithDocumentsPercent / (100 - kOutputWithDocumentsPercent);
        wxAuiPaneInfo& documents = m_dock.GetPane("documents");
        if (documents.IsOk())
            documents.dock_proportion = kWholeShare;
    }
    // A left column wider than its share narrows; a narrower one, as the user left it, stays.
    const wxString layout = m_dock.SavePerspective();
    const int leftWidth = dockSizeIn(layout, kLeftColumnDock);
    const int share
        = std::max(kMinPaneWidth, std::max(GetClientSize().x, 2 * kMinPaneWidth) * kLeftColumnWithDocumentsPercent / 100);
    if (leftWidth > share) {
        m_documentRoom.leftWidthBefore = leftWidth;
        m_documentRoom.leftWidthGiven = share;
        m_dock.LoadPerspective(withDockSize(layout, kLeftColumnDock, share), false);
    }
}

void MainFrame::giveRoomBack()
{
    for (const std::string& name : m_documentRoom.hiddenPanes) {
        wxAuiPaneInfo& pane = m_dock.GetPane(wxString::FromUTF8(name));
        if (pane.IsOk() && m_unboundPanes.count(name) == 0)
            pane.Show();
    }
    wxAuiPaneInfo& output = m_outputPane != nullptr ? m_dock.GetPane(m_outputPane) : wxAuiNullPaneInfo;
    if (m_documentRoom.outputProportionBefore >= 0 && output.IsOk() && output.dock_direction == wxAUI_DOCK_CENTER)
        output.dock_proportion = m_documentRoom.outputProportionBefore;
    // The left column widens again unless the user has moved its edge since.
    const wxString layout = m_dock.SavePerspective();
    const int leftWidth = dockSizeIn(layout, kLeftColumnDock);
    if (m_documentRoom.leftWidthBefore > 0 && leftWidth >= 0
        && std::abs(leftWidth - m_documentRoom.leftWidthGiven) <= kSashSlack)
        m_dock.LoadPerspective(withDockSize(layout, kLeftColumnDock, m_documentRoom.leftWidthBefore), false);
}

int MainFrame::frameWidthOfLayout(int savedWidth, const wxString& layout) const
{
    // The frame's widths are bound as keepLeftColumnShare binds them: a width below two panes'
    // is one a window passes through and says nothing, and the left column leaves the least
    // width of a pane beside it. A saved width outside them (a settings file edited by hand, or
    // damaged) was never the frame's: taken, it would make the column nearly the whole window
    // or the least it may be.
    const int leftWidth = dockSizeIn(layout, kLeftColumnDock);
    if (savedWidth == 0
        || (savedWidth >= 2 * kMinPaneWidth && savedWidth <= kMaxFrameWidth
            && (leftWidth <= 0 || savedWidth >= leftWidth + kMinPaneWidth)))
        return savedWidth;
    // The window is shown maximised, as it was when the layout was saved, most likely on the
    // same screen.
    return std::max(2 * kMinPaneWidth, screenWorkArea(*this).width - (GetSize().x - GetClientSize().x));
}

void MainFrame::keepLeftColumnShare()
{
    // A window being mapped or maximised passes through sizes of a few pixels: they say nothing.
    const int frameWidth = GetClientSize().x;
    if (frameWidth < 2 * kMinPaneWidth || frameWidth == m_leftColumn.frameWidth)
        return;
    const int before = m_leftColumn.frameWidth;
    m_leftColumn.frameWidth = frameWidth;
    const wxString layout = m_dock.SavePerspective();
    const int width = dockSizeIn(layout, kLeftColumnDock);
    if (width <= 0 || before <= 0)
        return;
    // The share is kept as a fraction: widths rounded anew on every step of a window being
    // dragged larger or smaller would drift. A width another than the one set here (a new
    // layout, the user's sash) gives the new share.
    if (m_leftColumn.width < 0 || std::abs(width - m_leftColumn.width) > kSashSlack)
        m_leftColumn.share = static_cast<double>(width) / before;
    const int wanted = clampTo(static_cast<int>(m_leftColumn.share * frameWidth + 0.5), kMinPaneWidth,
        std::max(kMinPaneWidth, frameWidth - kMinPaneWidth));
    m_leftColumn.width = wanted;
    if (wanted == width)
        return;
    // The widths the open documents gave and took follow, so that the column still widens again
    // when the last document closes.
    const double scale = static_cast<double>(wanted) / width;
    for (int* given : { &m_documentRoom.leftWidthBefore, &m_documentRoom.leftWidthGiven })
        if (*given > 0)
            *given = static_cast<int>(*given * scale + 0.5);
    m_dock.LoadPerspective(withDockSize(layout, kLeftColumnDock, wanted), false);
    m_dock.Update();
}

void MainFrame::showIpPanesWhenInUse()
{
    if (m_ipPanesPlaced || !ipNetworkInUse())
        return;
    m_ipPanesPlaced = true;
    // The IP device list goes below the device list, which gives it room for a few rows; the IP
    // data view docks right of the middle with its share of it. Panes the user has moved or
    // closed stay as they are.
    wxAuiPaneInfo& devices = m_dock.GetPane(m_deviceListPane);
    wxAuiPaneInfo& ipDevices = m_dock.GetPane(m_ipDeviceListPane);
    if (devices.IsOk() && devices.IsDocked() && devices.IsShown() && m_deviceListPane->GetSize().y > 0) {
        ipDevices.Dock()
            .Direction(devices.dock_direction)
            .Layer(devices.dock_layer)
            .Row(devices.dock_row)
            .Position(devices.dock_pos + 1);
        ipDevices.dock_proportion = std::max(1,
            devices.dock_proportion * rowsHeight(*m_ipDeviceListPane, kIpDeviceRows) / m_deviceListPane->GetSize().y);
    }
    for (wxWindow* window : { static_cast<wxWindow*>(m_ipDeviceListPane), static_cast<wxWindow*>(m_ipDataPane) }) {
        if (window == nullptr)
            continue;
        wxAuiPaneInfo& pane = m_dock.GetPane(window);
        if (pane.IsOk() && m_unboundPanes.count(pane.name.utf8_string()) == 0)
            pane.Show();
    }
    m_dock.Update();
}

} // namespace Shell
