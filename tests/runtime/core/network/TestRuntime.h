#pragma once
#include "common/logging/ILogger.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/IRuntime.h"
#include "runtime/core/connection/Connection.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace network_test {

// Keeps every logged line, for tests that wait for what a worker thread logged.
class RecordingLogger : public CommonLib::NullLogger {
public:
    using Line = std::pair<int, std::string>;
    using Hook = std::function<void(const Line&)>;

    void logRow(int code, std::string text, std::string) override;
    std::vector<Line> lines() const;
    std::size_t count(const std::string& text) const;
    // Whether the line has been logged at least times times within a few seconds.
    bool waitFor(const std::string& text, std::size_t times = 1, int limitMs = 10000) const;
    // Runs on the logging thread once the line is kept.
    void setHook(Hook hook);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Line> m_lines;
    Hook m_hook;
};

// A serial connection over a pty's near end, as a runtime holds it.
class PtyConnection : public QCCompLib::Connection {
public:
    static constexpr unsigned kBaud = 115200;

    explicit PtyConnection(QCCompLib::ActiveObject* queue);
    ~PtyConnection() override;
    int open(const std::string& path);
    void close();
};

// The runtime as the network view and the local discovery see it: one running event queue, the
// local end point on a serial link, the protocol switch of a runtime, the NMEA 2000 traffic
// interface and ISO requests (which it also records). The rest answers QVN_ERR_NO_OBJECT or nothing.
class TestRuntime : public QCCompLib::IRuntime {
public:
    // Without a path there is no port: not live, and no end point.
    explicit TestRuntime(const std::string& portPath = std::string());
    ~TestRuntime() override;

    QCCompLib::ActiveObject& queue() { return m_queue; }
    std::shared_ptr<RecordingLogger> logger() const { return m_logger; }
    void setNetwork(QCCompLib::INetwork_s* network) { m_network = network; }
    bool isOpen() const { return m_open; }

    struct IsoRequest {
        std::uint32_t pgn;
        std::uint8_t destination;
        bool operator==(const IsoRequest&) const = default;
    };
    std::vector<IsoRequest> isoRequests() const;
    bool waitForIsoRequest(const IsoRequest& request, std::size_t times = 1, int limitMs = 10000) const;
    int modeSwitches() const { return m_modeSwitches.load(); }
    // Operating-mode commands still waiting for their answer when the last switch began.
    std::size_t waitingAtSwitch() const { return m_waitingAtSwitch.load(); }

    // IRuntime
    bool isLiveDevice() override { return m_open; }
    std::shared_ptr<QCCompLib::EndPoint> connectIpDevice(std::string, int) override { return nullptr; }
    std::shared_ptr<QCCompLib::EndPoint> getRemoteEndPoint(std::uint8_t) override { return nullptr; }
    std::shared_ptr<QCCompLib::EndPoint> getEndPoint() override;
    int disconnectIpDevice(std::shared_ptr<QCCompLib::EndPoint>) override { return 0; }
    std::shared_ptr<QCCompLib::EndPoint> reconnectIpDevice(std::shared_ptr<QCCompLib::EndPoint>) override
    {
        return nullptr;
    }
    int setNmea0183Mode() override { return setProtocolMode(1); }
    int setBstMode() override { return setProtocolMode(0); }
    int setRemoteIpMode() override { return setProtocolMode(3); }
    int setMode4() override { return setProtocolMode(4); }
    int setRawAsciiMode() override { return setProtocolMode(5); }
    int setN2kAsciiMode() override { return setProtocolMode(6); }
    int setProtocolMode(int mode) override;
    void setLogger(std::shared_ptr<CommonLib::ILogger>) override { }
    std::shared_ptr<CommonLib::ILogger> getLogger() override { return m_logger; }
    int sendIsoRequest(std::uint32_t pgn, std::uint8_t destination) override;
    QCCompLib::INetwork_s* getN2kNetwork() override { return m_network; }
    QCCompLib::IEthernetNetwork* getEthernetNetwork() override { return nullptr; }
    QCCompLib::IDeviceService_s* getDeviceService() override { return nullptr; }
    QCCompLib::ISerialConnection* getSerialConnection() override { return nullptr; }
    QCCompLib::IEthernetConnection* getEthernetConnection() override { return nullptr; }
    QCCompLib::IFileConnection* getFileConnection() override { return nullptr; }

    // Traffic interfaces: NMEA 2000 through the local protocol, the others refused.
    int startDataLog(const char*, int) override { return 0; }
    int setDataLogBudget(std::uint64_t) override { return 0; }
    bool isDataLogBudgetSpent() override { return false; }
    int stopDataLog() override { return 0; }
    int addObserver(QCCompLib::INMEA2kObserver_s* observer) override;
    int removeObserver(QCCompLib::INMEA2kObserver_s* observer) override;
    int clearObservers() override { return -1998; }
    int send(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length,
        const std::uint8_t* data) override;
    int addObserver(QCCompLib::INMEA183Observer*) override { return -1998; }
    int removeObserver(QCCompLib::INMEA183Observer*) override { return -1998; }
    int send(const char*) override { return -1998; }
    int addObserver(QCCompLib::IBstObserver*) override { return -1998; }
    int removeObserver(QCCompLib::IBstObserver*) override { return -1998; }
    int send(std::uint8_t, std::uint8_t, const void*) override { return -1998; }
    int addObserver(QCCompLib::IMDTObserver*) override { return -1998; }
    int removeObserver(QCCompLib::IMDTObserver*) override { return -1998; }
    int sendRecord(ByteZoz) override { return -1998; }
    int sendMessage(std::shared_ptr<QCCompLib::CanFrameRecord>) override { return -1998; }

private:
    QCCompLib::ActiveObject m_queue { "RuntimeAO_test" };
    std::unique_ptr<PtyConnection> m_connection;
    bool m_open = false;
    std::shared_ptr<RecordingLogger> m_logger = std::make_shared<RecordingLogger>();
    QCCompLib::INetwork_s* m_network = nullptr;
    std::atomic<int> m_modeSwitches { 0 };
    std::atomic<std::size_t> m_waitingAtSwitch { 0 };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<IsoRequest> m_isoRequests;
};

} // namespace network_test
