/*
 * Sends device menu replies to the observers: get answers for one device by its id, and put with
 * "setup_devices_menus" sends a reply for each device in a copy of the network's list. Both build
 * the text with deviceMenuReply from the shared catalogue, get passing true as its last argument
 * and put false.
 */
#include "app/routes/controllers/DeviceMenuController.h"

#include "app/routes/controllers/DeviceMenuReply.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/network/INetwork_s.h"

#include <boost/property_tree/exceptions.hpp>

#include <stdexcept>

namespace pt = boost::property_tree;

DeviceMenuController::DeviceMenuController(std::shared_ptr<RuntimeManager> runtimeManager,
    std::shared_ptr<RouteHandler> routeHandler, QuorKitLib::QuopManager* catalogue)
    : IController(std::move(runtimeManager), std::move(routeHandler))
    , m_catalogue(catalogue)
{
}

void DeviceMenuController::get()
{
    if (parameters().size() != 1)
        throw std::invalid_argument("DeviceMenuController::get is not called with 1 parameters");
    const std::uint64_t id = std::stoull(parameters()[0]);
    // Id 0 gets an empty reply before the runtime manager is needed; an id that matches no device
    // gets the same reply further down.
    if (id == 0) {
        notify("");
        return;
    }
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        throw std::runtime_error("The runtime manager is gone");
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = runtimeManager->findDevice(id, true);
    if (!device)
        device = runtimeManager->findDevice(id, true);
    if (!device) {
        notify("");
        return;
    }
    std::string reply;
    try {
        reply = deviceMenuReply(id, *device, m_catalogue, true);
    } catch (const pt::ptree_error& error) {
        // A property tree error becomes an error notice for the observers; other exceptions pass
        // on to the caller.
        notifyError("Quorvelin Toolkit", error.what());
        return;
    }
    notify(reply);
}

void DeviceMenuController::put(std::string&)
{
    // Any other command, or none, is ignored without a reply.
    if (parameters().empty() || parameters()[0] != "setup_devices_menus")
        return;
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        throw std::runtime_error("The runtime manager is gone");
    QuorKitLib::NmeaDeviceInfoMap devices;
    // Without a network the map stays empty, so the loop sends nothing.
    if (QCCompLib::INetworkService* network = runtimeManager->getN2kNetwork())
        network->copyDeviceInfo(devices);
    for (std::size_t i = 0; i < devices.count(); ++i) {
        const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = devices.deviceAt(i);
        if (device)
            notify(deviceMenuReply(device->nameValue(), *device, m_catalogue, false));
    }
}

