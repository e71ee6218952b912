#pragma once
#include "app/routes/controllers/IController.h"
#include "app/routes/controllers/RefreshWorker.h"
#include "runtime/core/network/INetworkObserver_s.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CommonLib {
class Grid;
}

namespace BLLayerLib {
class IDeviceUpdateTasks;
}

namespace QuorKitLib {
class NMEADeviceInfo;
}

// "DeviceProperties": fills the device properties pane (its grid observer) with the property
// tables of the device chosen in a device list, and changes a device's system or device
// instance with an NMEA 2000 group-function command through the attached gateway.
//
// The pane's edits of the NAME's instances and of the installation descriptions go through
// the tables to property update tasks on "Toolkit Task". A value the table or the task refuses,
// and a change the device does not take, reach this controller's observers as an error reply
// (caption the table's or the task's name), and the pane is handed the device's properties
// again, so that it shows the old value. A change the device took is shown as the device
// reports it: once the network has read the device anew (under its new NAME after an instance
// change), the pane is handed its properties from that reading.
//
// The device lists ask for properties from the serial runtime's side while the GUI thread asks
// too, so requests to this controller are taken one at a time (requestLock).
class DevicePropertiesController : public IController, public QCCompLib::INetworkObserver_s {
public:
    DevicePropertiesController(
        std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);
    ~DevicePropertiesController() override;

    // Parameters: the device key ("<NAME>" or "<NAME>,N2K" / "<NAME>,IPV4"), and with a second
    // parameter only a refresh of the grid the pane shows.
    void get() override;
    // The networks' devices changed: a change waiting to be shown may be read back now.
    void onNetworkChanged() override;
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

    // The device the pane was last handed (NAME 0: none) and the list it was chosen in.
    struct Shown {
        std::uint64_t name = 0;
        std::string list;
    };
    // A change the device took, to be shown from the network's next reading of the device: a
    // record of that NAME whose configuration information is newer than configStamp.
    struct ReadBack {
        std::uint64_t name = 0;
        std::uint32_t configStamp = 0;
    };

    std::shared_ptr<CommonLib::Grid> propertyGrid(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device);
    void sendInstance(const std::string& property, const std::string& value);
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> findDevice(std::uint64_t name, const std::string& list);
    // How an edit's task ended (the task's thread): a failure hands the pane the device as it
    // is; a change taken waits for the network's new reading.
    void editEnded(std::uint64_t nameBefore, std::uint64_t nameNow, int code);
    // Hands the pane the shown device's properties again (a refused edit leaves the old value).
    void showAgain();
    void readBackIfDue();
    void watchNetworks();
    void stopWatchingNetworks();

    std::recursive_mutex m_requestLock;
    // Under m_requestLock.
    Shown m_shown;
    std::optional<ReadBack> m_readBack;
    bool m_watchingN2k = false;
    bool m_watchingIp = false;
    RefreshWorker m_readBackWorker;
    std::shared_ptr<EditReplies> m_editReplies;
    std::shared_ptr<BLLayerLib::IDeviceUpdateTasks> m_updateTasks;
};
