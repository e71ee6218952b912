#pragma once
#include "IpDiscoveryFakes.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/ethernet/EthernetConnection.h"
#include "runtime/core/ipnet/IIpDiscoveryHost.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/support/IpGatewaySimulator.h"

#include <atomic>
#include <memory>
#include <string>

namespace ipnet_test {

// The IP runtime's links: one TCP link per device address through its Ethernet connection.
class ConnectionLinks : public QCCompLib::IIpDiscoveryHost {
public:
    explicit ConnectionLinks(QCCompLib::EthernetConnection& connection)
        : m_connection(connection)
    {
    }
    std::shared_ptr<QCCompLib::EndPoint> connectIpDevice(const std::string& address, std::uint16_t port) override
    {
        ++connects;
        return m_connection.connectDevice(address, port);
    }
    void disconnectIpDevice(std::shared_ptr<QCCompLib::EndPoint> endPoint) override
    {
        const std::string address = endPoint->getIpAddress();
        m_connection.disconnectDevice(std::move(endPoint), address);
        ++disconnects;
    }
    std::shared_ptr<CommonLib::ILogger> logger() override { return log; }

    std::atomic<int> connects { 0 };
    std::atomic<int> disconnects { 0 };
    std::shared_ptr<LogRecorder> log = std::make_shared<LogRecorder>();

private:
    QCCompLib::EthernetConnection& m_connection;
};

// A gateway on loopback TCP and the IP runtime's side of it: event queue, Ethernet connection
// and the discovery's links through it.
struct TcpGatewayLinks {
    TcpGatewayLinks()
    {
        events.start();
        registered = events.registerObserver(&connection);
    }
    ~TcpGatewayLinks()
    {
        events.unregisterObserver(&connection);
        events.stop();
    }

    IpGatewaySimulator gateway;
    QCCompLib::ActiveObject events { "RuntimeAO_IPv4" };
    QCCompLib::EthernetConnection connection { "IPv4", nullptr, &events };
    ConnectionLinks links { connection };
    bool registered = false;
};

} // namespace ipnet_test
