#pragma once
#include "runtime/core/ethernet/BoostSocketClient.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace DeviceLib {

// A TCP client over asio: connects within a time-out of its own, reads on its own thread and
// hands every chunk to its observers, and sends queued chunks one after another, whole and in
// call order. When the link goes away under it (the peer closes it, or it fails) the client
// closes its socket and its observers hear onDisconnect. The asio objects live in the source
// file only.
class BoostTCPClient : public BoostSocketClient {
public:
    static constexpr std::size_t kReadBufferSize = 1500;
    // Bytes queued for sending and not yet taken by the peer. Bulk writes of a few MiB are
    // queued whole; a link this far behind has a peer that does not read, and queueing more
    // would only exhaust memory.
    static constexpr std::size_t kWriteQueueLimit = 16 * 1024 * 1024;
    // A device on the local network answers a connect within milliseconds; the system's own
    // limit (minutes) would hold up whoever asked for the link.
    static constexpr unsigned kDefaultConnectTimeoutMs = 5000;

    explicit BoostTCPClient(unsigned connectTimeoutMs = kDefaultConnectTimeoutMs);
    ~BoostTCPClient() override;

    // Family 0 IPv4, 1 IPv6. Closes any earlier link first. 0, or QVN_ERR_MULTICAST_SOCKET for another family, a
    // host that does not resolve, a refused connect or one not made within the time-out, and
    // when called from an observer on the reader thread.
    virtual int connect(std::uint16_t port, int family, const char* host);
    // Queues a copy of the bytes: 0; QVN_ERR_MULTICAST_SOCKET when not connected; QVN_ERR_TCP_WRITE when it cannot be queued;
    // QVN_ERR_PORT_WRITE_BACKLOG when the bytes would take the queue beyond kWriteQueueLimit (nothing is queued).
    virtual int write(const void* data, std::size_t length);
    // 0, or QVN_ERR_MULTICAST_SOCKET when the shutdown reported an error; the reader thread is ended either way
    // (from an observer on the reader thread, by the next close or the destructor).
    virtual int close();
    virtual bool isOpen();

    struct Io;

private:
    // The caller holds m_lifecycleMutex and is not the reader thread.
    int closeLink();
    std::shared_ptr<Io> currentIo();

    const unsigned m_connectTimeoutMs;
    // Serialises connects and closes from the callers' threads, so that one reader thread is
    // started and joined at a time.
    std::mutex m_lifecycleMutex;
    std::mutex m_ioMutex; // guards m_io against a write racing a close
    std::shared_ptr<Io> m_io;
    std::thread m_reader;
};

} // namespace DeviceLib
