#include "runtime/core/ethernet/EthernetConnection.h"

#include "runtime/core/ethernet/EthernetPort.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/modes/Protocol.h"

#include <algorithm>
#include <exception>

namespace QCCompLib {

EthernetConnection::EthernetConnection(std::string name, ITaskScheduler* taskScheduler, ActiveObject* activeObject)
    : Connection(std::move(name), taskScheduler, activeObject)
{
}

EthernetConnection::~EthernetConnection()
{
    // The end points' protocols let go of their ports while the ports can still be found: a
    // data observer left on a port would post this connection's events after it is gone.
    std::list<std::shared_ptr<EndPoint>> endPoints;
    {
        std::lock_guard lock(endPointsMutex());
        endPoints.swap(this->endPoints());
    }
    for (const auto& endPoint : endPoints) {
        if (const auto protocol = endPoint->getProtocol())
            protocol->detach(this);
    }
    std::map<std::string, std::shared_ptr<EthernetPort>> ports;
    {
        std::lock_guard lock(m_portsMutex);
        ports.swap(m_ports);
    }
    // Callers may still hold end points, and through them the ports: the links end here.
    for (const auto& [address, port] : ports)
        port->close();
    close();
}

void EthernetConnection::addObserver(void* observer)
{
    std::lock_guard lock(m_ethernetObserversMutex);
    m_ethernetObservers.push_back(observer);
}

void EthernetConnection::removeObserver(void* observer)
{
    std::lock_guard lock(m_ethernetObserversMutex);
    m_ethernetObservers.remove(observer);
}

std::string EthernetConnection::portInfoText(int index)
{
    const auto local = getLocalEndPoint();
    const auto protocol = local != nullptr ? local->getProtocol() : nullptr;
    return protocol != nullptr ? protocol->portText(this, static_cast<std::uint8_t>(index)) : std::string();
}

int EthernetConnection::open(std::string address, int port, std::string protocol, int /*option*/, std::string mode)
{
    std::lock_guard lifecycle(m_ownPortMutex);
    const auto own = makePort(protocol, mode);
    // The previous port ends its link as it goes, which waits for its reader thread: it goes
    // here, outside the port lock.
    auto previous = getDevice();
    setPort(own);
    previous.reset();
    if (mode == "server")
        return own->openServer(address.c_str(), static_cast<std::uint16_t>(port));
    return own->openClient(address.c_str(), static_cast<std::uint16_t>(port));
}

int EthernetConnection::close()
{
    std::lock_guard lifecycle(m_ownPortMutex);
    const auto own = getDevice();
    if (own == nullptr)
        return 0;
    const int result = own->close();
    setPort(nullptr);
    return result;
}

std::shared_ptr<EthernetPort> EthernetConnection::makePort(const std::string& protocol, const std::string& mode)
{
    return std::make_shared<EthernetPort>(protocol, mode);
}

std::shared_ptr<IDevice_s> EthernetConnection::findPort(const std::string& address)
{
    std::lock_guard lock(m_portsMutex);
    const auto found = m_ports.find(address);
    return found != m_ports.end() ? found->second : nullptr;
}

std::shared_ptr<EndPoint> EthernetConnection::listedEndPoint(const std::string& address)
{
    std::lock_guard lock(endPointsMutex());
    const auto& listed = endPoints();
    const auto found = std::find_if(listed.begin(), listed.end(),
        [&](const std::shared_ptr<EndPoint>& endPoint) { return endPoint->getIpAddress() == address; });
    return found != listed.end() ? *found : nullptr;
}

std::shared_ptr<EndPoint> EthernetConnection::connectDevice(const std::string& address, std::uint16_t port)
{
    std::promise<std::shared_ptr<EndPoint>> outcome;
    {
        std::unique_lock lock(m_connectingMutex);
        // The end point is listed before its link is up (so that the device's first bytes find
        // it): while the link is being made, callers wait for its outcome instead.
        if (const auto pending = m_connecting.find(address); pending != m_connecting.end()) {
            const auto result = pending->second;
            lock.unlock();
            return result.get();
        }
        if (auto existing = listedEndPoint(address))
            return existing;
        m_connecting.emplace(address, outcome.get_future().share());
    }
    std::shared_ptr<EndPoint> endPoint;
    try {
        endPoint = linkDevice(address, port);
    } catch (...) {
        {
            std::lock_guard lock(m_connectingMutex);
            m_connecting.erase(address);
        }
        outcome.set_exception(std::current_exception());
        throw;
    }
    {
        std::lock_guard lock(m_connectingMutex);
        m_connecting.erase(address);
    }
    outcome.set_value(endPoint);
    return endPoint;
}

std::shared_ptr<EndPoint> EthernetConnection::linkDevice(const std::string& address, std::uint16_t port)
{
    auto devicePort = makePort("tcp", "client");
    {
        std::lock_guard lock(m_portsMutex);
        devicePort = m_ports.emplace(address, devicePort).first->second;
    }
    auto endPoint = std::make_shared<EndPoint>(&ipTimeout(), address, port);
    const auto protocol = endPoint->getProtocol();
    protocol->attach(this, address);
    {
        std::lock_guard lock(endPointsMutex());
        endPoints().push_back(track(endPoint));
    }
    if (protocol->connectPort(this, address.c_str(), port) == 0)
        return endPoint;
    // A device that cannot be reached gets no end point: its caller would send commands into
    // a dead link and wait out every time-out, and the next connect would hand it out again.
    removeEndPoint(endPoint);
    dropPort(address, devicePort);
    return nullptr;
}

void EthernetConnection::dropPort(const std::string& address, const std::shared_ptr<EthernetPort>& port)
{
    {
        std::lock_guard lock(m_portsMutex);
        const auto found = m_ports.find(address);
        if (found != m_ports.end() && found->second == port)
            m_ports.erase(found);
    }
    port->close();
}

int EthernetConnection::disconnectDevice(std::shared_ptr<EndPoint> endPoint, const std::string& address)
{
    {
        std::lock_guard lock(endPointsMutex());
        const auto& listed = endPoints();
        const bool isListed = std::find(listed.begin(), listed.end(), endPoint) != listed.end();
        const bool replaced = std::any_of(listed.begin(), listed.end(),
            [&](const std::shared_ptr<EndPoint>& other) { return other->getIpAddress() == address; });
        if (!isListed && replaced)
            return 0;
    }
    const auto protocol = endPoint != nullptr ? endPoint->getProtocol() : nullptr;
    if (protocol != nullptr)
        protocol->disconnectPort(this, address.c_str());
    else if (const auto port = findPort(address))
        port->close();
    if (endPoint != nullptr)
        removeEndPoint(endPoint);
    std::lock_guard lock(m_portsMutex);
    m_ports.erase(address);
    return 0;
}

std::shared_ptr<EndPoint> EthernetConnection::reconnectDevice(std::shared_ptr<EndPoint> endPoint)
{
    if (endPoint == nullptr)
        return nullptr;
    const std::string address = endPoint->getIpAddress();
    const std::uint16_t port = endPoint->getIpPort();
    disconnectDevice(endPoint, address);
    return connectDevice(address, port);
}

} // namespace QCCompLib
