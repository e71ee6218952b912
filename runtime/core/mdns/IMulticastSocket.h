#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace DeviceLib {

class IMulticastSocketObserver {
public:
    virtual ~IMulticastSocketObserver() = default;
    // On the socket's receive thread. sender is the dotted IPv4 text of the datagram's source.
    virtual void onDatagram(std::string sender, const void* data, std::size_t length) = 0;
    // On the receive thread: a receive failed (the text says why); receiving starts again.
    virtual void onReceiveError(const std::string& /*message*/) { }
};

// A UDP multicast endpoint: receives what is sent to the group on one thread and sends to the
// group from another socket on a second thread. The sending socket's own port (one the system
// picks) is read on the receive thread as well, for the unicast replies that responders send
// there; those from another port than the group's or from off the local link are dropped.
// Observers hear both reads alike, one datagram at a time, in the order they arrive. IPv4 only.
class IMulticastSocket {
public:
    // Datagrams up to this size arrive whole (jumbo frames); longer ones arrive cut.
    static constexpr std::size_t kReceiveBufferSize = 9000;

    // A new socket, nothing opened; the caller owns it. Its threads are named name + "_rx" and
    // name + "_tx".
    static IMulticastSocket* create(const char* name);

    virtual ~IMulticastSocket() = default;
    // 0 when the datagram was handed to the transmit thread; QVN_ERR_MULTICAST_SOCKET when not open.
    virtual int send(const void* data, std::size_t length) = 0;
    // Forgets the observers, stops both threads (and with them both reads). 0, or
    // QVN_ERR_MULTICAST_SOCKET on a system error.
    virtual int close() = 0;
    // family 0 (IPv4) only. An empty or unreadable interface address means the default
    // interface. 0, or QVN_ERR_MULTICAST_SOCKET.
    virtual int open(std::uint16_t port, int family, std::string group, std::string interfaceAddress) = 0;
    virtual bool isOpen() = 0;
    // 0, or QVN_ERR_OBSERVER_REGISTERED when already listed. Close empties the list.
    virtual int addObserver(IMulticastSocketObserver* observer) = 0;
    virtual void notifyObservers(std::string sender, const void* data, std::size_t length) = 0;
};

} // namespace DeviceLib
