#pragma once
#include "runtime/core/IRuntime.h"
#include "runtime/core/runtime/TrafficForwarders.h"
#include "runtime/core/services/TaskScheduler.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace QCCompLib {

class ActiveObject;
class Connection;
class DeviceService;
class EthernetNetwork;
class IActiveObjectObserver_s;
class N2KNetwork;

// The whole communications stack for one medium: a serial port (kind 0), the IP devices
// (kind 1) or a recorded traffic log (kind 2). It owns its event queue, task scheduler,
// connection and services; the desktop program reaches everything through it. The library's
// millisecond time base is the process-wide tick, which needs no thread. No service is
// started here.
class Runtime : public IRuntime,
                public Nmea2kTraffic,
                public Nmea183Traffic,
                public BstTraffic,
                public MdtTraffic,
                public RawAsciiTraffic,
                public N2kAsciiTraffic {
public:
    static constexpr std::uint8_t kSerial = 0;
    static constexpr std::uint8_t kIp = 1;
    static constexpr std::uint8_t kRecorded = 2;

    // Returns once the event queue's worker runs. When a part cannot be built, what was
    // started is stopped again before the exception leaves.
    Runtime(std::string name, std::uint8_t connectionKind, std::uint8_t bstOnlyDiscovery);
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    int startDataLog(const char* prefix, int addTimestamp) override;
    int stopDataLog() override;
    int setDataLogBudget(std::uint64_t bytes) override;
    bool isDataLogBudgetSpent() override;

    bool isLiveDevice() override;
    std::shared_ptr<EndPoint> connectIpDevice(std::string address, int port) override;
    std::shared_ptr<EndPoint> getRemoteEndPoint(std::uint8_t deviceAddress) override;
    std::shared_ptr<EndPoint> getEndPoint() override;
    int disconnectIpDevice(std::shared_ptr<EndPoint> endPoint) override;
    std::shared_ptr<EndPoint> reconnectIpDevice(std::shared_ptr<EndPoint> endPoint) override;

    int setNmea0183Mode() override { return setProtocolMode(1); }
    int setBstMode() override { return setProtocolMode(0); }
    int setRemoteIpMode() override { return setProtocolMode(3); }
    int setMode4() override { return setProtocolMode(4); }
    int setRawAsciiMode() override { return setProtocolMode(5); }
    int setN2kAsciiMode() override { return setProtocolMode(6); }
    int setProtocolMode(int mode) override;

    void setLogger(std::shared_ptr<CommonLib::ILogger> logger) override;
    std::shared_ptr<CommonLib::ILogger> getLogger() override;
    // An ISO request (PGN 59904) for pgn to one device, or to all (255) for the address claim
    // only. QVN_ERR_ISO_DESTINATION for a refused destination; else the send's result.
    int sendIsoRequest(std::uint32_t pgn, std::uint8_t destination) override;

    INetwork_s* getN2kNetwork() override;
    IEthernetNetwork* getEthernetNetwork() override;
    IDeviceService_s* getDeviceService() override;
    ISerialConnection* getSerialConnection() override;
    IEthernetConnection* getEthernetConnection() override;
    IFileConnection* getFileConnection() override;

    virtual bool registerObserver(IActiveObjectObserver_s* observer);
    virtual int unregisterObserver(IActiveObjectObserver_s* observer);

    // The local end point's current protocol; empty without one.
    std::shared_ptr<Protocol> currentProtocol();
    int changeObservers(const std::function<int(Protocol&)>& change) override;
    int useLink(const std::function<int(Protocol&)>& use) override;
    Connection* connection() { return m_connection.get(); }
    const std::string& name() const { return m_name; }

private:
    // Stops and releases everything that exists, in the order that lets each part's threads
    // end before what they use goes.
    void tearDown();
    void drainTaskScheduler();

    std::mutex m_mutex; // guards the two loggers
    std::string m_name;
    TaskScheduler m_taskScheduler;
    std::unique_ptr<ActiveObject> m_activeObject;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<N2KNetwork> m_n2kNetwork;
    std::unique_ptr<EthernetNetwork> m_ethernetNetwork;
    std::unique_ptr<DeviceService> m_deviceService;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::shared_ptr<CommonLib::ILogger> m_nullLogger;
};

} // namespace QCCompLib
