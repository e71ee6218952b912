#pragma once
#include "app/shell/ribbon/RibbonOptions.h"
#include "common/errors/IAppDataObserver.h"
#include "common/fsm/IFSMEventObserver.h"

#include <boost/property_tree/ptree_fwd.hpp>
#include <wx/aui/framemanager.h>
#include <wx/gauge.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class RouteHandler;

namespace CommonLib {
class IGridObserver;
class Logger;
} // namespace CommonLib

namespace GuiLib {
class GridPaneMFC;
class PropertyPaneMFC;
} // namespace GuiLib

namespace Shell {

class IDocumentWindows;
class IRibbonFacade;
class IRibbonHost;
class Ribbon;

// Status bar fields, left to right.
enum StatusField_e {
    STATUS_COM_PORT,
    STATUS_BAUD_RATE,
    STATUS_PORT_STATE,
    STATUS_PC_LOAD_BAR,
    STATUS_PC_LOAD,
    STATUS_TIMEOUTS,
    STATUS_LOGGING,
    STATUS_BUS_LOAD_BAR,
    STATUS_BUS_LOAD,
    STATUS_FIELD_COUNT
};

// The program's main window: the docking panes bound to the controllers' tables (the three
// data-view panes only while the data view is enabled), a status bar with the port, loads and
// time-outs, and a one-second poll of the AppData controller. It observes the AppData and
// DeviceMap controllers and the AppData controller's task events; their notices come on any
// thread and are carried out on the GUI thread. The docking layout is kept in the settings file.
class MainFrame : public wxFrame, public CommonLib::IAppDataObserver, public CommonLib::IFSMEventObserver {
public:
    // Shows an error box (caption, text); replaced by tests. Called on the GUI thread only.
    using ErrorReporter = std::function<void(const std::string&, const std::string&)>;

    MainFrame(wxWindow* parent, std::shared_ptr<RouteHandler> routes, std::shared_ptr<CommonLib::Logger> logger,
        std::string settingsFile, ErrorReporter reporter = {}, RibbonOptions ribbon = {});
    ~MainFrame() override;

    // False when the window could not be made whole: the AppData controller refused its lists
    // (the box has been shown) or the poll timer could not start. The caller destroys it.
    bool isCreated() const { return m_created; }
    // Shows the window maximised, at the size it was made with (no larger than its screen) when
    // it is restored.
    void showMaximised();

    // Restarts IP device discovery on the adapter of that name; a name no local adapter has
    // leaves discovery stopped. Answers true when discovery was started.
    bool startIpDiscovery(const std::string& adapterName);
    // Paints the port fields (the port command's part).
    void showPortStatus(const std::string& port, const std::string& baudRate, bool open);
    // The port was opened anew or closed: no bus load is heard on it yet, in the text nor the bar.
    void showNoBusLoad();
    // One tick of the poll timer.
    void pollStatus();

    // Shows text in the status bar's field: a port's path, a folder, a state the program was
    // told (texts from outside) with their control characters, line breaks and direction
    // controls written out.
    void showStatus(StatusField_e field, const std::string& text);
    std::string statusText(StatusField_e field) const;
    GuiLib::GridPaneMFC* deviceListPane() const { return m_deviceListPane; }
    GuiLib::GridPaneMFC* ipDeviceListPane() const { return m_ipDeviceListPane; }
    GuiLib::GridPaneMFC* outputPane() const { return m_outputPane; }
    GuiLib::PropertyPaneMFC* propertiesPane() const { return m_propertiesPane; }
    GuiLib::GridPaneMFC* canDataPane() const { return m_canDataPane; }
    GuiLib::GridPaneMFC* ipDataPane() const { return m_ipDataPane; }
    GuiLib::GridPaneMFC* detailsPane() const { return m_detailsPane; }
    wxAuiManager& dockManager() { return m_dock; }

