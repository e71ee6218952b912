/*
 * Owns the serial and the IPv4 runtime and passes the program's calls on to their networks, end
 * points and serial connection. Each runtime is made on first use under m_runtimesLock, which also
 * guards the logger. The constructor starts a task and a task group whose threads carry the
 * manager's number; by that mark the destructor sees whether it runs on one of its own workers and
 * has to leave the closing to another thread. Some methods turn a runtime's error code into a
 * QuorErr, others hand it back for the caller to check. Device table sources and the debug output
 * callback build on the same runtimes and library.
 */
#include "app/routes/runtime/RuntimeManager.h"

#include "app/routes/runtime/PortOpenFailure.h"

#include "runtime/library/QuorRuntime.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/support/DebugHook.h"
#include "common/tasks/ITaskCommand.h"
#include "common/tasks/Task.h"
#include "common/tasks/TaskGroup.h"
#include "model/devices/DeviceServices.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "platform/debug/DebuggerOutput.h"
#include "platform/threads/ThreadName.h"
#include "runtime/core/IRuntime.h"
#include "runtime/core/devices/IDeviceService_s.h"
#include "runtime/core/ipnet/IEthernetNetwork.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

using CommonLib::QuorErr;

namespace {

// The observer methods accept these two codes beside 0, so adding an observer twice or removing
// one that is not there does not throw.
constexpr int kAlreadyRegistered = -2997;
constexpr int kNotRegistered = -2996;

// Formats in two passes, the first only to measure. With "%d" and 42 the length is 2, the buffer
// gets 3 characters for the closing zero, and the last resize drops that zero again. An empty or
// failed result gives an empty string.
std::string vformat(const char* format, va_list args)
{
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Returns quietly for a listed code and throws QuorErr for any other, with operation naming the
// method that failed.
void raiseUnless(int rc, std::initializer_list<int> accepted, const char* operation)
{
    for (int code : accepted)
        if (rc == code)
            return;
    throw QuorErr(rc, "", operation);
}

// A network as a device table source: the device lists read their rows through it. It keeps the
// manager, and so the runtime that owns the network, for as long as a list holds it.
class NetworkDeviceSource : public QuorKitLib::IDeviceInfoSource {
public:
    NetworkDeviceSource(std::shared_ptr<RuntimeManager> owner, QCCompLib::INetworkService* network)
        : m_owner(std::move(owner))
        , m_network(network)
    {
    }
    void copyDeviceInfo(QuorKitLib::NmeaDeviceInfoMap& out) override
    {
        // Without a network the map is left as the caller passed it.
        if (m_network)
            m_network->copyDeviceInfo(out);
    }

private:
    // If this is the last reference, dropping it runs the manager's destructor on the thread that
    // let go, which may be one of the manager's own workers.
    const std::shared_ptr<RuntimeManager> m_owner;
    QCCompLib::INetworkService* m_network; // owned by the runtime m_owner keeps
};

// Atomic because the callback that reads it may run on another thread than installDebugOutput.
std::atomic<bool> g_debugOutputOn { false };

// Counted up before use, so the first manager is number 1 and 0 stays free to mean no worker.
std::atomic<std::uint64_t> g_managersMade { 0 };

// The number of the manager whose worker the calling thread is (0: none): set for good on the
// task's thread by its first command, and on the group's thread for each run.
thread_local std::uint64_t t_workerOf = 0;

class MarkWorker : public CommonLib::ITaskCommand {
public:
    explicit MarkWorker(std::uint64_t manager)
        : m_manager(manager)
    {
    }
    int execute() override
    {
        t_workerOf = m_manager;
        return 0;
    }
    const char* name() override { return "Worker mark"; }

private:
    const std::uint64_t m_manager;
};

// The group runs each time on a new thread, which is marked as the run begins.
class ManagerTaskGroup : public CommonLib::TaskGroup {
public:
    explicit ManagerTaskGroup(std::uint64_t manager)
        : TaskGroup("Toolkit TaskGroup", true)
        , m_manager(manager)
    {
    }
    void threadRunLoop() override
    {
        // Has to come before the base loop, so that work which drops the last reference to the
        // manager already finds the mark.
        t_workerOf = m_manager;
        TaskGroup::threadRunLoop();
    }

private:
    const std::uint64_t m_manager;
};

// What a manager's closing ends, in its order.
struct Closing {
    std::shared_ptr<CommonLib::Task> task;
    std::shared_ptr<CommonLib::TaskGroup> taskGroup;
    // Plain pointers that only run() destroys: a Closing that is dropped without running leaves
    // its runtimes behind, and one may not run twice, as task and taskGroup are null afterwards.
    QCCompLib::IRuntime* serialRuntime = nullptr;
    QCCompLib::IRuntime* ipRuntime = nullptr;

    void run()
    {
        // Each worker ends once its command or run has ended; a run may still use the runtimes.
        task->stop();
        taskGroup->stop();
        // The commands still queued go while the runtimes whose end points they hold are there.
        task.reset();
        taskGroup.reset();
        // The port is closed while its runtime still exists, since the connection is reached
        // through that runtime.
        if (serialRuntime) {
            if (QCCompLib::ISerialConnection* connection = serialRuntime->getSerialConnection())
                connection->close();
            DestroyRuntime(serialRuntime);
        }
        if (ipRuntime)
            DestroyRuntime(ipRuntime);
    }
};

// Closings that a worker of their manager let go of, each on a thread of its own; the program
// waits for them as it ends, before the runtime library's own state goes.
class LaterClosings {
public:
    static LaterClosings& instance()
    {
        // Made on first use and destroyed as the program ends, which is when the destructor joins
        // the threads.
        static LaterClosings closings;
        return closings;
    }
    ~LaterClosings()
    {
        // Destroying a std::thread that was not joined would end the program through
        // std::terminate. Finished threads stay in the list until then too.
        for (std::thread& thread : m_threads)
            thread.join();
    }
    void start(Closing closing)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The closing is moved into the thread, so nothing of the manager is used after its
        // destructor returns. The lambda is mutable because run() resets members of the closing.
        m_threads.emplace_back([closing = std::move(closing)]() mutable {
            PlatformLib::setCurrentThreadName("Runtime closing");
            closing.run();
        });
    }

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

} // namespace

// The task group is built from m_number, so the class must declare m_number before m_taskGroup:
// members are initialised in the order of declaration, not of this list.
RuntimeManager::RuntimeManager()
    : m_number(++g_managersMade)
    , m_task(std::make_shared<CommonLib::Task>(nullptr, "Toolkit Task", true, 0, 30))
    , m_taskGroup(std::make_shared<ManagerTaskGroup>(m_number))
{
    m_task->start();
    m_taskGroup->start();
    // First in the queue: whatever runs on the task's thread runs after it.
    auto mark = std::make_unique<MarkWorker>(m_number);
    // The queue takes the command over only when post succeeds; otherwise mark still owns it and
    // deletes it.
    if (m_task->post(mark.get()))
        mark.release();
}

RuntimeManager::~RuntimeManager()
{
    // Everything the closing needs is moved out of the manager first, as it may outlive this
    // object on another thread.
    Closing closing { std::move(m_task), std::move(m_taskGroup), m_serialRuntime, m_ipRuntime };
    m_serialRuntime = nullptr;
    m_ipRuntime = nullptr;
    // A worker cannot wait for its own end, so a manager let go of by its own task or group is
    // closed on a separate thread. On any other thread the closing runs here and the destructor
    // waits for it.
    if (t_workerOf == m_number)
        LaterClosings::instance().start(std::move(closing));
    else
        closing.run();
}

void RuntimeManager::logFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logFormatted(0, format, args);
    va_end(args);
}

