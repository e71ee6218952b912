#pragma once
#include <string>

namespace Shell {

// What the ribbon's commands do to the window that carries it.
class IRibbonHost {
public:
    virtual ~IRibbonHost() = default;
    // Shows one docking pane, by its layout name.
    virtual void showPane(const std::string& name) = 0;
    virtual void showAllPanes() = 0;
    // Puts every pane back where the program first placed it.
    virtual void resetLayout() = 0;
    virtual bool startIpDiscovery(const std::string& adapterName) = 0;
    // The port fields of the status bar; the bus load starts again from 0.
    virtual void showPortStatus(const std::string& friendlyName, const std::string& baudRate, bool open) = 0;
    // Logging runs into folder, or is off.
    virtual void showLoggingStatus(bool enabled, const std::string& folder) = 0;
    virtual bool isStatusBarShown() const = 0;
    virtual void showStatusBar(bool show) = 0;
    // The configuration documents' windows: whether one is active, closing it, and the list of
    // all of them (a window without documents has none of these to offer).
    virtual bool hasActiveDocument() const { return false; }
    virtual void closeActiveDocument() { }
    virtual void showWindowsDialog() { }
    virtual void showAbout() { }
};

} // namespace Shell
