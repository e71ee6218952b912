// The main frame's ribbon: building it, the replies and notices that change it, and what its
// commands do to the frame's panes and status bar.
#include "app/shell/frame/MainFrame.h"

#include "app/gui/panes/GridPaneMFC.h"
#include "app/shell/frame/IDocumentWindows.h"
#include "app/shell/frame/LayoutStore.h"
#include "app/shell/frame/StatusTexts.h"
#include "app/shell/ribbon/IRibbonHost.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/ribbon/RibbonLooks.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <wx/ribbon/bar.h>
#include <wx/statusbr.h>
#include <wx/thread.h>

#include <sstream>

namespace Shell {

namespace {

namespace pt = boost::property_tree;

// Carries out the ribbon's requests on the frame, mostly by passing them straight on. It holds
// only a reference, so the frame must outlive it.
class FrameRibbonHost : public IRibbonHost {
public:
    explicit FrameRibbonHost(MainFrame& frame)
        : m_frame(frame)
    {
    }
    void showPane(const std::string& name) override
    {
        // GetPane answers an unknown name with wxAUI's null pane, not with an error, so IsOk()
        // must be asked before the pane is changed.
        wxAuiPaneInfo& pane = m_frame.dockManager().GetPane(wxString::FromUTF8(name));
        if (!pane.IsOk())
            return;
        pane.Show();
        // Show() only marks the pane; Update() is what makes wxAUI lay the panes out again.
        m_frame.dockManager().Update();
    }
    void showAllPanes() override { m_frame.showAllPanes(); }
    void resetLayout() override { m_frame.resetLayout(); }
    bool startIpDiscovery(const std::string& adapterName) override { return m_frame.startIpDiscovery(adapterName); }
    void showPortStatus(const std::string& friendlyName, const std::string& baudRate, bool open) override
    {
        m_frame.showPortStatus(friendlyName, baudRate, open);
        m_frame.showNoBusLoad();
    }
    void showLoggingStatus(bool enabled, const std::string& folder) override
    {
        m_frame.showStatus(STATUS_LOGGING, enabled ? loggingText(folder) : std::string());
    }
    bool isStatusBarShown() const override { return m_frame.GetStatusBar() && m_frame.GetStatusBar()->IsShown(); }
    void showStatusBar(bool show) override
    {
        if (wxStatusBar* bar = m_frame.GetStatusBar()) {
            bar->Show(show);
            // Showing or hiding the bar does not by itself resize what lies above it; the size
            // event makes the frame lay itself out anew.
            m_frame.SendSizeEvent();
        }
    }
    bool hasActiveDocument() const override
    {
        return m_frame.documentWindows() != nullptr && m_frame.documentWindows()->activeWindow() != nullptr;
    }
    void closeActiveDocument() override
    {
        // There may be no document windows object, or no active window in it; both cases do
        // nothing.
        if (IDocumentWindows* documents = m_frame.documentWindows())
            if (wxWindow* active = documents->activeWindow())
                documents->close(active);
    }
    void showWindowsDialog() override { m_frame.showWindowsDialog(); }
    void showAbout() override { m_frame.showAbout(); }

private:
    MainFrame& m_frame;
};

} // namespace

void MainFrame::createRibbon(RibbonOptions options)
{
    // Made before the ribbon, which is handed a reference to it and so must not be used once the
    // host is gone.
    m_ribbonHost = std::make_unique<FrameRibbonHost>(*this);
    options.look = LayoutStore(m_settingsFile).loadLook().value_or(kDefaultApplicationLook);
    // The lambda keeps its own copies of the file name and the report function, so it does not
    // reach back into the frame when it runs. A failed save is reported only if the store does not
    // say that the failure was already told.
    options.storeLook = [file = m_settingsFile, report = m_report](int look) {
        LayoutStore layout(file);
        if (layout.saveLook(look) != 0 && !layout.failureTold())
            report("Style", "The ribbon's look could not be saved in " + file + " (" + layout.failure() + ").");
    };
    m_ribbon = std::make_unique<Ribbon>(this, *m_ribbonHost, m_routes, std::move(options), m_report);
    wxAuiPaneInfo info;
    info.Name("ribbon")
        .Top()
        .Layer(10)
        .CaptionVisible(false)
        .PaneBorder(false)
        .Floatable(false)
        .Movable(false)
        .Gripper(false)
        .CloseButton(false)
        .Resizable(false)
        .DockFixed();
    // The bar must exist by now, as its best height becomes the pane's least height; -1 leaves the
    // width free.
    info.MinSize(-1, m_ribbon->bar()->GetBestSize().GetHeight());
    m_dock.AddPane(m_ribbon->bar(), info);
    // The device panes' right-click commands and the application commands come here.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { m_ribbon->runCommand(event.GetId()); }, kFirstAppMenuCommand,
        kLastAppMenuCommand);
    // The right-click menu shows each command enabled as the selected device allows it.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_ribbon->isCommandEnabled(event.GetId())); },
        kFirstAppMenuCommand, kLastAppMenuCommand);
}

