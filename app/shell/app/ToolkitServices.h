#pragma once
#include <memory>

namespace CommonLib {
class Logger;
}
class IAppSettings;
class RouteHandler;
class RuntimeManager;
class UIManager;

// The program-wide services in their start-up order: the program log, the runtime manager with
// the serial and IP runtimes, the route handler with its controllers, the UI facade with the
// saved settings. stop() takes them down in the reverse order; the program calls it on its exit
// path, while the program-wide tables the controllers use still exist.
class ToolkitServices {
public:
    ToolkitServices() = default;
    ~ToolkitServices();
    ToolkitServices(const ToolkitServices&) = delete;
    ToolkitServices& operator=(const ToolkitServices&) = delete;

    // Throws what a service throws while it is made; what was made by then stays for stop().
    void start(std::shared_ptr<IAppSettings> settings);
    void stop();

    const std::shared_ptr<CommonLib::Logger>& logger() const { return m_logger; }
    const std::shared_ptr<RuntimeManager>& runtimeManager() const { return m_runtimeManager; }
    const std::shared_ptr<RouteHandler>& routeHandler() const { return m_routeHandler; }
    UIManager* uiManager() const { return m_uiManager.get(); }

private:
    std::shared_ptr<CommonLib::Logger> m_logger;
    std::shared_ptr<RuntimeManager> m_runtimeManager;
    std::shared_ptr<RouteHandler> m_routeHandler;
    std::unique_ptr<UIManager> m_uiManager;
};
