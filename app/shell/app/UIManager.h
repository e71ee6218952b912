#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/routes/settings/IAppSettings.h"
class RouteHandler;

// The window side's one entry into the route layer: it builds the route calls, reads their JSON
// replies and turns failures into error boxes, and keeps the choices several windows share (port,
// baud rate, adapter, logging) together with the persistent settings they come from. Every
// operation that changes state takes the facade's lock, so a poll on a timer and a command of the
// user never see half of a change.
class UIManager {
public:
    UIManager(std::shared_ptr<RouteHandler> routeHandler, std::shared_ptr<IAppSettings> settings);
    virtual ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    std::string getComPort() const;
    std::string getComPortFriendly() const;
    std::string getBaudRate() const;
    std::string getAdapter() const;
    std::string getLoggingPath() const;
    bool isLoggingEnabled() const;
    bool isFirstRunComplete() const;
    void setFirstRunComplete(bool complete);
    bool isUnlockAdvanced() const;
    // The program's version text directly followed by the toolkit information file's text.
    std::string getProgramVersion() const;
    // The version text a program file carries; empty when it has none.
    std::string getFileVersion(const std::string& path) const;
    std::uint64_t getSelectedDevice() const;
    void setSelectedDevice(std::uint64_t device);

    std::string getNewDocName() const;
    void setNewDocName(const std::string& name);
    int getCurrentMenuId() const;
    void setCurrentMenuId(int menuId);
    void toggleLogging();

    void setComPort(const std::string& port, const std::string& friendlyName);
    // An empty text chooses the settings' default baud rate.
    void setBaudRate(const std::string& baudRate);
    void setAdapter(const std::string& adapter);
    void setLoggingEnabled(bool enable);
    // An empty path chooses the default logs folder; the folder is kept with a trailing '/'.
    void setLoggingPath(const std::string& path);
    // The folder of the firmware file last chosen, straight from and into the settings file, so
    // that the next run's file dialog opens there too.
    std::string getLastFolder() const;
    void setLastFolder(const std::string& folder);

    // Closes the open port and opens the chosen one ("Offline": none). False after an error box
    // captioned "api/DeviceMap".
    bool openPort();
    // The body form of a route call; false after an error box captioned with the route.
    bool callRoute(const std::string& route, const std::string& method, const std::string& body,
        const std::vector<std::string>& parameters);
    // The configuration documents' routes (UIManagerDocuments.cpp). Each failure shows one
    // error box captioned with the route and gives the failure value named here.
    bool isConfigNameUnique(const std::string& name, std::uint64_t device); // false
    // The same check, with a failure told apart from a name in use: none after the error box.
    std::optional<bool> checkConfigNameUnique(const std::string& name, std::uint64_t device);
    // The document's description and its device's; both empty after a failure, never one left
    // from a reply that could not be read whole.
    void getDocDescription(const std::string& document, std::string& docInfo, std::string& deviceInfo);
    bool closeDoc(const std::string& document); // false
    int getDeviceModelId(std::uint64_t device); // 65535
    bool isDocSync(const std::string& document); // false
    // A control of the document lost the focus with that value; false without a box on failure
    // (a document the controller does not know is no error for the window).
    bool lostFocus(const std::string& document, const std::string& control, const std::string& value);
    bool changeData(const std::string& document, const std::string& control, const std::string& value); // false
    void changeGridData(const std::string& document);
    // The device list's invalidation routes; failures reach the caller.
    void invalidateDevices();
    void invalidateDevice(std::uint64_t device);
    // The "new_doc_name" of a reply text; empty after an error box captioned "extractNewDocName".
    std::string extractNewDocName(const std::string& reply);

    // The serial link's receive load in per cent; 0 after an error box.
    int getPcReceiveLoad();
    // The local and remote command time-outs; both 0 and false after an error box.
    bool getCommandTimeouts(int& local, int& remote);

    // The settings file into the facade (empty values replaced by their defaults), the optional
    // configuration types and the data-view flag into their program-wide tables, then the
    // logging choice to the AppData controller.
    void loadSettings();
    // The remembered choices back into the settings file; false when one could not be stored.
    bool saveSettings();
    // Tells the AppData controller the logging choice; an error box when it refuses. Logging
    // that did not start is switched off here too, so that nothing shows it as on.
    void pushSettings();

    using ConfigTypes = std::vector<std::pair<std::string, int>>;
    // The configuration types of an "all_data" reply ("config_types", each with its "based_on"
    // list). Throws the property-tree error of a missing or malformed key; the lists are then as
    // they were before the call.
    void setConfigTypes(const boost::property_tree::ptree& reply);
    ConfigTypes getConfigTypes() const;
    // Empty for a type the last reply did not list.
    ConfigTypes getBasedOnTypes(int typeId) const;

private:
    // Runs a result-form get and returns its reply text; throws what the route throws.
    std::string getResult(const std::string& route, const std::vector<std::string>& parameters);

    mutable std::recursive_mutex m_lock;
    std::shared_ptr<RouteHandler> m_routeHandler;
    std::shared_ptr<IAppSettings> m_settings;
    std::string m_loggingPath;
    bool m_enableLogging = true;
    std::uint64_t m_logSessionBudgetMiB = IAppSettings::kDefaultLogSessionBudgetMiB;
    bool m_restartNetworkService = true;
    std::string m_comPort;
    std::string m_comPortFriendly;
    std::string m_baudRate;
    std::string m_adapter;
    bool m_unlockAdvanced = false;
    bool m_firstRunComplete = false;
    std::uint64_t m_selectedDevice = 0;
    int m_currentMenuId = 0;
    std::string m_newDocName;
    ConfigTypes m_configTypes;
    std::map<int, ConfigTypes> m_basedOnTypes;
};
