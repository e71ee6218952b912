#include "app/shell/ribbon/Ribbon.h"

#include "app/shell/ribbon/FirmwareFileChoice.h"
#include "app/shell/ribbon/IConfigCommandHost.h"

#include "app/shell/firmware/FirmwarePatchDlg.h"
#include "app/gui/controls/ClosedListWheel.h"
#include "app/gui/ribbon/RibbonImages.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/controllers/DeviceMapController.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/shell/ribbon/IRibbonFacade.h"
#include "app/shell/ribbon/IRibbonHost.h"
#include "app/shell/ribbon/PortStateComboBox.h"
#include "app/shell/ribbon/PaneCommands.h"
#include "app/shell/ribbon/PopupPanels.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/ribbon/RibbonLooks.h"
#include "common/net/NetworkAdapters.h"
#include "common/support/ShownText.h"
#include "model/devices/DeviceListTable.h"
#include "model/devices/NMEADeviceInfo.h"

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/stdpaths.h>
#include <wx/frame.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

namespace Shell {

namespace {

// Button bars need a picture for every button; an element without one gets a clear one.
wxBitmap blankPicture(int side)
{
    wxImage clear(side, side);
    clear.InitAlpha();
    std::fill_n(clear.GetAlpha(), side * side, static_cast<unsigned char>(0));
    return wxBitmap(clear);
}

// widest: the longest text the combo is expected to show; it is never narrower than that text
// with the combo's own frame and arrow.
wxChoice* addLabelledChoice(
    wxWindow* panel, wxSizer* sizer, int id, const char* label, int width, const char* tooltip, const char* widest = "")
{
    sizer->Add(new wxStaticText(panel, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    auto* combo = new wxChoice(panel, id);
    if (*widest != '\0') {
        combo->Append(widest);
        width = std::max(width, combo->GetBestSize().GetWidth());
        combo->Clear();
    }
    combo->SetMinSize(wxSize(width, -1));
    combo->SetSize(wxSize(width, -1));
    combo->SetToolTip(tooltip);
    sizer->Add(combo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    return combo;
}

// A panel that the page may fold for want of room, or may not; set as the room allows.
class FoldableRibbonPanel : public wxRibbonPanel {
public:
    using wxRibbonPanel::wxRibbonPanel;
    void allowFolding(bool allow)
    {
        if (allow)
            m_flags &= ~wxRIBBON_PANEL_NO_AUTO_MINIMISE;
        else
            m_flags |= wxRIBBON_PANEL_NO_AUTO_MINIMISE;
    }
};

// Whether the page shows every panel within its width, with no scroll arrow to reach one.
bool showsEveryPanel(wxRibbonPage& page)
{
    const int width = page.GetClientSize().GetWidth();
    for (wxWindow* child : page.GetChildren())
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->IsShown())
            if (panel->GetPosition().x < 0 || panel->GetRect().GetRight() >= width)
                return false;
    return true;
}

// The firmware version the device's record holds, as the list and the menus show it; none for a
// device no longer listed.
std::optional<std::uint32_t> listedVersion(const std::shared_ptr<RouteHandler>& routes, std::uint64_t device)
{
    const std::shared_ptr<RuntimeManager> runtime = routes ? routes->getRuntimeManager() : nullptr;
    const auto record = runtime ? runtime->findDevice(device, false) : nullptr;
    if (!record)
        return std::nullopt;
    return record->productInfo().firmwareVersionCode();
}

} // namespace

Ribbon::Ribbon(wxFrame* frame, IRibbonHost& host, std::shared_ptr<RouteHandler> routes, RibbonOptions options,
    ErrorReporter report)
    : m_frame(frame)
    , m_host(host)
    , m_routes(std::move(routes))
    , m_options(std::move(options))
    , m_facade(*m_options.facade)
    , m_report(std::move(report))
    , m_menus(m_report)
    , m_routing(m_menus)
    , m_deviceMenus(m_routing, m_report, [this] { updateCommandStates(); })
    , m_versionFollower([routes = m_routes](std::uint64_t device) { return listedVersion(routes, device); },
          [this](std::uint64_t device) { askDeviceAgain(device); })
{
    if (m_routes && m_routes->hasController("DeviceMap"))
        if (const auto map = std::dynamic_pointer_cast<DeviceMapController>(m_routes->getController("DeviceMap"))) {
            m_followedList = map->deviceList();
            m_followedList->addObserver(&m_versionFollower);
        }
    for (const ComPortList::Entry& entry : m_options.keptPorts)
        m_ports.keep(entry);
    if (IConfigCommandHost* host = m_options.configHost)
        m_deviceMenus.setShowDocument([host](std::uint64_t device) { host->showDocumentForDevice(device); });
    m_bar = new wxRibbonBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
        wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS | wxRIBBON_BAR_SHOW_PANEL_EXT_BUTTONS
            | wxRIBBON_BAR_SHOW_HELP_BUTTON);
    buildFilePage();
    buildDeviceConfigurationPage();
    // The live data's page, like its panes, only while the settings enable the data view.
    if (dataViewFlag())
        buildDataViewPage();
    m_bar->Realize();
    setApplicationLook(m_options.look);
    if (m_look < 0)
        setApplicationLook(kDefaultApplicationLook);
    m_bar->SetActivePage(m_deviceConfigurationPage);
    m_popupCloser = std::make_unique<PopupPanelCloser>(*m_bar);
    bindEvents();
    setImage(CMD_STATUS_BAR, m_host.isStatusBarShown() ? kImageSwitchOn : kImageSwitchOff);
    updateCommandStates();
}

Ribbon::~Ribbon()
{
    m_popupCloser.reset();
    detach();
}

void Ribbon::detach()
{
    if (m_menusObserving) {
        m_routes->removeObserver("Menu", &m_menus);
        m_menusObserving = false;
    }
    if (m_deviceMenusObserving) {
        m_routes->removeObserver("DeviceMenu", &m_deviceMenus);
        m_deviceMenusObserving = false;
    }
    if (m_followedList) {
        m_followedList->removeObserver(&m_versionFollower);
        m_followedList.reset();
    }
    // The sets point at the application commands; they go first.
    m_routing.dropDeviceMenus(false);
}

AppMenuServices Ribbon::appMenuServices()
{
    AppMenuServices services;
    services.ask = m_options.ask;
    services.chooseFirmwareFile = [this] { return chooseFirmwareFile(); };
    services.runPatchDialog = [this](const FirmwarePatchRequest& request) { runPatchDialog(request); };
    services.configHost = m_options.configHost;
    return services;
}

std::string Ribbon::chooseFirmwareFile()
{
    FirmwareFilePicker pick = m_options.chooseFirmwareFile;
    if (!pick)
        pick = [](const std::string& start) {
            wxFileDialog dialog(nullptr, "Open", wxString::FromUTF8(start), wxEmptyString, "Zip Files (*.zip)|*.zip",
                wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
        };
    return Shell::chooseFirmwareFile(m_facade, wxStandardPaths::Get().GetDocumentsDir().utf8_string() + "/", pick);
}

void Ribbon::runPatchDialog(const FirmwarePatchRequest& request)
{
    if (m_options.runPatchDialog) {
        m_options.runPatchDialog(request);
        return;
    }
    FirmwarePatchServices services;
    services.routes = m_routes;
    services.unlockAdvanced = m_facade.isUnlockAdvanced();
    services.programVersion = m_facade.getProgramVersion();
    services.refreshDevice = [this](std::uint64_t device) { refreshDevice(device); };
    services.listedVersion = [routes = m_routes](std::uint64_t device) { return listedVersion(routes, device); };
    if (m_options.ask)
        services.showBox = [ask = m_options.ask](const std::string& caption, const std::string& text, bool error) {
            ask(caption, text, wxOK | (error ? wxICON_ERROR : wxICON_INFORMATION));
        };
    FirmwarePatchDlg dialog(m_frame, request, std::move(services));
    dialog.ShowModal();
}

void Ribbon::refreshDevice(std::uint64_t device)
{
    // Asked for at once (the device may not have been read again yet), and again once the
    // device shows another version than it is known with now.
    m_versionFollower.follow(device);
    m_facade.callRoute("api/DeviceMap/invalidate_device", "put", std::string(), { std::to_string(device) });
    askDeviceAgain(device);
}

void Ribbon::askDeviceAgain(std::uint64_t device)
{
    const std::string id = std::to_string(device);
    m_facade.callRoute("api/DeviceMenu", "get", std::string(), { id });
    m_facade.callRoute("api/DeviceProperties", "get", std::string(), { id });
}

wxRibbonPanel* Ribbon::addPanel(wxRibbonPage* page, const char* caption, int icon, long style)
{
    // A panel the page folds for want of room shows this icon on its drop-down.
    return new wxRibbonPanel(page, wxID_ANY, caption, GuiLib::ribbonImage(icon, true), wxDefaultPosition, wxDefaultSize,
        (wxRIBBON_PANEL_DEFAULT_STYLE & ~wxRIBBON_PANEL_EXT_BUTTON) | style);
}

void Ribbon::addButton(wxRibbonButtonBar* bar, int id, const char* label, int image, const char* tooltip, bool dropDown)
{
    const wxBitmap large = image >= 0 ? GuiLib::ribbonImage(image, true) : blankPicture(32);
    const wxBitmap small = image >= 0 ? GuiLib::ribbonImage(image, false) : blankPicture(16);
    bar->AddButton(id, wxString::FromUTF8(label), large, small, wxNullBitmap, wxNullBitmap,
        dropDown ? wxRIBBON_BUTTON_DROPDOWN : wxRIBBON_BUTTON_NORMAL, wxString::FromUTF8(tooltip));
    m_buttons[id] = bar;
    m_images[id] = image;
    m_tooltips[id] = tooltip;
}

void Ribbon::setImage(int id, int image)
{
    if (id == CMD_STATUS) {
        m_statusLamp->SetBitmap(GuiLib::ribbonImage(image, true));
        m_images[id] = image;
        return;
    }
    const auto bar = m_buttons.find(id);
    if (bar == m_buttons.end())
        return;
    bar->second->SetButtonIcon(id, GuiLib::ribbonImage(image, true), GuiLib::ribbonImage(image, false));
    bar->second->Refresh();
    m_images[id] = image;
}

int Ribbon::imageOf(int id) const
{
    const auto found = m_images.find(id);
    return found == m_images.end() ? -1 : found->second;
}

void Ribbon::buildFilePage()
{
    // The program's own commands: show a pane again, and end the program.
    auto* page = new wxRibbonPage(m_bar, wxID_ANY, "File");
    auto* documents = new wxRibbonButtonBar(addPanel(page, "Documents", 0));
    addButton(documents, CMD_CLOSE_DOCUMENT, "Close", -1, "Close the active document");
    addButton(documents, CMD_WINDOWS, "Windows...", -1, "Manage the open document windows");
    auto* panes = new wxRibbonButtonBar(addPanel(page, "Panes", 12));
    for (const PaneCommand_s& command : paneCommands())
        if (!command.dataView || dataViewFlag())
            addButton(panes, command.command, command.label, -1, command.tooltip);
    auto* program = new wxRibbonButtonBar(addPanel(page, "Program", 16));
    m_styleButton = wxWindow::NewControlId();
    program->AddButton(m_styleButton, "Style", blankPicture(32), blankPicture(16), wxNullBitmap, wxNullBitmap,
        wxRIBBON_BUTTON_DROPDOWN, "Choose one of the MS Office themes");
    for (int id = 215; id <= 218; ++id)
        for (const ApplicationLook& look : applicationLooks())
            if (look.id == id)
                m_styleMenu.AppendRadioItem(id, look.menuText, "Modify Visual Style");
    // Ribbon labels show an ampersand as it is, so the menu's key mark is left out.
    addButton(program, CMD_EXIT, "Exit", -1, "Quit the application; prompts to save documents");
}

void Ribbon::buildDeviceConfigurationPage()
{
    m_deviceConfigurationPage = new wxRibbonPage(m_bar, wxID_ANY, "Device Configuration");
    wxRibbonPage* page = m_deviceConfigurationPage;

    auto* view = new wxRibbonButtonBar(addPanel(page, "View", kImageSwitchOff));
    addButton(view, CMD_STATUS_BAR, "Status Bar", kImageSwitchOff, "Enable/Disable Status Bar");
    auto* window = new wxRibbonButtonBar(addPanel(page, "Window", 12));
    addButton(window, CMD_RESET_VIEWS, "Reset views", 12, "Reset all windows to default sizes and locations");
    auto* network = new wxRibbonButtonBar(addPanel(page, "Network", 11));
    addButton(network, CMD_REFRESH, "Refresh", 11, "Refresh network device list");

    // The combos sit on one plain panel inside the ribbon panel, which sizes itself by it.
    // The page folds other panels before this one, and never narrows it: its combos stay readable.
    // Only where the page could not hold every panel otherwise does it fold (fitPanels).
    auto* commsPanel = new FoldableRibbonPanel(page, wxID_ANY, "Comms", GuiLib::ribbonImage(20, true),
        wxDefaultPosition, wxDefaultSize,
        (wxRIBBON_PANEL_DEFAULT_STYLE & ~wxRIBBON_PANEL_EXT_BUTTON) | wxRIBBON_PANEL_NO_AUTO_MINIMISE);
    m_commsPanel = commsPanel;
    auto* comms = new wxPanel(commsPanel);
    auto* commsSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2, 4, 0, 0);
    grid->Add(new wxStaticText(comms, wxID_ANY, "COM port"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    m_comPortCombo = new PortStateComboBox(comms, CMD_COM_PORT, 190);
    m_comPortCombo->SetToolTip("List of Quorvelin/OEM Serial COM ports/devices");
    grid->Add(m_comPortCombo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_baudRateCombo = addLabelledChoice(
        comms, grid, CMD_BAUD_RATE, "Baud rate", 80, "List of baud rates to connect to local device", "1000000");
    m_adapterCombo = addLabelledChoice(
        comms, grid, CMD_ADAPTER, "IP Network", 145, "List of network adapters to connect to IP devices");
    m_modeCombo = addLabelledChoice(comms, grid, CMD_MODE, "Mode", 100, "Operating mode from Local COM device");
    commsSizer->Add(grid, 0, wxALIGN_CENTER_VERTICAL);
    // A lamp rather than a button: nothing handles a click on it, and button bars do not lay out
    // inside a panel's sizer.
    auto* status = new wxBoxSizer(wxVERTICAL);
    m_statusLamp = new wxStaticBitmap(comms, CMD_STATUS, GuiLib::ribbonImage(kImageLampDark, true));
    m_statusLamp->SetToolTip("System status from Local COM device");
    status->Add(m_statusLamp, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 4);
    status->Add(new wxStaticText(comms, wxID_ANY, "Status"), 0, wxALIGN_CENTER_HORIZONTAL);
    m_images[CMD_STATUS] = kImageLampDark;
    commsSizer->Add(status, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    comms->SetSizerAndFit(commsSizer);
    // A panel whose window is not a ribbon control is narrowed by a fifth at a time down to its
    // least size; its least size is the whole of its controls.
    commsPanel->SetMinSize(commsPanel->GetBestSize());
    // Chosen at first: the first adapter through which IP devices can be found (the loopback when
    // no other can); a saved choice takes its place once the settings are applied.
    int reaching = -1;
    for (const DeviceLib::NetworkAdapter& adapter : DeviceLib::localAddresses()) {
        if (reaching < 0 && DeviceLib::reachesIpDevices(adapter))
            reaching = static_cast<int>(m_adapterCombo->GetCount());
        m_adapterCombo->Append(wxString::FromUTF8(adapter.name));
    }
    m_adapterCombo->Append("None");
    m_adapterCombo->SetSelection(std::max(reaching, 0));

    auto* logging = new wxRibbonButtonBar(addPanel(page, "Logging", 10));
    // The switch is set from the logs' true state once the saved selections are applied.
    addButton(logging, CMD_ENABLE_LOGGING, "Enable Logging", kImageSwitchOn, "Enable/Disable Logging");
    addButton(logging, CMD_LOGGING_LOCATION, "Set save location", 10, "Set Logging save location");

    // The application-menu panels land here, between Logging and Gauges; the Menu controller
    // answers on this thread before the request returns.
    m_menus.setRibbonCategory(page);
    m_menus.setServices(appMenuServices());
    m_routes->addObserver("Menu", &m_menus);
    m_menusObserving = true;
    m_routes->addObserver("DeviceMenu", &m_deviceMenus);
    m_deviceMenusObserving = true;
    m_facade.callRoute("api/Menu", "get", std::string(), {});

    wxRibbonPanel* gaugesPanel = addPanel(page, "Gauges", 26);
    auto* gauges = new wxRibbonButtonBar(gaugesPanel);
    addButton(gauges, CMD_GAUGE_MANAGER, "Custom Gauge Manager", 26,
        "Create a new Custom Gauge or Manage existing Custom Gauges");
    // A later Menu reply puts its panels back in the same place.
    m_menus.setPanelsBefore(gaugesPanel);
    auto* help = new wxRibbonButtonBar(addPanel(page, "Help", 25));
    addButton(help, CMD_USER_MANUAL, "User Manual", 25, "Open a product Config Manua", true);
    for (const HelpDocument& document : helpDocuments())
        m_helpMenu.Append(document.commandId, document.label);
}

void Ribbon::buildDataViewPage()
{
    m_dataViewPage = new wxRibbonPage(m_bar, wxID_ANY, "Data View");
    auto* network = new wxPanel(addPanel(m_dataViewPage, "Network", 11));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_networksCombo
        = addLabelledChoice(network, sizer, CMD_NETWORKS, "Networks", 150, "List of Quorvelin/OEM Network Connections");
    // Nothing fills the list of network connections or makes one yet: both stay disabled.
    m_networksCombo->Disable();
    m_networksCombo->SetToolTip(wxString::FromUTF8(disabledTooltip(CMD_NETWORKS)));
    auto* add = new wxButton(network, CMD_ADD_NETWORK, "Add Network Connection");
    m_tooltips[CMD_ADD_NETWORK] = "Create a new Network Connection";
    add->SetToolTip(wxString::FromUTF8(disabledTooltip(CMD_ADD_NETWORK)));
    add->Disable();
    sizer->Add(add, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    network->SetSizerAndFit(sizer);
}

void Ribbon::fitPanels()
{
    auto* comms = static_cast<FoldableRibbonPanel*>(m_commsPanel);
    if (comms == nullptr || m_deviceConfigurationPage == nullptr)
        return;
    // Unfolded where the width holds every panel with it; folded where that leaves a panel
    // behind the page's scroll arrow, where no keyboard or plain click reaches it.
    comms->allowFolding(false);
    m_deviceConfigurationPage->Realize();
    if (showsEveryPanel(*m_deviceConfigurationPage))
        return;
    comms->allowFolding(true);
    m_deviceConfigurationPage->Realize();
}

void Ribbon::bindEvents()
{
    m_bar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // After the page has taken its new size.
        std::weak_ptr<int> alive = m_alive;
        m_bar->CallAfter([this, alive] {
            if (!alive.expired())
                fitPanels();
        });
    });
    m_bar->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &Ribbon::onButton, this);
    m_bar->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &Ribbon::onDropDown, this);
    // The button at the right end of the tab row is the About command.
    m_bar->Bind(wxEVT_RIBBONBAR_HELP_CLICK, [this](wxRibbonBarEvent&) { runCommand(CMD_ABOUT); });
    m_comPortCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { runCommand(CMD_COM_PORT); });
    m_baudRateCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { runCommand(CMD_BAUD_RATE); });
    m_adapterCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { runCommand(CMD_ADAPTER); });
    m_modeCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { runCommand(CMD_MODE); });
    // A wheel passing over a list opened another port, or the port again at another baud rate.
    for (wxWindow* list : { static_cast<wxWindow*>(m_comPortCombo), static_cast<wxWindow*>(m_baudRateCombo),
             static_cast<wxWindow*>(m_adapterCombo), static_cast<wxWindow*>(m_modeCombo),
             static_cast<wxWindow*>(m_networksCombo) })
        if (list != nullptr)
            GuiLib::passWheelWhileClosed(*list);
}

