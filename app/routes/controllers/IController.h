#pragma once
#include <cstdint>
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

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace QCCompLib {
class EndPoint;
}

class IQuorProgressCtrl;
class RouteHandler;
class RuntimeManager;

// The base of the route controllers: the seven operations a route can reach (each does nothing
// unless a controller serves it), the parameters of the current request, the observers that
// receive the replies, and what the shell attaches (logger, progress control, state-machine and
// grid observers). The runtime manager and route handler are held by weak links so that the
// handler and its controllers do not keep each other alive.
//
// Observers are called on the notifying thread under the controller's lock, which is re-entrant:
// an observer may call back into its controller (add or remove observers, notify) without
// deadlocking, and one removed during a walk is not called after its removal.
class IController {
public:
    IController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);
    virtual ~IController() = default;
    IController(const IController&) = delete;
    IController& operator=(const IController&) = delete;

    virtual void get(std::string& result);
    virtual void get();
    virtual void post(std::string body);
    virtual void put();
    virtual void put(std::string& body);
    virtual void activate();
    virtual void deactivate();

    // Held by the route handler from setting a request's parameters to the end of its
    // operation, for a controller that more than one thread calls; none by default.
    virtual std::recursive_mutex* requestLock() { return nullptr; }

    void addObserver(CommonLib::IAppDataObserver* observer);
    void removeObserver(CommonLib::IAppDataObserver* observer);
    void addNamedObserver(const std::string& key, CommonLib::IAppDataObserver* observer);
    void removeNamedObserver(const std::string& key, CommonLib::IAppDataObserver* observer);
    bool hasObservers();

    void notify(const std::string& json);
    void notifyNamed(const std::string& key, const std::string& json);
    void notifyError(const std::string& caption, const std::string& description);
    void notifyNamedError(const std::string& key, const std::string& caption, const std::string& description);
    // Also writes the description to the program log (code 0). A success reply that cannot be
    // written reaches the observers as an error reply.
    void notifySuccess(const std::string& caption, const std::string& description);

    // The reply texts; a reply that cannot be written gives the fixed error reply of ReplyJson.h.
    static std::string makeErrorJson(const std::string& caption, const std::string& description);
    static std::string makeSuccessJson(const std::string& caption, const std::string& description);

    void clearParameters() { m_parameters.clear(); }
    void addParameter(const std::string& parameter) { m_parameters.push_back(parameter); }
    const std::vector<std::string>& parameters() const { return m_parameters; }

    void setFsmObserver(CommonLib::IFSMEventObserver* observer);
    CommonLib::IFSMEventObserver* getFsmObserver();
    void setGridObserver(CommonLib::IGridObserver* observer);
    // Never null: the program-wide null observer when none is set.
    CommonLib::IGridObserver* getGridObserver();
    void setLogger(std::shared_ptr<CommonLib::ILogger> logger);
    std::shared_ptr<CommonLib::ILogger> getLogger();
    void setProgressCtrl(IQuorProgressCtrl* progress);
    IQuorProgressCtrl* getProgressCtrl();

    // Grid observers per document and grid; replacing an earlier one.
    void bindGridObserver(const std::string& document, const std::string& grid, CommonLib::IGridObserver* observer);
    void unbindGridObservers(const std::string& document);
    // Null when none is bound; the look-up adds nothing.
    CommonLib::IGridObserver* getBoundGridObserver(const std::string& document, const std::string& grid);

    std::shared_ptr<RuntimeManager> getRuntimeManager() const { return m_runtimeManager.lock(); }
    std::shared_ptr<RouteHandler> getRouteHandler() const { return m_routeHandler.lock(); }

    // The display name of the device; std::runtime_error "Device not found with ID: 0x..." when no
    // network knows it.
    std::string getDeviceName(std::uint64_t deviceId);
    // The end point of a device reached through the serial gateway; never opens an IP link.
    std::shared_ptr<QCCompLib::EndPoint> getDeviceEndPoint(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device);

    // The program-wide null grid observer.
    static CommonLib::IGridObserver* nullGridObserver();

protected:
    std::vector<std::string> m_parameters; // the current request's, on the dispatching thread

private:
    using ObserverList = std::vector<CommonLib::IAppDataObserver*>;
    using Lock = std::lock_guard<std::recursive_mutex>;

    // Under the lock, calls each observer of the list as it was at the start that is still in it
    // when its turn comes. The list must stay in place (named lists are never erased).
    template <class Call> void walk(const ObserverList& live, Call call);

    std::recursive_mutex m_mutex; // everything below except the weak links
    ObserverList m_observers; // not owned
    std::map<std::string, ObserverList> m_namedObservers; // not owned
    std::map<std::string, std::map<std::string, CommonLib::IGridObserver*>> m_boundGridObservers; // not owned
    IQuorProgressCtrl* m_progressCtrl = nullptr;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    CommonLib::IFSMEventObserver* m_fsmObserver = nullptr;
    CommonLib::IGridObserver* m_gridObserver = nullptr;
    std::weak_ptr<RuntimeManager> m_runtimeManager;
    std::weak_ptr<RouteHandler> m_routeHandler;
};