void RuntimeManager::logCodeFormat(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logFormatted(code, format, args);
    va_end(args);
}

void RuntimeManager::logFormatted(int code, const char* format, va_list args)
{
    // This copy of the shared pointer keeps the logger alive during the write, even if setLogger
    // replaces it meanwhile. Without a logger the text is not formatted at all.
    const std::shared_ptr<CommonLib::ILogger> logger = getLogger();
    if (logger)
        logger->logRow(code, vformat(format, args), "");
}

void RuntimeManager::logText(const std::string& text)
{
    if (const auto logger = getLogger())
        logger->logText(text);
}

void RuntimeManager::log(int code, const std::string& text)
{
    if (const auto logger = getLogger())
        logger->logRow(code, text, "");
}

void RuntimeManager::logBlank(int unused)
{
    if (const auto logger = getLogger())
        logger->logBlank(unused);
}

void RuntimeManager::clearLog()
{
    if (const auto logger = getLogger())
        logger->clear();
}

// Gives 0 when there is no logger, so a 0 alone does not tell that a file was written.
int RuntimeManager::exportLog(const std::string& path, bool fullPath, bool header)
{
    const auto logger = getLogger();
    return logger ? logger->exportCsv(path, fullPath, header) : 0;
}

// The flag counts only on the call that creates the runtime; later calls get the existing one
// whatever they pass. After a failure the member stays null, so the next call tries again.
QCCompLib::IRuntime* RuntimeManager::getSerialRuntime(std::uint8_t flag)
{
    std::lock_guard<std::mutex> lock(m_runtimesLock);
    if (!m_serialRuntime) {
        m_serialRuntime = CreateRuntime("Serial", QUOR_CONNECTION_SERIAL, flag);
        if (!m_serialRuntime)
            throw std::runtime_error("Failed to create N2K runtime object");
    }
    return m_serialRuntime;
}

