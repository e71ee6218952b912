#pragma once
#include "app/routes/runtime/DeviceTableServices.h"
#include "app/routes/runtime/UnitsHeard.h"
#include "model/devices/IDeviceRecords.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace CommonLib {
class ILogger;
class Task;
class TaskGroup;
} // namespace CommonLib

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace QCCompLib {
class EndPoint;
class IEthernetNetwork;
class INetworkObserver_s;
class INetwork_s;
class IDeviceServiceObserver_s;
class IRuntime;
class ISerialConnection;
class IUnsolicitedObserver;
} // namespace QCCompLib

// The program's only owner of the communications runtime: creates the "Serial" and "IPv4"
// runtimes through the library's entry points and destroys them at exit, opens and closes the
// COM port, registers the controllers' observers, chooses the end point of a device, finds
// devices by NAME and owns the "Toolkit Task" and "Toolkit TaskGroup" workers. Always owned by
// a shared pointer.
//
// The commands of its workers and the controllers' calls on them hold the manager by a shared
// copy while they use it, so the last owner may let go on one of its own workers (the program
// ends while a device command waits for its answer). That worker cannot wait for itself: the
// closing (both workers stopped once their command or run has ended, the commands still queued
// released, the port closed and both runtimes destroyed) then goes on on a thread of its own,
// and the destructor returns at once. Anywhere else the destructor closes everything itself.
class RuntimeManager : public std::enable_shared_from_this<RuntimeManager>, public QuorKitLib::IDeviceRecords {
public:
    static constexpr int kIpDevicePort = 50152;

    RuntimeManager();
    virtual ~RuntimeManager();
    RuntimeManager(const RuntimeManager&) = delete;
    RuntimeManager& operator=(const RuntimeManager&) = delete;

    // Forwarded to the program logger; nothing (0) without one.
    virtual void logFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void logCodeFormat(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    virtual void logText(const std::string& text);
    virtual void log(int code, const std::string& text);
    virtual void logBlank(int unused);
    virtual void clearLog();
    virtual int exportLog(const std::string& path, bool fullPath, bool header);

    // Created on first use; a runtime the library cannot create raises std::runtime_error.
    QCCompLib::IRuntime* getSerialRuntime(std::uint8_t flag = 0);
    QCCompLib::IRuntime* getIpRuntime(std::uint8_t flag = 0);
    QCCompLib::INetwork_s* getN2kNetwork();
    QCCompLib::IEthernetNetwork* getEthernetNetwork();
    std::shared_ptr<CommonLib::Task> getTask() const { return m_task; }
    std::shared_ptr<CommonLib::TaskGroup> getTaskGroup() const { return m_taskGroup; }
    // What the device tables need of this manager, sharing its life.
    std::shared_ptr<BLLayerLib::IRuntimeManager> deviceTableServices();

    // Hands the logger to both runtimes, creating them first; an empty one detaches it.
    void setLogger(std::shared_ptr<CommonLib::ILogger> logger);
    std::shared_ptr<CommonLib::ILogger> getLogger() const;

    // Raises QuorErr with the runtime's code (QVN_ERR_PORT_OPEN_FAILED for every refusal of the
    // port; QVN_ERR_PORT_NOT_OPEN when the connection reports success but no open port) and a text
    // that says what the system said (portOpenFailureText: the "already open" text for a port
    // another open or another program holds alone).
    void openComPort(const std::string& portName, const std::string& friendlyName, unsigned baud);
    // 0 when nothing was open; a failed close raises QuorErr with its code.
    int closeComPort();
    bool isComPortOpen();
    int setRemoteTimeoutLoad(unsigned load);
    std::uint8_t getReceiveLoad();
    int getLocalCommandTimeout();
    int getRemoteCommandTimeout();

    void startN2kNetwork();
    void stopN2kNetwork();
    int startDeviceService();
    int stopDeviceService();
    void addNetworkObserver(QCCompLib::INetworkObserver_s* observer);
    void removeNetworkObserver(QCCompLib::INetworkObserver_s* observer);
    int addIpNetworkObserver(QCCompLib::INetworkObserver_s* observer);
    int removeIpNetworkObserver(QCCompLib::INetworkObserver_s* observer);
    void addDeviceServiceObserver(QCCompLib::IDeviceServiceObserver_s* observer);
    void removeDeviceServiceObserver(QCCompLib::IDeviceServiceObserver_s* observer);
    void addUnsolicitedObserver(QCCompLib::IUnsolicitedObserver* observer);
    void removeUnsolicitedObserver(QCCompLib::IUnsolicitedObserver* observer);

    std::shared_ptr<QCCompLib::EndPoint> getLocalEndPoint();
    std::shared_ptr<QCCompLib::EndPoint> getRemoteEndPoint(std::uint8_t sourceAddress);
    std::shared_ptr<QCCompLib::EndPoint> getDeviceEndPoint(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device);

    // By NAME; empty when the network does not know it. refresh asks the network once more
    // when the first look finds nothing. Each call reads into its own map, so any thread may
    // look devices up (the runtime workers do, through the device list refresh).
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> findIpDevice(std::uint64_t id, bool refresh);
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> findN2kDevice(std::uint64_t id, bool refresh);
    // The IP network's record first, else the NMEA 2000 one.
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> findDevice(std::uint64_t id, bool refresh);
    // The record findDevice copies: the IP network's first, else the NMEA 2000 one.
    bool updateDevice(std::uint64_t id, const std::function<void(QuorKitLib::NMEADeviceInfo&)>& change) override;

    // What the exchanges with devices have heard of their units, for the exchanges after them;
    // shared, so that an exchange still under way when the manager goes keeps it.
    std::shared_ptr<UnitsHeard> unitsHeard() const { return m_unitsHeard; }

private:
    // One log line of code with the formatted text; nothing without a logger.
    void logFormatted(int code, const char* format, va_list args);
    QCCompLib::ISerialConnection* serialConnection();

    const std::uint64_t m_number; // tells this manager's workers from any other's
    mutable std::mutex m_runtimesLock; // creation of the two runtimes and the logger
    QCCompLib::IRuntime* m_serialRuntime = nullptr; // owned, released with DestroyRuntime
    QCCompLib::IRuntime* m_ipRuntime = nullptr; // owned, released with DestroyRuntime
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::shared_ptr<CommonLib::Task> m_task;
    std::shared_ptr<CommonLib::TaskGroup> m_taskGroup;
    DeviceTableServices m_tableServices { *this };
    std::shared_ptr<UnitsHeard> m_unitsHeard = std::make_shared<UnitsHeard>();
};

// The program's debug-text sink: with true installs debugOutputCallback (300-byte buffer) in the
// debug-text hook and turns the output on; with false removes it.
void installDebugOutput(bool enable);
// Writes ">> Error <code> >> " for a negative code, then "QCC:: " and the text, with one line end,
// to the debugger output while the output is on. Returns 0.
int debugOutputCallback(int code, const char* text);
// The line debugOutputCallback writes.
std::string debugOutputLine(int code, const char* text);
