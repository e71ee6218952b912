#include "app/shell/app/QuorvelinToolkitApp.h"

#include "app/routes/folders/AppFolders.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/gui/controls/ScrollBars.h"
#include "app/gui/listview/ColumnStateStore.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/shell/app/ConfigCommandHost.h"
#include "app/shell/app/ConfigDocuments.h"
#include "app/shell/app/ErrorLog.h"
#include "app/shell/app/BoxTitles.h"
#include "app/shell/app/MessageBoxes.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/app/SingleInstance.h"
#include "app/shell/app/ToldList.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/documents/CChildFrame.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/numeric/NumericCharacters.h"
#include "common/errors/QuorErr.h"
#include "common/logging/Logger.h"
#include "common/support/ShownText.h"
#include "platform/process/StartProgram.h"

#include <wx/accel.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace {

const char* const kStartCaption = kProgramBoxTitle;
// A path as a box or standard error names it: written out, its start and its end kept.
constexpr std::size_t kToldPathLength = 120;

wxWindow* mainWindow()
{
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace

QuorvelinToolkitApp::QuorvelinToolkitApp()
{
    // Made before the window system starts, which happens after the application object exists.
    GuiLib::useLastingScrollBars();
}
QuorvelinToolkitApp::~QuorvelinToolkitApp() = default;

CommandLine_s& QuorvelinToolkitApp::commandLine()
{
    static CommandLine_s line;
    return line;
}

bool QuorvelinToolkitApp::OnInit()
{
    CommandLine_s& line = commandLine();
    m_port = line.port;
    m_baud = line.baud;
    m_settingsFile = line.settingsFile;
    m_screenshot = line.screenshot;
    m_openFiles = line.files;
    // An unattended run that ends with a picture has nobody to close a box.
    if (!m_screenshot.empty())
        useStandardErrorForBoxes();
    const std::string lockFolder = wxGetHomeDir().ToStdString();
    m_instance = std::make_unique<SingleInstance>("QuorvelinToolkit", lockFolder);
    if (m_instance->anotherIsRunning()) {
        // This start ends here: OnRun returns the status of the hand-over without a window.
        m_exitCode = handOverToRunningCopy();
        m_handedOver = true;
        m_instance.reset();
        return true;
    }
    std::set_terminate([] { std::abort(); });
    GuiLib::loadNumericCharacters(); // the numeric editors take the user's decimal separator
    wxInitAllImageHandlers();
    if (!startServices())
        return false;
    m_instance->listen([this](std::vector<std::string> files) {
        // The socket's thread: the window and the documents are reached on the GUI thread.
        CallAfter([this, files = std::move(files)] { takeHandOver(files); });
    });
    return true;
}

int QuorvelinToolkitApp::handOverToRunningCopy()
{
    // Paths are made absolute here: the running copy works in a folder of its own.
    std::vector<std::string> files;
    ToldList notHandedOver;
    for (const std::string& path : m_openFiles) {
        std::error_code failed;
        const std::string absolute = std::filesystem::absolute(path, failed).string();
        const std::string shown = "'" + CommonLib::shownShortened(path, kToldPathLength) + "'";
        std::string why;
        if (failed || absolute.find('\n') != std::string::npos || absolute.size() >= SingleInstance::maxLineBytes - 8)
            why = shown + " cannot be handed over to the running copy";
        else if (files.size() == SingleInstance::maxFiles)
            why = shown + " was not handed over: the running copy takes " + std::to_string(SingleInstance::maxFiles)
                + " files at once";
        else
            files.push_back(absolute);
        if (!why.empty())
            notHandedOver.add(why + ".");
    }
    // Told on standard error and, since nobody reads that when a file manager started the
    // program, in a box: the first few files and the count of the rest, however many.
    for (const std::string& why : notHandedOver.listed())
        std::fprintf(stderr, "Quorvelin Toolkit: %s\n", why.c_str());
    if (!notHandedOver.rest().empty())
        std::fprintf(stderr, "Quorvelin Toolkit: %s\n", notHandedOver.rest().c_str());
    if (notHandedOver.count() == 1)
        ShowErrorBox(nullptr, "Open document", notHandedOver.text());
    else if (!notHandedOver.empty())
        ShowErrorBox(nullptr, "Open document",
            std::to_string(notHandedOver.count()) + " files were not handed over:\n" + notHandedOver.text());
    switch (m_instance->handOver(files)) {
    case SingleInstance::Forward_e::Raised:
        std::fprintf(stderr, "Quorvelin Toolkit: handed over to the running copy%s\n",
            files.empty()           ? ""
                : files.size() == 1 ? " with 1 configuration file"
                                    : " with its configuration files");
        // The running copy has its port open already; taking another from a second start would
        // cut off the gateway it is talking to.
        if (!m_port.empty())
            std::fprintf(stderr,
                "Quorvelin Toolkit: --port %s was not handed over: the running copy keeps its own port\n",
                CommonLib::shownShortened(m_port, kToldPathLength).c_str());
        if (!m_baud.empty())
            std::fprintf(stderr,
                "Quorvelin Toolkit: --baud %s was not handed over: the running copy keeps its own rate\n",
                m_baud.c_str());
        return 0;
    case SingleInstance::Forward_e::Refused:
        ShowInfoBox(
            nullptr, "Quorvelin Toolkit", "The running copy of Quorvelin Toolkit refused what this start handed over.");
        return 1;
    case SingleInstance::Forward_e::NotAnswering:
        ShowInfoBox(nullptr, "Quorvelin Toolkit",
            "A copy of Quorvelin Toolkit is running but not answering. Close it, or wait until it answers, "
            "and start the program again.");
        return 1;
    case SingleInstance::Forward_e::Unreachable:
        ShowInfoBox(nullptr, "Quorvelin Toolkit", "Quorvelin Toolkit is already running.");
        return 1;
    }
    return 1;
}

void QuorvelinToolkitApp::takeHandOver(const std::vector<std::string>& files)
{
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(mainWindow())) {
        top->Iconize(false);
        top->Show();
        top->Raise();
        top->RequestUserAttention();
    }
    if (m_documents)
        openFiles(files);
}