void Ribbon::onButton(wxRibbonButtonBarEvent& event)
{
    // A panel too narrow for its buttons shows them in a popup, which is deleted as soon as a
    // dialog takes the focus: a dialog opened from the popup's click would lose its owner, and
    // the click would return into a button bar that is gone. The command runs once the click is
    // over, with the popup closed.
    const int id = event.GetId();
    m_frame->CallAfter([this, id, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired())
            return;
        closePopupPanels(*m_bar);
        runCommand(id);
    });
}

void Ribbon::onDropDown(wxRibbonButtonBarEvent& event)
{
    wxMenu versions;
    wxMenu* menu = nullptr;
    if (event.GetId() == CMD_USER_MANUAL) {
        menu = &m_helpMenu;
    } else if (event.GetId() == kDowngradeCommand) {
        // The selected device's earlier versions; their ids come back as menu commands.
        for (const auto& [id, name] : m_routing.ribbonEntries(kDowngradeCommand))
            versions.Append(id, wxString::FromUTF8(name));
        if (versions.GetMenuItemCount() == 0)
            return;
        menu = &versions;
    } else if (event.GetId() == m_styleButton) {
        for (int id = 215; id <= 218; ++id)
            m_styleMenu.Check(id, id == m_look);
        menu = &m_styleMenu;
    } else {
        event.Skip();
        return;
    }
    wxRibbonButtonBar* bar = event.GetBar();
    const wxPoint below = bar->GetItemRect(event.GetId()).GetBottomLeft() + wxPoint(0, 1);
    const int chosen
        = m_menuRunner ? m_menuRunner(*bar, *menu, below) : bar->GetPopupMenuSelectionFromUser(*menu, below);
    if (chosen == wxID_NONE)
        return;
    // As a button's click: the item's command runs once the menu is over, with the popup of a
    // folded panel closed, so that a dialog or box it opens never leaves the popup behind.
    m_frame->CallAfter([this, chosen, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired())
            return;
        closePopupPanels(*m_bar);
        if (chosen >= 210 && chosen <= 218)
            setApplicationLook(chosen);
        else
            runCommand(chosen);
    });
}

