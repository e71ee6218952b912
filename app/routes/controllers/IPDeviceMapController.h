#pragma once
#include "app/routes/controllers/IController.h"
#include "app/routes/controllers/RefreshWorker.h"
#include "runtime/core/network/INetworkObserver_s.h"

#include <memory>
#include <mutex>
#include <string>

namespace BLLayerLib {
class N2KDeviceMap_R;
}

// The "IPDeviceMap" controller: drives the discovery of IP devices by the IP runtime and keeps
// the "IPV4" device list. The shell restarts discovery with put "stop", "configure" (adapter,
// address family), the AppData adapter number and "start"; the list pane registers and
// unregisters its grid observer, and the serial list clears this list's selection.
//
// Network changes come on the IP runtime's threads with the network's observer lock held; the
// list is refreshed on the controller's own refresh thread, so those threads never enter the
// route layer. Only "stop", "configure" and "start" reach the IP runtime, so a request that does
// not need it does not create it.
class IPDeviceMapController : public IController, public QCCompLib::INetworkObserver_s {
public:
    IPDeviceMapController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);
    ~IPDeviceMapController() override;

    void put(std::string& body) override;
    void activate() override;
    // A failure is reported as the error reply "IPDeviceMapController::deactivate" with its
    // text; the rest of the steps still run.
    void deactivate() override;

    void onNetworkChanged() override;

    std::shared_ptr<BLLayerLib::N2KDeviceMap_R> deviceList() const { return m_deviceList; }
    std::string adapter();

private:
    // The "IPDeviceData" controller's adapter, when the data view is on and it exists.
    void handAdapterToData(bool deactivateData);

    std::shared_ptr<BLLayerLib::N2KDeviceMap_R> m_deviceList;
    std::mutex m_adapterLock;
    std::string m_adapter;
    RefreshWorker m_refresh;
    bool m_observing = false; // registered with the IP network since the last deactivate
};
