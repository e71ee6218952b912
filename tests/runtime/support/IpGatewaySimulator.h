#pragma once
#include "runtime/support/GatewaySimulator.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace CommonLib {
class BDTPDeserialiser;
}

// An IP gateway on a loopback TCP port of its own choosing. It takes any number of links and
// speaks the IP framing ("QVN1" frames) or, as older devices do, bare BST messages. The
// answers are GatewaySimulator's own: one runs behind a pseudo-terminal, and every message is
// carried across in the other framing, so replies, settings and the requests kept are those of
// the serial simulator. Answers go to every open link.
class IpGatewaySimulator {
public:
    using Bytes = GatewaySimulator::Bytes;
    enum class Framing { Ip, Legacy };

    // Listens on host (a loopback address) at port (0: one the system picks) and starts answering.
    explicit IpGatewaySimulator(Framing framing = Framing::Ip,
        GatewaySimulator::Identity identity = GatewaySimulator::Identity(), const std::string& host = "127.0.0.1",
        std::uint16_t port = 0);
    ~IpGatewaySimulator();
    IpGatewaySimulator(const IpGatewaySimulator&) = delete;
    IpGatewaySimulator& operator=(const IpGatewaySimulator&) = delete;

    bool ready() const { return m_thread.joinable(); }
    const std::string& host() const { return m_host; }
    std::uint16_t port() const { return m_port; }
    GatewaySimulator& gateway() { return *m_gateway; }

    // One BST message to every open link, in the simulator's framing.
    void sendMessage(const Bytes& message);
    // Closes every open link from the gateway's side.
    void dropLinks();

    // Links taken since the start; links open now.
    std::size_t linksAccepted() const;
    std::size_t linksOpen() const;
    bool waitForAccepted(std::size_t count, int limitMs = 5000) const;
    bool waitForOpen(std::size_t count, int limitMs = 5000) const;
    // Every byte received on any link, framing and all.
    Bytes rawReceived() const;
    bool waitForBytes(std::size_t count, int limitMs = 5000) const;

private:
    struct Link;

    void run();
    void accept();
    // A link that ended is dropped.
    void readLink(Link& link);
    void readGateway();
    void toGateway(const Bytes& message);
    void toLinks(const Bytes& message);
    Bytes framed(const Bytes& message) const;
    void dropLink(int fd);

    const Framing m_framing;
    const std::string m_host;
    std::uint16_t m_port = 0;
    int m_listen = -1;
    int m_master = -1;
    int m_wake[2] = { -1, -1 };
    std::unique_ptr<GatewaySimulator> m_gateway;
    std::unique_ptr<CommonLib::BDTPDeserialiser> m_fromGateway;
    std::unique_ptr<CommonLib::IDeserialiserObserver> m_gatewayRelay;
    std::thread m_thread;

    mutable std::mutex m_mutex; // guards what follows; held while writing to the links
    mutable std::condition_variable m_changed;
    std::vector<std::unique_ptr<Link>> m_links;
    std::size_t m_accepted = 0;
    Bytes m_raw;
};