void Ribbon::setApplicationLook(int id)
{
    if (!applyApplicationLook(*m_bar, id))
        return;
    const bool changed = m_look >= 0 && id != m_look;
    m_look = id;
    if (changed && m_options.storeLook)
        m_options.storeLook(id);
}

std::string Ribbon::unavailableReason(int id) const
{
    if (id == CMD_NETWORKS || id == CMD_ADD_NETWORK)
        return "Not available: this program has no data server, so it makes no network connections.";
    // Only an id with a command object of its own: a downgrade's versions have none, and run
    // through their device's menus.
    if (id >= kFirstAppMenuCommand && id <= kLastAppMenuCommand && m_menus.commandObjects().count(id) != 0
        && !m_menus.hasAction(id)) {
        const std::string name = m_menus.buttonName(id);
        return "Not available: this program has no data server to carry out "
            + (name.empty() ? std::string("this command") : "\"" + name + "\"") + ".";
    }
    return {};
}

std::string Ribbon::disabledReason(int id) const
{
    std::string reason = unavailableReason(id);
    if (reason.empty() && id >= kFirstAppMenuCommand && id <= kLastAppMenuCommand)
        reason = const_cast<DeviceMenuRouting&>(m_routing).disabledReason(id);
    return reason;
}

std::string Ribbon::disabledTooltip(int id) const
{
    const auto own = m_tooltips.find(id);
    std::string text = own != m_tooltips.end() ? own->second : m_menus.buttonTooltip(id);
    const std::string reason = disabledReason(id);
    if (!reason.empty())
        text += (text.empty() ? "" : "\n") + reason;
    return text;
}

