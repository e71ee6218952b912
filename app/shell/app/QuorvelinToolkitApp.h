#pragma once
#include "app/shell/app/CommandLine.h"
#include "app/shell/app/ToolkitServices.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ConfigCommandHost;
class ConfigDocManager;
class DocumentArea;
class CQuorvelinToolkitDoc;
class SingleInstance;
class wxWindow;
namespace Shell {
class MainFrame;
}
class UIManager;
class UIManagerRibbonFacade;
class RouteHandler;

// The program's application object: one copy per user, the services started in their order, the
// main window, and the services taken down on the exit path. A start that fails leaves
// "Error Log.txt" on the desktop and says what failed.
class QuorvelinToolkitApp : public wxApp {
public:
    QuorvelinToolkitApp();
    ~QuorvelinToolkitApp() override;
    // The command line, read by the entry point from the arguments as the system gave them
    // before the toolkit starts (which would drop an argument that is not UTF-8).
    static CommandLine_s& commandLine();

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    bool OnExceptionInMainLoop() override;

    std::shared_ptr<RouteHandler> getRouteHandler() const { return m_services.routeHandler(); }
    UIManager* getUIManager() const { return m_services.uiManager(); }

    // The configuration documents (null before the main window exists).
    ConfigDocManager* documentManager() const { return m_documents.get(); }
    CQuorvelinToolkitDoc* getActiveConfigDocument() const;
    // The first open configuration document attached to the device (0: the first offline one).
    CQuorvelinToolkitDoc* findDocumentForDevice(std::uint64_t deviceId) const;
    // A new configuration document that takes the given name.
    void newDocument(const std::string& name);
    // A document's child window became the active one: a document attached to a device makes
    // that device the selected one.
    void onChildActivated(wxWindow* child);
    // Brings the device's open document forward (nothing when it has none), and makes the
    // device the selected one in the device list, the ribbon and the facade.
    void showDocumentForDevice(std::uint64_t deviceId);
    void selectDevice(std::uint64_t deviceId);
    // A second start handed over: the window comes forward and the files open as documents.
    void takeHandOver(const std::vector<std::string>& files);

private:
    bool startServices();
    void watchForScreenshot();
    // The document area, the document manager and the File commands on the main window.
    void startDocuments();
    // Opens configuration files as documents; one that cannot be opened says why in a box.
    void openFiles(const std::vector<std::string>& paths);
    // In a second start: hands the files to the running copy and says so. The exit status.
    int handOverToRunningCopy();

    std::unique_ptr<SingleInstance> m_instance;
    ToolkitServices m_services;
    Shell::MainFrame* m_frame = nullptr;
    std::unique_ptr<UIManagerRibbonFacade> m_ribbonFacade; // outlives the frame's ribbon
    std::unique_ptr<ConfigCommandHost> m_configHost; // likewise
    std::unique_ptr<DocumentArea> m_documentArea;
    std::unique_ptr<ConfigDocManager> m_documents;
    // Configuration files named on the command line, opened before the window shows.
    std::vector<std::string> m_openFiles;
    // Given on the command line: the port to open instead of the saved one, its baud rate, the
    // settings file, and the picture to take once the device list has rows (then the program ends).
    std::string m_port;
    std::string m_baud;
    std::pair<std::string, std::string> m_savedPort;
    std::string m_settingsFile;
    std::string m_screenshot;
    wxTimer m_screenshotTimer;
    int m_screenshotWaits = 0;
    int m_panesFilledAt = 0; // the wait at which the device list and the data view had rows
    int m_gatewayListedAt = 0; // the wait at which the device list had its first row
    // Waits of half a second: for the panes once the gateway is listed, and for the gateway.
    static constexpr int kFillWaits = 120;
    static constexpr int kGatewayWaits = 600;
    int m_exitCode = 0;
    bool m_handedOver = false; // a second start: no window, OnRun ends at once
};

wxDECLARE_APP(QuorvelinToolkitApp);
