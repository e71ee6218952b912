#pragma once
#include "app/routes/controllers/IController.h"

#include <cstdint>

namespace QuorKitLib {
class QuopManager;
}

// "DeviceMenu": which device commands a device's context menu offers, with the firmware
// choices the programming-file catalogue holds for it (the newest version to upgrade to, the
// older ones to go back to) and the confirmation texts that name the device and both versions.
//
// The reply is deviceMenuReply's (DeviceMenuReply.h).
class DeviceMenuController : public IController {
public:
    DeviceMenuController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler,
        QuorKitLib::QuopManager* catalogue);

    // One parameter, the device id in decimal (a ",N2K"/",IPV4" list suffix is ignored): the
    // device's reply, or an empty text for id 0 or a device no network knows.
    // std::invalid_argument "DeviceMenuController::get is not called with 1 parameters" for
    // another count; the id's conversion errors reach the caller.
    void get() override;
    // "setup_devices_menus": one reply for every device of the serial runtime's NMEA 2000
    // network. Anything else, no parameter included, sends nothing.
    void put(std::string& body) override;

private:
    QuorKitLib::QuopManager* m_catalogue; // the route handler's; outlives the controller
};
