#pragma once
#include "runtime/core/connection/Connection.h"
#include "runtime/core/ethernet/IEthernetConnection.h"

#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace QCCompLib {

class EthernetPort;

// The connection of an IP runtime: each IP device is reached over a TCP link of its own, with
// one port and one end point per device address. Received chunks come back named by the
// device's address and go to that device's end point alone.
class EthernetConnection : public IEthernetConnection, public Connection {
public:
    EthernetConnection(std::string name, ITaskScheduler* taskScheduler, ActiveObject* activeObject);
    ~EthernetConnection() override;

    using Connection::addObserver;
    using Connection::removeObserver;
    void addObserver(void* observer) override;
    void removeObserver(void* observer) override;
    std::string portInfoText(int index) override;
    int open(std::string address, int port, std::string protocol, int option, std::string mode) override;
    int close() override;

    // The end point of the device at the address, linked over TCP to the port (987 gives the
    // legacy framing). An address already linked, or being linked by another caller at the
    // same moment, gives that same end point. Empty when the link cannot be made; nothing of
    // the attempt is kept.
    std::shared_ptr<EndPoint> connectDevice(const std::string& address, std::uint16_t port);
    // Closes the address's link and drops its end point and port; 0. An end point that is no
    // longer the address's own (an earlier link to it) leaves the current link alone.
    int disconnectDevice(std::shared_ptr<EndPoint> endPoint, const std::string& address);
    // Disconnects and links again to the end point's address and port: the new end point, or
    // empty when the link cannot be made.
    std::shared_ptr<EndPoint> reconnectDevice(std::shared_ptr<EndPoint> endPoint);

    bool isIpConnection() override { return true; }
    // The port of the device at the address; empty when none.
    std::shared_ptr<IDevice_s> findPort(const std::string& address) override;

protected:
    // Makes the ports, the devices' and the connection's own.
    virtual std::shared_ptr<EthernetPort> makePort(const std::string& protocol, const std::string& mode);

private:
    std::shared_ptr<EndPoint> linkDevice(const std::string& address, std::uint16_t port);
    std::shared_ptr<EndPoint> listedEndPoint(const std::string& address);
    // Takes the address's port out of the map when it is that port, and closes it.
    void dropPort(const std::string& address, const std::shared_ptr<EthernetPort>& port);

    std::mutex m_ethernetObserversMutex;
    std::list<void*> m_ethernetObservers;
    // Serialises the opens and closes of the connection's own port. They wait for the port's
    // reader thread, whose observers may link, unlink and look up devices: that takes the port
    // map's lock, never this one.
    std::mutex m_ownPortMutex;
    // Guards the port map, for a moment at a time.
    std::mutex m_portsMutex;
    std::map<std::string, std::shared_ptr<EthernetPort>> m_ports;
    // Addresses whose link is being made, with the outcome that every caller for it gets.
    // Taken before the end-point lock, never while holding it.
    std::mutex m_connectingMutex;
    std::map<std::string, std::shared_future<std::shared_ptr<EndPoint>>> m_connecting;
};

} // namespace QCCompLib
