/*
 * Builds the communications stack for one connection kind and takes it down again in dependency
 * order. The event queue comes first because the connection, the networks and the device service
 * are handed a pointer to it, and it goes after them. Most calls then pass to the connection or to
 * its local end point, with a cast where one kind alone offers the operation. A runtime without a
 * fitting connection answers null, false, 0 or an error code. Logger changes are kept under the
 * mutex.
 */
#include "runtime/core/runtime/Runtime.h"

#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "common/threads/ThreadFunctions.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/devices/DeviceService.h"
#include "runtime/core/ethernet/EthernetConnection.h"
#include "runtime/core/ipnet/EthernetNetwork.h"
#include "runtime/core/network/N2KNetwork.h"
#include "runtime/core/recorded/FileConnection.h"
#include "runtime/core/serial/SerialConnection.h"
#include "runtime/core/services/RuntimeHardwareQuery.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/modes/Protocol.h"

namespace QCCompLib {

namespace {

constexpr std::uint32_t kIsoRequestPgn = 59904;
constexpr std::uint32_t kAddressClaimPgn = 60928;
constexpr std::uint8_t kIsoRequestPriority = 7;
constexpr std::uint8_t kLastDeviceAddress = 251;
constexpr std::uint8_t kGlobalAddress = 255;

std::unique_ptr<Connection> makeConnection(
    std::uint8_t kind, const std::string& name, ITaskScheduler* scheduler, ActiveObject* queue)
{
    switch (kind) {
    case Runtime::kSerial:
        return std::make_unique<SerialConnection>(name, scheduler, queue);
    case Runtime::kIp:
        return std::make_unique<EthernetConnection>(name, scheduler, queue);
    case Runtime::kRecorded:
        return std::make_unique<FileConnection>(name, scheduler, queue);
    default:
        // An unknown kind is no error: the runtime is built without a connection, which is why the
        // methods below test m_connection for null.
        return nullptr;
    }
}

} // namespace

Runtime::Runtime(std::string name, std::uint8_t connectionKind, std::uint8_t bstOnlyDiscovery)
    : m_name(std::move(name))
    , m_taskScheduler(hardwareQueryThrough(this))
{
    // The destructor does not run for an object whose constructor throws, so the parts already
    // started have to be stopped here.
    try {
        m_activeObject = std::make_unique<ActiveObject>("RuntimeAO_" + m_name);
        m_activeObject->start();
        m_connection = makeConnection(connectionKind, m_name, &m_taskScheduler, m_activeObject.get());

        // The networks and the device service below are created only once the queue's worker is
        // running.
        while (!m_activeObject->isRunning())
            DeviceLib::sleepMilliseconds(10);
        if (m_connection != nullptr)
            m_activeObject->registerObserver(m_connection.get());

        m_n2kNetwork = std::make_unique<N2KNetwork>(this, &m_taskScheduler, m_activeObject.get(), bstOnlyDiscovery);
        // Other kinds have no Ethernet network, and getEthernetNetwork then answers null.
        if (connectionKind == kIp)
            m_ethernetNetwork = std::make_unique<EthernetNetwork>(this, m_activeObject.get());
        m_deviceService = std::make_unique<DeviceService>(this, m_activeObject.get());
    } catch (...) {
        tearDown();
        throw;
    }
    m_nullLogger = std::make_shared<CommonLib::NullLogger>();
    m_logger = m_nullLogger;
}

Runtime::~Runtime()
{
    tearDown();
}

// Each part is tested for null because a failed construction can leave any tail of them unbuilt.
// The stop of a part comes before its release, and a part built later goes before the ones it was
// given.
void Runtime::tearDown()
{
    {
        std::lock_guard lock(m_mutex);
        // After a construction that failed early both loggers are still null, and this assignment
        // merely keeps it so.
        m_logger = m_nullLogger;
    }
    if (m_deviceService != nullptr) {
        m_deviceService->stop();
        m_deviceService.reset();
    }
    if (m_ethernetNetwork != nullptr) {
        m_ethernetNetwork->stop();
        m_ethernetNetwork.reset();
    }
    if (m_n2kNetwork != nullptr) {
        m_n2kNetwork->stop();
        // Has to stand between the stop and the release, since hardware queries still in flight
        // use the network's device table.
        drainTaskScheduler();
        m_n2kNetwork.reset();
    }
    if (m_connection != nullptr) {
        // The queue was given a plain pointer to the connection, so it must forget it before the
        // object goes.
        if (m_activeObject != nullptr)
            m_activeObject->unregisterObserver(m_connection.get());
        m_connection.reset();
    }
    if (m_activeObject != nullptr) {
        m_activeObject->stop();
        m_activeObject.reset();
    }
    m_taskScheduler.stop();
}

void Runtime::drainTaskScheduler()
{
    // Queued hardware queries write into the network's device table: they must be over before
    // the table goes. Without a query they only hand their devices back, so the queue empties
    // quickly; the one running ends with its command's time-out at the latest.
    m_taskScheduler.stop();
    m_taskScheduler.setQuery({});
    while (m_taskScheduler.inFlightCount() > 0)
        DeviceLib::sleepMilliseconds(5);
    // Cleared after the wait, so that no query still running loses the lock midway.
    m_taskScheduler.setDeviceMapLock(nullptr);
}

int Runtime::startDataLog(const char* prefix, int addTimestamp)
{
    if (m_connection == nullptr)
        return 0;
    // A null prefix becomes an empty one, and any addTimestamp other than 0 counts as yes.
    return m_connection->startLogs(prefix != nullptr ? prefix : "", addTimestamp != 0);
}

int Runtime::stopDataLog()
{
    return m_connection != nullptr ? m_connection->stopLogs() : 0;
}

int Runtime::setDataLogBudget(std::uint64_t bytes)
{
    if (m_connection != nullptr)
        m_connection->setLogBudget(bytes);
    return 0;
}

bool Runtime::isDataLogBudgetSpent()
{
    return m_connection != nullptr && m_connection->isLogBudgetSpent();
}

bool Runtime::isLiveDevice()
{
    return m_connection != nullptr && m_connection->isLiveDevice();
}

std::shared_ptr<EndPoint> Runtime::connectIpDevice(std::string address, int port)
{
    auto* ethernet = dynamic_cast<EthernetConnection*>(m_connection.get());
    // The range is tested before the narrowing cast, which would otherwise turn port 65536 into 0.
    if (ethernet == nullptr || port < 0 || port > 0xFFFF)
        return nullptr;
    return ethernet->connectDevice(address, static_cast<std::uint16_t>(port));
}

std::shared_ptr<EndPoint> Runtime::getRemoteEndPoint(std::uint8_t deviceAddress)
{
    auto* serial = dynamic_cast<SerialConnection*>(m_connection.get());
    return serial != nullptr ? serial->getRemoteEndPoint(deviceAddress) : nullptr;
}

std::shared_ptr<EndPoint> Runtime::getEndPoint()
{
    return m_connection != nullptr ? m_connection->getLocalEndPoint() : nullptr;
}

int Runtime::disconnectIpDevice(std::shared_ptr<EndPoint> endPoint)
{
    auto* ethernet = dynamic_cast<EthernetConnection*>(m_connection.get());
    if (ethernet == nullptr)
        return QVN_ERR_NOT_IP_RUNTIME;
    // Read in a statement of its own: inside the call below, the move could empty endPoint before
    // the address was taken from it.
    const std::string address = endPoint != nullptr ? endPoint->getIpAddress() : std::string();
    return ethernet->disconnectDevice(std::move(endPoint), address);
}

std::shared_ptr<EndPoint> Runtime::reconnectIpDevice(std::shared_ptr<EndPoint> endPoint)
{
    auto* ethernet = dynamic_cast<EthernetConnection*>(m_connection.get());
    return ethernet != nullptr ? ethernet->reconnectDevice(std::move(endPoint)) : nullptr;
}

int Runtime::setProtocolMode(int mode)
{
    const auto local = getEndPoint();
    if (local == nullptr)
        return QVN_ERR_NO_OBJECT;
    // Asking for the mode already in use keeps the present link and reports success.
    if (local->getProtocolMode() == mode)
        return 0;
    // m_connection needs no test here, since getEndPoint gives an end point only when there is a
    // connection. The chosen create call runs inside the replacement, on the end point passed to
    // it.
    return m_connection->replaceLocalLink([mode](EndPoint& endPoint) {
        switch (mode) {
        case 0:
            return endPoint.createBDTPSerial();
        case 1:
            return endPoint.createN183Serial();
        case 3:
            return endPoint.createRemoteViaIP();
        case 5:
            return endPoint.createRawAsciiViaIP();
        case 6:
            return endPoint.createN2kAsciiViaIP();
        // A mode without a case, such as the 4 that setMode4 passes, creates no link in this
        // callback and answers 0.
        default:
            return 0;
        }
    });
}

void Runtime::setLogger(std::shared_ptr<CommonLib::ILogger> logger)
{
    std::lock_guard lock(m_mutex);
    if (logger != nullptr) {
        // Copied here because the next line moves the pointer into the scheduler.
        m_logger = logger;
        m_taskScheduler.setLogger(std::move(logger));
    } else {
        m_logger = m_nullLogger;
    }
}

std::shared_ptr<CommonLib::ILogger> Runtime::getLogger()
{
    // The caller gets a shared pointer of its own, so the logger it holds outlives a later
    // setLogger or the teardown.
    std::lock_guard lock(m_mutex);
    return m_logger;
}

int Runtime::sendIsoRequest(std::uint32_t pgn, std::uint8_t destination)
{
    const bool toOne = destination <= kLastDeviceAddress;
    // Destinations 252 to 254 meet neither condition and are refused, as is 255 for any PGN but
    // the address claim.
    const bool claimToAll = destination == kGlobalAddress && pgn == kAddressClaimPgn;
    if (!toOne && !claimToAll)
        return QVN_ERR_ISO_DESTINATION;
    // The requested PGN travels low byte first: 60928 is 0xEE00 and becomes 00 EE 00.
    const std::uint8_t data[3]
        = { static_cast<std::uint8_t>(pgn), static_cast<std::uint8_t>(pgn >> 8), static_cast<std::uint8_t>(pgn >> 16) };
    // The class name is needed because several traffic bases have a send of their own. The request
    // goes through useLink like other traffic.
    return Nmea2kTraffic::send(kIsoRequestPriority, kIsoRequestPgn, destination, sizeof data, data);
}

INetwork_s* Runtime::getN2kNetwork()
{
    return m_n2kNetwork.get();
}

IEthernetNetwork* Runtime::getEthernetNetwork()
{
    return m_ethernetNetwork.get();
}

IDeviceService_s* Runtime::getDeviceService()
{
    return m_deviceService.get();
}

// This and the next two getters answer null unless the connection is of their kind, so a caller
// must test the result.
ISerialConnection* Runtime::getSerialConnection()
{
    return dynamic_cast<SerialConnection*>(m_connection.get());
}

IEthernetConnection* Runtime::getEthernetConnection()
{
    return dynamic_cast<EthernetConnection*>(m_connection.get());
}

IFileConnection* Runtime::getFileConnection()
{
    return dynamic_cast<FileConnection*>(m_connection.get());
}

bool Runtime::registerObserver(IActiveObjectObserver_s* observer)
{
    // No null test is needed: the constructor either creates the queue or throws, and only the
    // teardown releases it.
    return m_activeObject->registerObserver(observer);
}

int Runtime::unregisterObserver(IActiveObjectObserver_s* observer)
{
    return m_activeObject->unregisterObserver(observer);
}

// The returned pointer keeps the protocol alive but does not hold off a mode switch, so it may no
// longer be the current one when used. Work that must not overlap a switch belongs in
// changeObservers or useLink.
std::shared_ptr<Protocol> Runtime::currentProtocol()
{
    const auto local = getEndPoint();
    return local != nullptr ? local->getProtocol() : nullptr;
}

int Runtime::changeObservers(const std::function<int(Protocol&)>& change)
{
    const auto local = getEndPoint();
    return local != nullptr ? local->changeObservers(change) : static_cast<int>(QVN_ERR_NO_OBJECT);
}

// The sends of the traffic base classes arrive here. The local shared pointer keeps the end point
// alive until the call is over.
int Runtime::useLink(const std::function<int(Protocol&)>& use)
{
    const auto local = getEndPoint();
    return local != nullptr ? local->useLink(use) : static_cast<int>(QVN_ERR_NO_OBJECT);
}

} // namespace QCCompLib
