#include "app/routes/controllers/DeviceMenuController.h"

#include <stdexcept>

DeviceMenuController::DeviceMenuController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
{
}

void DeviceMenuController::get()
{
    if (parameters().size() != 1)
        throw std::invalid_argument("DeviceMenuController::get is not called with 1 parameters");
    notify("");
}