bool QuorvelinToolkitApp::startServices()
{
    std::string failure;
    try {
        if (m_settingsFile.empty())
            m_settingsFile = FileAppSettings::defaultFilePath();
        GuiLib::ColumnStateStore::setProgramFilePath(m_settingsFile);
        auto settings = std::make_shared<FileAppSettings>(m_settingsFile);
        // Read before anything uses it: what was wrong with the file is told once the window shows.
        const std::string settingsProblem = settings->takeProblem();
        m_services.start(settings);
        UIManager& ui = *m_services.uiManager();
        if (!m_port.empty()) {
            // A port given for this run is not remembered: the saved choice goes back at exit.
            m_savedPort = { ui.getComPort(), ui.getComPortFriendly() };
            ui.setComPort(m_port, m_port);
        }
        if (!m_baud.empty())
            ui.setBaudRate(m_baud);
        m_ribbonFacade = std::make_unique<UIManagerRibbonFacade>(ui);
        m_configHost = std::make_unique<ConfigCommandHost>(ui, m_services.routeHandler());
        Shell::RibbonOptions ribbonOptions = makeRibbonOptions(*m_ribbonFacade, m_port);
        ribbonOptions.configHost = m_configHost.get();
        m_frame = new Shell::MainFrame(
            nullptr, m_services.routeHandler(), m_services.logger(), m_settingsFile,
            [](const std::string& caption, const std::string& text) { ShowErrorBox(nullptr, caption, text); },
            std::move(ribbonOptions));
        if (!m_frame->isCreated()) {
            // The frame's box (the refused AppData lists) has told why; start-up ends here.
            m_frame->Destroy();
            m_frame = nullptr;
            m_services.stop();
            return false;
        }
        SetTopWindow(m_frame);
        startDocuments();
        // Opening the port reports its own failure in a box; the program runs on without one.
        m_frame->refreshPortStatus();
        openFiles(m_openFiles);
        m_frame->showMaximised();
        if (!settingsProblem.empty())
            ShowErrorBox(m_frame, "Settings", settingsProblem);
        m_services.routeHandler()->activate("AppData");
        m_frame->startIpDiscovery(ui.getAdapter());
        if (!m_screenshot.empty())
            watchForScreenshot();
        m_documents->setDocumentsFolder(getDocumentsFolder());
        return true;
    } catch (const CommonLib::QuorErr& error) {
        failure = error.getMessage();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "Toolkit initialization failed";
    }
    int logError = 0;
    const std::string folder = getDesktopFolder();
    const std::string logPath = writeErrorLog(m_services.logger(), folder, logError);
    m_documents.reset();
    if (m_frame != nullptr) {
        m_frame->Destroy();
        m_frame = nullptr;
    }
    ShowErrorBox(nullptr, kStartCaption, startupFailureText(failure, logPath, logError, folder));
    m_services.stop();
    return false;
}