bool Ribbon::isCommandEnabled(int id) const
{
    if (id >= kFirstAppMenuCommand && id <= kLastAppMenuCommand)
        return unavailableReason(id).empty() && const_cast<DeviceMenuRouting&>(m_routing).isCommandEnabled(id);
    switch (id) {
    case CMD_CLOSE_DOCUMENT:
        return m_host.hasActiveDocument();
    case CMD_WINDOWS:
    case CMD_ABOUT:
        return true;
    // Nothing handles these yet: no network connections.
    case CMD_STATUS:
    case CMD_ADD_NETWORK:
    case CMD_NETWORKS:
        return false;
    default:
        return m_images.count(id) != 0 || id == CMD_COM_PORT || id == CMD_BAUD_RATE || id == CMD_ADAPTER
            || id == CMD_MODE || id == CMD_GAUGE_MANAGER || helpDocumentOfCommand(id) != nullptr;
    }
}

void Ribbon::updateCommandStates()
{
    for (const auto& [id, bar] : m_buttons)
        bar->EnableButton(id, isCommandEnabled(id));
    for (const auto& [id, command] : m_menus.commandObjects()) {
        if (wxRibbonButtonBar* bar = command->ribbonButton()) {
            bar->EnableButton(id, isCommandEnabled(id));
            explainDisabledButtons(bar);
        }
    }
}

