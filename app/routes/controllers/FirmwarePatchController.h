#pragma once
#include "app/routes/controllers/IController.h"

// The "FirmwarePatch" controller in its place in the handler's order. The firmware patch, upgrade
// and downgrade runs are not in this build: a put answers with an error reply that says so, so
// that a caller never takes the request for done.
class FirmwarePatchController : public IController {
public:
    FirmwarePatchController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);

    void put(std::string& body) override;
};
