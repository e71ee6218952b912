#include "app/shell/frame/MainFrame.h"

#include "app/gui/dialogs/ScreenArea.h"
#include "app/gui/listview/ColumnStateStore.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/panes/PropertyPaneMFC.h"
#include "app/config/ports/OnKTRBaudRateChangeEvent.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/controllers/GatewayWatch.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/shell/frame/AboutDlg.h"
#include "app/shell/frame/DockPaintFilter.h"
#include "app/shell/frame/IDocumentWindows.h"
#include "app/shell/frame/LayoutStore.h"
#include "app/shell/frame/MainStatusBar.h"
#include "app/shell/frame/ReplyParsers.h"
#include "app/shell/frame/StatusTexts.h"
#include "app/shell/frame/WindowsDlg.h"
#include "app/shell/ribbon/IRibbonFacade.h"
#include "app/shell/ribbon/IRibbonHost.h"
#include "app/shell/ribbon/Ribbon.h"
#include "common/errors/ErrorText.h"
#include "common/fsm/FSMEvent.h"
#include "common/logging/Logger.h"
#include "common/net/NetworkAdapters.h"
#include "common/support/ShownText.h"
#include "common/tables/Grid.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <sstream>
#include <utility>

namespace Shell {

namespace {

// The title of the boxes of failures that belong to no command of the user.
constexpr const char* kProgramTitle = "Quorvelin Toolkit";

namespace pt = boost::property_tree;

// The NAME of the device whose properties the grid holds: the value of its first row, in hex.
std::optional<std::uint64_t> propertiesDeviceName(const std::shared_ptr<CommonLib::IGrid>& grid)
{
    if (!grid || grid->tableCount() == 0)
        return std::nullopt;
    const std::string text = grid->tableAt(0u)->cellText(0, "Value");
    std::uint64_t name = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), name, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return name;
}

bool isListedIn(GuiLib::GridPaneMFC* pane, std::uint64_t name)
{
    const auto table = pane != nullptr ? pane->list().table() : nullptr;
    return table && table->rowIndexOf(std::to_string(name)) < table->rowCount();
}

// The IP device list's table finds no row by its key: the IP network is asked instead.
bool isIpDevice(const std::shared_ptr<RouteHandler>& routes, std::uint64_t name)
{
    const std::shared_ptr<RuntimeManager> runtime = routes ? routes->getRuntimeManager() : nullptr;
    return runtime && runtime->findIpDevice(name, false) != nullptr;
}

pt::ptree parseJson(const std::string& text)
{
    pt::ptree tree;
    std::istringstream in(text);
    pt::read_json(in, tree);
    return tree;
}

const GuiLib::ColumnWidths deviceListWidths { { 0, 30 }, { 1, 84 }, { 2, 123 }, { 3, 54 }, { 4, 95 }, { 5, 87 },
    { 6, 158 } };
const GuiLib::ColumnWidths ipDeviceListWidths { { 0, 75 }, { 1, 85 }, { 2, 148 }, { 3, 57 }, { 4, 95 }, { 5, 87 },
    { 6, 109 } };
const GuiLib::ColumnWidths outputWidths { { 0, 38 }, { 1, 58 }, { 2, 316 }, { 3, 219 } };
const GuiLib::ColumnWidths dataViewWidths { { 0, 35 }, { 1, 77 }, { 2, 37 }, { 3, 50 }, { 4, 200 }, { 5, 28 },
    { 6, 35 }, { 7, 28 }, { 8, 32 }, { 9, 138 } };
const GuiLib::ColumnWidths detailsWidths { { 0, 35 }, { 1, 181 }, { 2, 126 }, { 3, 100 }, { 4, 100 }, { 5, 100 } };

// Controllers the frame stops when it closes, in this order; the live-data ones follow only
// while the data view is enabled (they never started otherwise).
const char* const closingOrder[] = { "Config", "FirmwarePatch", "AppData", "DeviceMap", "IPDeviceMap" };
const char* const dataViewClosingOrder[] = { "DeviceData", "IPDeviceData", "DeviceDataDetails" };

// The document windows of a program that has opened none.
class NoDocuments : public IDocumentWindows {
public:
    std::vector<wxWindow*> windows() const override { return {}; }
    wxWindow* activeWindow() const override { return nullptr; }
    std::string titleOf(wxWindow*) const override { return {}; }
    void activate(wxWindow*) override { }
    bool close(wxWindow*) override { return false; }
};

void showErrorBox(const std::string& caption, const std::string& text)
{
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxICON_ERROR);
}

} // namespace

