#include "app/shell/app/ToolkitServices.h"

#include "app/gauges/selection/GaugeCatalogueSource.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/IAppSettings.h"
#include "app/shell/app/UIManager.h"
#include "common/logging/Logger.h"
#include "standards/database/IGaugeCatalogue.h"

ToolkitServices::~ToolkitServices()
{
    stop();
}

void ToolkitServices::start(std::shared_ptr<IAppSettings> settings)
{
    m_logger = std::make_shared<CommonLib::Logger>(false);
    // The engine monitor configurations' gauge selectors list the built-in catalogue and the
    // user's custom gauges.
    StandardsLib::installGaugeCatalogueSource(std::make_shared<QuorKitLib::GaugeCatalogueSource>());
    m_runtimeManager = std::make_shared<RuntimeManager>();
    m_runtimeManager->setLogger(m_logger); // creates the "Serial" and "IPv4" runtimes
    m_routeHandler = std::make_shared<ToolkitRouteHandler>();
    m_routeHandler->init(m_runtimeManager, true);
    m_uiManager = std::make_unique<UIManager>(m_routeHandler, std::move(settings));
    m_uiManager->loadSettings();
}

void ToolkitServices::stop()
{
    m_uiManager.reset();
    if (m_runtimeManager)
        m_runtimeManager->setLogger(nullptr);
    // The controllers hold the route handler and the runtime manager weakly: dropping the route
    // handler ends the controllers, dropping the runtime manager last stops its task threads,
    // closes the serial connection and ends both runtimes.
    m_routeHandler.reset();
    m_runtimeManager.reset();
    m_logger.reset();
    StandardsLib::installGaugeCatalogueSource(nullptr);
}
