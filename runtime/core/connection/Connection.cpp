#include "runtime/core/connection/Connection.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/ports/DeviceDataObserver.h"
#include "runtime/core/ports/DeviceEvents.h"
#include "runtime/protocol/ports/IDevice_s.h"
#include "runtime/core/ebl/EblFile.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/modes/Protocol.h"
#include "runtime/protocol/framing/IDeserialiser.h"
#include "runtime/protocol/streams/BstStream.h"
#include "runtime/protocol/streams/DeserialiserObserver.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace QCCompLib {

namespace {

std::string localTimeSuffix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "_%Y%m%d_%H%M%S", &local);
    return text;
}

} // namespace

Connection::Connection(std::string name, ITaskScheduler* taskScheduler, ActiveObject* activeObject)
    : m_name(std::move(name))
    , m_taskScheduler(taskScheduler)
    , m_receiveLog(std::make_unique<RollingEblLog>(("EblRx" + m_name).c_str(), "rx"))
    , m_transmitLog(std::make_unique<RollingEblLog>(("EblTx" + m_name).c_str(), "tx"))
    , m_activeObject(activeObject)
    , m_localEndPoint(std::make_shared<EndPoint>(&m_localTimeout))
    , m_made { m_localEndPoint }
{
}

Connection::~Connection()
{
    std::list<std::shared_ptr<EndPoint>> further;
    std::vector<std::weak_ptr<EndPoint>> made;
    {
        std::lock_guard lock(m_endPointsMutex);
        further.swap(m_endPoints);
        made = m_made;
    }
    // Letting go of the port waits for calls under way in the links' readers and writers, whose
    // observers may look end points up: outside the list's lock.
    for (const auto& endPoint : further) {
        if (const auto protocol = endPoint->getProtocol())
            protocol->detach(this);
    }
    // The local protocol's data observer points back at this connection; it must leave the
    // port even when somebody else still holds the port.
    unbindProtocol();
    // A caller may keep an end point (a task queued before the runtime went): it must not reach
    // the policies and the port that go with this connection.
    for (const std::weak_ptr<EndPoint>& kept : made) {
        if (const std::shared_ptr<EndPoint> endPoint = kept.lock())
            endPoint->retire();
    }
    {
        std::lock_guard lock(m_endPointsMutex);
        m_localEndPoint.reset();
    }
    std::lock_guard lock(m_portMutex);
    m_port.reset();
}

std::shared_ptr<EndPoint> Connection::track(std::shared_ptr<EndPoint> endPoint)
{
    // Those gone need no retiring: the list keeps only what may still be held.
    std::erase_if(m_made, [](const std::weak_ptr<EndPoint>& made) { return made.expired(); });
    m_made.push_back(endPoint);
    return endPoint;
}

std::vector<std::shared_ptr<EndPoint>> Connection::endPointsNow()
{
    std::lock_guard lock(m_endPointsMutex);
    return { m_endPoints.begin(), m_endPoints.end() };
}

void Connection::feed(EndPoint& endPoint, const std::uint8_t* data, std::size_t length)
{
    if (const auto protocol = endPoint.getProtocol()) {
        if (auto* deserialiser = protocol->getDeserialiser())
            deserialiser->deserialise(data, length);
    }
}

void Connection::feedDevice(EndPoint& device, const std::uint8_t* data, std::size_t length)
{
    const auto protocol = device.getProtocol();
    auto* deserialiser = protocol != nullptr ? protocol->getDeserialiser() : nullptr;
    if (deserialiser == nullptr)
        return;
    // The runtime's traffic observers listen on the local end point's stream. When that stream
    // reads BST messages as the device's does, the messages the device's reader finds reach it
    // as well, so the runtime hears every device it is connected to. That delivery does not come
    // through the local link's own binding, which a switch of its mode lets go of before it
    // replaces the link: it runs under the local end point's observer gate instead, which the
    // replacement waits for.
    const auto local = getLocalEndPoint();
    const int relayed = local == nullptr ? QVN_ERR_NO_OBJECT : local->useLink([&](Protocol& localProtocol) {
        auto* localStream
            = &localProtocol != protocol.get() ? dynamic_cast<BstStream*>(localProtocol.getStream()) : nullptr;
        if (localStream == nullptr)
            return static_cast<int>(QVN_ERR_NO_OBJECT);
        struct Relay {
            Relay(CommonLib::IDeserialiser& from, Stream* to)
                : source(from)
                , observer(to)
            {
                source.addObserver(&observer);
            }
            ~Relay() { source.removeObserver(&observer); }
            CommonLib::IDeserialiser& source;
            DeserialiserObserver observer;
        } relay(*deserialiser, localStream);
        deserialiser->deserialise(data, length);
        return 0;
    });
    if (relayed != 0)
        deserialiser->deserialise(data, length);
}

