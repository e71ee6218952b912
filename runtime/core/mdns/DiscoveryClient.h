#pragma once
#include "runtime/core/mdns/IMulticastSocket.h"
#include "runtime/core/mdns/ServiceBrowse.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Discovery {

// The multicast socket of one browse and its guard.
class Node : public DeviceLib::IMulticastSocketObserver {
public:
    static constexpr const char* kDomain = ".local";

protected:
    std::string m_fullServiceName; // type + ".local"; empty when no socket could be made
    int m_family = 0;
    std::unique_ptr<DeviceLib::IMulticastSocket> m_socket;
    std::mutex m_clientMutex; // guards m_socket
};

// Sends the queries of one browse and hands each usable answer of every received response to
// its observer, always with the address the answer came from.
class Client : public Node {
public:
    class Observer {
    public:
        virtual void onPtrRecord(const std::string& sender, const std::string& instance) = 0;
        virtual void onSrvRecord(
            const std::string& sender, const std::string& owner, const std::string& host, const std::string& port)
            = 0;
        virtual void onAddressRecord(const std::string& sender, const std::string& owner, const std::string& address)
            = 0;
        virtual void onTxtRecord(const std::string& sender, const std::vector<std::string>& strings) = 0;
        virtual void onMessageDone(const std::string& sender) = 0;

    protected:
        ~Observer() = default;
    };

    using SocketFactory = std::function<DeviceLib::IMulticastSocket*()>;

    Client(Observer* observer, std::uint16_t queryId);
    ~Client() override;

    // Opens a socket for the browse; false when none could be made. A socket whose open failed
    // stays attached and silent (an IPv6 browse always ends so).
    bool start(const ServiceBrowse& browse, std::string interfaceAddress);
    void stop();

    void queryService();
    void queryInstance(const std::string& instance);
    void queryHost(const std::string& host);
    void query(const std::string& name, int type);
    void send(const void* data, std::size_t length);

    void onDatagram(std::string sender, const void* data, std::size_t length) override;
    void onReceiveError(const std::string& message) override;

    const std::string& fullServiceName() const { return m_fullServiceName; }
    unsigned receiveErrors() const { return m_receiveErrors; }
    // Where sockets come from (tests put a fake in).
    void setSocketFactory(SocketFactory factory) { m_factory = std::move(factory); }

private:
    const std::uint16_t m_queryId;
    Observer* const m_observer;
    SocketFactory m_factory;
    std::atomic<unsigned> m_receiveErrors { 0 };
};

} // namespace Discovery
