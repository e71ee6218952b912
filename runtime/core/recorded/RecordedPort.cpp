#include "runtime/core/recorded/RecordedPort.h"

#include "common/errors/QVNErrorCode.h"
#include "common/threads/QuorThread.h"
#include "runtime/core/recorded/IReplayObserver.h"
#include "runtime/core/recorded/ReplayPause.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace QCCompLib {

namespace {
constexpr std::uint64_t kTimeUnitsPerSecond = 10000000;
}

RecordedPort::RecordedPort()
    : m_position(m_doc.begin())
{
}

RecordedPort::~RecordedPort()
{
    std::lock_guard threadLock(m_threadMutex);
    stopThread();
}

std::uint64_t RecordedPort::seconds(std::uint64_t index, std::uint64_t time) const
{
    std::uint64_t skipped = 0;
    const auto after = std::upper_bound(m_jumps.begin(), m_jumps.end(), index,
        [](std::uint64_t value, const std::pair<std::uint64_t, std::uint64_t>& jump) { return value < jump.first; });
    if (after != m_jumps.begin())
        skipped = std::prev(after)->second;
    const std::uint64_t elapsed = time > m_startTime ? time - m_startTime : 0;
    return elapsed > skipped ? (elapsed - skipped) / kTimeUnitsPerSecond : 0;
}

int RecordedPort::open(const char* path)
{
    if (path == nullptr)
        return QVN_ERR_NO_OBJECT;
    {
        // The replay thread reads the elements in place; they must not be swapped under it.
        std::lock_guard threadLock(m_threadMutex);
        stopThread();
    }
    ReplayStatus snapshot;
    {
        std::lock_guard lock(m_stateMutex);
        m_status = ReplayStatus();
        m_startTime = m_endTime = m_currentTime = 0;
        ++m_seeks;
        // A load that throws leaves an empty document, where the first element is the end.
        m_position = m_doc.begin();
        const int result = m_doc.load(path);
        m_position = m_doc.begin();
        if (result != 0)
            return result;
        const std::uint64_t count = m_doc.end().index();
        m_jumps.clear();
        if (count > 0) {
            m_startTime = m_doc.begin()->timestamp();
            m_endTime = m_doc.iteratorAt(count - 1)->timestamp();
            // The steps the replay passes over without a pause are no part of the duration:
            // the jumps, and the step from runs before the log's first time (which stand at
            // 0) to that time, however far from 0 it lies.
            std::uint64_t skipped = 0;
            QuorKitLib::EBLTimeStamp previous {};
            for (auto it = m_doc.begin(); it != m_doc.end(); ++it) {
                const QuorKitLib::EBLTimeStamp stamp = it->timeStamp();
                const bool firstTime = !previous.valid && stamp.valid && stamp.time > previous.time;
                if (it.index() > 0 && (isRecordedTimeJump(previous, stamp) || firstTime)) {
                    skipped += stamp.time - previous.time;
                    m_jumps.emplace_back(it.index(), skipped);
                }
                previous = stamp;
            }
        }
        m_status.elementCount = m_doc.size();
        m_status.duration = count > 0 ? seconds(count - 1, m_endTime) : 0;
        snapshot = m_status;
    }
    notifyReplayObservers(snapshot);
    return 0;
}

int RecordedPort::start()
{
    if (onReplayThread()) {
        // From a notification: the replay thread is this one, so resuming means not ending it.
        std::lock_guard lock(m_stateMutex);
        if (!m_joining)
            m_stopRequested = false;
        return 0;
    }
    std::lock_guard threadLock(m_threadMutex);
    stopThread();
    {
        std::lock_guard lock(m_stateMutex);
        m_stopRequested = false;
    }
    m_thread.reset(DeviceLib::QuorThread::create("RecordedPort", false));
    m_thread->setObserver(this);
    return m_thread->start();
}

int RecordedPort::stop()
{
    if (onReplayThread()) {
        // A thread cannot join itself: it ends once the current step returns, and the next
        // start or the destructor collects it.
        std::lock_guard lock(m_stateMutex);
        m_stopRequested = true;
        m_status.playing = false;
        return 0;
    }
    std::lock_guard threadLock(m_threadMutex);
    stopThread();
    return 0;
}

