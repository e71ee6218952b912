#include "runtime/core/serial/SerialConnection.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/ActiveObjectEvent.h"
#include "runtime/core/connection/IConnectionObserver.h"
#include "runtime/core/serial/SerialPort.h"
#include "runtime/core/services/ITaskScheduler.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/modes/Protocol.h"

#include <algorithm>
#include <mutex>

namespace QCCompLib {

namespace {

// The time-out queries report what a command of this nominal length is given.
constexpr std::uint32_t kReportedCommandMs = 300;

} // namespace

SerialConnection::SerialConnection(std::string name, ITaskScheduler* taskScheduler, ActiveObject* activeObject)
    : Connection(std::move(name), taskScheduler, activeObject)
{
}

SerialConnection::~SerialConnection()
{
    // The port's thread calls into this connection for every chunk it receives (its logs, its
    // event queue): it ends here, while the whole connection is still there, and not when the
    // base lets go of the port, after this part of the connection is gone.
    std::lock_guard lock(portMutex());
    if (const auto port = getDevice())
        port->close();
}

int SerialConnection::openComPort(int number, unsigned baud)
{
    return open(("COM" + std::to_string(number)).c_str(), baud);
}

int SerialConnection::open(const char* portName, unsigned baud)
{
    std::lock_guard lock(portMutex());
    const bool wasOpen = isOpen();
    const auto local = getLocalEndPoint();
    const auto protocol = local != nullptr ? local->getProtocol() : nullptr;

    // The previous port is closed here rather than whenever its last holder lets go: the device
    // admits one open at a time, and the new port is about to open it again.
    letGoOfPort();
    setPort(std::make_shared<SerialPort>(this));
    if (protocol != nullptr && !protocol->isPortOpen(this))
        bindProtocol();
    bindEndPoints();
    setLineSpeed(baud);
    if (local != nullptr)
        local->markTransportOpen();

    int result = protocol != nullptr ? protocol->openPort(this, portName, baud) : static_cast<int>(QVN_ERR_NO_OBJECT);
    const bool opened = protocol != nullptr && protocol->isPortOpen(this);
    const auto port = getDevice();
    m_lastOpenError.store(!opened && port != nullptr ? port->lastOpenError() : 0);
    if (opened) {
        m_portName = portName != nullptr ? portName : "";
        tell(Notice::Opened);
    } else {
        // Nothing is left half open: no port object that is not open, no end point tied to
        // one, commands end at once, and whoever saw the previous port open hears it is gone.
        letGoOfPort();
        setLineSpeed(0);
        if (local != nullptr)
            local->markTransportClosed();
        if (wasOpen) {
            if (taskScheduler() != nullptr)
                taskScheduler()->stop();
            tell(Notice::Closed);
        }
    }
    if (result == 0 && opened && taskScheduler() != nullptr)
        result = taskScheduler()->start();
    return result;
}

int SerialConnection::lastOpenError()
{
    return m_lastOpenError.load();
}

int SerialConnection::setBaudRate(unsigned baud)
{
    std::string name;
    {
        std::lock_guard lock(portMutex());
        name = m_portName;
    }
    // Without a port to reopen, the link is left exactly as it is.
    if (name.empty())
        return QVN_ERR_NO_REMEMBERED_PORT;
    if (const auto local = getLocalEndPoint())
        local->markTransportClosed();
    return open(name.c_str(), baud);
}

int SerialConnection::close()
{
    if (taskScheduler() != nullptr)
        taskScheduler()->stop();
    std::lock_guard lock(portMutex());
    m_portName.clear();
    setLineSpeed(0);
    unbindProtocol();
    const auto local = getLocalEndPoint();
    const auto protocol = local != nullptr ? local->getProtocol() : nullptr;
    const int result = protocol != nullptr ? protocol->closePort(this) : static_cast<int>(QVN_ERR_NO_OBJECT);
    if (local != nullptr)
        local->markTransportClosed();
    {
        std::lock_guard endPointsLock(endPointsMutex());
        for (const auto& endPoint : endPoints()) {
            if (const auto remote = endPoint->getProtocol())
                remote->detach(this);
        }
        endPoints().clear();
    }
    tell(Notice::Closed);
    // A port that lost its link is closed already and answers QVN_ERR_NO_OBJECT above; it still holds its
    // I/O thread until it is closed from here.
    if (const auto port = getDevice())
        port->close();
    setPort(nullptr);
    return result;
}

bool SerialConnection::isOpen()
{
    const auto local = getLocalEndPoint();
    if (local == nullptr)
        return false;
    const auto protocol = local->getProtocol();
    return protocol != nullptr && protocol->isPortOpen(this);
}

unsigned SerialConnection::getBaudRate()
{
    return m_baudRate.load();
}

int SerialConnection::getReceiveLoad(char* percent)
{
    std::lock_guard lock(portMutex());
    const auto port = getDevice();
    return port != nullptr ? port->getReceiveLoad(percent) : static_cast<int>(QVN_ERR_PORT_NOT_OPEN);
}

std::uint32_t SerialConnection::getLocalCommandTimeout()
{
    return localTimeout().timeoutFor(kReportedCommandMs);
}

std::uint32_t SerialConnection::getRemoteCommandTimeout()
{
    return remoteTimeout().timeoutFor(kReportedCommandMs);
}

std::uint32_t SerialConnection::getIpCommandTimeout()
{
    return ipTimeout().timeoutFor(kReportedCommandMs);
}

void SerialConnection::setRemoteTimeoutLoad(unsigned load)
{
    remoteTimeout().setLoad(load);
}

int SerialConnection::addPortDeserialiser(CommonLib::IDeserialiser* deserialiser)
{
    std::lock_guard lock(portMutex());
    auto* port = dynamic_cast<SerialPort*>(getDevice().get());
    return port != nullptr ? port->addDeserialiser(deserialiser) : static_cast<int>(QVN_ERR_PORT_NOT_OPEN);
}

int SerialConnection::removePortDeserialiser(CommonLib::IDeserialiser* deserialiser)
{
    std::lock_guard lock(portMutex());
    auto* port = dynamic_cast<SerialPort*>(getDevice().get());
    return port != nullptr ? port->removeDeserialiser(deserialiser) : static_cast<int>(QVN_ERR_PORT_NOT_OPEN);
}

std::shared_ptr<EndPoint> SerialConnection::getRemoteEndPoint(std::uint8_t address)
{
    // The port lock first, as open and close take them: attaching asks for the port.
    std::lock_guard portLock(portMutex());
    std::lock_guard lock(endPointsMutex());
    auto& list = endPoints();
    const auto found = std::find_if(list.begin(), list.end(),
        [&](const std::shared_ptr<EndPoint>& endPoint) { return endPoint->getDeviceAddress() == address; });
    if (found != list.end())
        return *found;
    auto endPoint = track(std::make_shared<EndPoint>(&remoteTimeout(), address));
    if (const auto protocol = endPoint->getProtocol())
        protocol->attach(this, std::string());
    list.push_back(endPoint);
    return endPoint;
}

void SerialConnection::onEvent(ActiveObjectEvent* event)
{
    if (event != nullptr && event->kind == AO_EVENT_DEVICE_DISCONNECT) {
        onLinkLost();
        return;
    }
    Connection::onEvent(event);
}

std::string SerialConnection::portName()
{
    std::lock_guard lock(portMutex());
    return m_portName;
}

void SerialConnection::onLinkLost()
{
    // Under the port lock, so that a port opened since the loss is not taken for the lost one.
    std::lock_guard lock(portMutex());
    const auto port = getDevice();
    if (port == nullptr || port->isOpen())
        return;
    if (const auto local = getLocalEndPoint())
        local->markTransportClosed();
    tell(Notice::Closed);
}

void SerialConnection::letGoOfPort()
{
    const auto port = getDevice();
    if (port == nullptr)
        return;
    unbindProtocol();
    unbindEndPoints();
    port->close();
    setPort(nullptr);
}

void SerialConnection::bindEndPoints()
{
    std::lock_guard lock(endPointsMutex());
    for (const auto& endPoint : endPoints()) {
        if (const auto protocol = endPoint->getProtocol())
            protocol->attach(this, std::string());
    }
}

void SerialConnection::unbindEndPoints()
{
    std::lock_guard lock(endPointsMutex());
    for (const auto& endPoint : endPoints()) {
        if (const auto protocol = endPoint->getProtocol())
            protocol->detach(this);
    }
}

void SerialConnection::setLineSpeed(unsigned baud)
{
    m_baudRate.store(baud);
    localTimeout().setBaudRate(baud);
    remoteTimeout().setBaudRate(baud);
}

void SerialConnection::tell(Notice notice)
{
    for (IConnectionObserver* observer : connectionObservers()) {
        try {
            if (notice == Notice::Opened)
                observer->onPortOpened();
            else
                observer->onPortClosed();
        } catch (...) {
            // One failing observer must not keep the news from the others.
        }
    }
}

} // namespace QCCompLib
