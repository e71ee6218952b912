#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <vector>

namespace Shell {

// What the ribbon's commands need of the program's UI facade: the choices it keeps (port, baud
// rate, adapter, logging) and its route calls, which report their own failures in error boxes.
class IRibbonFacade {
public:
    virtual ~IRibbonFacade() = default;

    virtual std::string getComPort() const = 0;
    virtual std::string getComPortFriendly() const = 0;
    virtual std::string getBaudRate() const = 0;
    virtual std::string getAdapter() const = 0;
    virtual std::string getLoggingPath() const = 0;
    virtual bool isLoggingEnabled() const = 0;
    virtual bool isFirstRunComplete() const = 0;

    virtual void setComPort(const std::string& port, const std::string& friendlyName) = 0;
    // An empty text chooses the default baud rate.
    virtual void setBaudRate(const std::string& baudRate) = 0;
    virtual void setAdapter(const std::string& adapter) = 0;
    virtual void setLoggingEnabled(bool enable) = 0;
    // An empty path chooses the default logs folder.
    virtual void setLoggingPath(const std::string& path) = 0;
    virtual void setFirstRunComplete(bool complete) = 0;
    // The configuration types of an "all_data" reply; throws the property-tree error.
    virtual void setConfigTypes(const boost::property_tree::ptree& reply) = 0;

    // Closes the open port and opens the chosen one; false after an error box.
    virtual bool openPort() = 0;
    // False after an error box captioned with the route.
    virtual bool callRoute(const std::string& route, const std::string& method, const std::string& body,
        const std::vector<std::string>& parameters)
        = 0;
    // Tells the AppData controller the logging choice and folder.
    virtual void pushSettings() = 0;

    // The firmware patch dialog's parameters: the unlock-advanced preference and the program's
    // version text followed by the toolkit information.
    virtual bool isUnlockAdvanced() const { return false; }
    virtual std::string getProgramVersion() const { return {}; }
    // The folder of the firmware file last chosen (kept in the settings file); empty when none.
    virtual std::string getLastFolder() const { return {}; }
    virtual void setLastFolder(const std::string&) { }
};

} // namespace Shell
