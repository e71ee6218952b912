/*
 * Makes one controller of each kind and files it in the caller's map under a route name. All of
 * them are handed the same runtime manager and this handler. Some also get a raw pointer to the
 * catalogue or to a controller made earlier, which makes the order of creation matter. An
 * exception part of the way through leaves the controllers already filed in the map.
 */
#include "app/registry/ToolkitRouteHandler.h"

#include "app/config/controller/ConfigController.h"
#include "app/maintenance/patch/FirmwarePatchController.h"
#include "app/maintenance/properties/DevicePropertiesController.h"
#include "app/routes/controllers/AppDataController.h"
#include "app/routes/controllers/DeviceDataController.h"
#include "app/routes/controllers/DeviceDataDetailController.h"
#include "app/routes/controllers/DeviceMapController.h"
#include "app/routes/controllers/DeviceMenuController.h"
#include "app/routes/controllers/FieldDataController.h"
#include "app/routes/controllers/IPDeviceDataController.h"
#include "app/routes/controllers/IPDeviceMapController.h"
#include "app/routes/controllers/MenuController.h"

#include <stdexcept>

void ToolkitRouteHandler::makeControllers(ControllerMap& controllers)
{
    // shared_from_this() needs the handler to be owned by a shared_ptr already, so this cannot run
    // from a constructor; without an owner it throws std::bad_weak_ptr.
    const std::shared_ptr<RouteHandler> self = shared_from_this();
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    auto appData = std::make_shared<AppDataController>(runtimeManager, self);
    if (!appData)
        throw std::runtime_error("Failed to create AppDataController");
    controllers["AppData"] = appData;
    // AppData has to exist before this line, because its raw pointer is passed on. That pointer
    // holds no share of ownership: the entry filed under "AppData" keeps the object alive once
    // this method returns, so removing or replacing that entry alone could leave DeviceMap with a
    // dangling pointer.
    auto deviceMap = std::make_shared<DeviceMapController>(runtimeManager, self, &catalogue(), appData.get());
    if (!deviceMap)
        throw std::runtime_error("Failed to create DeviceMapController");
    controllers["DeviceMap"] = deviceMap;
    auto ipDeviceMap = std::make_shared<IPDeviceMapController>(runtimeManager, self);
    if (!ipDeviceMap)
        throw std::runtime_error("Failed to create IPDeviceMapController");
    controllers["IPDeviceMap"] = ipDeviceMap;
    // The first argument is a text with a blank in it, separate from the map key; changing one
    // does not change the other.
    auto deviceData = std::make_shared<DeviceDataController>("Device Data", runtimeManager, self);
    if (!deviceData)
        throw std::runtime_error("Failed to create DeviceDataController");
    controllers["DeviceData"] = deviceData;
    auto ipDeviceData = std::make_shared<IPDeviceDataController>("IP Device Data", runtimeManager, self);
    if (!ipDeviceData)
        throw std::runtime_error("Failed to create IPDeviceDataController");
    controllers["IPDeviceData"] = ipDeviceData;
    auto details = std::make_shared<DeviceDataDetailController>(runtimeManager, self);
    if (!details)
        throw std::runtime_error("Failed to create DeviceDataDetailController");
    // The key is plural while the class name is not, so a lookup has to use the key as written
    // here.
    controllers["DeviceDataDetails"] = details;
    auto properties = std::make_shared<DevicePropertiesController>(runtimeManager, self);
    if (!properties)
        throw std::runtime_error("Failed to create DevicePropertiesController");
    controllers["DeviceProperties"] = properties;
    // Passes the address of the object that catalogue() returns, not a copy, so that object must
    // live as long as the controller uses it.
    auto firmwarePatch = std::make_shared<FirmwarePatchController>(runtimeManager, self, &catalogue());
    if (!firmwarePatch)
        throw std::runtime_error("Failed to create FirmwarePatchController");
    controllers["FirmwarePatch"] = firmwarePatch;
    auto menu = std::make_shared<MenuController>(runtimeManager, self);
    if (!menu)
        throw std::runtime_error("Failed to create MenuController");
    controllers["Menu"] = menu;
    auto deviceMenu = std::make_shared<DeviceMenuController>(runtimeManager, self, &catalogue());
    if (!deviceMenu)
        throw std::runtime_error("Failed to create DeviceMenuController");
    controllers["DeviceMenu"] = deviceMenu;
    auto config = std::make_shared<ConfigController>(runtimeManager, self);
    if (!config)
        throw std::runtime_error("Failed to create ConfigController");
    controllers["Config"] = config;
    auto fieldData = std::make_shared<FieldDataController>(runtimeManager, self);
    if (!fieldData)
        throw std::runtime_error("Failed to create FieldDataController");
    controllers["FieldData"] = fieldData;
}
