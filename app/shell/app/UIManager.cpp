/*
 * Holds the port, logging and selection state in memory behind one recursive mutex and turns
 * requests into route handler calls. loadSettings fills the fields from the settings store and
 * pushes them to the AppData controller; saveSettings writes the stored ones back. The setters for
 * port, baud rate and logging change memory only, so openPort or pushSettings has to follow for
 * the routes to learn of a change. callRoute and the typed queries turn a std::exception into an
 * error box and a plain return value, while getResult lets it through.
 */
#include "app/shell/app/UIManager.h"

#include "app/routes/controllers/ConfigurationTypes.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/folders/FileUtilities.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/settings/IAppSettings.h"
#include "app/shell/app/BoxTitles.h"
#include "app/shell/app/MessageBoxes.h"
#include "common/errors/ErrorText.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <exception>
#include <sstream>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Throws when the reply is not valid JSON, so the callers parse inside their try blocks.
boost::property_tree::ptree parseReply(const std::string& reply)
{
    std::istringstream in(reply);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

} // namespace

UIManager::UIManager(std::shared_ptr<RouteHandler> routeHandler, std::shared_ptr<IAppSettings> settings)
    : m_routeHandler(std::move(routeHandler))
    , m_settings(std::move(settings))
{
}

UIManager::~UIManager() = default;

// Like the other locked getters, returns a copy made under the lock, which stays valid when
// another thread changes the field.
std::string UIManager::getComPort() const
{
    Guard g(m_lock);
    return m_comPort;
}
std::string UIManager::getComPortFriendly() const
{
    Guard g(m_lock);
    return m_comPortFriendly;
}
std::string UIManager::getBaudRate() const
{
    Guard g(m_lock);
    return m_baudRate;
}
std::string UIManager::getAdapter() const
{
    Guard g(m_lock);
    return m_adapter;
}
std::string UIManager::getLoggingPath() const
{
    Guard g(m_lock);
    return m_loggingPath;
}
bool UIManager::isLoggingEnabled() const
{
    Guard g(m_lock);
    return m_enableLogging;
}
bool UIManager::isFirstRunComplete() const
{
    Guard g(m_lock);
    return m_firstRunComplete;
}
void UIManager::setFirstRunComplete(bool complete)
{
    Guard g(m_lock);
    m_firstRunComplete = complete;
}
bool UIManager::isUnlockAdvanced() const
{
    Guard g(m_lock);
    return m_unlockAdvanced;
}
// Without settings the version part is empty and only the text from readToolkitInfoFile remains.
std::string UIManager::getProgramVersion() const
{
    return (m_settings ? m_settings->getProgramVersion() : std::string()) + readToolkitInfoFile();
}
std::string UIManager::getFileVersion(const std::string& path) const
{
    return m_settings ? m_settings->getFileVersion(path) : std::string();
}
std::uint64_t UIManager::getSelectedDevice() const
{
    Guard g(m_lock);
    return m_selectedDevice;
}
void UIManager::setSelectedDevice(std::uint64_t device)
{
    Guard g(m_lock);
    m_selectedDevice = device;
}
std::string UIManager::getNewDocName() const
{
    Guard g(m_lock);
    return m_newDocName;
}
void UIManager::setNewDocName(const std::string& name)
{
    Guard g(m_lock);
    m_newDocName = name;
}
int UIManager::getCurrentMenuId() const
{
    Guard g(m_lock);
    return m_currentMenuId;
}
void UIManager::setCurrentMenuId(int menuId)
{
    Guard g(m_lock);
    m_currentMenuId = menuId;
}
// Flips the field only; the AppData controller hears of it with the next pushSettings.
void UIManager::toggleLogging()
{
    Guard g(m_lock);
    m_enableLogging = !m_enableLogging;
}
void UIManager::setLoggingEnabled(bool enable)
{
    Guard g(m_lock);
    m_enableLogging = enable;
}
void UIManager::setLoggingPath(const std::string& path)
{
    Guard g(m_lock);
    // An empty path selects the default folder.
    m_loggingPath = path.empty() ? m_settings->getDefaultLoggingPath() : path;
    // The stored path ends in one added slash when it had none: "/home/logs" becomes
    // "/home/logs/". An empty path stays empty, since a lone slash would mean the root folder.
    if (!m_loggingPath.empty() && m_loggingPath.back() != '/')
        m_loggingPath += '/';
}
void UIManager::setAdapter(const std::string& adapter)
{
    Guard g(m_lock);
    m_adapter = adapter;
}

