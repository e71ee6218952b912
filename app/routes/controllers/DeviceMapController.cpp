/*
 * Opens and closes the gateway's serial port on request and keeps the device list in step with the
 * network behind it. A get checks its parameters, then runs deactivate and, for a real port,
 * activate, which reads the port fields that get has just stored. Network changes merely request a
 * refresh, which m_refresh carries out, while the watch reports the port's state and has the
 * devices and live data emptied when the gateway falls silent. Teardown stops the watch first and
 * the refresh worker before the rows are cleared.
 */
#include "app/routes/controllers/DeviceMapController.h"

#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/controllers/DeviceDataController.h"
#include "app/routes/controllers/OfflinePort.h"
#include "app/routes/controllers/ReplyJson.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/ErrorText.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/tables/IGridObserver.h"
#include "model/devices/DeviceListTable.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/network/INetwork_s.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdlib>
#include <stdexcept>

namespace {

constexpr const char* kDeviceListTitle = "Serial/CAN Device List";

// Decimal digits with an optional sign, and nothing else, that fit an int.
std::optional<int> strictInt(const std::string& text)
{
    std::size_t used = 0;
    try {
        const int value = std::stoi(text, &used, 10);
        // stoi stops at the first character it can't use: "9600x" gives 9600 with used at 4 of 5,
        // so it is refused. Skipped leading blanks count as used, so " 9600" needs the test of its
        // first character.
        if (used == text.size() && !text.empty() && text.front() != ' ')
            return value;
    } catch (const std::logic_error&) {
    }
    // Text without digits and a number too large for int both end here, as the two stoi exceptions
    // derive from std::logic_error.
    return std::nullopt;
}

} // namespace

// The two shared pointers are copied to the base class, not moved, because the device list's
// initializer still reads them afterwards.
DeviceMapController::DeviceMapController(std::shared_ptr<RuntimeManager> runtimeManager,
    std::shared_ptr<RouteHandler> routeHandler, QuorKitLib::QuopManager*, QCCompLib::IUnsolicitedObserver* unsolicitedObserver)
    : IController(runtimeManager, routeHandler)
    , m_deviceList(std::make_shared<BLLayerLib::N2KDeviceMap_R>("N2K",
          runtimeManager ? runtimeManager->deviceTableServices() : nullptr,
          std::static_pointer_cast<BLLayerLib::IRouteHandler>(routeHandler)))
    , m_unsolicitedObserver(unsolicitedObserver)
    , m_refresh([this] { m_deviceList->refresh(); })
{
}

DeviceMapController::~DeviceMapController()
{
    // The runtime may outlive this controller: leave it nothing that points here.
    m_watch.reset();
    m_refresh.stop();
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager()) {
        // An exception leaving a destructor would end the program, so a failed removal is
        // swallowed.
        try {
            runtimeManager->removeNetworkObserver(this);
            runtimeManager->removeUnsolicitedObserver(m_unsolicitedObserver);
        } catch (...) {
        }
    }
}

void DeviceMapController::get()
{
    if (m_parameters.size() != 3)
        throw std::invalid_argument("DeviceMapController::get is not called with 3 parameters");
    const bool offline = m_parameters[0] == kOfflinePortName;
    // The baud rate is read before the old port is closed: a bad one changes nothing.
    std::optional<int> baud;
    if (!offline) {
        baud = strictInt(m_parameters[2]);
        if (!baud || *baud <= 0)
            throw std::invalid_argument("DeviceMapController::get baud rate is not a number: " + m_parameters[2]);
    }

    // The port opened again (Refresh, another baud rate) lists the same devices: the chosen one
    // is chosen again once it is listed. Another port, or none, has other devices.
    const bool samePort = !offline && m_parameters[0] == m_portName;
    // This has to come before deactivate, which clears the rows the selection belongs to.
    if (samePort)
        m_deviceList->followSelectedDevice();
    deactivate();
    // The live data controller follows the port while the data view is on (and once it is built).
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    const bool followData = dataViewFlag() && routeHandler && routeHandler->hasController("DeviceData");
    if (followData)
        routeHandler->deactivate("DeviceData");
    // Until here m_portName holds the previous port, which samePort was compared with; assigning
    // it earlier would make every real port look like the same one.
    m_portName = m_parameters[0];
    m_friendlyName = m_parameters[1];
    if (!offline) {
        m_baudRate = baud;
        // A failed open throws out of here, past the success notice and the restart of the live
        // data.
        activate();
        notifySuccess("", "");
        if (followData)
            routeHandler->activate("DeviceData");
    } else {
        notifySuccess("", "");
    }
    if (!samePort)
        m_deviceList->clearSelectedKey();
}

