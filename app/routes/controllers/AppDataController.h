#pragma once
#include "app/routes/controllers/IController.h"
#include "runtime/protocol/endpoint/IUnsolicitedObserver.h"

// The "AppData" controller. For now only its place in the handler's order and its part as the
// receiver of the attached gateway's unsolicited messages, which the device map controller
// registers while a port is open; it serves no route yet.
class AppDataController : public IController, public QCCompLib::IUnsolicitedObserver {
public:
    AppDataController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);

    void onError(int code) override;
};
