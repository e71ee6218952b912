/*
 * Fills the properties pane for one chosen device and carries changes to it. get() remembers the
 * choice in m_shown, and propertyGrid() builds the tables and gives them the update tasks and an
 * error reply, both leading back through a shared EditReplies. A finished edit arrives in
 * editEnded(), which either shows the device again or records a read-back; network changes then
 * wake the worker, and readBackIfDue() refills the pane once the configuration stamp has moved.
 * put() is a separate path that sends an instance command at once and records no read-back. Task
 * and worker threads take m_requestLock before they touch m_shown and m_readBack.
 */
#include "app/maintenance/properties/DevicePropertiesController.h"

#include "app/maintenance/update/DeviceUpdateTasks.h"
#include "app/routes/controllers/CNumber.h"
#include "app/routes/controllers/DeviceCommands.h"
#include "app/routes/controllers/GroupFunctionData.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/tables/Grid.h"
#include "common/tables/IGridObserver.h"
#include "model/devices/ConfigInfoTable.h"
#include "model/devices/DeviceParametersTable.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NameTable.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "model/devices/ProductInfoTable.h"
#include "runtime/core/ipnet/IEthernetNetwork.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/protocol/commands/N2kComplexGFCommand.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>
#include <stdexcept>

namespace {

// Both names are compared with the "name" member of a put() body and also appear in the reply
// texts.
constexpr const char* kSystemInstance = "System Instance";
constexpr const char* kDeviceInstance = "Device Instance";
constexpr std::uint64_t kSystemInstanceMax = 15; // a 4-bit field of the NAME
constexpr std::uint64_t kDeviceInstanceMax = 255; // lower 3 and upper 5 bits
constexpr const char* kPutCaption = "Properties";

// "1234,N2K" gives "N2K"; a key without a comma gives an empty list name, which leads to the
// look-up that is not tied to one network.
std::string listNameOf(const std::string& key)
{
    const std::size_t comma = key.find(',');
    return comma == std::string::npos ? std::string() : key.substr(comma + 1);
}

} // namespace

// Shared by the tables and tasks in place of a pointer to the controller. Each call into the owner
// is made with m_mutex held, so the owner cannot be detached halfway through a reply.
class DevicePropertiesController::EditReplies {
public:
    explicit EditReplies(DevicePropertiesController* owner)
        : m_owner(owner)
    {
    }

    // Waits for a reply in progress, as replies hold the same mutex. Once this returns, later
    // replies find a null owner and are dropped.
    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_owner = nullptr;
    }

    void error(const std::string& caption, const std::string& description)
    {
        std::lock_guard lock(m_mutex);
        if (m_owner != nullptr)
            m_owner->notifyError(caption, description);
    }

    // A table's refusal, already written as the error reply. The pane took the typed text
    // already: it is handed the device again.
    void errorJson(const std::string& json)
    {
        // error() locks m_mutex itself and std::mutex is not recursive, so the reply is parsed and
        // told before the lock is taken further down.
        std::istringstream in(json);
        boost::property_tree::ptree reply;
        try {
            boost::property_tree::read_json(in, reply);
            error(reply.get<std::string>("error_caption", ""), reply.get<std::string>("error_description", ""));
        } catch (const boost::property_tree::ptree_error&) {
            // Reached when the text is not readable JSON. A missing caption or description does
            // not come here; it is told as an empty text.
            error("DevicePropertiesController", "A refused change could not be told");
        }
        std::lock_guard lock(m_mutex);
        if (m_owner != nullptr)
            m_owner->showAgain();
    }

    // Called on the task's thread. The lock order is m_mutex first, then m_requestLock inside
    // editEnded().
    void outcome(std::uint64_t nameBefore, std::uint64_t nameNow, int code)
    {
        std::lock_guard lock(m_mutex);
        if (m_owner != nullptr)
            m_owner->editEnded(nameBefore, nameNow, code);
    }

private:
    std::mutex m_mutex;
    DevicePropertiesController* m_owner;
};