// Both names change under one lock, so openPort cannot pick up a new port with the old friendly
// name.
void UIManager::setComPort(const std::string& port, const std::string& friendlyName)
{
    Guard g(m_lock);
    m_comPort = port;
    m_comPortFriendly = friendlyName;
}

void UIManager::setBaudRate(const std::string& baudRate)
{
    Guard g(m_lock);
    m_baudRate = baudRate.empty() ? m_settings->getDefaultBaudRate() : baudRate;
}

bool UIManager::openPort()
{
    // Copied under the lock and used after its release, so other threads can still reach the
    // fields while the route call runs.
    std::vector<std::string> parameters;
    {
        Guard g(m_lock);
        parameters = { m_comPort, m_comPortFriendly, m_baudRate };
    }
    try {
        // The configuration controller forgets the device it was working on (when it exists).
        if (m_routeHandler->hasController("Config"))
            m_routeHandler->deactivate("Config");
        // The parameters go by position: port, friendly name, baud rate.
        m_routeHandler->dispatch("api/DeviceMap", "get", std::string(), parameters);
        return true;
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, routeBoxTitle("api/DeviceMap"), CommonLib::errorText(error));
        return false;
    }
}

// Returns false after showing the box, so a caller need not report the failure again.
bool UIManager::callRoute(const std::string& route, const std::string& method, const std::string& body,
    const std::vector<std::string>& parameters)
{
    try {
        m_routeHandler->dispatch(route, method, body, parameters);
        return true;
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, routeBoxTitle(route), CommonLib::errorText(error));
        return false;
    }
}

// Exceptions from the route reach the caller, which knows what to fall back on.
std::string UIManager::getResult(const std::string& route, const std::vector<std::string>& parameters)
{
    std::string reply;
    m_routeHandler->dispatchWithResult(route, "get", reply, parameters);
    return reply;
}

// A return of 0 can be a real load or a failed query; only the error box tells them apart.
int UIManager::getPcReceiveLoad()
{
    const std::string route = "api/AppData/pc_receive_load";
    try {
        return parseReply(getResult(route, {})).get<int>("PC_RECEIVE_LOAD_VALUE");
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, routeBoxTitle(route), CommonLib::errorText(error));
        return 0;
    }
}

bool UIManager::getCommandTimeouts(int& local, int& remote)
{
    const std::string route = "api/AppData/device_command_timeouts";
    // Cleared before the query, so a failure leaves both at 0 and not at the caller's old values.
    local = 0;
    remote = 0;
    try {
        const auto reply = parseReply(getResult(route, {}));
        // Both values or neither: a reply without the second leaves the first unread.
        const int localValue = reply.get<int>("LOCAL_TIMEOUT_VALUE");
        const int remoteValue = reply.get<int>("REMOTE_TIMEOUT_VALUE");
        local = localValue;
        remote = remoteValue;
        return true;
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, routeBoxTitle(route), CommonLib::errorText(error));
        return false;
    }
}

// The last folder has no field here: it is read from and written to the settings store directly,
// outside the lock.
std::string UIManager::getLastFolder() const
{
    return m_settings ? m_settings->getLastFolder() : std::string();
}

void UIManager::setLastFolder(const std::string& folder)
{
    // A folder that could not be kept only costs the next dialog its starting place.
    if (m_settings)
        m_settings->setLastFolder(folder);
}

// The logging switch is not among the stored values; saveSettings does not write it either.
void UIManager::loadSettings()
{
    {
        // The lock ends with this block, before the route handler is called and the settings are
        // pushed.
        Guard g(m_lock);
        m_loggingPath = m_settings->getLoggingPath();
        if (m_loggingPath.empty())
            m_loggingPath = m_settings->getDefaultLoggingPath();
        if (!m_loggingPath.empty() && m_loggingPath.back() != '/')
            m_loggingPath += '/';
        m_comPort = m_settings->getComPort();
        m_comPortFriendly = m_settings->getComPortFriendly();
        m_baudRate = m_settings->getBaudRate();
        // An empty stored rate is replaced here, as setBaudRate does, so openPort has the default
        // to send.
        if (m_baudRate.empty())
            m_baudRate = m_settings->getDefaultBaudRate();
        m_adapter = m_settings->getAdapter();
        m_unlockAdvanced = m_settings->getUnlockAdvanced();
        m_firstRunComplete = m_settings->getFirstRunComplete();
        m_logSessionBudgetMiB = m_settings->getLogSessionBudgetMiB();
    }
    // The AppData controller reports the attached device's start-up and debug messages only
    // while the route handler holds the flag.
    m_routeHandler->setUnlockAdvanced(isUnlockAdvanced());
    loadConfigurationTypes(*m_settings);
    setDataViewFlag(m_settings->getEnableDataView());
    // Comes after the fields are filled, because the request body is built from them.
    pushSettings();
}

