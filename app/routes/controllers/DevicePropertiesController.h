#pragma once
#include "app/routes/controllers/IController.h"

#include <cstdint>
#include <vector>

namespace CommonLib {
class Grid;
}

namespace BLLayerLib {
class IDeviceUpdateTasks;
}

// "DeviceProperties": fills the device properties pane (its grid observer) with the property
// tables of the device chosen in a device list, and changes a device's system or device
// instance with an NMEA 2000 group-function command through the attached gateway.
//
// The pane's edits of the NAME's instances and of the installation descriptions go through
// the tables to property update tasks on "Toolkit Task". A value the table or the task refuses,
// and a change the device does not take, reach this controller's observers as an error reply
// (caption the table's or the task's name).
//
// The device lists ask for properties from the serial runtime's side while the GUI thread asks
// too, so requests to this controller are taken one at a time (requestLock).
class DevicePropertiesController : public IController {
public:
    DevicePropertiesController(
        std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);
    ~DevicePropertiesController() override;

    // Parameters: the device key ("<NAME>" or "<NAME>,N2K" / "<NAME>,IPV4"), and with a second
    // parameter only a refresh of the grid the pane shows.
    void get() override;
    // Parameters: any first one, then the device's serial number. Body {"name", "value"}: name
    // "System Instance" (0 to 15) or "Device Instance" (0 to 255), value in C notation. The
    // device's answer gives the success reply; a refused value, a refusal or no answer the
    // error reply.
    void put(std::string& body) override;

    std::recursive_mutex* requestLock() override { return &m_requestLock; }

private:
    // Where the tables and tasks send their error replies; outlives the controller in the
    // tables and queued tasks that hold it, and drops the replies once the controller is gone.
    class EditReplies;

    std::shared_ptr<CommonLib::Grid> propertyGrid(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device);
    void sendInstance(const std::string& property, const std::string& value);

    std::recursive_mutex m_requestLock;
    std::shared_ptr<EditReplies> m_editReplies;
    std::shared_ptr<BLLayerLib::IDeviceUpdateTasks> m_updateTasks;
};
