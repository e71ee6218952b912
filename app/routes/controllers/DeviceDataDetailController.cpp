/*
 * Serves as a controller whose get only checks that at least one parameter came and sends no reply
 * of its own.
 */
#include "app/routes/controllers/DeviceDataDetailController.h"

#include <stdexcept>

DeviceDataDetailController::DeviceDataDetailController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
{
}

void DeviceDataDetailController::get()
{
    if (m_parameters.empty())
        throw std::invalid_argument("DeviceDataDetailController::get is not called with 1 parameters");
}