MainFrame::MainFrame(wxWindow* parent, std::shared_ptr<RouteHandler> routes, std::shared_ptr<CommonLib::Logger> logger,
    std::string settingsFile, ErrorReporter reporter, RibbonOptions ribbon)
    : wxFrame(parent, wxID_ANY, "Quorvelin Toolkit", wxDefaultPosition, wxSize(1280, 800))
    , m_routes(std::move(routes))
    , m_logger(std::move(logger))
    , m_settingsFile(std::move(settingsFile))
    , m_report(reporter ? std::move(reporter) : ErrorReporter(showErrorBox))
    , m_pollTimer(this)
{
    // The lists keep their columns beside the window layout, in the program's settings file.
    GuiLib::ColumnStateStore::setProgramFilePath(m_settingsFile);
    m_dock.SetManagedWindow(this);
    // A dragged sash moves the panes as it goes; the outline drawn on the screen instead is not
    // wiped away on every desktop.
    m_dock.SetFlags(m_dock.GetFlags() | wxAUI_MGR_LIVE_RESIZE);
    drawDockOnlyWhereSeen(m_dock);
    createStatusBar();
    m_facade = ribbon.facade;
    if (ribbon.facade != nullptr)
        createRibbon(std::move(ribbon));
    createDockingPanes();
    placeDefaultLayout();
    // The default layout is made for the size the frame is made with; the window it is then
    // shown in (maximised on a smaller screen, for one) may be another.
    m_leftColumn.frameWidth = GetClientSize().x;
    const LayoutStore store(m_settingsFile);
    if (const auto perspective = store.load()) {
        m_dock.LoadPerspective(wxString::FromUTF8(*perspective), false);
        // A layout that shows the IP panes already has room for them.
        m_ipPanesPlaced = m_dock.GetPane("ipDeviceList").IsShown();
        // A saved layout's sizes are those of the window it was saved from, not of the frame as
        // it is made: a window of that width shows them as they were left. Where the width was
        // not saved, the first size the window is shown at is taken for it.
        m_leftColumn.frameWidth = frameWidthOfLayout(store.loadWidth().value_or(0), wxString::FromUTF8(*perspective));
    }
    if (m_ribbon) // a layout saved before the ribbon existed would hide it
        m_dock.GetPane("ribbon").Show();
    m_dock.Update();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_maximising == Maximising_e::ON_SIZE && event.GetSize() != m_sizeAtShow) {
            m_maximising = Maximising_e::NONE;
            Maximize();
        }
        keepLeftColumnShare();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && m_maximising == Maximising_e::ON_SHOW) {
            m_sizeAtShow = GetSize();
            m_maximising = m_sizeAtShow == m_shownSize ? Maximising_e::NONE : Maximising_e::ON_SIZE;
            if (m_maximising == Maximising_e::NONE)
                Maximize();
        }
    });

    m_routes->addObserver("AppData", this);
    m_routes->addObserver("DeviceMap", this);
    // A property edit the device refused or never answered comes back as an error reply.
    if (m_routes->hasController("DeviceProperties"))
        m_routes->addObserver("DeviceProperties", this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::onClose, this);
    bindKeys();
    if (m_ribbon && !startRibbon()) {
        // Without the port and baud-rate lists the window is of no use; the refusal's box has
        // been shown, and the program ends its start.
        m_created = false;
        return;
    }
    Bind(wxEVT_TIMER, &MainFrame::onTimer, this, m_pollTimer.GetId());
    if (!m_pollTimer.Start(1000)) {
        m_created = false;
        return;
    }
    // The time-out and load fields show real values from the start, not after the first tick.
    if (m_ribbon)
        pollStatus();
    // A gateway whose configuration changed its baud rate tells it as a task event.
    if (m_routes->hasController("AppData")) {
        m_routes->setFsmObserver("AppData", this);
        m_fsmObserving = true;
    }
}