DevicePropertiesController::DevicePropertiesController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(runtimeManager, std::move(routeHandler))
    , m_readBackWorker([this] { readBackIfDue(); }, "Properties Read-back")
    , m_editReplies(std::make_shared<EditReplies>(this))
{
    // The callbacks capture this shared pointer and not the controller, so a task still queued
    // after the controller's end calls into an object that exists.
    const std::shared_ptr<EditReplies> replies = m_editReplies;
    m_updateTasks = std::make_shared<BLLayerLib::DeviceUpdateTasks>(
        runtimeManager,
        [replies](const std::string& caption, const std::string& description) { replies->error(caption, description); },
        [replies](std::uint64_t nameBefore, std::uint64_t nameNow, int code) {
            replies->outcome(nameBefore, nameNow, code);
        });
}

DevicePropertiesController::~DevicePropertiesController()
{
    // The order matters. Detaching first keeps a late outcome from calling watchNetworks() and
    // registering again; leaving the networks next ends their requests to the worker; the worker
    // is stopped last.
    m_editReplies->detach();
    stopWatchingNetworks();
    m_readBackWorker.stop();
}

std::shared_ptr<QuorKitLib::NMEADeviceInfo> DevicePropertiesController::findDevice(
    std::uint64_t name, const std::string& list)
{
    // Null stands both for a runtime manager that is gone and for a device that is not found;
    // callers treat the two alike.
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        return nullptr;
    if (list == "N2K")
        return runtimeManager->findN2kDevice(name, false);
    if (list == "IPV4")
        return runtimeManager->findIpDevice(name, false);
    return runtimeManager->findDevice(name, false);
}

void DevicePropertiesController::editEnded(std::uint64_t nameBefore, std::uint64_t nameNow, int code)
{
    // Runs on the task's thread while requests may be coming in. The mutex is recursive, so
    // showAgain() can lock it again from here.
    std::lock_guard lock(m_requestLock);
    // The user has chosen another device since: the pane is not taken from it.
    if (m_shown.name == 0 || m_shown.name != nameBefore)
        return;
    if (code != 0) {
        showAgain();
        return;
    }
    // The networks have not yet been asked to read the device again: what they hold now is
    // the reading from before the change.
    const std::shared_ptr<QuorKitLib::NMEADeviceInfo> before = findDevice(nameNow, m_shown.list);
    // The stamp is noted before the networks are watched, so that an old reading can be told from
    // a new one. If it is 7 now, a record with 7 is passed over and one with 8 is shown. After an
    // instance change the new NAME may not be known yet; the stamp is then 0.
    m_readBack = ReadBack { nameNow, before ? before->configStamp() : 0 };
    watchNetworks();
}

void DevicePropertiesController::showAgain()
{
    // Without a chosen device or a pane there is nothing to restore. A device that can no longer
    // be found leaves the pane as it is.
    std::lock_guard lock(m_requestLock);
    CommonLib::IGridObserver* pane = getGridObserver();
    if (m_shown.name == 0 || pane == nullptr)
        return;
    try {
        if (const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = findDevice(m_shown.name, m_shown.list))
            pane->onGridChanged(propertyGrid(device));
    } catch (const std::exception& error) {
        notifyError(kPutCaption, error.what());
    }
}

void DevicePropertiesController::onNetworkChanged()
{
    // Only wakes the worker, so the look-up, the wait for m_requestLock and the building of the
    // grid happen on the worker's thread and not on the caller's.
    m_readBackWorker.request();
}

void DevicePropertiesController::readBackIfDue()
{
    std::lock_guard lock(m_requestLock);
    CommonLib::IGridObserver* pane = getGridObserver();
    if (!m_readBack || pane == nullptr)
        return;
    // Looked up under the NAME after the change, while m_shown still holds the one before it. The
    // list still belongs to the same device, because get() drops m_readBack whenever it sets
    // another choice.
    const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = findDevice(m_readBack->name, m_shown.list);
    // Not due while the device is missing, its configuration information is not valid yet or the
    // stamp is still the one from before the change. m_readBack stays set, so the next network
    // change tries again.
    if (!device || device->configInfoState() != QuorKitLib::ITEM_VALID
        || device->configStamp() == m_readBack->configStamp)
        return;
    // The shown NAME follows the device; otherwise editEnded() would take the outcome of the next
    // edit for one of another device.
    m_shown.name = m_readBack->name;
    m_readBack.reset();
    pane->onGridChanged(propertyGrid(device));
}

