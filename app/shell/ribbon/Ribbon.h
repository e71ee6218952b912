#pragma once
#include "app/shell/ribbon/ComPortList.h"
#include "app/shell/ribbon/DeviceMenuRouting.h"
#include "app/shell/ribbon/DeviceMenusObserver.h"
#include "app/shell/ribbon/DeviceVersionFollower.h"
#include "app/shell/ribbon/MenusObserver.h"
#include "app/shell/ribbon/RibbonOptions.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>

namespace CommonLib {
class IGridTable;
}

class RouteHandler;
class wxChoice;
class wxFrame;
class wxRibbonBar;
class wxRibbonButtonBar;
class wxRibbonPage;
class wxRibbonPanel;
class wxCommandEvent;
class wxRibbonButtonBarEvent;
class wxStaticBitmap;

namespace Shell {

class IRibbonFacade;
class IRibbonHost;
class PopupPanelCloser;
class PortStateComboBox;

// The main window's ribbon: the File page with the pane and program commands, the Device
// Configuration page (View, Window, Network, Comms, Logging, the application-menu panels, Gauges,
// Help) and the Data View page, and the commands behind them. Everything runs on the GUI thread.
class Ribbon {
public:
    using ErrorReporter = std::function<void(const std::string& caption, const std::string& text)>;

    // Builds the ribbon as a child of frame and asks the Menu controller for the application
    // menu. options.facade must be set.
    Ribbon(wxFrame* frame, IRibbonHost& host, std::shared_ptr<RouteHandler> routes, RibbonOptions options,
        ErrorReporter report);
    ~Ribbon();
    Ribbon(const Ribbon&) = delete;
    Ribbon& operator=(const Ribbon&) = delete;

    wxRibbonBar* bar() const { return m_bar; }
    MenusObserver& menus() { return m_menus; }
    // The device menu sets and the selected device, through which the application commands run.
    DeviceMenuRouting& deviceMenus() { return m_routing; }

    // Start-up: asks the AppData controller for its lists (the reply comes to onAllData before
    // the call returns); false after an error box.
    bool requestAllData();
    void onAllData(const boost::property_tree::ptree& reply);
    // The answer to requestPortList(): a port the user chose that has gone closes the port.
    void onPortList(const boost::property_tree::ptree& reply);
    // A port was added or removed: asks for the port list again.
    void requestPortList();
    void removePort(const std::string& port);
    // Selects the saved baud rate, port and adapter (or stores what the combos offer instead).
    void applySavedSelections();
    void resetLayoutOnFirstRun();
    // Opens the chosen port through the facade and paints its state.
    void refreshPortStatus();
    // The local gateway reported its mode: the Mode combo offers the model's modes.
    void showOperatingMode(int mode, int modelId);
    // A system status arrived from the local gateway: the Status lamp changes between light and
    // dark (a lamp some other state has set stays as it is).
    void showStatusBeat();
    // The port went away: no status comes, the Status lamp is dark.
    void showNoStatus();
    // The local gateway now runs at this baud rate: the combo follows and the port reopens at it,
    // unless the combo shows it already.
    void onBaudRateChanged(int baudRate);
    // The open port's gateway answers (green) or not, or the port went (red); Offline stays yellow.
    void showGatewayAnswering(bool answering);
    // The Enable Logging switch and the Logging field as the logs run now.
    void showLoggingState();
    // Ends the route layer's hold on the menu observer (the window closes).
    void detach();

    // Runs the command of an element, as a click on it does.
    void runCommand(int id);
    bool isCommandEnabled(int id) const;
    // Enables each application-command button as its command allows.
    void updateCommandStates();
    // Why a command the program has no action for is disabled ("Not available: ..."); empty
    // for a command that has one.
    std::string unavailableReason(int id) const;
    // Why a command is disabled now: unavailableReason, or for an application command what the
    // selected device's menus (or, without a device, the command itself) say; empty while it is
    // enabled.
    std::string disabledReason(int id) const;
    // The tooltip a disabled ribbon button shows: its own text, then why it is disabled.
    std::string disabledTooltip(int id) const;

    // Gives the ribbon the look of a Style menu id (210 to 218) and keeps it; other ids change nothing.
    void setApplicationLook(int id);
    int applicationLook() const { return m_look; }

