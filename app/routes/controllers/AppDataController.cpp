#include "app/routes/controllers/AppDataController.h"

AppDataController::AppDataController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
{
}

void AppDataController::onError(int /*code*/) { }
