#pragma once
#include "app/routes/controllers/IController.h"
#include "runtime/core/devices/IDeviceServiceObserver_s.h"
#include "runtime/protocol/endpoint/IUnsolicitedObserver.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// The "AppData" controller: what the main window asks of the application as a whole (the
// configuration types new documents are based on, the baud rates, the COM ports, the logging
// settings, the serial link's receive load and command time-outs), the traffic-log settings, the
// network adapter for IP devices, serial-port arrival and removal, and the attached gateway's
// unsolicited reports while a port is open.
//
// Routes run on the GUI thread; the device-service and unsolicited calls come on the serial
// runtime's worker and notify the observers there, which only store the payload.
class AppDataController : public IController,
                          public QCCompLib::IDeviceServiceObserver_s,
                          public QCCompLib::IUnsolicitedObserver {
public:
    AppDataController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);
    ~AppDataController() override;

    // "pc_receive_load", "device_command_timeouts" and "logging_state" into the result text.
    void get(std::string& result) override;
    // "all_data" and "ports" to the observers; any other request gives them an empty object.
    void get() override;
    // "settings" with the settings body; "configure" with the adapter number as second parameter.
    void put(std::string& body) override;
    void activate() override;
    void deactivate() override;

    // The baud rates the program offers for the port, in the order the "all_data" reply lists them.
    static const std::vector<int>& offeredBaudRates();

    // Fills the base models and their configuration types.
    virtual void buildConfigTypes();
    unsigned getAdapterIndex() const { return m_adapterIndex; }

    void onDeviceAdded(const std::string& portName) override { notifyDeviceChange(portName, true); }
    void onDeviceRemoved(const std::string& portName) override { notifyDeviceChange(portName, false); }

    void onError(int code) override;
    void onStartupStatus(const StartupStatusReport* report) override;
    void onSystemStatus(const SystemStatusReport* report) override;
    void onNegativeAck(const NegativeAckReport* report) override;
    void onDebugValueTxtAB(const DebugValueReport* report) override;

private:
    using ConfigType = std::pair<std::string, int>; // name, configuration type id

    void putSettings(const std::string& body);
    void notifyDeviceChange(const std::string& portName, bool added);
    bool unlockAdvanced() const;
    void logLine(int code, const std::string& text);

    std::vector<std::pair<std::string, int>> m_models; // name, base model id; only during "all_data"
    std::map<int, std::vector<ConfigType>> m_configTypes;
    bool m_enableLogging = true;
    bool m_loggingActive = false; // both traffic logs were started by the last settings
    bool m_restartNetworkService = true;
    std::string m_loggingPath;
    unsigned m_adapterIndex = 0;
    bool m_watchingPorts = false; // a device-service observer since the last deactivate
};