// Opens the port named in the fields and only then starts what depends on it: the refresh worker,
// the network observer, the network and, last, the watch. When the open fails, the exception goes
// on to the caller after the registrations made here are undone.
void DeviceMapController::activate()
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        return;
    CommonLib::IGridObserver* gridObserver = getGridObserver();
    m_deviceList->addObserver(gridObserver);
    gridObserver->onTableReplaced(m_deviceList);
    runtimeManager->addUnsolicitedObserver(m_unsolicitedObserver);
    try {
        runtimeManager->openComPort(m_portName, m_friendlyName, static_cast<unsigned>(m_baudRate.value_or(0)));
    } catch (const std::exception& error) {
        // What this open registered goes again with it.
        runtimeManager->removeUnsolicitedObserver(m_unsolicitedObserver);
        m_deviceList->removeObserver(gridObserver);
        // Output keeps what the caller's box tells after the box has gone.
        const auto* failure = dynamic_cast<const CommonLib::QuorErr*>(&error);
        // A QuorErr is logged with its own code, any other exception with QVN_ERR_PORT_NOT_OPEN.
        runtimeManager->log(failure != nullptr ? failure->code() : QVN_ERR_PORT_NOT_OPEN, CommonLib::errorText(error));
        throw;
    }
    // The worker starts before the observer is registered, because onNetworkChanged may ask for a
    // refresh from that moment on.
    m_refresh.start();
    runtimeManager->addNetworkObserver(this);
    runtimeManager->startN2kNetwork();
    // The lambda holds only a weak reference to the live data controller, so a running watch
    // doesn't keep that controller alive.
    m_watch = std::make_unique<GatewayWatch>(runtimeManager,
        GatewayWatch::Port { m_portName, m_friendlyName, static_cast<unsigned>(m_baudRate.value_or(0)) },
        [this, data = liveData()](GatewayWatch::State_e state) { notifyPortState(state, data); });
}

// Takes down what activate set up. As get calls this before each open, even the first, every step
// here must also cope with having nothing to undo.
void DeviceMapController::deactivate()
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        return;
    // The watch would open the port again behind the close below.
    m_watch.reset();
    runtimeManager->removeUnsolicitedObserver(m_unsolicitedObserver);
    runtimeManager->removeNetworkObserver(this);
    // No refresh may run after the rows are cleared below.
    m_refresh.stop();
    runtimeManager->stopN2kNetwork();
    runtimeManager->closeComPort();
    m_deviceList->clearRows();
    CommonLib::IGridObserver* gridObserver = getGridObserver();
    m_deviceList->removeObserver(gridObserver);
    gridObserver->onTableReplaced(m_deviceList);
}