bool UIManager::saveSettings()
{
    Guard g(m_lock);
    // The initialiser runs all the setters in order before any code is looked at, so one failure
    // does not stop the later values from being written. If setComPort returned 5, the baud rate
    // and the rest would still be stored, and the result would be false.
    const int codes[] = {
        m_settings->setLoggingPath(m_loggingPath),
        m_settings->setComPort(m_comPort),
        m_settings->setComPortFriendly(m_comPortFriendly),
        m_settings->setBaudRate(m_baudRate),
        m_settings->setAdapter(m_adapter),
        m_settings->setUnlockAdvanced(m_unlockAdvanced),
        m_settings->setFirstRunComplete(m_firstRunComplete),
        m_settings->setLogSessionBudgetMiB(m_logSessionBudgetMiB),
    };
    for (const int code : codes)
        if (code != 0)
            return false;
    return true;
}

void UIManager::pushSettings()
{
    boost::property_tree::ptree body;
    {
        Guard g(m_lock);
        // The property tree's JSON writer puts every value in quotes, numbers included, so a
        // budget of 512 is sent as "512".
        body.put("enable_logging", m_enableLogging ? "true" : "false");
        body.put("logging_path", m_loggingPath);
        body.put("log_session_budget_mib", m_logSessionBudgetMiB);
        body.put("restart_network_service", m_restartNetworkService ? "true" : "false");
        body.put("unlock_advanced", m_unlockAdvanced ? "true" : "false");
        body.put("first_run_complete", m_firstRunComplete ? "true" : "false");
    }
    std::ostringstream text;
    boost::property_tree::write_json(text, body, false);
    // The result is not used: the state is queried below even when this call failed, so the switch
    // follows what the log really does.
    callRoute("api/AppData/settings", "put", text.str(), {});
    // Logging that could not start (its error box is on its way) is shown as off, not as on.
    try {
        const bool active = parseReply(getResult("api/AppData/logging_state", {})).get<bool>("LOGGING_ACTIVE");
        Guard g(m_lock);
        // The lock was released during the route calls, so the current value is combined, not
        // overwritten. A switch turned off meanwhile stays off even if logging is reported active;
        // one that is on goes off when logging is inactive. If the query throws, it keeps its
        // value.
        m_enableLogging = m_enableLogging && active;
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, routeBoxTitle("api/AppData/logging_state"), error.what());
    }
}

// A missing key or a value of the wrong kind throws to the caller; nothing is caught here.
void UIManager::setConfigTypes(const boost::property_tree::ptree& reply)
{
    // Built aside and swapped in whole: a reply that fails half-way changes nothing.
    ConfigTypes types;
    std::map<int, ConfigTypes> basedOn;
    for (const auto& [unused, element] : reply.get_child("config_types")) {
        const int id = static_cast<int>(element.get<unsigned>("id"));
        types.emplace_back(element.get<std::string>("name"), id);
        // Creates the entry even when "based_on" is empty. An id that occurs twice gets two
        // entries in types, but its bases are collected in one list.
        ConfigTypes& bases = basedOn[id];
        for (const auto& [unusedBase, base] : element.get_child("based_on"))
            bases.emplace_back(base.get<std::string>("name"), static_cast<int>(base.get<unsigned>("id")));
    }
    // Taken only for the two moves, so readers do not wait for the parsing, and both tables change
    // together.
    Guard g(m_lock);
    m_configTypes = std::move(types);
    m_basedOnTypes = std::move(basedOn);
}

UIManager::ConfigTypes UIManager::getConfigTypes() const
{
    Guard g(m_lock);
    return m_configTypes;
}

UIManager::ConfigTypes UIManager::getBasedOnTypes(int typeId) const
{
    Guard g(m_lock);
    // An id that is not in the table gives an empty list, the same answer as for a type without
    // bases.
    const auto found = m_basedOnTypes.find(typeId);
    return found != m_basedOnTypes.end() ? found->second : ConfigTypes {};
}
