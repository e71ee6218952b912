#pragma once
#include "common/observers/ObserverList.h"
#include "runtime/core/mdns/IMulticastSocket.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DeviceLib {

// The multicast socket over asio. The asio objects live in the source file only.
class MulticastSocket_Boost : public IMulticastSocket {
public:
    explicit MulticastSocket_Boost(std::string name);
    ~MulticastSocket_Boost() override;
    MulticastSocket_Boost(const MulticastSocket_Boost&) = delete;
    MulticastSocket_Boost& operator=(const MulticastSocket_Boost&) = delete;

    int send(const void* data, std::size_t length) override;
    int close() override;
    int open(std::uint16_t port, int family, std::string group, std::string interfaceAddress) override;
    bool isOpen() override;
    int addObserver(IMulticastSocketObserver* observer) override;
    void notifyObservers(std::string sender, const void* data, std::size_t length) override;

    // Receive failures since open (each reported to the observers).
    unsigned receiveErrors() const;

    struct Io;

private:
    void notifyReceiveError(const std::string& message);

    const std::string m_name;
    CommonLib::ObserverList<IMulticastSocketObserver> m_observers;
    std::mutex m_ioMutex; // guards m_io against a close racing a send
    std::unique_ptr<Io> m_io;
};

} // namespace DeviceLib