MainFrame::~MainFrame()
{
    // A frame destroyed without being closed must still leave no controller holding a pointer
    // into it or its panes.
    if (!m_closed)
        detachFromControllers();
    m_dock.UnInit();
}

void MainFrame::showMaximised()
{
    m_shownSize = GetSize();
    m_shownSize.DecTo(screenWorkArea(*this).GetSize());
    SetSize(m_shownSize);
    CentreOnScreen();
    // A window manager gives a restored window back the size it was mapped with. Where it tells
    // the size of its frame first, the toolkit makes the window a few pixels small and gives it
    // its size only once the window manager maps it: maximised before then, the window would be
    // restored to that sliver. It is maximised as it is shown at its size, or at the first size
    // event after showing that gives it another size than the one it was shown at.
    m_maximising = Maximising_e::ON_SHOW;
    Show();
}

void MainFrame::createStatusBar()
{
    wxStatusBar* bar = CreateStatusBar(STATUS_FIELD_COUNT);
    // The fields of figures are as wide as their longest texts; the Logging field, whose folder
    // may be long, takes what is left, so that every field stays on a 1024 pixel wide window.
    const auto fits = [bar](const std::string& text) { return bar->GetTextExtent(wxString::FromUTF8(text)).x + 16; };
    constexpr int kLoadBarWidth = 70;
    // The port's state is read whole in every state the port watch tells of.
    int portStateWidth = 0;
    for (const auto state :
        { GatewayWatch::STATE_OPEN, GatewayWatch::STATE_NOT_ANSWERING, GatewayWatch::STATE_PORT_LOST })
        portStateWidth = std::max(portStateWidth, fits(GatewayWatch::stateText(state)));
    const int widths[STATUS_FIELD_COUNT]
        = { 120, fits("1000000"), portStateWidth, kLoadBarWidth, fits(pcReceiveLoadText(100)),
              fits(commandTimeoutsText(99999, 99999)), -1, kLoadBarWidth, fits(busLoadText(100)) };
    bar->SetStatusWidths(STATUS_FIELD_COUNT, widths);
    bar->SetStatusText(wxString::FromUTF8(pcReceiveLoadText(0)), STATUS_PC_LOAD);
    bar->SetStatusText(wxString::FromUTF8(busLoadText(0)), STATUS_BUS_LOAD);
    // The two load bars (0 to 100 per cent) sit in fields of their own, left of their texts.
    m_pcLoadBar = new wxGauge(bar, 362, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_pcLoadBar->SetName("PC Receive Load Bar");
    m_busLoadBar = new wxGauge(bar, 361, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_busLoadBar->SetName("NMEA 2000 Bus Load Bar");
    bar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        placeLoadBars();
        event.Skip();
    });
    placeLoadBars();
}

wxStatusBar* MainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    auto* bar = new MainStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

void MainFrame::placeLoadBars()
{
    wxStatusBar* bar = GetStatusBar();
    const std::pair<int, wxGauge*> bars[]
        = { { STATUS_PC_LOAD_BAR, m_pcLoadBar }, { STATUS_BUS_LOAD_BAR, m_busLoadBar } };
    for (const auto& [field, gauge] : bars) {
        wxRect area;
        // Before the bar's first layout a field may have no room yet.
        if (bar->GetFieldRect(field, area) && area.width > 4 && area.height > 6)
            gauge->SetSize(area.Deflate(2, 3));
    }
}