void QuorvelinToolkitApp::watchForScreenshot()
{
    // Once the device list shows more than the gateway and the NMEA 2000 data view has rows, the
    // picture waits five more seconds for the rest to arrive. Panes still empty a minute after
    // the gateway was listed end the program with a failure, as does no gateway in five minutes:
    // the minute counts from the gateway, since how long the port and the gateway take to start
    // depends on the machine and what else holds it up.
    m_screenshotTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        ++m_screenshotWaits;
        const int devices
            = m_frame->deviceListPane() != nullptr ? m_frame->deviceListPane()->list().GetNumberRows() : 0;
        const int messages = m_frame->canDataPane() != nullptr ? m_frame->canDataPane()->list().GetNumberRows() : 0;
        // Without the data view (the settings did not enable it) the device list is all there is.
        const bool dataFilled = m_frame->canDataPane() == nullptr || messages > 0;
        if (m_gatewayListedAt == 0 && devices > 0)
            m_gatewayListedAt = m_screenshotWaits;
        if (m_panesFilledAt == 0 && devices > 1 && dataFilled)
            m_panesFilledAt = m_screenshotWaits;
        if (m_panesFilledAt != 0 && m_screenshotWaits >= m_panesFilledAt + 10) {
            m_screenshotTimer.Stop();
            m_frame->Raise();
            const wxRect area(m_frame->GetScreenPosition(), m_frame->GetSize());
            const std::string crop
                = wxString::Format("%dx%d+%d+%d", area.width, area.height, area.x, area.y).ToStdString();
            const auto taken = [this, devices, messages](bool written) {
                // What the picture shows, for a test to check without reading the picture.
                std::printf("devices listed: %d, NMEA 2000 messages listed: %d\n", devices, messages);
                std::printf(
                    "configuration documents open: %zu\n", m_documents ? m_documents->GetDocumentsVector().size() : 0);
                std::printf("%s\n", written ? m_screenshot.c_str() : "the screenshot could not be written");
                std::fflush(stdout);
                m_exitCode = written ? 0 : 1;
                m_frame->Close();
            };
            // The window goes on drawing while the picture is taken, as it is raised.
            const bool started
                = PlatformLib::startProgram({ "import", "-window", "root", "-crop", crop, "png:" + m_screenshot },
                    [this, taken](int result) { CallAfter([taken, result] { taken(result == 0); }); });
            if (!started)
                taken(false);
        } else if (m_gatewayListedAt != 0 ? m_screenshotWaits > m_gatewayListedAt + kFillWaits
                                           : m_screenshotWaits > kGatewayWaits) {
            m_screenshotTimer.Stop();
            std::fprintf(stderr,
                "Quorvelin Toolkit: %s the device list has %d rows and the NMEA 2000 data view %d\n",
                m_gatewayListedAt != 0 ? "a minute after the gateway was listed" : "after five minutes", devices,
                messages);
            m_exitCode = 1;
            m_frame->Close();
        }
    });
    m_screenshotTimer.Start(500);
}

