/*
 * Gives the network tests a small runtime of their own: an event queue, an optional serial
 * connection on it, and records of log rows and ISO requests that a test can wait for. Calls for
 * the bus go through the end point to whatever protocol is current, and return -1998 when there is
 * none. The records have their own mutexes and are written on whichever thread calls, while tests
 * read copies or wait on them.
 */
#include "TestRuntime.h"

#include "runtime/core/serial/SerialPort.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/modes/Protocol.h"

#include <algorithm>
#include <chrono>

namespace network_test {

using namespace QCCompLib;

void RecordingLogger::logRow(int code, std::string text, std::string)
{
    Line line { code, std::move(text) };
    Hook hook;
    {
        std::lock_guard lock(m_mutex);
        // The hook is copied under the lock and run after it, so it may itself call lines, count
        // or setHook without locking the mutex twice. The row is stored first, so the hook finds
        // it there.
        hook = m_hook;
        m_lines.push_back(line);
    }
    m_changed.notify_all();
    if (hook)
        hook(line);
}

std::vector<RecordingLogger::Line> RecordingLogger::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::size_t RecordingLogger::count(const std::string& text) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.second == text; }));
}

// Counts whole-text matches among all rows so far, including those logged before the call. To wait
// for a second occurrence, ask for 2 rather than 1 again.
bool RecordingLogger::waitFor(const std::string& text, std::size_t times, int limitMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
        return static_cast<std::size_t>(std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& line) {
            return line.second == text;
        })) >= times;
    });
}

// A row being logged at this moment may already have copied the former hook and can still call it
// after this returns.
void RecordingLogger::setHook(Hook hook)
{
    std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

PtyConnection::PtyConnection(ActiveObject* queue)
    : Connection("Serial", nullptr, queue)
{
    queue->registerObserver(this);
}

PtyConnection::~PtyConnection()
{
    activeObject()->unregisterObserver(this);
    close();
}

int PtyConnection::open(const std::string& path)
{
    std::lock_guard lock(portMutex());
    auto port = std::make_shared<SerialPort>(this);
    setPort(port);
    const int code = port->open(path.c_str(), kBaud, 0);
    if (code != 0)
        return code;
    localTimeout().setBaudRate(kBaud);
    // The end point needs its protocol before bindProtocol can join it to the port.
    getLocalEndPoint()->createBDTPSerial();
    bindProtocol();
    return 0;
}

void PtyConnection::close()
{
    std::lock_guard lock(portMutex());
    // The protocol leaves the port before the port is closed and dropped. The destructor comes
    // here too, so a connection without a port must pass.
    unbindProtocol();
    if (const auto port = getDevice())
        port->close();
    setPort(nullptr);
}

TestRuntime::TestRuntime(const std::string& portPath)
{
    // An empty path leaves just the running queue. If opening fails, the connection object stays
    // but getEndPoint gives null.
    m_queue.start();
    if (portPath.empty())
        return;
    m_connection = std::make_unique<PtyConnection>(&m_queue);
    m_open = m_connection->open(portPath) == 0;
}

TestRuntime::~TestRuntime()
{
    // The connection unregisters from the queue as it is destroyed, so it goes before the queue is
    // stopped.
    m_connection.reset();
    m_queue.stop();
}

std::shared_ptr<EndPoint> TestRuntime::getEndPoint()
{
    return m_open ? m_connection->getLocalEndPoint() : nullptr;
}

// As a runtime does it: the old protocol leaves the port, the end point makes the new one and
// that one takes the port.
int TestRuntime::setProtocolMode(int mode)
{
    const auto endPoint = getEndPoint();
    if (!endPoint)
        return -1998;
    // Asking for the present mode is not counted as a switch and leaves the protocol in place.
    if (endPoint->getProtocolMode() == mode)
        return 0;
    ++m_modeSwitches;
    constexpr int kOperatingModeResponse = 0xA011;
    // Taken before the unbinding, while the old protocol still has its observers: it shows how
    // many were waiting for this response when the switch came.
    if (const auto protocol = endPoint->getProtocol(); protocol && protocol->getMsgFrontend())
        m_waitingAtSwitch = protocol->getMsgFrontend()->observerCount(kOperatingModeResponse);
    m_connection->unbindProtocol();
    int code = 0;
    if (mode == 0)
        code = endPoint->createBDTPSerial();
    else if (mode == 1)
        code = endPoint->createN183Serial();
    m_connection->bindProtocol();
    return code;
}

int TestRuntime::addObserver(INMEA2kObserver_s* observer)
{
    // Looked up on each call, since setProtocolMode may have replaced the protocol.
    const auto endPoint = getEndPoint();
    const auto protocol = endPoint ? endPoint->getProtocol() : nullptr;
    return protocol ? protocol->addNMEA2kObserver(observer) : -1998;
}

int TestRuntime::removeObserver(INMEA2kObserver_s* observer)
{
    const auto endPoint = getEndPoint();
    const auto protocol = endPoint ? endPoint->getProtocol() : nullptr;
    return protocol ? protocol->removeNMEA2kObserver(observer) : -1998;
}

int TestRuntime::send(
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data)
{
    const auto endPoint = getEndPoint();
    const auto protocol = endPoint ? endPoint->getProtocol() : nullptr;
    return protocol ? protocol->sendNMEA2k(priority, pgn, destination, length, data) : -1998;
}

int TestRuntime::sendIsoRequest(std::uint32_t pgn, std::uint8_t destination)
{
    {
        // Recorded before sending, and the result of send is ignored, so tests without a link see
        // the requests as well.
        std::lock_guard lock(m_mutex);
        m_isoRequests.push_back({ pgn, destination });
    }
    m_changed.notify_all();
    // The PGN goes lowest byte first: 60928 is 0xEE00 and is sent as 00 EE 00.
    const std::uint8_t data[3]
        = { static_cast<std::uint8_t>(pgn), static_cast<std::uint8_t>(pgn >> 8), static_cast<std::uint8_t>(pgn >> 16) };
    send(7, 59904, destination, 3, data);
    return 0;
}

std::vector<TestRuntime::IsoRequest> TestRuntime::isoRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_isoRequests;
}

// Compares PGN and destination with the whole history, so earlier requests count towards times.
bool TestRuntime::waitForIsoRequest(const IsoRequest& request, std::size_t times, int limitMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
        return static_cast<std::size_t>(std::count(m_isoRequests.begin(), m_isoRequests.end(), request)) >= times;
    });
}

} // namespace network_test