void MainFrame::bindGrid(const char* controller, wxWindow* pane, CommonLib::IGridObserver* observer)
{
    try {
        m_routes->setGridObserver(controller, observer);
        m_boundControllers.emplace_back(controller);
    } catch (const std::exception& error) {
        // The pane stays, empty and unbound; the user learns which one.
        m_report(m_dock.GetPane(pane).caption.utf8_string(), CommonLib::errorText(error));
        m_dock.GetPane(pane).Hide();
        m_unboundPanes.insert(m_dock.GetPane(pane).name.utf8_string());
    }
}

GuiLib::GridPaneMFC* MainFrame::makeGridPane(
    const char* grid, int listId, const GuiLib::ColumnWidths& widths, const char* name, const char* caption)
{
    auto* pane = new GuiLib::GridPaneMFC(grid, listId, widths);
    if (!pane->create(this)) {
        delete pane;
        m_report("Docking panes", std::string("The pane \"") + caption + "\" could not be created.");
        return nullptr;
    }
    addPane(pane, name, caption);
    return pane;
}

void MainFrame::createDockingPanes()
{
    if ((m_deviceListPane
            = makeGridPane("Grid N2K Device List", 341, deviceListWidths, "deviceList", "Serial/CAN Device List")))
        bindGrid("DeviceMap", m_deviceListPane, m_deviceListPane);

    m_ipDeviceListPane = makeGridPane("Grid IP Device List", 391, ipDeviceListWidths, "ipDeviceList", "IP Device List");
    if (m_ipDeviceListPane) {
        bindGrid("IPDeviceMap", m_ipDeviceListPane, m_ipDeviceListPane);
        putRoute("api/IPDeviceMap/register", {});
    }

    m_outputPane = makeGridPane("Grid Log-Output", 363, outputWidths, "output", "Output");
    if (m_outputPane && m_logger) {
        m_logger->addObserver(m_outputPane);
        m_outputPane->onTableReplaced(m_logger);
    }

    m_propertiesPane = new GuiLib::PropertyPaneMFC(this, 378);
    // Properties follows the device lists: when a list's choice or rows change, a device that
    // neither list holds any more (the gateway on the port replaced by another) is shown no more.
    for (GuiLib::GridPaneMFC* list : { m_deviceListPane, m_ipDeviceListPane })
        if (list != nullptr)
            list->list().setChoiceOrRowsChangedListener([this] { showNoDeviceProperties(); });
    // A refused edit is a box of this window like every other one.
    m_propertiesPane->setFailureReporter(
        [this](const std::string& text, const std::string& caption) { m_report(caption, text); });
    addPane(m_propertiesPane, "properties", "Properties");
    bindGrid("DeviceProperties", m_propertiesPane, m_propertiesPane);

    // The live data panes exist only while the settings enable the data view.
    if (!dataViewFlag())
        return;
    if ((m_canDataPane = makeGridPane("Grid N2K Message List", 383, dataViewWidths, "canData", "Data View")))
        bindGrid("DeviceData", m_canDataPane, m_canDataPane);
    if ((m_ipDataPane = makeGridPane("Grid IP N2K Message List", 397, dataViewWidths, "ipData", "IP Data View")))
        bindGrid("IPDeviceData", m_ipDataPane, m_ipDataPane);
    if ((m_detailsPane = makeGridPane("Grid N2K Message Details", 386, detailsWidths, "details", "Message Details")))
        bindGrid("DeviceDataDetails", m_detailsPane, m_detailsPane);
}

