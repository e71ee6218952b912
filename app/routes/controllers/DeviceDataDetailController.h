#pragma once
#include "app/routes/controllers/IController.h"

// "DeviceDataDetails": stands for the message details pane. The shell sets the pane as this
// controller's grid observer, and the live-data controllers hand that observer to their message
// containers; the controller itself does no work.
class DeviceDataDetailController : public IController {
public:
    DeviceDataDetailController(
        std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);

    // Raises std::invalid_argument without a parameter; does nothing else.
    void get() override;
};
