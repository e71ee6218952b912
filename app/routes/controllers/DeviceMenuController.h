#pragma once
#include "app/routes/controllers/IController.h"

// "DeviceMenu": the menu set of one device. The device menus themselves are not built yet:
// every device is answered as one without a menu (the empty text), which is what the device
// lists need when a row is chosen.
class DeviceMenuController : public IController {
public:
    DeviceMenuController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);

    // One parameter, the device id; raises std::invalid_argument
    // "DeviceMenuController::get is not called with 1 parameters" for another count.
    void get() override;
};