    // The ribbon, when the frame was given a facade for it; null otherwise.
    Ribbon* ribbon() const { return m_ribbon.get(); }
    // Opens the chosen port and paints its state in the ribbon and the status bar.
    void refreshPortStatus();
    // Every pane back in the default layout (MainFrameLayout.cpp), sized for the window as it is
    // now: the device lists and Properties in a column on the left, the live data view in the
    // middle, Output and Details below it. The IP panes are shown only while an IP network is in
    // use (the IP device list has devices).
    void resetLayout();
    // Shows every pane that has something to show: not the IP panes while no IP network is in
    // use, nor a pane whose controller refused it.
    void showAllPanes();
    // Whether the IP device list has found devices.
    bool ipNetworkInUse() const;
    // The first configuration document opened (true) or the last one closed (false). While any
    // is open the document area has the middle of the window: the live panes give way and come
    // back afterwards, a middle Output keeps the smaller share, and a wide left column narrows
    // and widens again. The caller updates the docking manager.
    void giveRoomToDocuments(bool open);

    // Selects and focuses, or only focuses, the device's row in the Serial/CAN device list.
    void selectDeviceInList(std::uint64_t device);
    void focusDeviceInList(std::uint64_t device);
    // The baud rate of the last baud-rate change a gateway reported; 0 before the first.
    std::int32_t getPendingBaudRate() const;

    // The configuration documents' windows; null (the default) while the program has none.
    // Not owned; must outlive the frame or be unset first.
    void setDocumentWindows(IDocumentWindows* documents) { m_documents = documents; }
    IDocumentWindows* documentWindows() const { return m_documents; }
    // Steps through the document windows: the first after a reset, then each next one, null
    // after the last (or when the window the walk stood on has gone).
    wxWindow* getNextMdiChild();
    void resetMdiChildWalk() { m_mdiChildCursor = nullptr; }
    // The list of document windows, to bring one forward or close some (modal).
    void showWindowsDialog();
    // The program's name and version and the runtime library's version (modal).
    void showAbout();

    // The keyboard (MainFrameKeys.cpp). Answers false for a key the frame has no command for.
    bool onKey(int modifiers, int keyCode);
    // Shows a pane of the pane commands' table and puts the keyboard in it.
    void showAndFocusPane(const std::string& name);
    // Puts the keyboard in the next (or previous) shown pane, after the one holding it now.
    void focusNextPane(bool forward);
    // Tab in the configuration documents: on to the next (or previous) control of the active one.
    void walkDocument(bool forward);
    // As the last document closes: the keyboard held in the documents, or nowhere, goes to the
    // first shown pane.
    void keepKeyboardAsDocumentsGo();
    // The shown pane holding the keyboard; empty when none does.
    std::string focusedPane() const;
    // F10: the key commands as a menu, opened below the ribbon.
    void showCommandMenu();
    // How a menu is run: the chosen item's id, or wxID_NONE; replaced by tests.
    using MenuRunner = std::function<int(wxWindow&, wxMenu&, const wxPoint&)>;
    void setMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

    wxGauge* pcLoadBar() const { return m_pcLoadBar; }
    wxGauge* busLoadBar() const { return m_busLoadBar; }

    void onUpdateData(const std::string& json) override;
    void onError(const std::string& json) override;
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;

private:
    struct Notice {
        enum Kind_e {
            ERROR_REPLY,
            SYSTEM_STATUS,
            MALFORMED,
            PORT_LIST,
            PORTS_CHANGED,
            OPERATING_MODE,
            BAUD_RATE_CHANGED,
            PORT_STATE
        } kind
            = ERROR_REPLY;
        std::string text;
    };

    void createStatusBar();
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;
    void bindKeys();
    void runKeyCommand(int command);
    void placeLoadBars();
    void createDockingPanes();
    // The pane is placed by placeDefaultLayout.
    void addPane(wxWindow* pane, const char* name, const char* caption);
    // Null, after telling the user, when the pane's window cannot be made.
    GuiLib::GridPaneMFC* makeGridPane(
        const char* grid, int listId, const std::map<int, int>& widths, const char* name, const char* caption);
    // Docks every pane where the default layout has it, sized for the window's present size;
    // the caller updates the docking manager.
    void placeDefaultLayout();
    // Once per layout, the IP panes are shown when the first IP device is found (poll tick).
    void showIpPanesWhenInUse();
    // The steps of giveRoomToDocuments; makeRoomForDocuments also after a new default layout.
    void makeRoomForDocuments();
    void giveRoomBack();
    // The window's width changed: the left column keeps its share of it, so that the panes right
    // of it are not squeezed when the window narrows, nor it when the window widens.
    void keepLeftColumnShare();
    // The width of the frame's client area that a saved layout's sizes are taken for: the width
    // saved with it (savedWidth; 0 when none was) when the frame could have been that wide with
    // that layout, the width of the maximised window when it could not, and 0 (the first width
    // the window is shown at) when none was saved.
    int frameWidthOfLayout(int savedWidth, const wxString& layout) const;
    bool isLivePane(const wxWindow* window) const;
    // A pane the controller refuses is reported, left unbound and hidden.
    void bindGrid(const char* controller, wxWindow* pane, CommonLib::IGridObserver* observer);
    void detachFromControllers();
    // Properties shows no device (the device lists have no chosen row).
    void showNoDeviceProperties();
    // Shows the error box of a failed call and answers false.
    bool putRoute(const std::string& url, std::vector<std::string> parameters);
    bool pollRoute(const std::string& url, boost::property_tree::ptree& reply);
    void queueNotice(Notice notice);
    void showQueuedNotices();
    void showSystemStatus(const std::string& reply);
    void onClose(wxCloseEvent& event);
    void onTimer(wxTimerEvent& event);

