#pragma once
#include "app/shell/ribbon/FirmwarePatchRequest.h"
#include "app/shell/ribbon/IAppMenu.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Shell {

class IConfigCommandHost;

// What the application commands need of the window: a question box (caption, text, wx style ->
// wxYES, wxNO ...), the firmware file picker (empty: cancelled), the modal firmware patch
// dialog and the program's configuration documents (not owned; null: the program has none).
// Unset members make the commands stop where they would use them.
struct AppMenuServices {
    std::function<int(const std::string&, const std::string&, long)> ask;
    std::function<std::string()> chooseFirmwareFile;
    std::function<void(const FirmwarePatchRequest&)> runPatchDialog;
    IConfigCommandHost* configHost = nullptr;
};

// "Upgrade Firmware": does nothing on its own (the selected device's menu runs it) and is
// disabled while no device is selected.
class AppUpgradeMenu : public IAppMenu {
public:
    AppUpgradeMenu(int resourceId, std::string name, AppMenuServices services);

    // With chooseFile the user picks the file; its name gives the wanted version, which also
    // takes the place of the first "0.000" in the message. Cancel stops the upgrade, and so does
    // a file whose name carries no version a device can report (after an error box). An open
    // configuration document of the device stops it too.
    void upgradeFirmware(std::uint64_t deviceId, std::uint32_t currentVersion, std::uint32_t targetVersion,
        const std::string& patchMessage, bool chooseFile);

private:
    AppMenuServices m_services;
};

// "Downgrade Firmware": asks the Menu reply's question first; any answer but Yes stops.
class AppDowngradeMenu : public IAppMenu {
public:
    AppDowngradeMenu(int resourceId, std::string name, AppMenuServices services);

    // Reads "warning_caption" and "warning_message"; a missing key throws the property-tree error.
    void update(const boost::property_tree::ptree& element) override;
    void downgradeFirmware(std::uint64_t deviceId, std::uint32_t currentVersion, std::uint32_t targetVersion,
        const std::string& patchMessage);

    const std::string& warningCaption() const { return m_warningCaption; }
    const std::string& warningMessage() const { return m_warningMessage; }

private:
    AppMenuServices m_services;
    std::string m_warningCaption;
    std::string m_warningMessage;
};

// The version a firmware file's name carries: the digits around the name's first "."
// ("KVR-1.240.zip" gives "1.240", "Update-12.005.zip" "12.005"); empty when the name has no ".".
std::string versionTextOfFile(const std::string& path);
// The version text in thousandths, rounded; 0 for a text that does not begin with a number and
// for a version above 65.535, which the devices' 16-bit version code cannot hold.
std::uint32_t versionCodeOfText(const std::string& text);

} // namespace Shell