// The first parameter names the command and the body is ignored. A missing value for
// invalidate_device or operating_mode is told to the observers as an error, while a call with no
// parameters at all throws; an unknown command does nothing.
void DeviceMapController::put(std::string& /*body*/)
{
    if (m_parameters.empty())
        throw std::invalid_argument("DeviceMapController::put is not called with atleast 1 parameters");
    const std::string& command = m_parameters[0];
    const bool needsValue = command == "invalidate_device" || command == "operating_mode";
    if (needsValue && m_parameters.size() < 2) {
        notifyError(kDeviceListTitle, command + " is not called with 2 parameters");
        return;
    }
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (command == "invalidate_device") {
        // Text without leading digits, or a number past 64 bits, makes stoull throw out of put,
        // whereas a bad operating mode ends in an error notice.
        const std::uint64_t id = std::stoull(m_parameters[1], nullptr, 10);
        if (runtimeManager)
            runtimeManager->getN2kNetwork()->invalidateDevice(id);
    } else if (command == "invalidate_devices") {
        if (runtimeManager)
            runtimeManager->getN2kNetwork()->invalidateAllDevices();
        // The key and the pane's selection are dropped even when there is no runtime manager to
        // invalidate the devices.
        m_deviceList->clearSelectedKey();
        getGridObserver()->onClearSelection();
    } else if (command == "clear") {
        getGridObserver()->onClearSelection();
        m_deviceList->clearSelectedKey();
    } else if (command == "unregister") {
        m_deviceList->removeObserver(getGridObserver());
    } else if (command == "operating_mode") {
        putOperatingMode();
    }
}

// Relies on put having checked that a second parameter exists. "-1" parses as an int but is
// refused, since the cast to unsigned would turn it into 4294967295.
void DeviceMapController::putOperatingMode()
{
    const std::optional<int> mode = strictInt(m_parameters[1]);
    if (!mode || *mode < 0) {
        notifyError(kDeviceListTitle, "operating_mode is not a number: " + m_parameters[1]);
        return;
    }
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
        runtimeManager->getN2kNetwork()->setOperatingMode(static_cast<unsigned>(*mode));
}

void DeviceMapController::onNetworkChanged()
{
    m_refresh.request();
}

void DeviceMapController::onLocalDeviceChanged(int operatingMode, int modelId)
{
    boost::property_tree::ptree tree;
    tree.put("type", "operating_mode");
    tree.put("operating_mode", operatingMode);
    tree.put("model_id", modelId);
    // When the tree can't be written as JSON there is no text, and the observers are sent nothing.
    if (const std::optional<std::string> json = writeReplyJson(tree))
        notify(*json);
}

void DeviceMapController::notifyPortState(
    GatewayWatch::State_e state, const std::weak_ptr<DeviceDataController>& liveData)
{
    // Nothing is heard on a port that went away, nor from a gateway that stopped answering on
    // it, until it is back: the live data view is emptied too.
    if (state == GatewayWatch::STATE_PORT_LOST || state == GatewayWatch::STATE_NOT_ANSWERING) {
        forgetHeardDevices();
        // The lock yields null once the live data controller is gone, and then only the devices
        // are forgotten.
        if (const std::shared_ptr<DeviceDataController> data = liveData.lock())
            data->forgetMessages();
    }
    boost::property_tree::ptree tree;
    tree.put("type", "port_state");
    tree.put("port_state", GatewayWatch::stateText(state));
    if (const std::optional<std::string> json = writeReplyJson(tree))
        notify(*json);
}

void DeviceMapController::forgetHeardDevices()
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        return;
    QCCompLib::INetwork_s* network = runtimeManager->getN2kNetwork();
    QuorKitLib::NmeaDeviceInfoMap heard;
    // The loop walks a local copy, so removing devices from the network doesn't shift the indexes
    // it runs over.
    network->copyDeviceInfo(heard);
    for (std::size_t index = 0; index < heard.count(); ++index)
        if (const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = heard.deviceAt(index))
            network->removeDevice(device->nameValue());
}

std::weak_ptr<DeviceDataController> DeviceMapController::liveData()
{
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    if (!routeHandler || !routeHandler->hasController("DeviceData"))
        return {};
    // The cast gives null for a controller of another type, so the caller gets an empty reference,
    // just as when none exists.
    return std::dynamic_pointer_cast<DeviceDataController>(routeHandler->getController("DeviceData"));
}

void DeviceMapController::onError(int code)
{
    notifyError(kDeviceListTitle,
        "A message of the NMEA 2000 network could not be read or written (error " + std::to_string(code) + ")");
}
