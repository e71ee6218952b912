#include "app/routes/controllers/DeviceDataController.h"

#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "model/messages/MessageContainer.h"
#include "model/messages/N2KMsg.h"
#include "runtime/core/IRuntime.h"

namespace {

QCCompLib::INMEA2k& n2k(RuntimeManager& runtimeManager)
{
    return *runtimeManager.getSerialRuntime();
}

} // namespace

DeviceDataController::DeviceDataController(const std::string& displayName,
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
    , m_container(std::make_shared<MessageContainer>(displayName, displayName, kHistoryLimit))
{
}

DeviceDataController::~DeviceDataController()
{
    // The runtime may outlive this controller: leave it nothing that points here.
    std::lock_guard<std::mutex> lock(m_pumpLock);
    m_pump.reset();
    if (!m_registered)
        return;
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager()) {
        try {
            n2k(*runtimeManager).removeObserver(static_cast<QCCompLib::INMEA2kObserver_s*>(this));
        } catch (...) {
        }
    }
}

CommonLib::IGridObserver* DeviceDataController::detailsObserver()
{
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    if (!routeHandler || !routeHandler->hasController("DeviceDataDetails"))
        return nullptr;
    return routeHandler->getGridObserver("DeviceDataDetails");
}

void DeviceDataController::activate()
{
    std::lock_guard<std::mutex> lock(m_pumpLock);
    m_container->addObserver(getGridObserver());
    if (CommonLib::IGridObserver* details = detailsObserver())
        m_container->addDetailObserver(details);
    m_pump.reset(); // an earlier timer is stopped and joined before the new one starts
    m_pump = std::make_unique<CommonLib::Timer>("Data_pump", kPumpPeriodMs, this);
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager()) {
        // A second registration is refused by the runtime; its result is of no interest.
        n2k(*runtimeManager).addObserver(static_cast<QCCompLib::INMEA2kObserver_s*>(this));
        m_registered = true;
    }
}

void DeviceDataController::deactivate()
{
    std::lock_guard<std::mutex> lock(m_pumpLock);
    m_pump.reset(); // no pump runs after this
    if (m_registered) {
        if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
            n2k(*runtimeManager).removeObserver(static_cast<QCCompLib::INMEA2kObserver_s*>(this));
        m_registered = false;
    }
    // Emptied while the pane still observes it: the pane shows no message of the port closed.
    m_container->clearMessages();
    m_container->removeObserver(getGridObserver());
    if (CommonLib::IGridObserver* details = detailsObserver())
        m_container->removeDetailObserver(details);
}

void DeviceDataController::forgetMessages()
{
    m_container->clearMessages();
}

void DeviceDataController::onN2kMessage(const N2KMsg_s& record)
{
    m_container->onMessageObject(std::make_shared<N2KMsg>(record));
}

void DeviceDataController::onTimer()
{
    m_container->update();
}