// The controller hears of a network's changes from the first change a device of it took on;
// a network made anew (the port opened again) is joined by the next one.
void DevicePropertiesController::watchNetworks()
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        return;
    // Started before registering, so that the worker is there for the first notification.
    m_readBackWorker.start();
    try {
        // A second registration is refused, harmlessly.
        if (m_shown.list == "IPV4") {
            // A return of 0 means registered. The old flag is kept when a repeated registration is
            // refused; without that the flag would fall to false and stopWatchingNetworks() would
            // leave the observer in the network.
            if (QCCompLib::INetworkService* network = runtimeManager->getEthernetNetwork())
                m_watchingIp = network->addObserver(this) == 0 || m_watchingIp;
        } else if (QCCompLib::INetworkService* network = runtimeManager->getN2kNetwork()) {
            m_watchingN2k = network->addObserver(this) == 0 || m_watchingN2k;
        }
    } catch (const std::exception& error) {
        notifyError(kPutCaption, error.what());
    }
    m_readBackWorker.request(); // the reading may have come already
}

void DevicePropertiesController::stopWatchingNetworks()
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        return;
    try {
        // Only the networks that accepted this observer are asked to remove it.
        if (m_watchingN2k)
            if (QCCompLib::INetworkService* network = runtimeManager->getN2kNetwork())
                network->removeObserver(this);
        if (m_watchingIp)
            if (QCCompLib::INetworkService* network = runtimeManager->getEthernetNetwork())
                network->removeObserver(this);
    } catch (const std::exception&) {
        // The runtimes are gone, and their observers with them.
    }
    m_watchingN2k = m_watchingIp = false;
}

void DevicePropertiesController::get()
{
    if (m_parameters.empty())
        throw std::invalid_argument("DevicePropertiesController::get is not called with 1 parameters");
    const std::string key = m_parameters[0];
    const bool update = m_parameters.size() == 2;
    const std::string listName = listNameOf(key);
    // std::stoull stops at the comma, so "1234,N2K" gives 1234. A key that does not begin with a
    // number throws to the caller.
    const std::uint64_t id = std::stoull(key);

    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        throw std::runtime_error("The runtime manager is gone");
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device;
    if (listName == "N2K")
        device = runtimeManager->findN2kDevice(id, false);
    else if (listName == "IPV4")
        device = runtimeManager->findIpDevice(id, false);
    else
        device = runtimeManager->findDevice(id, false);

    CommonLib::IGridObserver* pane = getGridObserver();
    // A refresh keeps m_shown and a waiting read-back. A choice whose device is not found stores
    // NAME 0, which makes editEnded() and showAgain() do nothing.
    if (!update) {
        // A change still waiting to be read back is no longer shown once another choice is made.
        m_shown = Shown { device ? id : 0, listName };
        m_readBack.reset();
    }
    // A device that is gone empties the pane even on a refresh. Otherwise a refresh only tells the
    // pane that its data changed, and no new grid is built.
    try {
        if (!device)
            pane->onGridChanged(std::make_shared<CommonLib::Grid>("Empty"));
        else if (update)
            pane->onDataChanged();
        else
            pane->onGridChanged(propertyGrid(device));
    } catch (const boost::property_tree::ptree_error& error) {
        notifyError(kPutCaption, error.what());
    }
}

