#pragma once
#include "common/observers/ObserverList.h"
#include "runtime/core/IActiveObjectObserver_s.h"
#include "runtime/core/connection/IAsyncConnection_s.h"
#include "runtime/core/connection/RollingEblLog.h"
#include "runtime/core/ports/IDeviceDataTarget.h"
#include "runtime/core/serial/ITrafficLogs.h"
#include "runtime/protocol/timeouts/CommandTimeout.h"
#include "runtime/protocol/modes/ILinkHost.h"

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QCCompLib {

class ActiveObject;
class EndPoint;
class ITaskScheduler;

// What a runtime talks through: the current port, the locally attached device's end point,
// the end points of further devices reached through the same link, the command time-out
// policies of each kind of link, and the pair of traffic logs. The end points it makes borrow its
// policies; when it goes it retires every one still held anywhere, so that a caller that kept one
// gets QVN_ERR_NO_OBJECT from it and nothing of the connection is touched. Received bytes come back from
// the port as events on the runtime's queue and are fed, on its worker, into the
// deserialisers of the end points they belong to; what an IP device's reader finds also
// reaches the local end point's stream, where the runtime's observers listen. The serial, IP and recorded-file
// connections derive from it and say how ports are opened and end points made.
class Connection : public IActiveObjectObserver_s,
                   public IAsyncConnection_s,
                   public ILinkHost,
                   public IDeviceDataTarget,
                   public ITrafficLogs {
public:
    Connection(std::string name, ITaskScheduler* taskScheduler, ActiveObject* activeObject);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void onEvent(ActiveObjectEvent* event) override;
    // Lets go of the end point's protocol and drops it from the list; 0 in every case.
    virtual int removeEndPoint(std::shared_ptr<EndPoint> endPoint);
    // True while a serial or TCP port is the current port; a replayed recording is not live.
    virtual bool isLiveDevice();

    int addObserver(IConnectionObserver* observer) override;
    int removeObserver(IConnectionObserver* observer) override;

    std::shared_ptr<IDevice_s> getDevice() override;
    std::shared_ptr<IDeviceObserver_s> makeDataObserver() override;
    bool isIpConnection() override { return false; }
    std::shared_ptr<IDevice_s> findPort(const std::string& /*deviceName*/) override { return nullptr; }

    IActiveObject_s* eventQueue() override;
    void forEachConnectionObserver(const std::function<void(IConnectionObserver&)>& tell) override;
    // A copy of the list, in registration order (for diagnostics and tests).
    std::vector<IConnectionObserver*> connectionObservers();

    std::shared_ptr<EndPoint> getLocalEndPoint();
    void bindProtocol();
    void unbindProtocol();
    // Replaces the local end point's link, which create makes (one of the end point's create
    // operations): the old link lets go of the port, the new one is tied to it, apart from the
    // connection's opens and closes, which tie and untie the link too. create's result.
    int replaceLocalLink(const std::function<int(EndPoint&)>& create);

    // Opens prefix_<name>[_YYYYmmdd_HHMMSS].rx.ebl and .tx.ebl. 0 (also when already
    // logging), or the first writer error. Each log goes on in a new time-stamped file when
    // it holds RollingEblLog::kRollOverBytes; logBaseName stays the first pair's.
    int startLogs(std::string prefix, bool addTimestamp);
    int stopLogs();
    bool isLogging();
    // What each session started from now on may write, both logs and all their parts
    // together (0: no limit); past it the session's logs end.
    void setLogBudget(std::uint64_t bytes);
    // Whether the session's logs ended at its budget; false again once a new session starts.
    bool isLogBudgetSpent();
    std::string logBaseName();
    IEBL* receiveLog() override;
    IEBL* transmitLog() override;
    EblFile* receiveLogFile() { return &m_receiveLog->file(); }
    EblFile* transmitLogFile() { return &m_transmitLog->file(); }

    const std::string& name() const { return m_name; }
    LocalCommandTimeout& localTimeout() { return m_localTimeout; }
    RemoteCommandTimeout& remoteTimeout() { return m_remoteTimeout; }
    IpCommandTimeout& ipTimeout() { return m_ipTimeout; }
    ITaskScheduler* taskScheduler() { return m_taskScheduler; }
    ActiveObject* activeObject() { return m_activeObject; }

protected:
    // Serialises what ties the local link to the port and unties it: the opens and closes of the
    // derived connections and replaceLocalLink. Nothing that a call from the runtime's threads
    // into the connection needs takes it.
    std::mutex& linkMutex() { return m_linkMutex; }
    // Keeps the end point among those retired when the connection goes; returns it. Callers hold
    // endPointsMutex().
    std::shared_ptr<EndPoint> track(std::shared_ptr<EndPoint> endPoint);
    // A copy of the further end points, taken under endPointsMutex(): the bytes they are fed and
    // the observers that hears them run outside it, and may look end points up.
    std::vector<std::shared_ptr<EndPoint>> endPointsNow();
    // Replaces the current port (empty: none). Callers hold portMutex().
    void setPort(std::shared_ptr<IDevice_s> port);
    std::recursive_mutex& portMutex() { return m_portMutex; }
    std::mutex& endPointsMutex() { return m_endPointsMutex; }
    // The further end points; callers hold endPointsMutex().
    std::list<std::shared_ptr<EndPoint>>& endPoints() { return m_endPoints; }

private:
    void feed(EndPoint& endPoint, const std::uint8_t* data, std::size_t length);
    // An IP device's bytes.
    void feedDevice(EndPoint& device, const std::uint8_t* data, std::size_t length);

    std::string m_name;
    ITaskScheduler* m_taskScheduler;
    bool m_logging = false;
    std::string m_logBaseName;
    std::uint64_t m_logBudgetBytes = 0;
    std::shared_ptr<LogSessionBudget> m_logBudget;
    std::unique_ptr<RollingEblLog> m_receiveLog;
    std::unique_ptr<RollingEblLog> m_transmitLog;
    std::shared_ptr<IDevice_s> m_port;
    // Re-entrant: binding a protocol asks for the port while the opener holds the lock.
    std::recursive_mutex m_portMutex;
    LocalCommandTimeout m_localTimeout;
    RemoteCommandTimeout m_remoteTimeout;
    IpCommandTimeout m_ipTimeout;
    ActiveObject* m_activeObject;
    // Read from the ports' threads when they report errors.
    CommonLib::ObserverList<IConnectionObserver> m_observers;
    std::mutex m_linkMutex;
    std::mutex m_endPointsMutex;
    std::shared_ptr<EndPoint> m_localEndPoint;
    std::list<std::shared_ptr<EndPoint>> m_endPoints;
    // Every end point made, for its retirement (under endPointsMutex()).
    std::vector<std::weak_ptr<EndPoint>> m_made;
};

} // namespace QCCompLib
