// The ribbon's commands that talk to the route layer: the port, baud-rate, adapter and mode combos,
// logging, Reset views, the status bar, the help manuals and the custom gauge manager, and the
// AppData lists they show.
#include "app/shell/ribbon/Ribbon.h"

#include "app/routes/handler/RouteHandler.h"
#include "app/shell/ribbon/IRibbonFacade.h"
#include "app/shell/ribbon/IRibbonHost.h"
#include "app/shell/ribbon/OperatingModes.h"
#include "app/shell/ribbon/PortStateComboBox.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "common/support/ShownText.h"

#include <boost/property_tree/ptree.hpp>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

namespace Shell {

namespace {

namespace pt = boost::property_tree;

const char* const kOffline = "Offline";

std::string currentText(const wxChoice* combo)
{
    const int selection = combo->GetSelection();
    return selection == wxNOT_FOUND ? std::string() : combo->GetString(static_cast<unsigned>(selection)).utf8_string();
}

bool selectText(wxChoice* combo, const std::string& text)
{
    const int index = combo->FindString(wxString::FromUTF8(text), true);
    if (index == wxNOT_FOUND)
        return false;
    combo->SetSelection(index);
    return true;
}

} // namespace

bool Ribbon::requestAllData()
{
    return m_facade.callRoute("api/AppData/all_data", "get", std::string(), {});
}

void Ribbon::onAllData(const pt::ptree& reply)
{
    m_baudRateCombo->Clear();
    for (const auto& [unused, element] : reply.get_child("baud_rates"))
        m_baudRateCombo->Append(wxString::FromUTF8(element.get<std::string>("baud_rate")));
    if (!m_baudRateCombo->IsEmpty())
        m_baudRateCombo->SetSelection(0);
    fillComPorts(reply);
    if (!m_comPortCombo->IsListEmpty())
        m_comPortCombo->SetSelection(0);
    m_comPortCombo->Refresh();
    m_facade.setConfigTypes(reply);
    m_facade.setLoggingEnabled(reply.get<bool>("enable_logging"));
    m_facade.setLoggingPath(reply.get<std::string>("logging_path"));
}

void Ribbon::fillComPorts(const pt::ptree& reply)
{
    m_ports.fill(reply);
    m_comPortCombo->Clear();
    // The names are the system's (a USB device's own product text among them); the port is
    // found by its place in the list, never by what the list shows.
    for (const ComPortList::Entry& entry : m_ports.entries())
        m_comPortCombo->Append(wxString::FromUTF8(CommonLib::shownText(entry.friendlyName)));
}

void Ribbon::requestPortList()
{
    m_facade.callRoute("api/AppData/ports", "get", std::string(), {});
}

void Ribbon::removePort(const std::string& port)
{
    m_ports.removePort(port);
}

void Ribbon::onPortList(const pt::ptree& reply)
{
    fillComPorts(reply);
    // The chosen port is found by its name: another port of the same friendly name is not it.
    const int index = m_ports.indexOfPort(m_facade.getComPort());
    if (index < 0) {
        m_comPortCombo->SetSelection(m_ports.indexOfPort(kOffline));
        m_facade.setComPort(kOffline, kOffline);
        refreshPortStatus();
        return;
    }
    m_comPortCombo->SetSelection(index);
    m_comPortCombo->Refresh();
}

void Ribbon::applySavedSelections()
{
    if (!m_baudRateCombo->IsEmpty()) {
        const std::string saved = m_facade.getBaudRate();
        if (saved.empty() || !selectText(m_baudRateCombo, saved))
            m_facade.setBaudRate(currentText(m_baudRateCombo));
    }
    if (!m_comPortCombo->IsListEmpty()) {
        const std::string port = m_facade.getComPort();
        const int index = port.empty() || m_facade.getComPortFriendly().empty() ? -1 : m_ports.indexOfPort(port);
        if (index >= 0) {
            m_comPortCombo->SetSelection(index);
        } else {
            m_facade.setComPort(kOffline, kOffline);
            m_comPortCombo->SetSelection(m_ports.indexOfPort(kOffline));
        }
    }
    if (!selectText(m_adapterCombo, m_facade.getAdapter()))
        m_facade.setAdapter(currentText(m_adapterCombo));
    showLoggingState();
}

void Ribbon::showLoggingState()
{
    const bool on = m_facade.isLoggingEnabled();
    setImage(CMD_ENABLE_LOGGING, on ? kImageSwitchOn : kImageSwitchOff);
    m_host.showLoggingStatus(on, m_facade.getLoggingPath());
}

void Ribbon::resetLayoutOnFirstRun()
{
    if (m_facade.isFirstRunComplete())
        return;
    m_host.resetLayout();
    m_host.showAllPanes();
    m_facade.setFirstRunComplete(true);
}

void Ribbon::refreshPortStatus()
{
    const ComPortList::Entry* entry = m_ports.at(m_comPortCombo->GetSelection());
    if (entry == nullptr)
        return;
    const bool opened = m_facade.openPort();
    const bool offline = entry->port == kOffline;
    if (offline) {
        m_comPortCombo->setColour(CMFCRibbonColorComboBox::kLightYellow);
        setImage(CMD_STATUS, kImageLampDark);
    } else {
        m_comPortCombo->setColour(opened ? CMFCRibbonColorComboBox::kLightGreen : CMFCRibbonColorComboBox::kLightRed);
    }
    m_comPortCombo->Refresh();
    m_host.showPortStatus(m_facade.getComPortFriendly(), m_facade.getBaudRate(), opened && !offline);
}

void Ribbon::onComPort()
{
    m_facade.callRoute("api/DeviceProperties", "get", std::string(), { "0" });
    // The entry keeps its port: an entry the list does not have opens nothing.
    const ComPortList::Entry* entry = m_ports.at(m_comPortCombo->GetSelection());
    if (entry == nullptr)
        return;
    m_facade.setComPort(entry->port, entry->friendlyName);
    refreshPortStatus();
}

void Ribbon::onBaudRate()
{
    m_facade.setBaudRate(currentText(m_baudRateCombo));
    refreshPortStatus();
}

void Ribbon::onAdapter()
{
    const std::string adapter = currentText(m_adapterCombo);
    m_facade.setAdapter(adapter);
    m_host.startIpDiscovery(adapter);
}

void Ribbon::setOperatingMode()
{
    const std::string name = currentText(m_modeCombo);
    const std::optional<int> code = operatingModeCode(name);
    if (!code) {
        // Sending it would switch the gateway to whatever mode the text converts to.
        m_report("Mode", "\"" + name + "\" is not an operating mode; the gateway's mode is left as it is.");
        return;
    }
    m_facade.callRoute("api/DeviceMap", "put", std::string(), { "operating_mode", std::to_string(*code) });
    refreshPortStatus();
}

void Ribbon::showOperatingMode(int mode, int modelId)
{
    m_modeCombo->Clear();
    const std::vector<std::string> names = operatingModesOfModel(modelId);
    for (const std::string& name : names)
        m_modeCombo->Append(wxString::FromUTF8(name));
    // An empty box would look broken: the tooltip says that this gateway has nothing to choose.
    m_modeCombo->SetToolTip(names.empty() ? "Operating mode from Local COM device: this gateway model has no "
                                            "operating modes"
                                          : "Operating mode from Local COM device");
    const std::string name = operatingModeName(mode);
    if (!name.empty())
        selectText(m_modeCombo, name);
}

void Ribbon::showStatusBeat()
{
    const int image = imageOf(CMD_STATUS);
    if (image == kImageLampDark)
        setImage(CMD_STATUS, kImageLampLight);
    else if (image == kImageLampLight)
        setImage(CMD_STATUS, kImageLampDark);
}

void Ribbon::showNoStatus()
{
    setImage(CMD_STATUS, kImageLampDark);
}

void Ribbon::onBaudRateChanged(int baudRate)
{
    const std::string text = std::to_string(baudRate);
    if (text == currentText(m_baudRateCombo))
        return;
    // A rate the list does not hold leaves the combo as it is; the port opens at it all the same.
    selectText(m_baudRateCombo, text);
    m_facade.setBaudRate(text);
    refreshPortStatus();
}

void Ribbon::showGatewayAnswering(bool answering)
{
    const ComPortList::Entry* entry = m_ports.at(m_comPortCombo->GetSelection());
    if (entry == nullptr || entry->port == kOffline)
        return;
    m_comPortCombo->setColour(answering ? CMFCRibbonColorComboBox::kLightGreen : CMFCRibbonColorComboBox::kLightRed);
    m_comPortCombo->Refresh();
}

void Ribbon::onEnableLogging()
{
    const bool enable = !m_facade.isLoggingEnabled();
    m_facade.setLoggingEnabled(enable);
    m_facade.pushSettings();
    // What runs now, which is not what was asked when the logs could not start.
    showLoggingState();
    m_facade.openPort();
    m_facade.callRoute("api/DeviceMap/invalidate_devices", "put", std::string(), {});
}

void Ribbon::onSetLoggingLocation()
{
    if (!m_options.chooseFolder)
        return;
    const std::string folder = m_options.chooseFolder(m_facade.getLoggingPath());
    if (folder.empty())
        return;
    m_facade.setLoggingPath(folder);
    m_facade.pushSettings();
    showLoggingState();
}

void Ribbon::onResetViews()
{
    const int answer = m_options.ask
        ? m_options.ask("Reset views", "Are you sure you want to reset all views ?", wxYES_NO | wxICON_QUESTION)
        : wxNO;
    if (answer != wxYES)
        return;
    m_frame->Freeze();
    m_host.resetLayout();
    m_host.showAllPanes();
    m_frame->Thaw();
    m_frame->Refresh();
    refreshPortStatus();
    m_host.startIpDiscovery(currentText(m_adapterCombo));
}

void Ribbon::onToggleStatusBar()
{
    const bool show = !m_host.isStatusBarShown();
    m_host.showStatusBar(show);
    setImage(CMD_STATUS_BAR, m_host.isStatusBarShown() ? kImageSwitchOn : kImageSwitchOff);
}

void Ribbon::openHelpDocument(int id)
{
    const HelpDocument* document = helpDocumentOfCommand(id);
    const std::optional<std::string> path = findHelpDocument(document->file, m_options.helpFolders);
    if (!path) {
        // Where it was looked for, so that the user knows where to put it.
        std::string text = std::string("Cannot find help file:'") + document->file + "'";
        const std::vector<std::string> searched = searchedHelpFolders(m_options.helpFolders);
        text += searched.empty() ? std::string("\n\nNo folder to look in.") : std::string("\n\nLooked in:");
        for (const std::string& folder : searched)
            text += "\n" + folder;
        m_report("Quorvelin Toolkit", text);
        return;
    }
    if (!m_options.launchDocument || !m_options.launchDocument(*path))
        m_report("Quorvelin Toolkit", "No program could be started to show the help file '" + *path + "'.");
}

void Ribbon::onCustomGaugeManager()
{
    // The editor's point list: the input column, then the output column.
    const std::map<int, int> columnWidths { { 0, 75 }, { 1, 95 } };
    if (m_options.openGaugeManager)
        m_options.openGaugeManager(columnWidths);
    // However the manager was closed, the configurations' gauge selectors list the gauges anew;
    // a program without configuration documents has nothing to update.
    if (m_routes && m_routes->hasController("Config"))
        m_facade.callRoute("api/Config/update gauge selectors", "put", std::string(), { std::string() });
}

} // namespace Shell
