/*
 * Turns down each put with a fixed error reply and leaves the request body unread and unchanged;
 * no work is started.
 */
#include "app/routes/controllers/FirmwarePatchController.h"

FirmwarePatchController::FirmwarePatchController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
{
}

void FirmwarePatchController::put(std::string& /*body*/)
{
    notifyError("FirmwarePatchController::put", "Firmware updates are not available in this build");
}
