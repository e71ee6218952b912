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
    // base lets go of the port, after this part of the connection is gone. Its observers may ask
    // the connection from their calls meanwhile, so the port lock is not held while it ends.
    std::lock_guard link(linkMutex());
    if (const auto port = getDevice())
        port->close();
}

int SerialConnection::openComPort(int number, unsigned baud)
{
    return open(("COM" + std::to_string(number)).c_str(), baud);
}

int SerialConnection::open(const char* portName, unsigned baud)
{
    int result = 0;
    {
        std::lock_guard link(linkMutex());
        result = openLocked(portName, baud);
    }
    tellNotices();
    return result;
}

int SerialConnection::openLocked(const char* portName, unsigned baud)
{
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
        {
            std::lock_guard lock(portMutex());
            m_portName = portName != nullptr ? portName : "";
        }
        queueNotice(Notice::Opened);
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
            queueNotice(Notice::Closed);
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
    int result = 0;
    {
        std::lock_guard link(linkMutex());
        result = closeLocked();
    }
    tellNotices();
    return result;
}

int SerialConnection::closeLocked()
{
    {
        std::lock_guard lock(portMutex());
        m_portName.clear();
    }
    setLineSpeed(0);
    unbindProtocol();
    const auto local = getLocalEndPoint();
    const auto protocol = local != nullptr ? local->getProtocol() : nullptr;
    const int result = protocol != nullptr ? protocol->closePort(this) : static_cast<int>(QVN_ERR_NO_OBJECT);
    if (local != nullptr)
        local->markTransportClosed();
    // The end points leave the list before they let go of the port, and do so outside the list's
    // lock: letting go waits for the worker's call of their readers, whose observers may look
    // end points up.
    std::list<std::shared_ptr<EndPoint>> remotes;
    {
        std::lock_guard endPointsLock(endPointsMutex());
        remotes.swap(endPoints());
    }
    for (const auto& endPoint : remotes) {
        if (const auto remote = endPoint->getProtocol())
            remote->detach(this);
    }
    queueNotice(Notice::Closed);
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
    const auto port = std::dynamic_pointer_cast<SerialPort>(getDevice());
    return port != nullptr ? port->addDeserialiser(deserialiser) : static_cast<int>(QVN_ERR_PORT_NOT_OPEN);
}

int SerialConnection::removePortDeserialiser(CommonLib::IDeserialiser* deserialiser)
{
    // The removal waits for the port thread's call of the consumer, which may ask the
    // connection: no lock of the connection is held meanwhile.
    const auto port = std::dynamic_pointer_cast<SerialPort>(getDevice());
    return port != nullptr ? port->removeDeserialiser(deserialiser) : static_cast<int>(QVN_ERR_PORT_NOT_OPEN);
}

std::shared_ptr<EndPoint> SerialConnection::getRemoteEndPoint(std::uint8_t address)
{
    // Attaching asks for the port, under the port lock for a moment.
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
    {
        // Apart from opens and closes, so that a port opened since the loss is not taken for the
        // lost one.
        std::lock_guard link(linkMutex());
        const auto port = getDevice();
        if (port == nullptr || port->isOpen())
            return;
        if (const auto local = getLocalEndPoint())
            local->markTransportClosed();
        queueNotice(Notice::Closed);
    }
    tellNotices();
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

std::vector<std::shared_ptr<EndPoint>> SerialConnection::listedEndPoints()
{
    std::lock_guard lock(endPointsMutex());
    return { endPoints().begin(), endPoints().end() };
}

// Binding and unbinding wait for calls under way (a sender in the end point's writer, the worker
// in its reader), whose observers may look end points up: they run outside the list's lock.
void SerialConnection::bindEndPoints()
{
    for (const auto& endPoint : listedEndPoints()) {
        if (const auto protocol = endPoint->getProtocol())
            protocol->attach(this, std::string());
    }
}

void SerialConnection::unbindEndPoints()
{
    for (const auto& endPoint : listedEndPoints()) {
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

void SerialConnection::queueNotice(Notice notice)
{
    std::lock_guard lock(m_noticeMutex);
    m_notices.push_back(notice);
}

void SerialConnection::tellNotices()
{
    std::unique_lock lock(m_noticeMutex);
    // One thread tells at a time, so that each notice reaches every observer before the next.
    // Whoever queues a notice while another thread tells (or while this thread tells further
    // up, from an observer's call) leaves it to that thread rather than waiting for it.
    if (m_telling)
        return;
    m_telling = true;
    while (!m_notices.empty()) {
        const Notice notice = m_notices.front();
        m_notices.pop_front();
        lock.unlock();
        tell(notice);
        lock.lock();
    }
    m_telling = false;
}

void SerialConnection::tell(Notice notice)
{
    forEachConnectionObserver([notice](IConnectionObserver& observer) {
        try {
            if (notice == Notice::Opened)
                observer.onPortOpened();
            else
                observer.onPortClosed();
        } catch (...) {
            // One failing observer must not keep the news from the others.
        }
    });
}

} // namespace QCCompLib
