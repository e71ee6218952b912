#pragma once
#include "app/routes/controllers/GatewayWatch.h"
#include "app/routes/controllers/IController.h"
#include "app/routes/controllers/RefreshWorker.h"
#include "runtime/core/network/INetworkObserver_s.h"

#include <optional>

namespace BLLayerLib {
class N2KDeviceMap_R;
}

class DeviceDataController;

namespace QCCompLib {
class IUnsolicitedObserver;
}

namespace QuorKitLib {
class QuopManager;
}

// The "DeviceMap" controller: owns the serial port to the attached gateway. get with [port,
// friendly name, baud] closes the current port and opens the new one (only closes for
// "Offline"); while a port is open it observes the NMEA 2000 network behind the gateway and
// keeps the "N2K" device list in step, registers the application data controller for the
// gateway's unsolicited messages and watches the port: the observers hear {"type":"port_state",
// "port_state":<status text>} when the gateway stops or starts answering or the port goes or comes
// back. A port that went away, or whose gateway stopped answering, lists no device and shows no
// live data until they are heard again once it is back.
//
// Network changes come on the runtime's worker with the network's observer lock held; the list
// is refreshed on the controller's own refresh thread, so the runtime worker never enters the
// route layer.
class DeviceMapController : public IController, public QCCompLib::INetworkObserver_s {
public:
    // The route handler hands every device controller its programming-file catalogue; the
    // device list has no use for it.
    DeviceMapController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler,
        QuorKitLib::QuopManager* catalogue, QCCompLib::IUnsolicitedObserver* unsolicitedObserver);
    ~DeviceMapController() override;

    void get() override;
    void put(std::string& body) override;
    void activate() override;
    void deactivate() override;

    void onNetworkChanged() override;
    void onLocalDeviceChanged(int operatingMode, int modelId) override;

    // The error reply "DeviceMapController::onError with error code:<code>".
    virtual void onError(int code);

    std::shared_ptr<BLLayerLib::N2KDeviceMap_R> deviceList() const { return m_deviceList; }
    const std::string& portName() const { return m_portName; }

private:
    // On the watch's thread, which must not take the route handler: a hold of it there could be
    // its last, whose end would destroy this controller and so wait for the watch's own call.
    // The live data controller is looked up before the watch starts.
    void notifyPortState(GatewayWatch::State_e state, const std::weak_ptr<DeviceDataController>& liveData);
    void putOperatingMode();
    // Takes every device off the network's table, and so off the list: none is heard any more.
    void forgetHeardDevices();
    // The live data controller, when the route handler has one.
    std::weak_ptr<DeviceDataController> liveData();

    std::shared_ptr<BLLayerLib::N2KDeviceMap_R> m_deviceList;
    std::string m_portName;
    std::string m_friendlyName;
    std::optional<int> m_baudRate;
    QCCompLib::IUnsolicitedObserver* m_unsolicitedObserver; // not owned: the AppData controller
    RefreshWorker m_refresh;
    // While a port is open; stopped before the port is closed.
    std::unique_ptr<GatewayWatch> m_watch;
};