    // The ribbon's part of the frame (MainFrameRibbon.cpp).
    void createRibbon(RibbonOptions options);
    // False when the AppData controller refused its lists.
    bool startRibbon();
    // Replies and notices for the ribbon; false when the reply is none of its.
    bool ribbonReply(const std::string& type, const boost::property_tree::ptree& reply, const std::string& json);
    void showRibbonNotice(const Notice& notice);

    std::shared_ptr<RouteHandler> m_routes;
    IRibbonFacade* m_facade = nullptr; // the ribbon's facade; null without a ribbon
    std::shared_ptr<CommonLib::Logger> m_logger;
    std::string m_settingsFile;
    ErrorReporter m_report;
    wxAuiManager m_dock;
    wxTimer m_pollTimer;
    bool m_closed = false;
    bool m_created = true;
    bool m_pollFailing = false; // a failing poll is reported once until it succeeds again

    // Pane windows are children of the frame; these are plain pointers to them.
    GuiLib::PropertyPaneMFC* m_propertiesPane = nullptr;
    GuiLib::GridPaneMFC* m_canDataPane = nullptr;
    GuiLib::GridPaneMFC* m_ipDataPane = nullptr;
    GuiLib::GridPaneMFC* m_detailsPane = nullptr;
    GuiLib::GridPaneMFC* m_deviceListPane = nullptr;
    GuiLib::GridPaneMFC* m_ipDeviceListPane = nullptr;
    GuiLib::GridPaneMFC* m_outputPane = nullptr;
    std::vector<std::string> m_boundControllers;
    bool m_fsmObserving = false;
    wxGauge* m_pcLoadBar = nullptr; // children of the status bar
    wxGauge* m_busLoadBar = nullptr;
    IDocumentWindows* m_documents = nullptr;
    wxWindow* m_mdiChildCursor = nullptr;

    std::unique_ptr<IRibbonHost> m_ribbonHost;
    std::unique_ptr<Ribbon> m_ribbon;
    std::set<std::string> m_unboundPanes; // panes whose controller refused them stay hidden
    bool m_ipPanesPlaced = false; // the IP panes have had their room in this layout
    // What the open documents took, to be given back when the last one closes.
    struct DocumentRoom_s {
        bool open = false;
        std::vector<std::string> hiddenPanes {}; // the live panes that gave way
        int leftWidthBefore = -1; // the left column's width before it narrowed, or -1
        int leftWidthGiven = -1;
        int outputProportionBefore = -1; // a middle Output's share before, or -1
    } m_documentRoom;
    // The left column's width as a share of the frame's width, and the widths it was taken at.
    struct LeftColumnShare_s {
        int frameWidth = 0;
        int width = -1; // as last set here; another width was set by a layout or the user
        double share = 0;
    } m_leftColumn;
    MenuRunner m_menuRunner;
    // What showMaximised waits for before it maximises the window.
    enum class Maximising_e { NONE, ON_SHOW, ON_SIZE } m_maximising = Maximising_e::NONE;
    wxSize m_shownSize; // the size showMaximised showed the window with
    wxSize m_sizeAtShow; // the size the toolkit had made the window when it showed it

    // Notices from controller threads waiting for the GUI thread, in arrival order: none is
    // overwritten by the next before it is shown.
    mutable std::mutex m_stateLock;
    std::deque<Notice> m_notices;
    std::int32_t m_pendingBaudRate = 0;
};

} // namespace Shell