QCCompLib::IRuntime* RuntimeManager::getIpRuntime(std::uint8_t flag)
{
    std::lock_guard<std::mutex> lock(m_runtimesLock);
    if (!m_ipRuntime) {
        QCCompLib::IRuntime* runtime = CreateRuntime("IPv4", QUOR_CONNECTION_IP, flag);
        // Without a runtime there is nothing to switch to the remote-via-IP mode.
        if (!runtime)
            throw std::runtime_error("Failed to create IP runtime object");
        runtime->setRemoteIpMode();
        // Stored only after the mode is set, and under the lock, so no caller gets a runtime that
        // is not yet in that mode.
        m_ipRuntime = runtime;
    }
    return m_ipRuntime;
}

QCCompLib::INetwork_s* RuntimeManager::getN2kNetwork()
{
    return getSerialRuntime()->getN2kNetwork();
}

QCCompLib::IEthernetNetwork* RuntimeManager::getEthernetNetwork()
{
    return getIpRuntime()->getEthernetNetwork();
}

std::shared_ptr<BLLayerLib::IRuntimeManager> RuntimeManager::deviceTableServices()
{
    // The pointer refers to the member m_tableServices but shares the manager's reference count,
    // so holding it keeps the whole manager. The manager itself must be owned by a shared_ptr for
    // shared_from_this to work.
    return std::shared_ptr<BLLayerLib::IRuntimeManager>(shared_from_this(), &m_tableServices);
}

void RuntimeManager::setLogger(std::shared_ptr<CommonLib::ILogger> logger)
{
    {
        // The block ends the lock before the runtimes are fetched: getSerialRuntime and
        // getIpRuntime take the same mutex, which a thread may not lock twice. Those calls also
        // create any runtime not made yet.
        std::lock_guard<std::mutex> lock(m_runtimesLock);
        m_logger = logger;
    }
    getSerialRuntime()->setLogger(logger);
    getIpRuntime()->setLogger(logger);
}

std::shared_ptr<CommonLib::ILogger> RuntimeManager::getLogger() const
{
    std::lock_guard<std::mutex> lock(m_runtimesLock);
    return m_logger;
}

QCCompLib::ISerialConnection* RuntimeManager::serialConnection()
{
    QCCompLib::ISerialConnection* connection = getSerialRuntime()->getSerialConnection();
    if (!connection)
        throw std::runtime_error("The serial runtime has no serial connection");
    return connection;
}

void RuntimeManager::openComPort(const std::string& portName, const std::string& friendlyName, unsigned baud)
{
    QCCompLib::ISerialConnection* connection = serialConnection();
    const int rc = connection->open(portName.c_str(), baud);
    if (connection->isOpen() && rc == 0)
        return;
    // A connection that reports success without an open port has still failed.
    const int code = rc != 0 ? rc : QVN_ERR_PORT_NOT_OPEN;
    // Read straight after the failed open, before another attempt can change it. It picks the text
    // the user sees: an open that answered 0 without an open port and left no system error reads
    // "did not open."
    const int systemError = connection->lastOpenError();
    throw QuorErr(code, portOpenFailureText(code, systemError, portName, friendlyName), "RuntimeManager::openComPort",
        systemError);
}

int RuntimeManager::closeComPort()
{
    QCCompLib::ISerialConnection* connection = serialConnection();
    // A port that is already closed counts as success, so callers need not ask first.
    if (!connection->isOpen())
        return 0;
    const int rc = connection->close();
    if (rc != 0)
        throw QuorErr(rc, "", "RuntimeManager::closeComPort");
    return 0;
}

bool RuntimeManager::isComPortOpen()
{
    return serialConnection()->isOpen();
}

int RuntimeManager::setRemoteTimeoutLoad(unsigned load)
{
    serialConnection()->setRemoteTimeoutLoad(load);
    return 0;
}

std::uint8_t RuntimeManager::getReceiveLoad()
{
    QCCompLib::ISerialConnection* connection = serialConnection();
    if (!connection->isOpen())
        return 0;
    // Starts at 0, the same value a closed port gives, so 0 does not tell an idle line from a
    // closed one.
    char percent = 0;
    connection->getReceiveLoad(&percent);
    return static_cast<std::uint8_t>(percent);
}

