#include "runtime/core/recorded/FileConnection.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "runtime/core/recorded/RecordedPort.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <stdexcept>

namespace QCCompLib {

// The port mutex guards which port is current, for a moment at a time: the replay's operations
// take a copy of the port under it and call the port outside it. Operations that wait for the
// replay thread (open of the next log, start, stop) wait outside every lock of the connection: a
// replay observer may call back into this connection from that thread, and would otherwise wait
// for the waiter.

FileConnection::FileConnection(std::string name, ITaskScheduler* taskScheduler, ActiveObject* activeObject)
    : Connection(std::move(name), taskScheduler, activeObject)
{
}

FileConnection::~FileConnection()
{
    // The replay thread feeds this connection; it must end before the connection does, even
    // when somebody else still holds the port.
    if (const auto port = currentRecordedPort())
        port->stop();
}

std::shared_ptr<RecordedPort> FileConnection::currentRecordedPort()
{
    return std::dynamic_pointer_cast<RecordedPort>(getDevice());
}

std::shared_ptr<RecordedPort> FileConnection::recordedPort()
{
    auto port = currentRecordedPort();
    if (port == nullptr)
        throw std::runtime_error("Object doesn't contain a Recorded Port base class");
    return port;
}

void FileConnection::untieProtocol()
{
    m_started = false;
    getLocalEndPoint()->markTransportClosed();
    unbindProtocol();
}

int FileConnection::open(const char* path)
{
    // Dropping the previous port is not enough to end its replay: the protocol's port writer
    // holds it too, and its thread would go on feeding this connection.
    const auto previous = currentRecordedPort();
    if (previous != nullptr)
        previous->stop();
    std::lock_guard link(linkMutex());
    if (previous != nullptr && m_started)
        untieProtocol();
    auto port = std::make_shared<RecordedPort>();
    setPort(port);
    m_openResult = QVN_ERR_FILE_CANNOT_OPEN;
    try {
        m_openResult = port->open(path);
    } catch (const CommonLib::QuorErr& error) {
        m_openResult = error.code() < 0 ? error.code() : QVN_ERR_FILE_CANNOT_OPEN;
        throw;
    }
    return m_openResult;
}

int FileConnection::start()
{
    std::shared_ptr<RecordedPort> port;
    {
        std::lock_guard link(linkMutex());
        port = recordedPort();
        if (m_openResult != 0)
            return m_openResult;
        bindProtocol();
        getLocalEndPoint()->markTransportOpen();
        m_started = true;
    }
    return port->start();
}

int FileConnection::stop()
{
    const auto port = recordedPort();
    const int result = port->stop();
    std::lock_guard link(linkMutex());
    untieProtocol();
    return result;
}

int FileConnection::setSpeed(double factor)
{
    return recordedPort()->setSpeed(factor);
}

int FileConnection::seek(unsigned index)
{
    return recordedPort()->seek(index);
}

int FileConnection::addObserver(IReplayObserver* observer)
{
    return recordedPort()->addObserver(observer);
}

int FileConnection::removeObserver(IReplayObserver* observer)
{
    // Waits for the replay thread's call of the observer, which may ask this connection.
    return recordedPort()->removeObserver(observer);
}

} // namespace QCCompLib
