#pragma once
#include "common/errors/QVNErrorCode.h"
#include "runtime/core/connection/Connection.h"
#include "runtime/core/recorded/IFileConnection.h"

#include <memory>
#include <mutex>
#include <string>

namespace QCCompLib {

class RecordedPort;

// The connection of a runtime that replays a recorded log: its port is a RecordedPort whose
// bytes reach the local end point's protocol exactly as a device's would.
class FileConnection : public IFileConnection, public Connection {
public:
    FileConnection(std::string name, ITaskScheduler* taskScheduler, ActiveObject* activeObject);
    ~FileConnection() override;

    using Connection::addObserver;
    using Connection::removeObserver;

    // A new port for every log; a replay of the previous one ends first.
    int open(const char* path) override;
    // Ties the local end point's protocol to the port, then replays. After a failed open it
    // replays nothing and returns the open's error code.
    int start() override;
    // Ends the replay, then unties the protocol. The position stays for the next start.
    int stop() override;
    int setSpeed(double factor) override;
    int seek(unsigned index) override;
    int addObserver(IReplayObserver* observer) override;
    int removeObserver(IReplayObserver* observer) override;

    // The current port; throws std::runtime_error "Object doesn't contain a Recorded Port base
    // class" when there is none or it is not a RecordedPort.
    std::shared_ptr<RecordedPort> recordedPort();

private:
    // The current port when it is a RecordedPort, else null.
    std::shared_ptr<RecordedPort> currentRecordedPort();
    // The caller holds linkMutex().
    void untieProtocol();

    // The tying and untying of the protocol and the replacement of the port run under
    // linkMutex(), as a switch of the link's mode does. Tying and untying wait for the worker's
    // call of the protocol's reader, whose observers may ask the runtime and the replay: nothing
    // they ask takes that lock, and the port lock is held for a moment only.
    // Between a start and the next stop or open; guarded by linkMutex().
    bool m_started = false;
    // What the last open gave; guarded by linkMutex().
    int m_openResult = QVN_ERR_FILE_CANNOT_OPEN;
};

} // namespace QCCompLib
