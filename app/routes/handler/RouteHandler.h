#pragma once
#include "app/firmware/catalogue/QuopManager.h"
#include "model/devices/ProgramServices.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CommonLib {
class IAppDataObserver;
class IFSMEventObserver;
class IGridObserver;
class ILogger;
} // namespace CommonLib

class IController;
class IQuorProgressCtrl;
class RuntimeManager;

// The single entry through which windows and dialogs reach the business layer: requests of the
// form api/Controller/parameters with a method word, dispatched to the controller registered
// under that name, plus shortcuts that reach one controller by name. Always owned by a shared
// pointer.
//
// The controllers derive from IController of this layer, and several sit in the layers above
// it (configuration, maintenance): the class that makes them, and so the program's handler, is
// ToolkitRouteHandler (app/registry), above all of them.
//
// Every request error (a URL that does not start with "api", an unknown controller, an unknown
// method word) raises std::invalid_argument before the controller is touched; the shell shows
// its text as the error of the route.
class RouteHandler : public BLLayerLib::IRouteHandler, public std::enable_shared_from_this<RouteHandler> {
public:
    using ControllerMap = std::map<std::string, std::shared_ptr<IController>>;

    RouteHandler();
    ~RouteHandler() override;
    RouteHandler(const RouteHandler&) = delete;
    RouteHandler& operator=(const RouteHandler&) = delete;

    // Creates and registers the controllers. With loadCatalogue the programming-file catalogue
    // is loaded from the program's shared folders first (its failures go to the runtime
    // manager's logger); without it the catalogue stays empty and looks at no folder. When a
    // controller cannot be created nothing is registered and the error passes to the caller.
    void init(std::shared_ptr<RuntimeManager> runtimeManager, bool loadCatalogue);

    // The body form: get (answers through observers), put with the body, post with a copy.
    void dispatch(
        const std::string& url, const std::string& method, std::string& body, std::vector<std::string> extraParameters);
    // For callers with a body they do not need back (the device tables among them).
    void dispatch(const std::string& url, const std::string& method, const std::string& body,
        const std::vector<std::string>& extraParameters) override;
    // The result form: get writes its reply into result; put takes no body.
    void dispatchWithResult(const std::string& url, const std::string& method, std::string& result,
        std::vector<std::string> extraParameters);

    // std::invalid_argument "invalid controller name: <name>" for a name not registered.
    std::shared_ptr<IController> getController(const std::string& name) const;
    bool hasController(const std::string& name) const { return m_controllers.count(name) != 0; }

    void addObserver(const std::string& name, CommonLib::IAppDataObserver* observer);
    void removeObserver(const std::string& name, CommonLib::IAppDataObserver* observer);
    void addNamedObserver(const std::string& name, const std::string& key, CommonLib::IAppDataObserver* observer);
    void removeNamedObserver(const std::string& name, const std::string& key, CommonLib::IAppDataObserver* observer);
    void setFsmObserver(const std::string& name, CommonLib::IFSMEventObserver* observer);
    CommonLib::IFSMEventObserver* getFsmObserver(const std::string& name);
    void setGridObserver(const std::string& name, CommonLib::IGridObserver* observer);
    CommonLib::IGridObserver* getGridObserver(const std::string& name);
    void activate(const std::string& name);
    void deactivate(const std::string& name);
    void setLogger(const std::string& name, std::shared_ptr<CommonLib::ILogger> logger);
    void setProgressCtrl(const std::string& name, IQuorProgressCtrl* progress);
    void bindGridObserver(const std::string& name, const std::string& document, const std::string& grid,
        CommonLib::IGridObserver* observer);
    void unbindGridObservers(const std::string& name, const std::string& document);

    std::shared_ptr<RuntimeManager> getRuntimeManager() const { return m_runtimeManager; }
    // A new configuration document through the "Config" controller (IConfigDocumentMaker); its
    // name. std::runtime_error "invalid controller name: Config" when "Config" makes none.
    std::string createConfigDocument(
        const std::string& description, std::uint64_t deviceId, int baseModelId, int translateType, bool synchronised);
    // The programming-file catalogue that the device map, device menu and firmware patch
    // controllers share.
    QuorKitLib::QuopManager& catalogue() { return m_catalogue; }
    bool isUnlockAdvanced() const { return m_unlockAdvanced; }
    void setUnlockAdvanced(bool unlock) { m_unlockAdvanced = unlock; }

protected:
    // Adds the controllers to register, by name; called once by init, after the runtime manager
    // and the catalogue are in place. A controller that cannot be made raises
    // std::runtime_error "Failed to create <class>".
    virtual void makeControllers(ControllerMap& controllers) = 0;

private:
    // Splits the URL, checks it and the method word, and hands the controller its parameters.
    // Takes the controller's request lock into guard, when it has one, before its parameters change.
    std::shared_ptr<IController> prepare(const std::string& url, const std::string& method,
        const std::vector<std::string>& methods, const std::vector<std::string>& extraParameters,
        std::unique_lock<std::recursive_mutex>& guard);

    ControllerMap m_controllers;
    QuorKitLib::QuopManager m_catalogue { QuorKitLib::QuopFolders {} }; // no folder until init loads it
    std::shared_ptr<RuntimeManager> m_runtimeManager;
    std::atomic<bool> m_unlockAdvanced { false }; // read by the AppData controller on the serial runtime's worker
};