// Needs createRibbon to have run, since m_ribbon is used without a check. The menus are set first,
// so the panes have them even when the data request fails; false is then returned, and the saved
// selections and the first-run reset are skipped.
bool MainFrame::startRibbon()
{
    for (GuiLib::GridPaneMFC* pane : { m_deviceListPane, m_ipDeviceListPane }) {
        if (pane == nullptr)
            continue;
        pane->setContextMenu(m_ribbon->menus().getContextMenuItems());
        // The items follow the ribbon's rule for the device the menu is about (the row under the
        // pointer is selected first), and a disabled one says why, as the ribbon's button does.
        pane->list().setOwnItemState([this](int id, std::string& label) {
            // Ids outside the application's range are not the ribbon's to judge and stay enabled.
            if (id < kFirstAppMenuCommand || id > kLastAppMenuCommand)
                return true;
            if (m_ribbon == nullptr)
                return false;
            if (m_ribbon->isCommandEnabled(id))
                return true;
            const std::string reason = m_ribbon->disabledReason(id);
            // A label "Reset" with the reason "no device" becomes "Reset (no device)"; with an
            // empty reason it stays as it is.
            if (!reason.empty())
                label += " (" + reason + ")";
            return false;
        });
    }
    // The reply fills the combos before the call returns.
    if (!m_ribbon->requestAllData())
        return false;
    m_ribbon->applySavedSelections();
    m_ribbon->resetLayoutOnFirstRun();
    return true;
}

// Returns true for a type dealt with here and false for one left to the caller. Port lists are
// applied at once on the GUI thread; the rest is queued as a Notice for showRibbonNotice, carrying
// the raw JSON or just a port name. A missing member throws out of this function.
bool MainFrame::ribbonReply(const std::string& type, const pt::ptree& reply, const std::string& json)
{
    if (type == "all_data" || type == "ports_data") {
        // Both answer the frame's own requests on the GUI thread; one from elsewhere waits its turn.
        if (!wxThread::IsMain()) {
            queueNotice({ Notice::PORT_LIST, json });
        } else if (type == "all_data") {
            m_ribbon->onAllData(reply);
        } else {
            m_ribbon->onPortList(reply);
        }
        return true;
    }
    if (type == "add_device" || type == "remove_device") {
        // Read here, so that a notice without its port is reported and asks for nothing.
        const std::string port = reply.get<std::string>("com_port");
        // Only a removal carries its port: removing "COM3" queues "COM3", while adding it queues
        // an empty text, which showRibbonNotice takes as nothing to remove.
        queueNotice({ Notice::PORTS_CHANGED, type == "remove_device" ? port : std::string() });
        return true;
    }
    if (type == "operating_mode") {
        // Both values are thrown away: get throws on a missing or non-integer member, so a bad
        // notice fails here and is not queued.
        reply.get<int>("operating_mode");
        reply.get<int>("model_id");
        queueNotice({ Notice::OPERATING_MODE, json });
        return true;
    }
    return false;
}

void MainFrame::showRibbonNotice(const Notice& notice)
{
    try {
        switch (notice.kind) {
        case Notice::PORT_LIST: {
            std::istringstream in(notice.text);
            pt::ptree reply;
            pt::read_json(in, reply);
            // The two list replies share one notice kind, so the type is read again from the text
            // to tell them apart.
            if (reply.get<std::string>("type") == "all_data")
                m_ribbon->onAllData(reply);
            else
                m_ribbon->onPortList(reply);
            break;
        }
        case Notice::PORTS_CHANGED:
            if (!notice.text.empty())
                m_ribbon->removePort(notice.text);
            // Asked for after an addition and a removal alike; a removed port has been taken out
            // first.
            m_ribbon->requestPortList();
            break;
        case Notice::OPERATING_MODE: {
            std::istringstream in(notice.text);
            pt::ptree reply;
            pt::read_json(in, reply);
            m_ribbon->showOperatingMode(reply.get<int>("operating_mode"), reply.get<int>("model_id"));
            break;
        }
        default:
            break;
        }
    } catch (const std::exception& error) {
        // Errors end here, so one bad notice does not throw into the code that shows the notices.
        m_report("Quorvelin Toolkit", std::string("invalid JSON with Error:'") + error.what() + "'");
    }
}

void MainFrame::refreshPortStatus()
{
    // Does nothing until createRibbon has made the ribbon.
    if (m_ribbon)
        m_ribbon->refreshPortStatus();
}

} // namespace Shell