void Connection::onEvent(ActiveObjectEvent* event)
{
    auto* data = dynamic_cast<DeviceDataEvent*>(event);
    if (data == nullptr)
        return;

    // The observers that hear these bytes may call the runtime back (look an end point up, add
    // one): nothing is fed under endPointsMutex(). An end point removed meanwhile has let go of
    // its link, and is fed into nothing.
    const std::shared_ptr<EndPoint> local = getLocalEndPoint();
    if (data->kind == AO_EVENT_DEVICE_DATA_UNNAMED) {
        if (local != nullptr)
            feed(*local, data->data(), data->length());
        for (const auto& endPoint : endPointsNow())
            feed(*endPoint, data->data(), data->length());
        return;
    }

    // A named port carries one IP device's bytes: they belong to that device's end point,
    // whose reader alone parses them (a second reader would parse them twice, and mix the
    // frames of several devices).
    const std::vector<std::shared_ptr<EndPoint>> endPoints = endPointsNow();
    const auto found = std::find_if(endPoints.begin(), endPoints.end(),
        [&](const std::shared_ptr<EndPoint>& endPoint) { return endPoint->getIpAddress() == data->portName; });
    if (found != endPoints.end()) {
        feedDevice(**found, data->data(), data->length());
        return;
    }
    if (local != nullptr)
        feed(*local, data->data(), data->length());
}

int Connection::removeEndPoint(std::shared_ptr<EndPoint> endPoint)
{
    bool listed = false;
    {
        std::lock_guard lock(m_endPointsMutex);
        const auto found = std::find(m_endPoints.begin(), m_endPoints.end(), endPoint);
        listed = found != m_endPoints.end();
        if (listed)
            m_endPoints.erase(found);
    }
    // Off the list first, then off the port, outside the list's lock: letting go waits for the
    // worker's call of the link's reader, whose observers may look end points up.
    if (listed) {
        if (const auto protocol = endPoint->getProtocol())
            protocol->detach(this);
    }
    return 0;
}

bool Connection::isLiveDevice()
{
    const auto port = getDevice();
    return port != nullptr && port->isLive();
}

int Connection::addObserver(IConnectionObserver* observer)
{
    return m_observers.add(observer);
}

int Connection::removeObserver(IConnectionObserver* observer)
{
    m_observers.remove(observer);
    return 0;
}

void Connection::forEachConnectionObserver(const std::function<void(IConnectionObserver&)>& tell)
{
    m_observers.forEach(tell);
}

std::vector<IConnectionObserver*> Connection::connectionObservers()
{
    return m_observers.snapshot();
}

IActiveObject_s* Connection::eventQueue()
{
    return m_activeObject;
}

std::shared_ptr<IDeviceObserver_s> Connection::makeDataObserver()
{
    return std::make_shared<DeviceDataObserver>(this);
}

std::shared_ptr<IDevice_s> Connection::getDevice()
{
    std::lock_guard lock(m_portMutex);
    return m_port;
}

void Connection::setPort(std::shared_ptr<IDevice_s> port)
{
    std::lock_guard lock(m_portMutex);
    m_port = std::move(port);
}

std::shared_ptr<EndPoint> Connection::getLocalEndPoint()
{
    std::lock_guard lock(m_endPointsMutex);
    return m_localEndPoint;
}

void Connection::bindProtocol()
{
    const auto local = getLocalEndPoint();
    if (local == nullptr)
        return;
    if (const auto protocol = local->getProtocol())
        protocol->attach(this, std::string());
}

int Connection::replaceLocalLink(const std::function<int(EndPoint&)>& create)
{
    const auto local = getLocalEndPoint();
    if (local == nullptr)
        return QVN_ERR_NO_OBJECT;
    std::lock_guard link(m_linkMutex);
    unbindProtocol();
    const int result = create(*local);
    bindProtocol();
    return result;
}

void Connection::unbindProtocol()
{
    const auto local = getLocalEndPoint();
    if (local == nullptr)
        return;
    if (const auto protocol = local->getProtocol())
        protocol->detach(this);
}

int Connection::startLogs(std::string prefix, bool addTimestamp)
{
    std::lock_guard lock(m_endPointsMutex);
    if (m_logging)
        return 0;
    const std::string stem = prefix + "_" + m_name;
    std::string base = stem;
    if (addTimestamp)
        base += localTimeSuffix();
    m_logBudget = std::make_shared<LogSessionBudget>(m_logBudgetBytes);
    m_receiveLog->setBudget(m_logBudget, 0);
    m_transmitLog->setBudget(m_logBudget, 1);
    int result = 0;
    try {
        result = m_receiveLog->open(base, stem);
        if (result == 0)
            result = m_transmitLog->open(base, stem);
    } catch (const std::filesystem::filesystem_error&) {
        result = QVN_ERR_EBL_OPEN_FAILED;
    }
    if (result != 0) {
        // Half a pair of logs is of no use to anybody reading them later.
        m_receiveLog->close();
        return result;
    }
    m_logging = true;
    m_logBaseName = base;
    return 0;
}

int Connection::stopLogs()
{
    std::lock_guard lock(m_endPointsMutex);
    if (!m_logging)
        return 0;
    m_receiveLog->close();
    m_transmitLog->close();
    m_logBaseName.clear();
    m_logging = false;
    return 0;
}

void Connection::setLogBudget(std::uint64_t bytes)
{
    std::lock_guard lock(m_endPointsMutex);
    m_logBudgetBytes = bytes;
}

bool Connection::isLogBudgetSpent()
{
    std::lock_guard lock(m_endPointsMutex);
    return m_logging && m_logBudget != nullptr && m_logBudget->spent();
}

bool Connection::isLogging()
{
    std::lock_guard lock(m_endPointsMutex);
    return m_logging;
}

std::string Connection::logBaseName()
{
    std::lock_guard lock(m_endPointsMutex);
    return m_logBaseName;
}

IEBL* Connection::receiveLog()
{
    return m_receiveLog.get();
}

IEBL* Connection::transmitLog()
{
    return m_transmitLog.get();
}

} // namespace QCCompLib
