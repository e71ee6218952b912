#pragma once
#include "app/shell/ribbon/IAppMenu.h"
#include "app/shell/ribbon/IConfigCommandHost.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Shell {

// Why the commands that work on the active configuration document are disabled.
inline constexpr const char* kNoActiveConfiguration = "No configuration document is active.";

// The application commands of the configuration documents. Each reaches the program through
// its command host; without one (a window built without documents) they stay disabled and do
// nothing.

// "New Config": a new document, named by the wizard.
class AppNewBlankConfigMenu : public IAppMenu {
public:
    AppNewBlankConfigMenu(int resourceId, std::string name, IConfigCommandHost* host);
    void execute() override;
    bool isEnabled() override { return m_host != nullptr; }

private:
    IConfigCommandHost* m_host;
};

// "Load from Device": the selected device's menu runs it; on its own it is disabled.
class AppLoadConfigFromDeviceMenu : public IAppMenu {
public:
    AppLoadConfigFromDeviceMenu(int resourceId, std::string name, IConfigCommandHost* host);

    // Reads the device's configuration in the transfer dialog; true with its name when the
    // transfer succeeded. A failure has been shown by the dialog or in an error box.
    bool readConfigFromDevice(std::uint64_t deviceId, std::string& configName);
    // Reads the configuration and opens it as a new document, unless a document of that name
    // is open already.
    void loadConfigFromDevice(std::uint64_t deviceId);
    // The device menu's command: the device must be known and configurable, else a box says why.
    void loadIfConfigurable(std::uint64_t deviceId);
    // A document of the device is open (the device menu is then disabled).
    bool hasOpenDocument(std::uint64_t deviceId);
    bool hasHost() const { return m_host != nullptr; }

private:
    IConfigCommandHost* m_host;
};

// "Send to Device": writes the active document to a device the user chooses.
class AppSaveConfigToDeviceMenu : public IAppMenu {
public:
    static constexpr int kNoDevice = 3;

    AppSaveConfigToDeviceMenu(int resourceId, std::string name, IConfigCommandHost* host);
    void execute() override { sendConfigToDevice(); }

    void sendConfigToDevice();
    // wxID_OK with the device and the description as the user left it, wxID_CANCEL, or
    // kNoDevice after the warning that no device can take the configuration.
    int chooseTargetDevice(const ConfigDocumentInfo_s& active, std::uint64_t& deviceId, std::string& description);
    // The document a send writes from, and what it was before the send filled it.
    struct SendTarget_s {
        ConfigDocumentInfo_s document;
        bool made = false; // a tab opened for the send
        std::optional<std::string> formerContent; // of a tab that was open
    };
    // The document of the target device holding a copy of the active configuration (the active
    // document itself when it is the device's); false after the box of the step that failed,
    // with the tabs as they were.
    bool prepareTargetDocument(std::uint64_t deviceId, const std::string& description, SendTarget_s& target);
    bool hasActiveDocument();

private:
    // A send that goes no further than the target's tab leaves the tabs as they were: a tab
    // opened for it closes, a tab it filled gets back what it held.
    void takeBack(const SendTarget_s& target);

    IConfigCommandHost* m_host;
};

// "Load from File": the open-file dialog for configuration documents.
class AppConfigureFromFileMenu : public IAppMenu {
public:
    AppConfigureFromFileMenu(int resourceId, std::string name, IConfigCommandHost* host);
    void execute() override;
    bool isEnabled() override { return m_host != nullptr; }

private:
    IConfigCommandHost* m_host;
};

// "Save to File": saves the active document; enabled only while one is active.
class AppSaveConfigureToFileMenu : public IAppMenu {
public:
    AppSaveConfigureToFileMenu(int resourceId, std::string name, IConfigCommandHost* host);
    void execute() override;
    bool isEnabled() override;
    std::string disabledReason() const override { return kNoActiveConfiguration; }

private:
    IConfigCommandHost* m_host;
};

// "Preferred Src": the device menu asks for the address and sends it to the device.
class AppPreferredSourceAddressMenu : public IAppMenu {
public:
    AppPreferredSourceAddressMenu(int resourceId, std::string name, IConfigCommandHost* host);
    void setPreferredAddress(std::uint64_t deviceId);
    bool hasHost() const { return m_host != nullptr; }

private:
    IConfigCommandHost* m_host;
};

// "Open config" and "Open configuration in web browser": the selected device's menu opens its
// web page; on its own (no device) the command is disabled.
class AppOpenWebPageMenu : public IAppMenu {
public:
    AppOpenWebPageMenu(int resourceId, std::string name, IConfigCommandHost* host);
    // The Config controller opens the device's web page in the browser.
    void openWebPage(std::uint64_t deviceId);
    bool hasHost() const { return m_host != nullptr; }

private:
    IConfigCommandHost* m_host;
};

// True, after a warning box, when a configuration document of the device is open: firmware
// must not change under an open configuration.
bool isConfigurationOpenForDevice(IConfigCommandHost& host, std::uint64_t deviceId);

} // namespace Shell