void MainFrame::showNoDeviceProperties()
{
    if (m_propertiesPane == nullptr || m_closed)
        return;
    // The list's news comes queued: the properties of the device chosen next (another list's, or
    // the same device under the NAME an edit gave it) may be shown already, and stay.
    const std::shared_ptr<CommonLib::IGrid> grid = m_propertiesPane->grid();
    const std::optional<std::uint64_t> shown = propertiesDeviceName(grid);
    if (shown && (isListedIn(m_deviceListPane, *shown) || isIpDevice(m_routes, *shown)))
        return;
    // The pane alone is emptied: the controller keeps what it waits for, so that a device whose
    // NAME an edit changed (and whose row went with the old NAME) still shows its reading under
    // the new one. Only the grid looked at goes: the list's own thread may have handed the
    // properties of the device it chose meanwhile (the gateway put on the port in place of the
    // one shown), and those stay.
    m_propertiesPane->replaceGridIfShown(grid, std::make_shared<CommonLib::Grid>("Empty"));
}

bool MainFrame::putRoute(const std::string& url, std::vector<std::string> parameters)
{
    std::string body;
    try {
        m_routes->dispatch(url, "put", body, std::move(parameters));
        return true;
    } catch (const std::exception& error) {
        m_report(url, CommonLib::errorText(error));
        return false;
    }
}

void MainFrame::detachFromControllers()
{
    m_pollTimer.Stop();
    if (m_fsmObserving) {
        m_routes->setFsmObserver("AppData", nullptr);
        m_fsmObserving = false;
    }
    if (m_ribbon)
        m_ribbon->detach();
    m_routes->removeObserver("AppData", this);
    m_routes->removeObserver("DeviceMap", this);
    if (m_routes->hasController("DeviceProperties"))
        m_routes->removeObserver("DeviceProperties", this);
    // Grid observers go before the pane windows, so that no controller thread notifies a pane
    // that is being destroyed.
    for (const std::string& controller : m_boundControllers)
        m_routes->setGridObserver(controller, nullptr);
    m_boundControllers.clear();
    if (m_ipDeviceListPane)
        putRoute("api/IPDeviceMap/unregister", {});
    if (m_deviceListPane)
        putRoute("api/DeviceMap/unregister", {});
    if (m_logger && m_outputPane)
        m_logger->removeObserver(m_outputPane);
}

void MainFrame::onClose(wxCloseEvent&)
{
    if (m_closed)
        return;
    m_closed = true;
    for (const char* controller : closingOrder) {
        if (m_routes->hasController(controller))
            m_routes->deactivate(controller);
    }
    if (dataViewFlag()) {
        for (const char* controller : dataViewClosingOrder) {
            if (m_routes->hasController(controller))
                m_routes->deactivate(controller);
        }
    }
    detachFromControllers();
    LayoutStore layout(m_settingsFile);
    if (layout.save(m_dock.SavePerspective().ToStdString(), m_leftColumn.frameWidth) != 0 && !layout.failureTold())
        m_report("Window layout",
            "The window layout could not be saved in " + m_settingsFile + " (" + layout.failure() + ").");
    Destroy();
}

bool MainFrame::startIpDiscovery(const std::string& adapterName)
{
    putRoute("api/IPDeviceMap/stop", {});
    for (const auto& adapter : DeviceLib::localAddresses()) {
        if (adapter.name != adapterName)
            continue;
        if (adapter.ipv4.empty())
            return false;
        const std::string& address = adapter.ipv4.front().text;
        putRoute("api/IPDeviceMap/configure", { address, "IPv4" });
        // The application data keeps the adapter as the number its pings are sent from.
        putRoute("api/AppData/configure", { std::to_string(DeviceLib::ipv4SourceNumber(address)) });
        return putRoute("api/IPDeviceMap/start", {});
    }
    return false;
}

void MainFrame::selectDeviceInList(std::uint64_t device)
{
    // A list that has no table yet has no rows to choose from.
    if (m_deviceListPane != nullptr && m_deviceListPane->list().table())
        m_deviceListPane->selectRowById(std::to_string(device));
}

void MainFrame::focusDeviceInList(std::uint64_t device)
{
    if (m_deviceListPane != nullptr && m_deviceListPane->list().table())
        m_deviceListPane->focusRowById(std::to_string(device));
}