int QuorvelinToolkitApp::OnExit()
{
    m_screenshotTimer.Stop();
    if (UIManager* ui = m_services.uiManager()) {
        if (!m_port.empty())
            ui->setComPort(m_savedPort.first, m_savedPort.second);
        ui->saveSettings();
    }
    // The documents leave their registrations with the Config controller before it goes.
    m_documents.reset();
    m_documentArea.reset();
    // The services go here, on the exit path, while the program-wide tables they use still exist.
    m_services.stop();
    m_instance.reset();
    return 0;
}

int QuorvelinToolkitApp::OnRun()
{
    if (m_handedOver)
        return m_exitCode;
    const int rc = wxApp::OnRun();
    return m_exitCode != 0 ? m_exitCode : rc;
}

bool QuorvelinToolkitApp::OnExceptionInMainLoop()
{
    std::string text = "Application level unhandled exception";
    try {
        throw;
    } catch (const std::exception& error) {
        text += std::string(": ") + error.what();
    } catch (...) {
    }
    ShowErrorBox(nullptr, kProgramBoxTitle, text);
    // The failed event is dropped and the program goes on, as it would after the box of a
    // failed command; ending the process here would lose the user's open work.
    return true;
}

void QuorvelinToolkitApp::startDocuments()
{
    ConfigDocuments_s documents
        = makeConfigDocuments(*m_frame, m_services.routeHandler(), *m_services.uiManager(), *m_configHost);
    m_documentArea = std::move(documents.area);
    m_documents = std::move(documents.manager);
    // Save to File and Send to Device follow the active document, which opening, closing and
    // switching tabs all change: the buttons are brought up to date when the window is idle.
    m_frame->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        if (m_frame->ribbon() != nullptr)
            m_frame->ribbon()->updateCommandStates();
        event.Skip();
    });

    // (Ctrl+N, Ctrl+O and Ctrl+S are in the main window's own key table.)
    // The documents close before the window does, and a changed one whose save the user
    // cancels keeps the window open.
    m_documents->closeWithWindow(*m_frame);
}

void QuorvelinToolkitApp::openFiles(const std::vector<std::string>& paths)
{
    // (A start without files leaves the mode that File New follows as it is.)
    if (paths.empty())
        return;
    m_services.uiManager()->setCurrentMenuId(CONFIG_MODE_FROM_FILE);
    // The files that cannot be opened are told in one box; the program runs on.
    m_documents->openDocuments(paths);
}

CQuorvelinToolkitDoc* QuorvelinToolkitApp::getActiveConfigDocument() const
{
    return m_documents ? m_documents->activeDocument() : nullptr;
}

CQuorvelinToolkitDoc* QuorvelinToolkitApp::findDocumentForDevice(std::uint64_t deviceId) const
{
    return m_documents ? m_documents->findDocumentForDevice(deviceId) : nullptr;
}

void QuorvelinToolkitApp::newDocument(const std::string& name)
{
    if (m_documents)
        m_documents->newDocument(name);
}

void QuorvelinToolkitApp::showDocumentForDevice(std::uint64_t deviceId)
{
    if (m_configHost)
        m_configHost->showDocumentForDevice(deviceId);
}

void QuorvelinToolkitApp::selectDevice(std::uint64_t deviceId)
{
    if (m_configHost)
        m_configHost->selectDevice(deviceId);
}

void QuorvelinToolkitApp::onChildActivated(wxWindow* window)
{
    if (auto* child = dynamic_cast<CChildFrame*>(window); child != nullptr && m_configHost)
        m_configHost->onChildActivated(*child);
}
