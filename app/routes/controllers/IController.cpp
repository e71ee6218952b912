/*
 * Keeps a controller's observers and shell attachments behind one re-entrant mutex and delivers
 * replies through them. A sender builds its JSON text, takes the lock and gives the list to walk,
 * which calls the observers on the sending thread. Plain observers and those registered under a
 * key are separate lists, so a message goes to one or the other. The device helpers at the end
 * work through the weakly held runtime manager and must obtain it first.
 */
#include "app/routes/controllers/IController.h"

#include "app/routes/controllers/ReplyJson.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/IAppDataObserver.h"
#include "common/tables/IGridObserver.h"
#include "model/devices/NMEADeviceInfo.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using CommonLib::IAppDataObserver;

IController::IController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : m_runtimeManager(runtimeManager)
    , m_routeHandler(routeHandler)
{
}

// An unserved get leaves the result string as the caller passed it and reports no error.
void IController::get(std::string&) { }
void IController::get() { }
void IController::post(std::string) { }
void IController::put() { }
void IController::put(std::string&) { }
void IController::activate() { }
void IController::deactivate() { }

void IController::addObserver(IAppDataObserver* observer)
{
    Lock lock(m_mutex);
    // A pointer is held once however often it is added, so one message reaches it once and one
    // removal is enough.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void IController::removeObserver(IAppDataObserver* observer)
{
    Lock lock(m_mutex);
    // Changes the list in place, so a walk further up the same thread sees the removal at its next
    // look-up.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void IController::addNamedObserver(const std::string& key, IAppDataObserver* observer)
{
    Lock lock(m_mutex);
    // Creates the list on first use. Map nodes keep their address as keys are added, so a walk
    // over another key's list stays valid.
    ObserverList& list = m_namedObservers[key];
    if (std::find(list.begin(), list.end(), observer) == list.end())
        list.push_back(observer);
}

void IController::removeNamedObserver(const std::string& key, IAppDataObserver* observer)
{
    Lock lock(m_mutex);
    const auto found = m_namedObservers.find(key);
    // An emptied list stays in the map, because a walk up the stack may still refer to it. An
    // unknown key is ignored.
    if (found != m_namedObservers.end())
        found->second.erase(std::remove(found->second.begin(), found->second.end(), observer), found->second.end());
}

bool IController::hasObservers()
{
    Lock lock(m_mutex);
    // Looks at the plain list only; observers registered under a key do not count.
    return !m_observers.empty();
}

// The caller must hold m_mutex. Example: the list is A, B, C, and A's callback removes B and adds
// D. B fails the look-up and is skipped, C is called, and D, not in the snapshot, waits for the
// next message.
template <class Call> void IController::walk(const ObserverList& live, Call call)
{
    // The loop needs a copy, since an add or remove from a callback would invalidate iterators
    // into the live list.
    const ObserverList snapshot = live;
    for (IAppDataObserver* observer : snapshot) {
        if (observer && std::find(live.begin(), live.end(), observer) != live.end())
            call(observer);
    }
}

void IController::notify(const std::string& json)
{
    // The lock is held through the callbacks, so a removeObserver on another thread waits for the
    // walk to end; once it returns, the observer gets no further calls.
    Lock lock(m_mutex);
    walk(m_observers, [&](IAppDataObserver* observer) { observer->onUpdateData(json); });
}

void IController::notifyNamed(const std::string& key, const std::string& json)
{
    Lock lock(m_mutex);
    // Uses find, so a message under a key nobody registered is dropped without creating a list.
    const auto found = m_namedObservers.find(key);
    if (found != m_namedObservers.end())
        walk(found->second, [&](IAppDataObserver* observer) { observer->onUpdateData(json); });
}

void IController::notifyError(const std::string& caption, const std::string& description)
{
    // Built before the lock is taken, which then covers delivery only.
    const std::string json = makeErrorJson(caption, description);
    Lock lock(m_mutex);
    walk(m_observers, [&](IAppDataObserver* observer) { observer->onError(json); });
}

void IController::notifyNamedError(const std::string& key, const std::string& caption, const std::string& description)
{
    const std::string json = makeErrorJson(caption, description);
    Lock lock(m_mutex);
    const auto found = m_namedObservers.find(key);
    if (found != m_namedObservers.end())
        walk(found->second, [&](IAppDataObserver* observer) { observer->onError(json); });
}

void IController::notifySuccess(const std::string& caption, const std::string& description)
{
    // Does not use makeSuccessJson: its fallback text could not be told from a success and would
    // go out through onSuccess.
    const std::optional<std::string> json = successReplyJson(caption, description);
    {
        // The inner scope lets go of the lock before the log is written, unless the calling thread
        // already held it further up.
        Lock lock(m_mutex);
        if (json)
            walk(m_observers, [&](IAppDataObserver* observer) { observer->onSuccess(*json); });
        else
            walk(m_observers, [&](IAppDataObserver* observer) { observer->onError(unwritableReplyJson()); });
    }
    // A success without a description (the port opened or closed) has nothing to tell in the
    // log: it would be an empty row.
    if (description.empty())
        return;
    // With the runtime manager gone the log entry is skipped, though the observers have already
    // been told.
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
        runtimeManager->log(0, description);
}

std::string IController::makeErrorJson(const std::string& caption, const std::string& description)
{
    return errorReplyJson(caption, description).value_or(unwritableReplyJson());
}

std::string IController::makeSuccessJson(const std::string& caption, const std::string& description)
{
    return successReplyJson(caption, description).value_or(unwritableReplyJson());
}

void IController::setFsmObserver(CommonLib::IFSMEventObserver* observer)
{
    Lock lock(m_mutex);
    // Only the pointer is kept, so the observer must be replaced or set to null here before it is
    // destroyed.
    m_fsmObserver = observer;
}

CommonLib::IFSMEventObserver* IController::getFsmObserver()
{
    Lock lock(m_mutex);
    return m_fsmObserver;
}

void IController::setGridObserver(CommonLib::IGridObserver* observer)
{
    Lock lock(m_mutex);
    m_gridObserver = observer;
}

CommonLib::IGridObserver* IController::nullGridObserver()
{
    // Built once at the first call, even with several threads, and shared by all controllers.
    static CommonLib::NullGridObserver shared;
    return &shared;
}

CommonLib::IGridObserver* IController::getGridObserver()
{
    Lock lock(m_mutex);
    // The member itself stays null; the substitute is chosen on reading, so setting null later
    // goes back to it.
    return m_gridObserver ? m_gridObserver : nullGridObserver();
}

void IController::setLogger(std::shared_ptr<CommonLib::ILogger> logger)
{
    Lock lock(m_mutex);
    m_logger = std::move(logger);
}

std::shared_ptr<CommonLib::ILogger> IController::getLogger()
{
    Lock lock(m_mutex);
    // The caller gets its own share, so the logger outlives a setLogger made meanwhile.
    return m_logger;
}

void IController::setProgressCtrl(IQuorProgressCtrl* progress)
{
    Lock lock(m_mutex);
    m_progressCtrl = progress;
}

IQuorProgressCtrl* IController::getProgressCtrl()
{
    Lock lock(m_mutex);
    return m_progressCtrl;
}

void IController::bindGridObserver(
    const std::string& document, const std::string& grid, CommonLib::IGridObserver* observer)
{
    Lock lock(m_mutex);
    // Creates both map levels as needed. A null bound here reads back like no binding at all.
    m_boundGridObservers[document][grid] = observer;
}

void IController::unbindGridObservers(const std::string& document)
{
    Lock lock(m_mutex);
    m_boundGridObservers.erase(document);
}

CommonLib::IGridObserver* IController::getBoundGridObserver(const std::string& document, const std::string& grid)
{
    Lock lock(m_mutex);
    const auto byDocument = m_boundGridObservers.find(document);
    if (byDocument == m_boundGridObservers.end())
        return nullptr;
    const auto byGrid = byDocument->second.find(grid);
    return byGrid == byDocument->second.end() ? nullptr : byGrid->second;
}

std::string IController::getDeviceName(std::uint64_t deviceId)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    // A missing runtime manager and an unknown device end in the same exception.
    const auto device = runtimeManager ? runtimeManager->findDevice(deviceId, false) : nullptr;
    if (!device) {
        char id[32];
        // Hexadecimal without leading zeros: id 255 becomes "0xff". The longest text, 18
        // characters and the terminator, fits the buffer.
        std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(deviceId));
        throw std::runtime_error(std::string("Device not found with ID: ") + id);
    }
    return device->displayName();
}

std::shared_ptr<QCCompLib::EndPoint> IController::getDeviceEndPoint(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    if (!device)
        throw std::runtime_error("The selected device is no longer avaliable");
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        throw std::runtime_error("The runtime manager is gone");
    if (device->isLocalDevice())
        return runtimeManager->getLocalEndPoint();
    // Only a device that is not local is looked up by its source address.
    return runtimeManager->getRemoteEndPoint(device->sourceAddress());
}
