#pragma once
#include "runtime/core/ethernet/BoostTCPClient.h"
#include "runtime/core/ethernet/ISocketObserver.h"
#include "runtime/protocol/ports/IDevice_s.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace QCCompLib {

// The port of one IP device: a TCP client link to the device's address. Only protocol "tcp" in
// mode "client" makes a working port. Received chunks reach the observers under the device's
// address, so that the connection hands them to that device's end point. When the link goes
// away under the port (the device closes it or it fails) the port is closed and its observers
// hear first onError(QVN_ERR_PORT_SYSTEM_ERROR) and then onDisconnect, as they do from a serial port.
class EthernetPort : public IDevice_s,
                     public DeviceLib::ISocketObserver,
                     public std::enable_shared_from_this<EthernetPort> {
public:
    EthernetPort(std::string protocol, std::string mode,
        unsigned connectTimeoutMs = DeviceLib::BoostTCPClient::kDefaultConnectTimeoutMs);
    ~EthernetPort() override;

    // -3 when the port is not a TCP client; else the client's connect over IPv4: 0, or QVN_ERR_MULTICAST_SOCKET
    // (refused, not made within the time-out, or the address does not resolve).
    int openClient(const char* address, std::uint16_t port) override;
    // Ends the link; 0.
    int close() override;
    bool isOpen() override;
    bool isLive() override { return true; }
    // The client's write (0, QVN_ERR_MULTICAST_SOCKET when the link is not up, QVN_ERR_TCP_WRITE, QVN_ERR_PORT_WRITE_BACKLOG when the peer does not
    // read and the client's write queue is full, also told to the observers' onError); QVN_ERR_MULTICAST_SOCKET
    // when the port is not a TCP client.
    int write(const void* data, std::size_t length) override;
    // No load is measured on a TCP link: 0.
    int getReceiveLoad(char* percent) override;

    const std::string& protocol() const { return m_protocol; }
    const std::string& mode() const { return m_mode; }

    void onData(std::string remote, const void* data, std::size_t length) override;
    void onDisconnect() override;
    void onConnect() override;

private:
    const std::string m_protocol;
    std::string m_mode;
    std::unique_ptr<DeviceLib::BoostTCPClient> m_client;
    std::atomic<bool> m_open { false };
};

} // namespace QCCompLib
