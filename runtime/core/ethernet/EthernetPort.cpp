#include "runtime/core/ethernet/EthernetPort.h"

#include "common/errors/QVNErrorCode.h"

#include <system_error>

namespace QCCompLib {

namespace {

constexpr int kIpv4 = 0;

bool isTcpClient(const std::string& protocol, const std::string& mode)
{
    return protocol == "tcp" && mode == "client";
}

} // namespace

EthernetPort::EthernetPort(std::string protocol, std::string mode, unsigned connectTimeoutMs)
    : m_protocol(std::move(protocol))
    , m_mode(std::move(mode))
{
    if (isTcpClient(m_protocol, m_mode))
        m_client = std::make_unique<DeviceLib::BoostTCPClient>(connectTimeoutMs);
    else
        m_mode = "error";
}

EthernetPort::~EthernetPort()
{
    close();
}

int EthernetPort::openClient(const char* address, std::uint16_t port)
{
    if (m_protocol != "tcp" || m_client == nullptr)
        return QVN_ERR_PORT_NOT_SUPPORTED;
    try {
        // Listening before the link is up: a device that speaks first must not speak to nobody.
        m_client->addObserver(this);
        const int result = m_client->connect(port, kIpv4, address);
        m_open.store(result == 0);
        return result;
    } catch (const std::system_error&) {
        return QVN_ERR_PORT_OPEN_FAILED;
    }
}

int EthernetPort::close()
{
    try {
        if (m_client != nullptr) {
            m_client->removeObserver(this);
            m_client->close();
        }
        m_open.store(false);
        return 0;
    } catch (const std::system_error&) {
        m_open.store(false);
        return QVN_ERR_PORT_SYSTEM_ERROR;
    }
}

bool EthernetPort::isOpen()
{
    return m_open.load();
}

int EthernetPort::write(const void* data, std::size_t length)
{
    if (!isTcpClient(m_protocol, m_mode) || m_client == nullptr)
        return QVN_ERR_TCP_SOCKET;
    try {
        const int result = m_client->write(data, length);
        // The caller is often a serialiser that does not pass its observers' results on: a
        // peer that stopped reading is told to the port's observers too.
        if (result == QVN_ERR_PORT_WRITE_BACKLOG)
            forEachObserver([result](IDeviceObserver_s& observer) { observer.onError(result); });
        return result;
    } catch (const std::system_error&) {
        return QVN_ERR_PORT_SYSTEM_ERROR;
    }
}

int EthernetPort::getReceiveLoad(char* percent)
{
    if (percent != nullptr)
        *percent = 0;
    return 0;
}

void EthernetPort::onData(std::string remote, const void* data, std::size_t length)
{
    if (length == 0)
        return;
    forEachObserver([&](IDeviceObserver_s& observer) { observer.onRxData(remote, data, length); });
}

void EthernetPort::onDisconnect()
{
    // An observer may let go of the last owner of this port from inside its call; the port
    // stays alive until the calls are over.
    const auto self = weak_from_this().lock();
    m_open.store(false);
    forEachObserver([](IDeviceObserver_s& observer) { observer.onError(QVN_ERR_PORT_SYSTEM_ERROR); });
    forEachObserver([](IDeviceObserver_s& observer) { observer.onDisconnect(); });
}

void EthernetPort::onConnect()
{
    forEachObserver([](IDeviceObserver_s& observer) { observer.onConnect(); });
}

} // namespace QCCompLib