void RecordedPort::stopThread()
{
    if (m_thread == nullptr)
        return;
    {
        std::lock_guard lock(m_stateMutex);
        m_stopRequested = true;
        m_joining = true;
    }
    // Wakes a replay that waits out a recorded gap, however long.
    m_stateChanged.notify_all();
    m_thread->clearObserver();
    m_thread->stop();
    m_thread.reset();
    std::lock_guard lock(m_stateMutex);
    m_joining = false;
    m_status.playing = false;
}

int RecordedPort::setSpeed(double factor)
{
    if (factor > 0) {
        std::lock_guard lock(m_stateMutex);
        m_speed = factor;
    }
    return 0;
}

int RecordedPort::seek(unsigned index)
{
    {
        std::lock_guard lock(m_stateMutex);
        const std::uint64_t count = m_doc.end().index();
        m_position = index < count ? m_doc.iteratorAt(index) : m_doc.end();
        ++m_seeks;
    }
    m_stateChanged.notify_all();
    return 0;
}

int RecordedPort::addObserver(IReplayObserver* observer)
{
    return m_replayObservers.add(observer);
}

int RecordedPort::removeObserver(IReplayObserver* observer)
{
    m_replayObservers.remove(observer);
    return 0;
}

ReplayStatus RecordedPort::status() const
{
    std::lock_guard lock(m_stateMutex);
    return m_status;
}

double RecordedPort::speed() const
{
    std::lock_guard lock(m_stateMutex);
    return m_speed;
}

std::uint64_t RecordedPort::position() const
{
    std::lock_guard lock(m_stateMutex);
    return m_position.index();
}

void RecordedPort::notifyReplayObservers(const ReplayStatus& status)
{
    std::lock_guard lock(m_notifyMutex);
    m_replayObservers.forEach([&](IReplayObserver& observer) { observer.onReplayStatus(&status); });
}

void RecordedPort::threadStart()
{
    m_replayThreadId.store(std::this_thread::get_id());
}

void RecordedPort::threadEnd()
{
    m_replayThreadId.store(std::thread::id());
}

void RecordedPort::threadRunLoop()
{
    replay();
    // Only a stop ends a replay; one asked for on this thread has not told the thread yet. The
    // thread object is replaced only after this thread has been joined.
    m_thread->requestStop();
}

void RecordedPort::replay()
{
    for (;;) {
        QuorKitLib::EBLRun element;
        std::uint64_t seeks = 0;
        {
            std::unique_lock lock(m_stateMutex);
            if (m_stopRequested)
                return;
            if (m_position == m_doc.end()) {
                // Idle at the end until a seek brings elements back or the replay is stopped.
                m_stateChanged.wait(lock, [this] { return m_stopRequested || m_position != m_doc.end(); });
                continue;
            }
            element = *m_position;
            m_currentTime = element.timestamp();
            m_status.playing = true;
            m_status.elementIndex = m_position.index();
            m_status.position = seconds(m_position.index(), m_currentTime);
            seeks = m_seeks;
        }

        // Straight from the document, whatever the run's length: the receive path copies it.
        forEachObserver([&element](IDeviceObserver_s& observer) {
            observer.onRxData(std::string(), element.data(), element.length());
        });

        ReplayStatus snapshot;
        std::uint64_t pauseMs = 0;
        {
            std::lock_guard lock(m_stateMutex);
            // A seek during the delivery has already said which element comes next, and that
            // one is due at once.
            const bool moved = m_seeks != seeks;
            if (!moved)
                ++m_position;
            if (m_position == m_doc.end())
                m_status.playing = false;
            else if (!moved) {
                const QuorKitLib::EBLTimeStamp next = m_position->timeStamp();
                // A damaged time element would hold the replay for up to 49 days: such a jump
                // is counted in the status and replayed without a pause.
                if (isRecordedTimeJump(element.timeStamp(), next))
                    ++m_status.skippedTimeJumps;
                else
                    pauseMs = replayPauseMs(element.timeStamp(), next, m_speed);
            }
            snapshot = m_status;
            seeks = m_seeks;
        }
        notifyReplayObservers(snapshot);

        if (pauseMs > 0) {
            std::unique_lock lock(m_stateMutex);
            m_stateChanged.wait_for(lock, std::chrono::milliseconds(pauseMs),
                [this, seeks] { return m_stopRequested || m_seeks != seeks; });
        }
    }
}

} // namespace QCCompLib
