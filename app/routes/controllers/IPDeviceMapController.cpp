/*
 * Serves the commands that run the discovery of IP devices and shows the result in a grid. put
 * takes the command from the first request parameter; "start" and "stop" lead to activate and
 * deactivate, which switch the refresh worker, the network registration and the Ethernet network
 * on and off. A network change only requests a refresh, and the worker then updates the list. The
 * adapter set by "configure" is kept under its own lock and passed to the IP data controller.
 */
#include "app/routes/controllers/IPDeviceMapController.h"

#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/controllers/IPDeviceDataController.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/tables/IGridObserver.h"
#include "model/devices/DeviceListTable.h"
#include "runtime/core/ipnet/IEthernetNetwork.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

constexpr const char* kIpDeviceListTitle = "IP Device List";

constexpr int kIpv4 = 0;
constexpr int kIpv6 = 1;

// "IPv6" in any letter case selects IPv6; every other word IPv4.
int addressFamily(std::string word)
{
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    return word == "ipv6" ? kIpv6 : kIpv4;
}

} // namespace

// Without a runtime manager the list is made with null table services. The refresh callback uses
// this object, so the worker must be stopped before the object goes.
IPDeviceMapController::IPDeviceMapController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(runtimeManager, routeHandler)
    , m_deviceList(std::make_shared<BLLayerLib::N2KDeviceMap_R>("IPV4",
          runtimeManager ? runtimeManager->deviceTableServices() : nullptr,
          std::static_pointer_cast<BLLayerLib::IRouteHandler>(routeHandler)))
    , m_refresh([this] { m_deviceList->refresh(); }, "IPDeviceMap Refresh")
{
}

IPDeviceMapController::~IPDeviceMapController()
{
    // The IP runtime may outlive this controller: leave it nothing that points here.
    m_refresh.stop();
    if (!m_observing)
        return; // and the IP runtime is not made only to be told nothing
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager()) {
        // An exception leaving a destructor would end the program, so a failed removal is dropped.
        try {
            runtimeManager->removeIpNetworkObserver(this);
        } catch (...) {
        }
    }
}

std::string IPDeviceMapController::adapter()
{
    std::lock_guard<std::mutex> lock(m_adapterLock);
    return m_adapter;
}

void IPDeviceMapController::put(std::string& /*body*/)
{
    // Outside the try block, so it goes to the caller.
    if (m_parameters.empty())
        throw std::invalid_argument("IPDeviceMapController::put(0 parameters)");
    const std::string& command = m_parameters[0];
    // Only property-tree errors become an error reply; others, such as a wrong parameter count,
    // pass to the caller. An unknown command does nothing.
    try {
        if (command == "register") {
            m_deviceList->addObserver(getGridObserver());
        } else if (command == "unregister") {
            m_deviceList->removeObserver(getGridObserver());
        } else if (command == "stop") {
            deactivate();
            m_deviceList->clearSelectedKey();
        } else if (command == "configure") {
            // The command itself counts: parameter 1 is the interface address, parameter 2 the
            // family word.
            if (m_parameters.size() != 3)
                throw std::invalid_argument("IPDeviceMapController::put(discover with wrong number of parameters)");
            const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
            if (!runtimeManager)
                return;
            {
                // The scope ends before the network is called, so the lock covers only the copy.
                std::lock_guard<std::mutex> lock(m_adapterLock);
                m_adapter = m_parameters[1];
            }
            runtimeManager->getEthernetNetwork()->setInterfaceAddress(addressFamily(m_parameters[2]), m_parameters[1]);
        } else if (command == "start") {
            activate();
            handAdapterToData(false);
        } else if (command == "clear") {
            getGridObserver()->onClearSelection();
            m_deviceList->clearSelectedKey();
        }
    } catch (const boost::property_tree::ptree_error& error) {
        notifyError(kIpDeviceListTitle, error.what());
    }
}

void IPDeviceMapController::activate()
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        return;
    CommonLib::IGridObserver* gridObserver = getGridObserver();
    m_deviceList->addObserver(gridObserver);
    gridObserver->onTableReplaced(m_deviceList);
    // Started before registering, so a change reported straight afterwards finds the worker
    // running.
    m_refresh.start();
    // A second registration is refused by the network and harmless.
    runtimeManager->addIpNetworkObserver(this);
    // Reached only if registering did not throw; the destructor relies on it to decide whether
    // there is anything to remove.
    m_observing = true;
    runtimeManager->getEthernetNetwork()->start();
}

void IPDeviceMapController::deactivate()
{
    std::string failure;
    // Runs one part of the shutdown and keeps the first failure's text, so a part that throws does
    // not keep the later ones from running.
    const auto step = [&failure](const auto& call) {
        try {
            call();
        } catch (const std::exception& error) {
            if (failure.empty())
                failure = error.what();
        }
    };
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager()) {
        // Not registered (discovery was not running) is no failure.
        step([&] {
            // If this throws, m_observing stays true and the destructor tries the removal again.
            runtimeManager->removeIpNetworkObserver(this);
            m_observing = false;
        });
        step([&] { runtimeManager->getEthernetNetwork()->stop(); });
    }
    // No refresh may run after the rows are cleared below.
    m_refresh.stop();
    m_deviceList->clearRows();
    CommonLib::IGridObserver* gridObserver = getGridObserver();
    m_deviceList->removeObserver(gridObserver);
    // The grid is no longer an observer of the list, so it is told of the emptied table directly.
    gridObserver->onTableReplaced(m_deviceList);
    step([&] { handAdapterToData(true); });
    // One reply for the whole shutdown, sent after every step has had its turn.
    if (!failure.empty())
        notifyError(kIpDeviceListTitle, failure);
}

void IPDeviceMapController::handAdapterToData(bool deactivateData)
{
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    // With the flag off, both the hand-over and the deactivation are skipped.
    if (!dataViewFlag() || !routeHandler || !routeHandler->hasController("IPDeviceData"))
        return;
    const auto data = std::dynamic_pointer_cast<IPDeviceDataController>(routeHandler->getController("IPDeviceData"));
    if (data)
        data->setAdapter(adapter());
    // Goes by name, so it does not depend on the cast above having succeeded.
    if (deactivateData)
        routeHandler->deactivate("IPDeviceData");
}

void IPDeviceMapController::onNetworkChanged()
{
    // Leaves the work to the refresh worker, so the notifying thread does not update the list
    // itself.
    m_refresh.request();
}
