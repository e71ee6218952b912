#pragma once
#include "common/observers/ObserverList.h"
#include "common/threads/IQuorThreadObserver.h"
#include "runtime/protocol/ports/IDevice_s.h"
#include "runtime/core/recorded/IFileConnection.h"
#include "runtime/core/recorded/ReplayStatus.h"
#include "runtime/protocol/ebl/EBLDoc.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace DeviceLib {
class IQuorThread;
}

namespace QCCompLib {

// The port of a recorded runtime: it plays a loaded .ebl log back to its data observers on a
// thread of its own, as if a device were sending the recorded bytes, one element per delivery,
// paced by the recorded time stamps. As a device it supports nothing (open, close and write
// answer -3, it is never open and never live).
//
// Every operation may be called from any thread; the replay state is kept under one lock and
// the pauses are waits on it, so a stop or a seek takes effect at once even in a long pause.
class RecordedPort : public IDevice_s, public IFileConnection, public DeviceLib::IQuorThreadObserver {
public:
    RecordedPort();
    ~RecordedPort() override;

    using IDevice_s::addObserver;
    using IDevice_s::open;
    using IDevice_s::removeObserver;

    // Stops a running replay, loads the log and tells the replay observers. File errors are
    // thrown (CommonLib::QuorErr) and leave an empty log; QVN_ERR_NO_OBJECT for a null path.
    int open(const char* path) override;
    // Replays on a new thread "RecordedPort" from the current position.
    int start() override;
    // Ends the replay thread; the position stays.
    int stop() override;
    int setSpeed(double factor) override;
    int seek(unsigned index) override;
    // 0; QVN_ERR_OBSERVER_REGISTERED when already listed; QVN_ERR_NO_OBJECT for a null observer.
    int addObserver(IReplayObserver* observer) override;
    int removeObserver(IReplayObserver* observer) override;

    ReplayStatus status() const;
    double speed() const;
    // The index of the element to replay next (the element count when there is none).
    std::uint64_t position() const;

    void threadStart() override;
    void threadEnd() override;
    void threadRunLoop() override;
    void threadRunLoopStart() override { }
    void threadRunLoopPause() override { }

private:
    // Replays until the end of the log or a stop; at the end waits for a seek or a stop.
    void replay();
    void notifyReplayObservers(const ReplayStatus& status);
    void stopThread();
    bool onReplayThread() const { return m_replayThreadId.load() == std::this_thread::get_id(); }
    // Seconds of recorded time from the first element to the element at index (of that time),
    // leaving out the jumps the replay skips.
    std::uint64_t seconds(std::uint64_t index, std::uint64_t time) const;

    QuorKitLib::EBLDoc m_doc;

    // Guards everything down to m_stateChanged; the document too while it loads.
    mutable std::mutex m_stateMutex;
    double m_speed = 1.0;
    std::uint64_t m_startTime = 0;
    std::uint64_t m_endTime = 0;
    std::uint64_t m_currentTime = 0;
    // Per skipped time jump: the index of the element after it and the recorded time skipped
    // up to and including it.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_jumps;
    ReplayStatus m_status;
    QuorKitLib::EBLDoc::iterator m_position;
    // Counts seeks, so the replay can tell that the position was moved under it.
    std::uint64_t m_seeks = 0;
    bool m_stopRequested = false;
    // Set while a stop waits for the replay thread, so a start from a notification cannot
    // cancel it.
    bool m_joining = false;
    std::condition_variable m_stateChanged;

    // Held over each notification, so that the loading thread and the replay thread tell the
    // observers one status at a time; re-entrant for an observer that starts or seeks.
    std::recursive_mutex m_notifyMutex;
    CommonLib::ObserverList<IReplayObserver> m_replayObservers;

    // Serialises start, stop and destruction around the thread object.
    std::mutex m_threadMutex;
    std::unique_ptr<DeviceLib::IQuorThread> m_thread;
    std::atomic<std::thread::id> m_replayThreadId {};
};

} // namespace QCCompLib
