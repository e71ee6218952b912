#pragma once
#include "app/shell/ribbon/DeviceMenus.h"

namespace Shell {

// "Load from Device" for one device: disabled while a document of the device is open; runs the
// application command's load once the device passes the configuration check.
class LoadDeviceConfigureMenu : public IDeviceMenu {
public:
    using IDeviceMenu::IDeviceMenu;
    void execute() override;
    bool isEnabled() override;
    std::string disabledReason() const override;
};

// "Send to Device": the application command sends; the device allows it while a document is active.
class SaveDeviceConfigureMenu : public IDeviceMenu {
public:
    using IDeviceMenu::IDeviceMenu;
    bool isEnabled() override;
    std::string disabledReason() const override;
};

// "Save to File": enabled as the application command is.
class SaveDeviceConfigureToFileMenu : public IDeviceMenu {
public:
    using IDeviceMenu::IDeviceMenu;
    bool isEnabled() override;
};

// "Preferred Src": asks for the address the device is to claim and sends it.
class PreferredSourceAddressMenu : public IDeviceMenu {
public:
    using IDeviceMenu::IDeviceMenu;
    void execute() override;
    bool isEnabled() override;
};

} // namespace Shell