std::shared_ptr<CommonLib::Grid> DevicePropertiesController::propertyGrid(
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    const std::shared_ptr<BLLayerLib::IRuntimeManager> services = runtimeManager->deviceTableServices();
    std::string loadText;
    // The load text is worked out from a copy of all devices on the NMEA 2000 network, so it is
    // made only for a device without an IP address; others get an empty text.
    if (device->ipAddress().empty()) {
        QuorKitLib::NmeaDeviceInfoMap devices;
        if (QCCompLib::INetworkService* network = runtimeManager->getN2kNetwork())
            network->copyDeviceInfo(devices);
        loadText = devices.loadText();
    }
    BLLayerLib::PropertyEditHooks hooks;
    hooks.tasks = m_updateTasks;
    const std::shared_ptr<EditReplies> replies = m_editReplies;
    // The tables live on in the pane, so this reply holds the shared EditReplies and not the
    // controller.
    hooks.errorReply = [replies](const std::string& json) { replies->errorJson(json); };
    auto grid = std::make_shared<CommonLib::Grid>("Empty");
    // Only the NAME and configuration tables get the full hooks with the update tasks; the
    // parameters table gets the error reply alone, and the other tables neither.
    grid->addTable(std::make_shared<BLLayerLib::NMEAname_R>(device, services, device->name(), hooks));
    grid->addTable(std::make_shared<BLLayerLib::NMEAProductInfo_R>(device->productInfo()));
    grid->addTable(std::make_shared<BLLayerLib::QuorProductInfo_R>(device->hardwareInfo()));
    grid->addTable(std::make_shared<BLLayerLib::NMEAConfig_R>(services, device, hooks));
    grid->addTable(std::make_shared<BLLayerLib::Total_R>(device, loadText));
    grid->addTable(std::make_shared<BLLayerLib::DeviceParameters_R>(device, getRouteHandler(), hooks.errorReply));
    return grid;
}

void DevicePropertiesController::put(std::string& body)
{
    // A body that is not JSON, or lacks a member, reaches the caller.
    std::istringstream in(body);
    boost::property_tree::ptree request;
    boost::property_tree::read_json(in, request);
    const std::string property = request.get<std::string>("name");
    const std::string value = request.get<std::string>("value");
    if (m_parameters.size() != 2)
        throw std::invalid_argument("DevicePropertiesController::put was not called with 2 parameters");
    // Only property tree errors become an error reply here. Others, such as an unknown property or
    // a missing runtime manager, go on to the caller.
    try {
        sendInstance(property, value);
    } catch (const boost::property_tree::ptree_error& error) {
        notifyError(kPutCaption, error.what());
    }
}

void DevicePropertiesController::sendInstance(const std::string& property, const std::string& value)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        throw std::runtime_error("The runtime manager is gone");
    const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = n2kDeviceBySerial(*runtimeManager, m_parameters[1]);

    std::vector<std::uint8_t> data;
    std::uint64_t number = 0;
    if (property == kSystemInstance || property == kDeviceInstance) {
        const bool system = property == kSystemInstance;
        // The limit depends on the property: 16 is refused as a System Instance but taken as a
        // Device Instance. A refused value is answered with an error reply and nothing is sent.
        const std::optional<std::uint64_t> instance
            = readCNumber(value, system ? kSystemInstanceMax : kDeviceInstanceMax);
        if (!instance) {
            notifyError(kPutCaption,
                "The " + property + " must be a number from 0 to "
                    + std::to_string(system ? kSystemInstanceMax : kDeviceInstanceMax) + ": " + value);
            return;
        }
        number = *instance;
        // The limits above keep the number at 255 or less, so the cast to a byte loses nothing.
        const auto byte = static_cast<std::uint8_t>(number);
        data = system ? group_function::systemInstanceCommand(byte) : group_function::deviceInstanceCommand(byte);
    } else {
        throw std::invalid_argument("DevicePropertiesController::put invalid property");
    }

    QCCompLib::GroupFunctionResult result {};
    std::string failure;
    const int code = sendGroupFunction(*runtimeManager, *device, data, result, failure);
    if (code != 0) {
        notifyError(kPutCaption, failure);
        return;
    }
    // The number is told in decimal, whatever notation it was typed in: 0x0A is reported as 10.
    notifySuccess(kPutCaption, property + " of " + device->displayName() + " set to " + std::to_string(number));
}
