/*
 * Connects a device's configuration commands to the matching application commands. Each menu works
 * through m_appMenu, cast to the command type it needs; if the cast yields null, the menu is
 * disabled and its execute() does nothing.
 */
#include "app/shell/ribbon/DeviceConfigMenus.h"

#include "app/shell/ribbon/AppConfigMenus.h"

namespace Shell {

void LoadDeviceConfigureMenu::execute()
{
    if (auto* load = dynamic_cast<AppLoadConfigFromDeviceMenu*>(m_appMenu))
        load->loadIfConfigurable(m_deviceId);
}

bool LoadDeviceConfigureMenu::isEnabled()
{
    auto* load = dynamic_cast<AppLoadConfigFromDeviceMenu*>(m_appMenu);
    // The null test must stay first, as the other calls go through the pointer. The open-document
    // test is made for this device alone, so a document of another device does not block loading.
    return load != nullptr && load->hasHost() && m_show && !load->hasOpenDocument(m_deviceId);
}

std::string LoadDeviceConfigureMenu::disabledReason() const
{
    return "A configuration of this device is open.";
}

std::string SaveDeviceConfigureMenu::disabledReason() const
{
    return kNoActiveConfiguration;
}

bool SaveDeviceConfigureMenu::isEnabled()
{
    auto* send = dynamic_cast<AppSaveConfigToDeviceMenu*>(m_appMenu);
    // Asks for an active document in general, not for one of this device; m_deviceId is not used.
    return send != nullptr && m_show && send->hasActiveDocument();
}

bool SaveDeviceConfigureToFileMenu::isEnabled()
{
    return m_appMenu != nullptr && m_appMenu->isEnabled();
}

void PreferredSourceAddressMenu::execute()
{
    if (auto* source = dynamic_cast<AppPreferredSourceAddressMenu*>(m_appMenu))
        source->setPreferredAddress(m_deviceId);
}

bool PreferredSourceAddressMenu::isEnabled()
{
    auto* source = dynamic_cast<AppPreferredSourceAddressMenu*>(m_appMenu);
    return source != nullptr && source->hasHost() && m_show;
}

} // namespace Shell