int RuntimeManager::getLocalCommandTimeout()
{
    QCCompLib::ISerialConnection* connection = serialConnection();
    return connection->isOpen() ? static_cast<int>(connection->getLocalCommandTimeout()) : 0;
}

int RuntimeManager::getRemoteCommandTimeout()
{
    QCCompLib::ISerialConnection* connection = serialConnection();
    return connection->isOpen() ? static_cast<int>(connection->getRemoteCommandTimeout()) : 0;
}

void RuntimeManager::startN2kNetwork()
{
    QCCompLib::INetwork_s* network = getN2kNetwork();
    // A network already running is left alone, so a repeated call does nothing; a start that fails
    // throws.
    if (!network->isStarted())
        raiseUnless(network->start(), { 0 }, "RuntimeManager::startN2kNetwork");
}

void RuntimeManager::stopN2kNetwork()
{
    QCCompLib::INetwork_s* network = getN2kNetwork();
    if (network->isStarted())
        raiseUnless(network->stop(), { 0 }, "RuntimeManager::stopN2kNetwork");
}

// The service's code goes back as it is, unlike startN2kNetwork, which throws; the caller has to
// check it.
int RuntimeManager::startDeviceService()
{
    return getSerialRuntime()->getDeviceService()->start();
}

int RuntimeManager::stopDeviceService()
{
    return getSerialRuntime()->getDeviceService()->stop();
}

void RuntimeManager::addNetworkObserver(QCCompLib::INetworkObserver_s* observer)
{
    raiseUnless(
        getN2kNetwork()->addObserver(observer), { 0, kAlreadyRegistered }, "RuntimeManager::addNetworkObserver");
}

void RuntimeManager::removeNetworkObserver(QCCompLib::INetworkObserver_s* observer)
{
    raiseUnless(
        getN2kNetwork()->removeObserver(observer), { 0, kNotRegistered }, "RuntimeManager::removeNetworkObserver");
}

// No code is filtered here: the caller also sees the one for an observer already registered, which
// addNetworkObserver swallows.
int RuntimeManager::addIpNetworkObserver(QCCompLib::INetworkObserver_s* observer)
{
    return getEthernetNetwork()->addObserver(observer);
}

int RuntimeManager::removeIpNetworkObserver(QCCompLib::INetworkObserver_s* observer)
{
    return getEthernetNetwork()->removeObserver(observer);
}

void RuntimeManager::addDeviceServiceObserver(QCCompLib::IDeviceServiceObserver_s* observer)
{
    raiseUnless(getSerialRuntime()->getDeviceService()->addObserver(observer), { 0, kAlreadyRegistered },
        "RuntimeManager::addDeviceServiceObserver");
}

void RuntimeManager::removeDeviceServiceObserver(QCCompLib::IDeviceServiceObserver_s* observer)
{
    raiseUnless(getSerialRuntime()->getDeviceService()->removeObserver(observer), { 0, kNotRegistered },
        "RuntimeManager::removeDeviceServiceObserver");
}

void RuntimeManager::addUnsolicitedObserver(QCCompLib::IUnsolicitedObserver* observer)
{
    const std::shared_ptr<QCCompLib::IEndPoint> endPoint = getLocalEndPoint();
    if (!endPoint)
        throw std::runtime_error("The serial runtime has no local end point");
    raiseUnless(endPoint->addUnsolicitedObserver(observer), { 0, kAlreadyRegistered },
        "RuntimeManager::addUnsolicitedObserver");
}

void RuntimeManager::removeUnsolicitedObserver(QCCompLib::IUnsolicitedObserver* observer)
{
    const std::shared_ptr<QCCompLib::IEndPoint> endPoint = getLocalEndPoint();
    // With no end point there is nothing to remove from, so this returns quietly where
    // addUnsolicitedObserver throws.
    if (!endPoint)
        return;
    raiseUnless(endPoint->removeUnsolicitedObserver(observer), { 0, kNotRegistered },
        "RuntimeManager::removeUnsolicitedObserver");
}

std::shared_ptr<QCCompLib::EndPoint> RuntimeManager::getLocalEndPoint()
{
    return getSerialRuntime()->getEndPoint();
}

std::shared_ptr<QCCompLib::EndPoint> RuntimeManager::getRemoteEndPoint(std::uint8_t sourceAddress)
{
    return getSerialRuntime()->getRemoteEndPoint(sourceAddress);
}

