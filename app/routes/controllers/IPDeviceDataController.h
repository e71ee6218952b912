#pragma once
#include "app/routes/controllers/IController.h"
#include "common/tasks/Timer.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class MessageContainer;
struct IPDeviceDataClient_pimpl;

// The "IPDeviceData" controller: the client for the data stream of an IP gateway. It receives
// bare BST messages over UDP or TCP on its own socket and I/O thread; NMEA 0183 sentences
// (kind 157, after a 2-byte header) and NMEA 2000 messages (kind 208, after a 13-byte header)
// go into the container's queue, and the "Data_pump" timer moves them into the table twice a
// second. It has no routes; the IP device map controller hands it the adapter and deactivates it
// as discovery stops, and the main frame deactivates it as it closes. Nothing in the program
// activates it, so the IP Data View pane stays empty; whoever activates it starts the stream.
//
// Where the stream comes from: the data server set with setDataServer, or else the IP device
// selected in the "IPDeviceMap" list (its address, the device port, TCP). The UDP client takes
// datagrams only from that host's address; others are dropped and counted. A failed
// activation leaves the client stopped with an error reply, so the next one tries again; a TCP
// receive error is reported and the next activation reconnects.
class IPDeviceDataController : public IController,
                               public CommonLib::IDeserialiserObserver,
                               public CommonLib::Timer::ITimerObserver {
public:
    static constexpr std::size_t kHistoryLimit = 10000;
    static constexpr std::uint32_t kPumpPeriodMs = 500;
    static constexpr std::size_t kReceiveBufferSize = 1024;
    static constexpr std::uint8_t kN183Kind = 157;
    static constexpr std::uint8_t kN2kKind = 208;
    static constexpr std::size_t kN183HeaderSize = 2;
    static constexpr std::size_t kN2kHeaderSize = 13;

    IPDeviceDataController(const std::string& displayName, std::shared_ptr<RuntimeManager> runtimeManager,
        std::shared_ptr<RouteHandler> routeHandler);
    ~IPDeviceDataController() override;

    void setAdapter(const std::string& adapter);
    std::string adapter();
    // transport "UDP" selects UDP (port is then the local port), any other text TCP. Taken at
    // the next activation; an empty host goes back to the selected IP device.
    void setDataServer(const std::string& transport, const std::string& host, const std::string& port);

    void activate() override;
    void deactivate() override;
    bool isRunning() const { return m_running; }

    void onDeserialiseError(int /*code*/) override { }
    void onMessage(ByteZoz* message, std::uint8_t kind, bool kindGiven) override;
    void onRaw(const ByteZoz* /*view*/) override { }
    void onTimer() override;

    std::shared_ptr<MessageContainer> container() const { return m_container; }
    // Datagrams from any host but the data server's.
    std::uint64_t refusedDatagrams() const { return m_refusedDatagrams; }
    // Frames of a known kind too short for their header or too long for a message.
    std::uint64_t refusedFrames() const { return m_refusedFrames; }

private:
    struct Stream {
        bool udp = false;
        std::string host;
        std::string port;
    };

    // The explicit data server, else the selected IP device; false with the reason when neither
    // gives a host and a port.
    bool streamSettings(Stream& stream, std::string& reason);
    // The I/O thread's loops.
    void readTcp();
    void receiveUdp();
    // Stops with m_lifeLock held: timer, sockets (on the I/O thread), thread, table.
    void stop();
    CommonLib::IGridObserver* detailsObserver();

    std::shared_ptr<MessageContainer> m_container;
    std::mutex m_settingsLock; // the texts below
    std::string m_adapter;
    std::string m_transport;
    std::string m_host;
    std::string m_port;

    std::mutex m_lifeLock; // activate and deactivate against each other
    std::unique_ptr<CommonLib::Timer> m_pump;
    std::unique_ptr<IPDeviceDataClient_pimpl> m_client;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_linkUp { false };
    std::atomic<std::uint64_t> m_refusedDatagrams { 0 };
    std::atomic<std::uint64_t> m_refusedFrames { 0 };
};
