#pragma once
#include <cstdint>
#include <string>

// The program's persistent user settings, the program's version text and the defaults the shell
// falls back on. Text settings read as the empty text when never stored; boolean settings read
// true only for the stored text "true" and are stored as "true" or "false". Setters return 0,
// or QVN_ERR_SETTINGS_WRITE when the value could not be stored.
class IAppSettings {
public:
    virtual ~IAppSettings() = default;

    virtual bool getRestartNetworkService() = 0;
    virtual int setRestartNetworkService(bool restart) = 0;
    virtual std::string getLoggingPath() = 0;
    virtual int setLoggingPath(const std::string& path) = 0;
    // What one traffic log session may write, in MiB (0: no limit); kDefaultLogSessionBudgetMiB
    // when never stored or not a number.
    static constexpr std::uint64_t kDefaultLogSessionBudgetMiB = 4096;
    virtual std::uint64_t getLogSessionBudgetMiB() = 0;
    virtual int setLogSessionBudgetMiB(std::uint64_t mebibytes) = 0;
    virtual std::string getComPort() = 0;
    virtual std::string getComPortFriendly() = 0;
    virtual int setComPort(const std::string& port) = 0;
    virtual int setComPortFriendly(const std::string& friendlyName) = 0;
    virtual std::string getBaudRate() = 0;
    virtual int setBaudRate(const std::string& baudRate) = 0;
    virtual std::string getAdapter() = 0;
    virtual int setAdapter(const std::string& adapter) = 0;
    virtual bool getUnlockAdvanced() = 0;
    virtual int setUnlockAdvanced(bool unlock) = 0;
    virtual bool getFirstRunComplete() = 0;
    virtual int setFirstRunComplete(bool complete) = 0;
    // The folder of the firmware file last chosen for an upgrade ("last_folder"), ending with
    // its separator; where the next file dialog for one opens.
    virtual std::string getLastFolder() = 0;
    virtual int setLastFolder(const std::string& folder) = 0;
    // The "FileVersion" text built into the program; empty when there is none.
    virtual std::string getProgramVersion() = 0;
    // The "FileVersion" text built into the given file; empty when it carries none.
    virtual std::string getFileVersion(const std::string& path) = 0;
    // The logs folder in the user's documents folder.
    virtual std::string getDefaultLoggingPath() = 0;
    // Always "115200".
    virtual std::string getDefaultBaudRate() = 0;
    // Switches that only somebody editing the settings by hand turns on; the program never
    // writes them.
    virtual bool getEnableKTRTBMV1() = 0;
    virtual bool getEnableKTRPZ1() = 0;
    virtual bool getEnableDataView() = 0;
    // The bearer token that requests to an IP device's web API carry ("web_api_auth"); the
    // devices' factory token until somebody stores another.
    virtual std::string getWebApiToken() = 0;
};