// Chooses the way to the device in a fixed order: the port's own end point for a local device,
// then the bus address, then the IP address. A bus device at address 30 gets
// getRemoteEndPoint(30). A null device or an empty IP address throws, so callers that can do
// without an end point must catch it.
std::shared_ptr<QCCompLib::EndPoint> RuntimeManager::getDeviceEndPoint(
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    if (!device)
        throw std::runtime_error("The selected device is no longer avaliable");
    if (device->isLocalDevice())
        return getLocalEndPoint();
    if (device->isN2kDevice())
        return getRemoteEndPoint(device->sourceAddress());
    const std::string address = device->ipAddress();
    if (address.empty())
        throw std::runtime_error("The selected device cannot be addressed");
    return getIpRuntime()->connectIpDevice(address, kIpDevicePort);
}

namespace {

std::shared_ptr<QuorKitLib::NMEADeviceInfo> lookUp(QCCompLib::INetworkService* network, std::uint64_t id, bool refresh)
{
    // With refresh a miss is followed by one more copy of the list, straight away and without a
    // wait. Each attempt starts from an empty map, and a null network gives null.
    for (int attempt = 0; attempt < (refresh ? 2 : 1); ++attempt) {
        QuorKitLib::NmeaDeviceInfoMap devices;
        if (network)
            network->copyDeviceInfo(devices);
        if (auto device = devices.findByName(id))
            return device;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<QuorKitLib::NMEADeviceInfo> RuntimeManager::findIpDevice(std::uint64_t id, bool refresh)
{
    return lookUp(getEthernetNetwork(), id, refresh);
}

std::shared_ptr<QuorKitLib::NMEADeviceInfo> RuntimeManager::findN2kDevice(std::uint64_t id, bool refresh)
{
    return lookUp(getN2kNetwork(), id, refresh);
}

std::shared_ptr<QuorKitLib::NMEADeviceInfo> RuntimeManager::findDevice(std::uint64_t id, bool refresh)
{
    // The IP network comes first, so a device listed on both is returned with its IP entry.
    if (auto device = findIpDevice(id, refresh))
        return device;
    return findN2kDevice(id, refresh);
}

bool RuntimeManager::updateDevice(std::uint64_t id, const std::function<void(QuorKitLib::NMEADeviceInfo&)>& change)
{
    // Same order as findDevice. The bus network is asked only when the IP network is absent or
    // reports no update, so the change is not applied to both after a success.
    if (QCCompLib::IEthernetNetwork* network = getEthernetNetwork(); network && network->updateDevice(id, change))
        return true;
    QCCompLib::INetwork_s* network = getN2kNetwork();
    return network != nullptr && network->updateDevice(id, change);
}

std::shared_ptr<QuorKitLib::IDeviceInfoSource> DeviceTableServices::getN2kNetwork()
{
    // Each call makes a new source that holds the manager, so a list can go on reading after every
    // other owner has let go.
    return std::make_shared<NetworkDeviceSource>(m_owner.shared_from_this(), m_owner.getN2kNetwork());
}

std::shared_ptr<QuorKitLib::IDeviceInfoSource> DeviceTableServices::getEthernetNetwork()
{
    return std::make_shared<NetworkDeviceSource>(m_owner.shared_from_this(), m_owner.getEthernetNetwork());
}

std::shared_ptr<CommonLib::IActiveObject> DeviceTableServices::getTask()
{
    return m_owner.getTask();
}

void installDebugOutput(bool enable)
{
    // Set before the callback is changed: when turning on, the first message is not dropped, and
    // when turning off, a call still arriving writes nothing.
    g_debugOutputOn = enable;
    if (enable)
        debugInstallCallback(debugOutputCallback, 300);
    else
        debugInstallCallback(nullptr, 0);
}

// Builds one line for the debugger. Code -5 with the text "x" gives ">> Error -5 >> QCC:: x" and a
// line end; a code of 0 or more leaves out the error part, and a null text counts as empty.
std::string debugOutputLine(int code, const char* text)
{
    std::string line;
    if (code < 0) {
        char prefix[199];
        std::snprintf(prefix, sizeof prefix, ">> Error %d >> ", code);
        line = prefix;
    }
    line += "QCC:: ";
    line += text ? text : "";
    // One line end: added unless the text's first line end is its last character.
    const std::size_t firstEnd = line.find('\n');
    // Only the first line end is looked at: a text of two lines that already ends in a line end
    // gets a second one, as its first is not the last character.
    if (firstEnd == std::string::npos || firstEnd != line.size() - 1)
        line += '\n';
    return line;
}

int debugOutputCallback(int code, const char* text)
{
    // The flag is checked on each call, so output can stop even while the callback is still
    // installed. The answer is 0 either way.
    if (g_debugOutputOn)
        PlatformLib::debuggerOutput(debugOutputLine(code, text).c_str());
    return 0;
}
