/*
 * Hands each ribbon call on to the UIManager method of the same name, with the arguments and the
 * result unchanged. It keeps no copy of any value, so the ribbon sees a change made elsewhere at
 * its next call. Defaults, locking and error boxes are all left to UIManager, and a rule added
 * here would hold for the ribbon alone.
 */
#include "app/shell/app/UIManagerRibbonFacade.h"

#include "app/shell/app/UIManager.h"

std::string UIManagerRibbonFacade::getComPort() const
{
    return m_ui.getComPort();
}
std::string UIManagerRibbonFacade::getComPortFriendly() const
{
    return m_ui.getComPortFriendly();
}
std::string UIManagerRibbonFacade::getBaudRate() const
{
    return m_ui.getBaudRate();
}
std::string UIManagerRibbonFacade::getAdapter() const
{
    return m_ui.getAdapter();
}
std::string UIManagerRibbonFacade::getLoggingPath() const
{
    return m_ui.getLoggingPath();
}
bool UIManagerRibbonFacade::isLoggingEnabled() const
{
    return m_ui.isLoggingEnabled();
}
bool UIManagerRibbonFacade::isFirstRunComplete() const
{
    return m_ui.isFirstRunComplete();
}
void UIManagerRibbonFacade::setComPort(const std::string& port, const std::string& friendlyName)
{
    m_ui.setComPort(port, friendlyName);
}
void UIManagerRibbonFacade::setBaudRate(const std::string& baudRate)
{
    // An empty text goes through as it is; UIManager turns it into the default rate.
    m_ui.setBaudRate(baudRate);
}
void UIManagerRibbonFacade::setAdapter(const std::string& adapter)
{
    m_ui.setAdapter(adapter);
}
void UIManagerRibbonFacade::setLoggingEnabled(bool enable)
{
    m_ui.setLoggingEnabled(enable);
}
void UIManagerRibbonFacade::setLoggingPath(const std::string& path)
{
    m_ui.setLoggingPath(path);
}
void UIManagerRibbonFacade::setFirstRunComplete(bool complete)
{
    m_ui.setFirstRunComplete(complete);
}
void UIManagerRibbonFacade::setConfigTypes(const boost::property_tree::ptree& reply)
{
    // The error of a malformed reply passes through to the ribbon's caller, as nothing is caught
    // here.
    m_ui.setConfigTypes(reply);
}
bool UIManagerRibbonFacade::openPort()
{
    return m_ui.openPort();
}
bool UIManagerRibbonFacade::callRoute(const std::string& route, const std::string& method, const std::string& body,
    const std::vector<std::string>& parameters)
{
    // On false the error box has already been shown, so the ribbon need not show another.
    return m_ui.callRoute(route, method, body, parameters);
}
void UIManagerRibbonFacade::pushSettings()
{
    m_ui.pushSettings();
}

bool UIManagerRibbonFacade::isUnlockAdvanced() const
{
    return m_ui.isUnlockAdvanced();
}

std::string UIManagerRibbonFacade::getProgramVersion() const
{
    return m_ui.getProgramVersion();
}

std::string UIManagerRibbonFacade::getLastFolder() const
{
    return m_ui.getLastFolder();
}

void UIManagerRibbonFacade::setLastFolder(const std::string& folder)
{
    m_ui.setLastFolder(folder);
}
