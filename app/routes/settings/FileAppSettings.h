#pragma once
#include "app/routes/settings/IAppSettings.h"
#include "app/routes/settings/SettingsFile.h"

#include <memory>
#include <string>

// The settings kept in a JSON file, every value a text in the section "app_settings" under the
// value names the shell and the support staff know ("com_port", "enable_data_view", ...).
// The file is read once, on first use, and written whole on every change (SettingsFile, which
// the window layout shares); a file the program cannot use is kept aside or left alone, and
// takeProblem() says so once. Used on the GUI thread only.
class FileAppSettings : public IAppSettings {
public:
    // The settings file in the user's configuration folder: Quorvelin/settings.json.
    FileAppSettings();
    explicit FileAppSettings(std::string filePath);

    static std::string defaultFilePath();
    const std::string& filePath() const { return m_filePath; }
    // What was wrong with the file as it was read, for the user; empty when nothing was, and
    // after the first call.
    std::string takeProblem() { return m_file->takeProblem(); }

    bool getRestartNetworkService() override { return readFlag("restart_network_service"); }
    int setRestartNetworkService(bool restart) override { return writeFlag("restart_network_service", restart); }
    std::string getLoggingPath() override { return readText("ebl_logging_path"); }
    int setLoggingPath(const std::string& path) override { return writeText("ebl_logging_path", path); }
    std::uint64_t getLogSessionBudgetMiB() override;
    int setLogSessionBudgetMiB(std::uint64_t mebibytes) override
    {
        return writeText("log_session_budget_mib", std::to_string(mebibytes));
    }
    std::string getComPort() override { return readText("com_port"); }
    std::string getComPortFriendly() override { return readText("com_port_friendly"); }
    int setComPort(const std::string& port) override { return writeText("com_port", port); }
    int setComPortFriendly(const std::string& name) override { return writeText("com_port_friendly", name); }
    std::string getBaudRate() override { return readText("baud_rate"); }
    int setBaudRate(const std::string& baudRate) override { return writeText("baud_rate", baudRate); }
    std::string getAdapter() override { return readText("adapter"); }
    int setAdapter(const std::string& adapter) override { return writeText("adapter", adapter); }
    bool getUnlockAdvanced() override { return readFlag("unlock_advanced"); }
    int setUnlockAdvanced(bool unlock) override { return writeFlag("unlock_advanced", unlock); }
    bool getFirstRunComplete() override { return readFlag("first_run_complete"); }
    int setFirstRunComplete(bool complete) override { return writeFlag("first_run_complete", complete); }
    std::string getLastFolder() override { return readText("last_folder"); }
    int setLastFolder(const std::string& folder) override { return writeText("last_folder", folder); }
    std::string getProgramVersion() override;
    std::string getFileVersion(const std::string& path) override;
    std::string getDefaultLoggingPath() override;
    std::string getDefaultBaudRate() override { return "115200"; }
    bool getEnableKTRTBMV1() override { return readFlag("enable_KTR-1-TBMV1"); }
    bool getEnableKTRPZ1() override { return readFlag("enable_KTR-1-PZ1"); }
    bool getEnableDataView() override { return readFlag("enable_data_view"); }
    std::string getWebApiToken() override;

private:
    std::string readText(const std::string& name) const;
    bool readFlag(const std::string& name) const { return readText(name) == "true"; }
    int writeText(const std::string& name, const std::string& value);
    int writeFlag(const std::string& name, bool value) { return writeText(name, value ? "true" : "false"); }

    std::string m_filePath;
    std::shared_ptr<SettingsFile> m_file;
};