std::int32_t MainFrame::getPendingBaudRate() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_pendingBaudRate;
}

wxWindow* MainFrame::getNextMdiChild()
{
    if (m_documents == nullptr)
        return m_mdiChildCursor = nullptr;
    const std::vector<wxWindow*> windows = m_documents->windows();
    auto next = windows.begin();
    if (m_mdiChildCursor != nullptr) {
        next = std::find(windows.begin(), windows.end(), m_mdiChildCursor);
        if (next != windows.end())
            ++next;
    }
    m_mdiChildCursor = next == windows.end() ? nullptr : *next;
    return m_mdiChildCursor;
}

void MainFrame::showWindowsDialog()
{
    NoDocuments none;
    WindowsDlg dialog(this, m_documents != nullptr ? *m_documents : static_cast<IDocumentWindows&>(none));
    dialog.ShowModal();
}

void MainFrame::showAbout()
{
    AboutDlg dialog(this, m_facade != nullptr ? m_facade->getProgramVersion() : std::string(), linkedRuntimeVersion());
    dialog.ShowModal();
}

void MainFrame::showPortStatus(const std::string& port, const std::string& baudRate, bool open)
{
    showStatus(STATUS_COM_PORT, port);
    showStatus(STATUS_BAUD_RATE, baudRate);
    showStatus(STATUS_PORT_STATE, open ? "Open" : "Closed");
}

void MainFrame::showStatus(StatusField_e field, const std::string& text)
{
    SetStatusText(wxString::FromUTF8(CommonLib::shownText(text)), field);
}

void MainFrame::showNoBusLoad()
{
    showStatus(STATUS_BUS_LOAD, busLoadText(0));
    m_busLoadBar->SetValue(0);
}

std::string MainFrame::statusText(StatusField_e field) const
{
    return GetStatusBar()->GetStatusText(field).utf8_string();
}

bool MainFrame::pollRoute(const std::string& url, pt::ptree& reply)
{
    try {
        std::string text;
        m_routes->dispatchWithResult(url, "get", text, {});
        reply = parseJson(text);
        return true;
    } catch (const std::exception& error) {
        if (!m_pollFailing) {
            m_pollFailing = true;
            m_report(url, CommonLib::errorText(error));
        }
        return false;
    }
}

void MainFrame::pollStatus()
{
    int load = 0;
    int local = 0;
    int remote = 0;
    pt::ptree reply;
    bool succeeded = pollRoute("api/AppData/pc_receive_load", reply);
    if (succeeded)
        load = reply.get<int>("PC_RECEIVE_LOAD_VALUE", 0);
    if (pollRoute("api/AppData/device_command_timeouts", reply)) {
        local = reply.get<int>("LOCAL_TIMEOUT_VALUE", 0);
        remote = reply.get<int>("REMOTE_TIMEOUT_VALUE", 0);
    } else
        succeeded = false;
    // A session that wrote its budget has stopped logging, though logging is still chosen.
    if (pollRoute("api/AppData/log_status", reply)) {
        const wxString shown = GetStatusBar()->GetStatusText(STATUS_LOGGING);
        if (reply.get<bool>("LOG_BUDGET_SPENT", false))
            showStatus(STATUS_LOGGING, kLoggingStoppedText);
        else if (shown == kLoggingStoppedText) // a new session runs
            showStatus(STATUS_LOGGING, kLoggingText);
    } else
        succeeded = false;
    if (succeeded)
        m_pollFailing = false;
    showStatus(STATUS_PC_LOAD, pcReceiveLoadText(load));
    // GTK redraws a gauge, and the whole status bar under it, on every new value, even one equal
    // to what it shows; the load is polled every second.
    if (const int shown = std::clamp(load, 0, 100); m_pcLoadBar->GetValue() != shown)
        m_pcLoadBar->SetValue(shown);
    showStatus(STATUS_TIMEOUTS, commandTimeoutsText(local, remote));
}

