#pragma once
#include "app/routes/handler/RouteHandler.h"

// The program's route handler: the one place that knows every controller. It sits above the
// route layer and the configuration and maintenance layers whose controllers it makes, so
// that those layers depend on the route layer and never the other way round.
class ToolkitRouteHandler : public RouteHandler {
protected:
    // The controllers in their fixed order: "AppData", then "DeviceMap" (given the catalogue
    // and the AppData controller as its unsolicited-message observer), "IPDeviceMap",
    // "DeviceData", "IPDeviceData", "DeviceDataDetails", "DeviceProperties", "FirmwarePatch" (given
    // the catalogue), "Menu", "DeviceMenu" (given the catalogue), "Config", "FieldData". A
    // controller that cannot be made raises std::runtime_error "Failed to create <class>".
    void makeControllers(ControllerMap& controllers) override;
};