void Ribbon::explainDisabledButtons(wxRibbonButtonBar* bar)
{
    // The bars of the application commands are made anew with each Menu reply; the name marks
    // one that has been taught already.
    static const char* const taught = "quorExplainedBar";
    if (bar->GetName() == taught)
        return;
    bar->SetName(taught);
    bar->Bind(wxEVT_MOTION, [this, bar, alive = std::weak_ptr<int>(m_alive)](wxMouseEvent& event) {
        event.Skip();
        // After the bar's own handler, which drops the tooltip over a disabled button.
        bar->CallAfter([this, bar, alive] {
            if (!alive.expired())
                showDisabledTooltip(bar);
        });
    });
}

void Ribbon::showDisabledTooltip(wxRibbonButtonBar* bar)
{
    const wxPoint at = bar->ScreenToClient(wxGetMousePosition());
    for (std::size_t index = 0; index < bar->GetButtonCount(); ++index) {
        const int id = bar->GetItemId(bar->GetItem(index));
        if (!bar->GetItemRect(id).Contains(at))
            continue;
        if (!isCommandEnabled(id) && !disabledReason(id).empty()) {
            // The reason may name a device as it names itself.
            const wxString text = wxString::FromUTF8(CommonLib::shownLines(disabledTooltip(id)));
            if (bar->GetToolTipText() != text)
                bar->SetToolTip(text);
        }
        return;
    }
}