void MainFrame::onTimer(wxTimerEvent&)
{
    pollStatus();
    showIpPanesWhenInUse();
    if (m_ribbon)
        m_ribbon->updateCommandStates();
}

void MainFrame::queueNotice(Notice notice)
{
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_notices.push_back(std::move(notice));
    }
    CallAfter(&MainFrame::showQueuedNotices);
}

void MainFrame::onUpdateData(const std::string& json)
{
    try {
        const pt::ptree reply = parseJson(json);
        const std::string type = reply.get<std::string>("type");
        if (m_ribbon && ribbonReply(type, reply, json))
            return;
        if (type == "system_status")
            queueNotice({ Notice::SYSTEM_STATUS, json });
        else if (type == "port_state")
            queueNotice({ Notice::PORT_STATE, reply.get<std::string>("port_state") });
        else if (type == "add_device" || type == "remove_device")
            reply.get<std::string>("com_port"); // the port list they change is the ribbon's
    } catch (const std::exception& error) {
        queueNotice({ Notice::MALFORMED, std::string("invalid JSON with Error:'") + error.what() + "'" });
    }
}

void MainFrame::onError(const std::string& json)
{
    queueNotice({ Notice::ERROR_REPLY, json });
}

void MainFrame::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    if (!event || event->name() != "OnKTRBaudRateChange")
        return;
    const auto* change = dynamic_cast<const QuorKitLib::OnKTRBaudRateChangeEvent*>(event.get());
    if (change == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_pendingBaudRate = change->baudRate();
    }
    queueNotice({ Notice::BAUD_RATE_CHANGED, std::string() });
}

void MainFrame::showQueuedNotices()
{
    for (;;) {
        Notice notice;
        {
            std::lock_guard<std::mutex> lock(m_stateLock);
            if (m_notices.empty())
                return;
            notice = std::move(m_notices.front());
            m_notices.pop_front();
        }
        if (m_closed)
            continue;
        switch (notice.kind) {
        case Notice::SYSTEM_STATUS:
            showSystemStatus(notice.text);
            break;
        case Notice::PORT_LIST:
        case Notice::PORTS_CHANGED:
        case Notice::OPERATING_MODE:
            showRibbonNotice(notice);
            break;
        case Notice::BAUD_RATE_CHANGED:
            if (m_ribbon)
                m_ribbon->onBaudRateChanged(getPendingBaudRate());
            break;
        case Notice::PORT_STATE:
            showStatus(STATUS_PORT_STATE, notice.text);
            if (m_ribbon)
                m_ribbon->showGatewayAnswering(notice.text == "Open");
            // The port went away, or its gateway stopped answering: nothing is heard on it until
            // it is back.
            if (notice.text != "Open") {
                showNoBusLoad();
                if (m_ribbon)
                    m_ribbon->showNoStatus();
            }
            break;
        case Notice::MALFORMED:
            m_report(kProgramTitle, notice.text);
            break;
        case Notice::ERROR_REPLY:
            try {
                std::string caption;
                std::string description;
                parseErrorReply(notice.text, caption, description);
                m_report(caption, description);
            } catch (const std::exception& error) {
                m_report(kProgramTitle, std::string("invalid JSON with Error:'") + error.what() + "'");
            }
            break;
        }
    }
}

void MainFrame::showSystemStatus(const std::string& reply)
{
    // The Status lamp beats with every reply the gateway sends, readable or not.
    if (m_ribbon)
        m_ribbon->showStatusBeat();
    try {
        const int load = parseJson(reply).get<int>("N2K_BUS_LOAD_VALUE");
        showStatus(STATUS_BUS_LOAD, busLoadText(load));
        m_busLoadBar->SetValue(std::clamp(load, 0, 100));
    } catch (const std::exception& error) {
        m_report(kProgramTitle, std::string("invalid JSON with Error: '") + error.what() + "'");
    }
}

} // namespace Shell