    // The large picture an element shows now; -1 for an element without one.
    int imageOf(int id) const;
    PortStateComboBox* comPortCombo() const { return m_comPortCombo; }
    wxChoice* baudRateCombo() const { return m_baudRateCombo; }
    wxChoice* adapterCombo() const { return m_adapterCombo; }
    wxChoice* modeCombo() const { return m_modeCombo; }
    wxChoice* networksCombo() const { return m_networksCombo; }
    const ComPortList& comPorts() const { return m_ports; }
    // How a button's drop-down menu is run at a point of the button bar: the chosen item's id,
    // or wxID_NONE; replaced by tests.
    using MenuRunner = std::function<int(wxWindow&, wxMenu&, const wxPoint&)>;
    void setMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

private:
    void buildFilePage();
    void buildDeviceConfigurationPage();
    void buildDataViewPage();
    // icon: the ribbon picture the panel shows when folded; style: wxRIBBON_PANEL_* flags added.
    wxRibbonPanel* addPanel(wxRibbonPage* page, const char* caption, int icon, long style = 0);
    void addButton(
        wxRibbonButtonBar* bar, int id, const char* label, int image, const char* tooltip, bool dropDown = false);
    void setImage(int id, int image);
    void bindEvents();
    // Lets the Comms panel fold only where the page cannot show every panel with it unfolded.
    void fitPanels();
    void onButton(wxRibbonButtonBarEvent& event);
    // Button bars give disabled buttons no tooltip: the bar is taught to show disabledTooltip.
    void explainDisabledButtons(wxRibbonButtonBar* bar);
    void showDisabledTooltip(wxRibbonButtonBar* bar);
    // The chosen item of a button's drop-down menu runs after the menu is over.
    void onDropDown(wxRibbonButtonBarEvent& event);

    void fillComPorts(const boost::property_tree::ptree& reply);
    void onComPort();
    void onBaudRate();
    void onAdapter();
    void setOperatingMode();
    void onEnableLogging();
    void onSetLoggingLocation();
    void onResetViews();
    void onToggleStatusBar();
    void openHelpDocument(int id);
    void onCustomGaugeManager();
    AppMenuServices appMenuServices();
    void runPatchDialog(const FirmwarePatchRequest& request);
    std::string chooseFirmwareFile();
    void refreshDevice(std::uint64_t device);
    void askDeviceAgain(std::uint64_t device);

    wxFrame* m_frame;
    // Commands deferred to the frame's queue run only while this ribbon lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    IRibbonHost& m_host;
    std::shared_ptr<RouteHandler> m_routes;
    RibbonOptions m_options;
    IRibbonFacade& m_facade;
    ErrorReporter m_report;
    MenusObserver m_menus;
    bool m_menusObserving = false;
    DeviceMenuRouting m_routing;
    DeviceMenusObserver m_deviceMenus;
    bool m_deviceMenusObserving = false;
    // After a firmware run: asks for the device's menus again once it shows its new version.
    DeviceVersionFollower m_versionFollower;
    std::shared_ptr<CommonLib::IGridTable> m_followedList; // the device list it watches
    ComPortList m_ports;
    MenuRunner m_menuRunner;
    std::unique_ptr<PopupPanelCloser> m_popupCloser;

    wxRibbonBar* m_bar = nullptr;
    wxRibbonPage* m_deviceConfigurationPage = nullptr;
    wxRibbonPage* m_dataViewPage = nullptr;
    wxRibbonPanel* m_commsPanel = nullptr;
    PortStateComboBox* m_comPortCombo = nullptr;
    wxChoice* m_baudRateCombo = nullptr;
    wxChoice* m_adapterCombo = nullptr;
    wxChoice* m_modeCombo = nullptr;
    wxChoice* m_networksCombo = nullptr;
    wxStaticBitmap* m_statusLamp = nullptr;
    std::map<int, wxRibbonButtonBar*> m_buttons; // element id to the bar holding it
    std::map<int, int> m_images; // element id to the large picture shown
    std::map<int, std::string> m_tooltips; // the ribbon's own buttons' tooltips
    wxMenu m_helpMenu;
    wxMenu m_styleMenu;
    int m_styleButton = -1; // the Style button has no command of its own
    int m_look = -1;
};

} // namespace Shell