void Ribbon::runCommand(int id)
{
    if (!isCommandEnabled(id))
        return;
    if (id >= kFirstAppMenuCommand && id <= kLastAppMenuCommand) {
        m_routing.onAppMenuCommand(id);
        return;
    }
    if (const PaneCommand_s* pane = paneCommandOf(id)) {
        m_host.showPane(pane->pane);
        return;
    }
    if (helpDocumentOfCommand(id) != nullptr) {
        openHelpDocument(id);
        return;
    }
    switch (id) {
    case CMD_EXIT:
        m_frame->Close();
        break;
    case CMD_CLOSE_DOCUMENT:
        m_host.closeActiveDocument();
        break;
    case CMD_WINDOWS:
        m_host.showWindowsDialog();
        break;
    case CMD_ABOUT:
        m_host.showAbout();
        break;
    case CMD_STATUS_BAR:
        onToggleStatusBar();
        break;
    case CMD_RESET_VIEWS:
        onResetViews();
        break;
    case CMD_REFRESH:
        refreshPortStatus();
        break;
    case CMD_COM_PORT:
        onComPort();
        break;
    case CMD_BAUD_RATE:
        onBaudRate();
        break;
    case CMD_ADAPTER:
        onAdapter();
        break;
    case CMD_MODE:
        setOperatingMode();
        break;
    case CMD_ENABLE_LOGGING:
        onEnableLogging();
        break;
    case CMD_LOGGING_LOCATION:
        onSetLoggingLocation();
        break;
    case CMD_GAUGE_MANAGER:
        onCustomGaugeManager();
        break;
    default:
        break;
    }
}

} // namespace Shell
